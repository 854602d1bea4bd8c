# Saves a started game and loads it again through the application server;
# the terrain file names the level each time.
/sys/servers/file2.setassign save user:saves/
if {![/game.levelload testlevel_0]} { error "the level did not load" }
puts "saved [/game/game/infrastructure.getlevelfilename]"
if {![/game.gamesave xs.scholixflorantis]} { error "the game was not saved" }
if {![/game.levelload testlevel_1]} { error "the other level did not load" }
puts "other [/game/game/infrastructure.getlevelfilename]"
if {![/game.gameload xs.scholixflorantis]} { error "the game was not loaded" }
puts "loaded [/game/game/infrastructure.getlevelfilename]"
