# Step 2: a new start loads the saved game "e2e" from the main menu and
# finds the state and the control bar's readouts step 1 noted; then out to
# the desktop as before.
source [file join [file dirname $::scenario] lib.tcl]
set f [open $env(X_E2E_DIR)/state.txt]
set noted [read $f]
close $f
set name [lindex $noted 1]
set f [open $env(X_E2E_DIR)/readouts.txt]
set notedReadouts [read $f]
close $f
set menu [tomainmenu]
click [child $menu LoadGameButton]
set dialog [window xscholixloadgamedialog]
frames 10
# The only saved game is the list's first line.
pickfirstline $dialog
click [child $dialog OkButton]
# Compared at the first frame in "Game", before the loaded game runs on.
waitstate Game 3000
set now [snapshot $name]
set bar [findwindow xscholixcontrolmenu]
if {$bar eq ""} { error "no control bar at the first frame of the loaded game" }
set shown [readouts $bar]
# All the checked data files are there: the loaded game is not modified.
expect 0 [cheated] "the game master's modified mark"
frames 30
shot step2-09-loaded
expect $noted $now "the loaded game's state"
puts "e2e: the loaded game matches the noted state"
# The control bar shows the saved town from its first frame, not only
# after the next day has counted it anew.
expect $notedReadouts $shown "the control bar's readouts after the load"
puts "e2e: the control bar matches the noted readouts"
quitgame step2
