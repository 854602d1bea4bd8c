# xgamebench's frames: the saved level-4 town (X_BENCH_SAVE) loaded from the
# main menu, let run in play, then the time of each of X_BENCH_FRAMES
# presented frames (one pixel read back after each, so that the drawing is
# included) and of bare clear-and-present frames in the same window, best
# of five runs of 50 as bin/linux/xgfxbench times them.
proc state {} { return [game {/game.getstate}] }
proc waitstate {want limit} {
    for {set n 0} {[state] ne $want} {incr n} {
        if {$n > $limit} { error "state $want not reached, still in [state]" }
        if {$n % 10 == 5} {
            key Escape down
            frames
            key Escape up
        }
        frames
    }
}
waitstate MainMenu 3000
frames 10
set folder [game {/sys/servers/file2.manglepath save:}]
file mkdir $folder
set name [file tail $env(X_BENCH_SAVE)]
file copy -force $env(X_BENCH_SAVE) [file join $folder $name]
if {![game "/game.gameload $name"]} { error "the saved game $name does not load" }
waitstate Game 3000
# Textures and meshes that load on first sight, the camera settled.
frames 100
# A picture of the measured view, when X_E2E_SHOTS names a folder.
shot xgamebench-level4town
frames
set times {}
readback
set last [clock microseconds]
for {set i 0} {$i < $env(X_BENCH_FRAMES)} {incr i} {
    frames
    readback
    set now [clock microseconds]
    lappend times [expr {($now - $last) / 1000.0}]
    set last $now
}
if {[state] ne "Game"} { error "the game left play: [state]" }
bareframes 10
set bare 1e30
for {set run 0} {$run < 5} {incr run} {
    set t0 [clock microseconds]
    bareframes 50
    set ms [expr {([clock microseconds] - $t0) / 1000.0 / 50}]
    if {$ms < $bare} { set bare $ms }
}
set sum 0.0
foreach t $times { set sum [expr {$sum + $t}] }
set mean [expr {$sum / [llength $times]}]
set sorted [lsort -real $times]
set p95 [lindex $sorted [expr {int(ceil(0.95 * [llength $sorted])) - 1}]]
puts "xgamebench-frames [llength $times] $mean $p95 $bare"
flush stdout
exit 0
