# Starts the first test level through the application server and lets the
# game run a few frames.
if {![/game.levelload testlevel_0]} { error "the level did not load" }
puts "paused [/game/game.gettimefactor]"
/game/game.togglepause
/game/game.togglepause
puts "loaded [/game/game/infrastructure.getlevelfilename]"
