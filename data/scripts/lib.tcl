# Procedures the game's scripts share, and the callbacks the game calls
# when a game opens and closes.

proc OnGameOpen {} {
}

proc OnGameClose {} {
}
