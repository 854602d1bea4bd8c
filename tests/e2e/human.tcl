# Clicks at a person's speed: each press and release within one frame, the
# clicks 80 to 150 ms apart, on every button that changes the state (new
# game, map, start, save, continue, load from the game and from the main
# menu, quit, the analysis' continue, exit). After each, what it leads to
# happened exactly once: one window, one loading screen, one control bar,
# one ticker message, as the player would count them.
source [file join [file dirname $::scenario] lib.tcl]
expr {srand(83)}
set ::lastclick 0

# The mouse onto the widget, then, once 80 to 150 ms have passed since the
# last click, press and release in the same frame.
proc humanclick {path} {
    set c [centre $path]
    mouse [lindex $c 0] [lindex $c 1]
    frames
    set gap [expr {80 + int(rand() * 71)}]
    while {[clock milliseconds] - $::lastclick < $gap} { frames }
    button left down
    button left up
    set ::lastclick [clock milliseconds]
    frames
}
# Expects `n` more windows of the class than `before`.
proc made+ {class before n what} {
    expect [expr {$before + $n}] [made $class] $what
}
# Waits until the game runs after a level start or a load, or a second
# loading screen shows (then the counts below say what went wrong).
proc waitgame {splash} {
    waitfor [list expr "\[state\] eq {Game} || \[made xscholixsplashscreen\] > $splash + 1"] 3000 "the game"
    frames 10
}
# A saved game's line in the open load dialog.
proc clickline {dialog} {
    lassign [rect [child $dialog DirLister]] left top right bottom
    mouse [expr {($left + $right) / 2}] [expr {$top + 8}]
    frames
    while {[clock milliseconds] - $::lastclick < 80} { frames }
    button left down
    button left up
    set ::lastclick [clock milliseconds]
    frames
}
proc counts {} {
    set out ""
    foreach c {xscholixmainmenuwindow xscholixnewgamewindow xscholixsplashscreen xscholixcontrolmenu
               xguiingamemenu xscholixsavegamedialog xloadgamemessagebox xscholixloadgamedialog
               xquitgamemessagebox xscholixanalysiswindow} {
        lappend out $c [made $c]
    }
    return $out
}
# Quits the level from the in-game menu (quit, its question's Ok), goes on
# from the analysis and is back in the main menu.
proc quitlevel {} {
    set menus [made xscholixmainmenuwindow]
    set analyses [made xscholixanalysiswindow]
    set boxes [made xquitgamemessagebox]
    if {[findwindow xguiingamemenu] eq ""} { press Escape }
    humanclick [child [window xguiingamemenu] quitButton]
    humanclick [child [window xquitgamemessagebox] OkButton]
    set analysis [window xscholixanalysiswindow 3000]
    humanclick [child $analysis analysisclose]
    set menu [tomainmenu]
    frames 10
    made+ xquitgamemessagebox $boxes 1 "quit questions"
    made+ xscholixanalysiswindow $analyses 1 "analyses"
    made+ xscholixmainmenuwindow $menus 1 "main menus after the analysis"
    return $menu
}

set menu [tomainmenu]
set splash [made xscholixsplashscreen]

# New game, level 0, start.
humanclick [child $menu NewGameButton]
set nw [window xscholixnewgamewindow]
humanclick [child $nw mapButton0]
humanclick [child $nw StartButton]
waitgame $splash
expect 1 [made xscholixnewgamewindow] "new-game windows"
made+ xscholixsplashscreen $splash 1 "loading screens of the level start"
expect 1 [made xscholixcontrolmenu] "control bars after the level start"
puts "e2e: level started once: [counts]"

# Save from the in-game menu, then back to the game.
press Escape
set igm [window xguiingamemenu]
humanclick [child $igm savegameButton]
set dialog [window xscholixsavegamedialog]
humanclick [child $dialog TextEntry]
type "mensch"
humanclick [child $dialog OkButton]
waitfor {expr {[findwindow xscholixsavegamedialog] eq ""}} 200 "the save dialog closing"
frames 5
expect 1 [made xscholixsavegamedialog] "save dialogs"
expect 1 [ticker "Spielstand gespeichert."] "the ticker's save messages"
if {![file exists "$env(X_E2E_DIR)/docs/Scholix Florantis/mensch.scholixflorantis"]} { error "no saved game" }
humanclick [child $igm resumeButton]
waitfor {expr {[findwindow xguiingamemenu] eq ""}} 200 "the in-game menu closing"
expect 0 [paused] "the game running after continue"
puts "e2e: saved once and continued: [counts]"

# Load from the in-game menu: load, the question's Ok, the line, load.
set splash [made xscholixsplashscreen]
set bars [made xscholixcontrolmenu]
press Escape
humanclick [child [window xguiingamemenu] loadgameButton]
humanclick [child [window xloadgamemessagebox] OkButton]
set dialog [window xscholixloadgamedialog]
clickline $dialog
humanclick [child $dialog OkButton]
waitgame $splash
shot human-01-loaded
made+ xscholixsplashscreen $splash 1 "loading screens of the load from the game"
made+ xscholixcontrolmenu $bars 1 "control bars after the load from the game"
expect 1 [made xscholixloadgamedialog] "load dialogs"
frames 20
expect Game [state] "the state after the load"
puts "e2e: loaded once from the game: [counts]"

set menu [quitlevel]

# Load from the main menu.
set splash [made xscholixsplashscreen]
set bars [made xscholixcontrolmenu]
humanclick [child $menu LoadGameButton]
set dialog [window xscholixloadgamedialog]
clickline $dialog
humanclick [child $dialog OkButton]
waitgame $splash
made+ xscholixsplashscreen $splash 1 "loading screens of the load from the main menu"
made+ xscholixcontrolmenu $bars 1 "control bars after the load from the main menu"
frames 20
expect Game [state] "the state after the load"
puts "e2e: loaded once from the main menu: [counts]"

set menu [quitlevel]
puts "e2e: all once: [counts]"
humanclick [child $menu ExitButton]
set box [window xguimessagebox]
set c [centre [child $box OkButton]]
mouse [lindex $c 0] [lindex $c 1]
frames
while {[clock milliseconds] - $::lastclick < 80} { frames }
button left down
button left up
