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

set bar [window xscholixcontrolmenu]
# The game's interpreter speaks the game's code page: the renaturation
# readout, a per cent with a no-break space (the byte 0xA0 there), comes
# back as UTF-8 and can be written out, and a line with an umlaut reaches
# the game as that one character.
set rena [game "[child $bar ReNaLabel].gettext"]
puts "e2e: renaturation $rena"
if {![regexp "^\[0-9\]+\u00a0%$" $rena]} { error "the renaturation reads '$rena', not a per cent with a no-break space" }
expect 1 [game {string equal "ä" "\u00e4"}] "an umlaut sent to the game"

# The first building of the construction menu, over the first free tile
# near the middle of the view that the tool accepts.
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

# The market garden's first task, as a pupil meets it: a click on the
# garden opens its learning page with the professor; a wrong answer is
# explained and the task stays, a right answer names its reward and pays.
set garden /game/game/infrastructure/buildings/gaertnerei
for {set i 0} {$i < 4} {incr i} { click [child $bar TimeFactorIncButton] }
waitfor {expr {[llength [game "$garden.gettaskqueue"]] > 0}} 40000 "the market garden's first task"
for {set i 0} {$i < 4} {incr i} { click [child $bar TimeFactorDecButton] }
set task [lindex [game "$garden.gettaskqueue"] 0]
puts "e2e: task '$task'"
proc openpage {} {
    lassign [tilepixel 18 13] px py
    moveto $px $py
    button left down
    frames
    button left up
    frames 5
    set page [window xkovalpagewindow]
    if {[findchild $page Portrait] eq ""} { error "the page shows no portrait" }
    return $page
}
proc money {} {
    regexp {money (-?[0-9]+)} [snapshot $::name] -> m
    return $m
}
proc feedback {page} {
    return [game "[child $page FeedbackLabel].gettext"]
}
set page [openpage]
frames 10
shot step1-05a-page
# Its first answer is wrong.
click [child $page Answer0]
frames 5
set said [feedback $page]
if {![string match "Leider nicht richtig. *" $said]} { error "a wrong answer is told '$said'" }
shot step1-05b-wrong
click [child $page ContinueButton]
waitfor {expr {[findwindow xkovalpagewindow] eq ""}} 100 "the page closing after the wrong answer"
expect $task [lindex [game "$garden.gettaskqueue"] 0] "the task after a wrong answer"
set money [money]
# The third answer is right.
set page [openpage]
click [child $page Answer2]
frames 5
set said [feedback $page]
if {![string match "Richtig! Deine Belohnung: *1500 Geld*" $said]} { error "a right answer is told '$said'" }
shot step1-05c-right
click [child $page ContinueButton]
waitfor {expr {[findwindow xkovalpagewindow] eq ""}} 100 "the page closing after the right answer"
expect "" [game "$garden.gettaskqueue"] "the tasks after the right answer"
waitfor {expr {[money] >= $money + 1500}} 100 "the reward paid"
puts "e2e: the task page explained the wrong answer and paid the right one"
frames 30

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
