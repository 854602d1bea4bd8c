# (The test fills in the levels folder.)
# A level started, quick-saved and quick-loaded between frames of the
# running game; the camera stays where it is under a resting mouse.
proc expect {want got {what ""}} {
    if {$want != $got} { return -code error "$what: expected $want, got $got" }
}
proc waitfor {state} {
    for {set n 0} {[xstate] != $state} {incr n} {
        if {$n > 200} { return -code error "state $state not reached, still in [xstate]" }
        xframe
    }
}
/sys/servers/file2.setassign levels "@LEVELS@"
new xlightnode /resource/light
expect true [/game.levelload testlevel_0] levelload
xframe
waitfor 8
expect Game [/game.getstate]
# A mouse resting inside the view scrolls nothing: the driver's moves
# carry display pixels as the window's do.
xmouse 0.4 0.5
xframe 2
set at [xlookat]
xframe 30
expect $at [xlookat] "the camera under a resting mouse"
expect false [/game.quicksaveexists]
expect true [/game.gamesavequick] gamesavequick
expect true [/game.quicksaveexists] quicksaveexists
new xroot /game/game/marker
expect 1 [exists /game/game/marker]
expect true [/game.gameloadquick] gameloadquick
xframe
waitfor 8
expect Game [/game.getstate]
expect 0 [exists /game/game/marker]
/game.seteffectvolume 37.9
expect 37 [expr {int([/game.geteffectvolume])}]
/game.setstate Quit
xframe 5
