# Step 1: a new game of level 0, one building placed and built, the game
# saved as "e2e" and its state and the control bar's readouts noted, then
# out to the desktop.
source [file join [file dirname $::scenario] lib.tcl]
set menu [tomainmenu]
shot step1-01-mainmenu
click [child $menu NewGameButton]
set nw [window xscholixnewgamewindow]
frames 10
shot step1-02-newgame
click [child $nw PlayerNameEntry]
for {set i 0} {$i < 12} {incr i} { press BackSpace }
type "Ella"
press Return
click [child $nw mapButton0]
click [child $nw StartButton]
waitstate Game 3000
frames 30
shot step1-03-levelstart
expect 0 [cheated] "the game master's modified mark"

# The first building of the construction menu, over the first free tile
# near the middle of the view that the tool accepts.
set bar [window xscholixcontrolmenu]
click [child $bar PanelButton0_0_0]
expect 1 [lindex [placement] 0] "the building tool after the construction menu"
lassign [terrainsize] height width
set placed ""
set tried 0
for {set r 0} {$r < 12 && $placed eq ""} {incr r} {
    for {set dz -$r} {$dz <= $r && $placed eq ""} {incr dz} {
        for {set dx -$r} {$dx <= $r && $placed eq ""} {incr dx} {
            if {abs($dz) != $r && abs($dx) != $r} continue
            set z [expr {$height / 2 + $dz}]
            set x [expr {$width / 2 + $dx}]
            if {![tilefree $z $x]} continue
            if {[catch {tilepixel $z $x} p]} continue
            lassign $p px py
            # Inside the world view, clear of the control bar.
            if {$px < 40 || $px > 720 || $py < 40 || $py > 520} continue
            moveto $px $py
            incr tried
            if {[placement] eq "1 0"} { set placed "$z $x" }
        }
    }
}
if {$placed eq ""} { error "no free tile accepted the building ($tried tried)" }
shot step1-04-placing
set before [game {/game/game/infrastructure/buildings.getchildren}]
button left down
frames
button left up
frames 5
set new ""
foreach b [game {/game/game/infrastructure/buildings.getchildren}] {
    if {[lsearch -exact $before $b] < 0} { set new $b }
}
# The preview itself stays below the buildings: the placed one is the
# preview that left the tool.
expect 0 [lindex [placement] 0] "the tool after the click"
set name ""
foreach b [game {/game/game/infrastructure/buildings.getchildren}] {
    set n [lindex [split $b /] end]
    if {[string match "building*" $n]} { set name $n }
}
if {$name eq ""} { error "no placed building" }
puts "e2e: placed $name on $placed"
# The game sped up with the control bar's button; the build ends (state 1
# is the construction site).
for {set i 0} {$i < 4} {incr i} { click [child $bar TimeFactorIncButton] }
waitfor {expr {[lindex [split [snapshot $name] "\n"] 0 end] != 1}} 20000 "the end of the build"
for {set i 0} {$i < 4} {incr i} { click [child $bar TimeFactorDecButton] }
frames 30
shot step1-05-placed

# Escape, "save game", the name typed, Return.
press Escape
set menu [window xguiingamemenu]
frames 20
click [child $menu savegameButton]
set dialog [window xscholixsavegamedialog]
frames 10
shot step1-07-savedialog
click [child $dialog TextEntry]
type "e2e"
press Return
frames 10
set f [open $env(X_E2E_DIR)/state.txt w]
puts -nonewline $f [snapshot $name]
close $f
puts "e2e: noted state\n[snapshot $name]"
# The control bar as the player last saw it (the menu pauses the game).
set f [open $env(X_E2E_DIR)/readouts.txt w]
puts -nonewline $f [readouts $bar]
close $f
puts "e2e: noted readouts [readouts $bar]"
# The dialog closes; the in-game menu stays.
waitfor {expr {[findwindow xscholixsavegamedialog] eq ""}} 100 "the save dialog closing"
quitgame step1
