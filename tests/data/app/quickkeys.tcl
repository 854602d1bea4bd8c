# (The test fills in the levels folder.)
# F5 and F9 pressed through the game window, as a player presses them, in
# a running level with only the control bar open: F5 writes the quick
# save, F9 loads it back.
proc expect {want got {what ""}} {
    if {$want != $got} { return -code error "$what: expected $want, got $got" }
}
proc waitfor {state} {
    for {set n 0} {[xstate] != $state} {incr n} {
        if {$n > 200} { return -code error "state $state not reached, still in [xstate]" }
        xframe
    }
}
proc press {key} {
    xkey $key down
    xframe
    xkey $key up
    xframe
}
/sys/servers/file2.setassign levels "@LEVELS@"
new xlightnode /resource/light
expect true [/game.levelload testlevel_0] levelload
xframe
waitfor 8
xframe 5
set open {}
set root [/sys/servers/gui.getrootpath]/RootWindow
foreach w [$root.getchildren] {
    if {[$w.isa xguiclientwindow] && [$w.isshown]} { lappend open [$w.getclass] }
}
expect xscholixcontrolmenu $open "the windows open"
expect false [/game.quicksaveexists]
press f5
expect true [/game.quicksaveexists] "the quick save after F5"
new xroot /game/game/marker
press f9
waitfor 8
expect Game [/game.getstate]
expect 0 [exists /game/game/marker] "the level loaded back by F9"
/game.setstate Quit
xframe 5
