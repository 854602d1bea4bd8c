# xgamebench's frames: the saved level-4 town (X_BENCH_SAVE) loaded from the
# main menu and let run in play, then rounds that alternate X_BENCH_FRAMES
# game frames, as many empty frames of the game's present path and as many
# bare frames (OpenGL clear and SDL present in the same window), each frame
# timed on its own in wall time and in the program's processor time, one
# pixel read back after each so that its drawing is included. Prints per
# kind: the count, mean and 95th percentile of wall milliseconds, mean and
# 95th percentile of processor milliseconds; then a game frame's draw calls,
# primitives and fragments (those that passed the depth and stencil tests).
#
# X_BENCH_OFF (measurement only, for a breakdown of the frame's cost) lists
# kinds of drawing left out of every frame measured: terrain, clouds,
# roads, models (every other object of the level: buildings, nature,
# vehicles), shadows, gui. The scene's shapes of a kind are given an
# effect outside the render path, which draws none; the game itself has no
# such switch.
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
shot $env(X_BENCH_SHOT)
frames

proc materials {path} {
    set found {}
    foreach k [game "$path.getchildren"] {
        if {[game "$k.isa xmaterialnode"]} { lappend found $k }
        lappend found {*}[materials $k]
    }
    return $found
}
proc undrawn {paths} {
    foreach m $paths {
        if {![catch {game "$m.getshader colr"}]} { game "$m.setshader colr shaders:shadow_debug.fx" }
    }
}
set off [expr {[info exists env(X_BENCH_OFF)] ? $env(X_BENCH_OFF) : ""}]
foreach r [game {/resource.getchildren}] {
    set level [expr {![catch {game "$r/model/ground.getclass"}]}]
    foreach m [materials $r] {
        if {$level} {
            set kind [expr {[string match */dreckwolke* $m] ? "clouds" : "terrain"}]
        } else {
            set kind [expr {[string match */strasse_* $m] ? "roads" : "models"}]
        }
        if {$kind in $off} { undrawn [list $m] }
    }
}
if {"shadows" in $off} { game {/sys/servers/shadow.setshowshadows false} }
if {"gui" in $off} { game "[game {/sys/servers/gui.getrootpath}]/[game {/sys/servers/gui.getrootwindow}].hide" }
frames 5

array set wall {game {} empty {} bare {}}
array set cpu {game {} empty {} bare {}}
proc timed {kind script} {
    set w0 [clock microseconds]
    set c0 [cputime]
    uplevel 1 $script
    lappend ::wall($kind) [expr {([clock microseconds] - $w0) / 1000.0}]
    lappend ::cpu($kind) [expr {([cputime] - $c0) / 1000.0}]
}
emptyframes 5
bareframes 5
readback
set per [expr {$env(X_BENCH_FRAMES) / 5}]
if {$per < 1} { set per 1 }
for {set round 0} {$round < 5} {incr round} {
    for {set i 0} {$i < $per} {incr i} {
        timed game { frames; readback }
    }
    for {set i 0} {$i < $per} {incr i} {
        timed empty { emptyframes 1 }
    }
    for {set i 0} {$i < $per} {incr i} {
        timed bare { bareframes 1 }
    }
    # The game's next frame starts from its own state again.
    frames
    readback
}
if {[state] ne "Game"} { error "the game left play: [state]" }
frames
samples begin
frames
set fragments [samples end]
set drawcalls [game {/sys/var/gfxNumDrawCalls.geti}]
set primitives [game {/sys/var/gfxNumPrimitives.geti}]
if {[state] ne "Game"} { error "the game left play: [state]" }
proc stats {times} {
    set sum 0.0
    foreach t $times { set sum [expr {$sum + $t}] }
    set sorted [lsort -real $times]
    set p95 [lindex $sorted [expr {int(ceil(0.95 * [llength $sorted])) - 1}]]
    return [list [expr {$sum / [llength $times]}] $p95]
}
foreach kind {game empty bare} {
    puts "xgamebench-frames $kind [llength $wall($kind)] [stats $wall($kind)] [stats $cpu($kind)]"
}
puts "xgamebench-counts $drawcalls $primitives $fragments"
flush stdout
exit 0
