# Step 2: a new start loads the saved game "e2e" from the main menu and
# finds the state step 1 noted; then out to the desktop as before.
source [file join [file dirname $::scenario] lib.tcl]
set f [open $env(X_E2E_DIR)/state.txt]
set noted [read $f]
close $f
set name [lindex $noted 1]
set menu [tomainmenu]
click [child $menu LoadGameButton]
set dialog [window xscholixloadgamedialog]
frames 10
# The only saved game is the list's first line.
lassign [rect [child $dialog DirLister]] left top right bottom
moveto [expr {($left + $right) / 2}] [expr {$top + 8}]
button left down
frames
button left up
frames 2
click [child $dialog OkButton]
# Compared at the first frame in "Game", before the loaded game runs on.
waitstate Game 3000
set now [snapshot $name]
# All the checked data files are there: the loaded game is not modified.
expect 0 [cheated] "the game master's modified mark"
frames 30
shot step2-09-loaded
expect $noted $now "the loaded game's state"
puts "e2e: the loaded game matches the noted state"
quitgame step2
