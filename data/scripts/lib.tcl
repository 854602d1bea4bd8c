# Procedures the game's scripts share, and the callbacks the game calls
# when a game opens and closes.

proc OnGameOpen {} {
    # The markers the feedback manager draws over the buildings; a new
    # game and a loaded one both come here.
    set fb /game/game/feedback
    $fb.setidlevisual "meshes:feedback/idle.n2"
    $fb.settaskvisual "meshes:feedback/task.n2"
    $fb.setsalesvisual "meshes:feedback/sales.n2"
    $fb.setstrikevisual "meshes:feedback/strike.n2"
    $fb.setpoweroutvisual "meshes:feedback/powerout.n2"
    $fb.setauravisual fire "meshes:feedback/aura.n2"
    # A fire visual for every footprint (rows, columns) the templates have.
    foreach {rows cols} {1 1 1 3 1 4 1 5 2 2 2 3 3 3 3 4 4 1 4 2 4 4} {
        $fb.setfirevisual "meshes:feedback/fire_${rows}x${cols}.n2" $rows $cols
    }
}

proc OnGameClose {} {
}
