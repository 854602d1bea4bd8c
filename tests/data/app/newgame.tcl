# (The test fills in the levels folder.)
# A new game as a player starts it, with the mouse and the keys only: the
# main menu's new-game button, a typed company name, map button 0, start.
proc expect {want got {what ""}} {
    if {$want != $got} { return -code error "$what: expected $want, got $got" }
}
proc waitfor {state} {
    for {set n 0} {[xstate] != $state} {incr n} {
        if {$n > 300} { return -code error "state $state not reached, still in [xstate]" }
        xframe
    }
}
# The shown window of a class below the game's root window.
proc findwindow {class} {
    set root [/sys/servers/gui.getrootpath]/RootWindow
    foreach w [$root.getchildren] {
        if {[$w.isa $class] && [$w.isshown]} { return $w }
    }
    return -code error "no window of class $class"
}
# Moves the mouse to a widget's centre, then presses and releases the left
# button, a frame each.
proc click {path} {
    set c [xcentre $path]
    xmouse [lindex $c 0] [lindex $c 1]
    xframe
    xbutton left down
    xframe
    xbutton left up
    xframe
}

/sys/servers/file2.setassign levels "@LEVELS@"
new xlightnode /resource/light
/game.setplayername "Anna"
/game.setstate MainMenu
waitfor 6
xframe 5
set menu [findwindow xscholixmainmenuwindow]
click $menu/Layout/NewGameButton
waitfor 7
xframe 5
set window [findwindow xscholixnewgamewindow]
expect Anna [$window/PlayerNameEntry.gettext] "the stored name"
# The level pictures' script ran (here inside this script's procedures):
# the slide show made its slides.
expect 1 [exists $window/nextslide] "the slide show's slides"

# The stored name backspaced away, a new one typed and taken with Return.
click $window/PlayerNameEntry
for {set i 0} {$i < 10} {incr i} {
    xkey bs down
    xkey bs up
}
xframe
xchar "Carla"
xframe
xkey return down
xkey return up
xframe
expect Carla [$window/PlayerNameEntry.gettext] "the typed name"

expect false [$window/StartButton.isenabled] "start before a level"
click $window/mapButton0
expect true [$window/StartButton.isenabled] "start after level 0"
click $window/StartButton
waitfor 8
expect Game [/game.getstate]
expect Carla [/game.getplayername] "the stored name"
expect 1 [exists /game/game/state] "the level's game state"
/game.setstate Quit
xframe 5
