# xgamebench's start: the videos skipped as a key would, then at the first
# presented frame of the main menu the resident memory and the processor
# time so far, and the end.
for {set n 0} {[game {/game.getstate}] ne "MainMenu"} {incr n} {
    if {$n > 3000} { error "no main menu" }
    key Escape down
    frames
    key Escape up
    frames
}
set cpu [cputime]
set f [open /proc/self/status]
set status [read $f]
close $f
regexp {VmRSS:\s+(\d+)} $status -> rss
regexp {VmHWM:\s+(\d+)} $status -> hwm
puts "xgamebench-menu $rss $hwm $cpu"
flush stdout
exit 0
