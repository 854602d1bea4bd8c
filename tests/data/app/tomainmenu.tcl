# The game from its start to the main menu, the three videos ended by the
# escape key, then quit.
proc expect {want got} {
    if {$want != $got} { return -code error "expected $want, got $got" }
}
proc waitfor {state} {
    for {set n 0} {[xstate] != $state} {incr n} {
        if {$n > 200} { return -code error "state $state not reached, still in [xstate]" }
        xframe
    }
}
expect 4 [xstate]
foreach s {2 3 5} {
    waitfor $s
    # A video takes no key in its first frame.
    xframe 2
    xkey esc down
    xframe
    xkey esc up
}
waitfor 6
expect MainMenu [/game.getstate]
/game.setstate Quit
expect 1 [xframe 5]
expect 1 [xstate]
expect 0 [xframe]
