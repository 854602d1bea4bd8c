# Helpers of both steps: a player's hands (the mouse and the keys, as SDL
# events) and eyes (widgets found by class and name, the state).
proc expect {want got {what ""}} {
    if {$want ne $got} { error "$what: expected '$want', got '$got'" }
}
proc state {} { return [game {/game.getstate}] }
# Waits for an application state, running at most `limit` frames; a key
# given is pressed every 10 frames meanwhile (to skip videos).
proc waitstate {want {limit 600} {skipkey ""}} {
    for {set n 0} {[state] ne $want} {incr n} {
        if {$n > $limit} { error "state $want not reached, still in [state]" }
        if {$skipkey ne "" && $n % 10 == 5} { press $skipkey }
        frames
    }
}
proc waitfor {script {limit 600} {what ""}} {
    for {set n 0} {![uplevel #0 $script]} {incr n} {
        if {$n > $limit} { error "not reached: $what ($script)" }
        frames
    }
}
proc untilloading {} { waitfor {expr {[state] eq "Loading"}} 20 "the loading screen" }
proc press {name} {
    key $name down
    frames
    key $name up
    frames
}
proc type {string} {
    text $string
    frames
}
# The shown window of a class below the GUI's root window, or "".
proc findwindow {class} {
    set root [game {/sys/servers/gui.getrootpath}]/RootWindow
    foreach w [game "$root.getchildren"] {
        if {[game "$w.isa $class"] && [game "$w.isshown"]} { return $w }
    }
    return ""
}
proc window {class {limit 100}} {
    waitfor [list expr "\[findwindow $class\] ne {}"] $limit "a window of class $class"
    return [findwindow $class]
}
proc moveto {x y} {
    mouse $x $y
    frames 2
}
# Moves the mouse onto a widget, then presses and releases the left button.
proc click {path} {
    set c [centre $path]
    moveto [lindex $c 0] [lindex $c 1]
    button left down
    frames
    button left up
    frames 2
}
# The first descendant of a widget with that name (depth first), or "".
proc findchild {w name} {
    foreach c [game "$w.getchildren"] {
        if {[lindex [split $c /] end] eq $name} { return $c }
        set r [findchild $c $name]
        if {$r ne ""} { return $r }
    }
    return ""
}
proc child {w name} {
    set r [findchild $w $name]
    if {$r eq ""} { error "no widget $name below $w" }
    return $r
}
proc clickname {class name} {
    click [child [window $class] $name]
}
# Chooses the first line of a save or load dialog's list.
proc pickfirstline {dialog} {
    lassign [rect [child $dialog DirLister]] left top right bottom
    moveto [expr {($left + $right) / 2}] [expr {$top + 8}]
    button left down
    frames
    button left up
    frames 2
}
# From a running game through the in-game menu into the load dialog, its
# list's first line picked and the pointer on its OK; ::mapClick is then a
# building that the dialog does not cover.
proc toloaddialogok {} {
    click [child [ingamemenu] loadgameButton]
    clickname xloadgamemessagebox OkButton
    set dialog [window xscholixloadgamedialog]
    set ::mapClick [buildingoutside [rect $dialog]]
    pickfirstline $dialog
    moveto {*}[centre [child $dialog OkButton]]
}
# From the first frame to the main menu, the videos skipped by a key.
proc tomainmenu {} {
    waitstate MainMenu 3000 Escape
    frames 10
    return [window xscholixmainmenuwindow]
}
# From the main menu `menu` into level 0 with the company name the
# new-game window offers; returns once the game runs.
proc startlevel0 {menu} {
    click [child $menu NewGameButton]
    set nw [window xscholixnewgamewindow]
    click [child $nw mapButton0]
    click [child $nw StartButton]
    waitstate Game 3000
}
# Whether a window of that class (exactly) below the GUI's root window is
# closing: it still shows while it fades out, but takes no input.
proc closing {class} {
    foreach w [windows] {
        lassign $w path c shown isclosing
        if {$c eq $class && $isclosing} { return 1 }
    }
    return 0
}
# Opens the in-game menu with Escape. An Escape that meets a game still
# paused (by a window that pauses it and was dismissed by the scenario, not
# closed) only lets the game run again; the next one opens the menu. A menu
# that is already open is taken as it is; one that is closing is waited
# out first (on a fast machine it fades for many frames).
proc ingamemenu {} {
    waitfor {expr {![closing xguiingamemenu]}} 600 "the closing in-game menu gone"
    for {set i 0} {$i < 5 && [findwindow xguiingamemenu] eq ""} {incr i} {
        press Escape
        frames 5
    }
    if {[catch {window xguiingamemenu} menu]} { error "$menu; [windowscene]" }
    return $menu
}
# The windows below the GUI's root window, last in front, and whether the
# game is paused: what an unanswered key met.
proc windowscene {} {
    set ws {}
    foreach w [windows] {
        lassign $w path class shown closing
        lappend ws "$class [expr {$closing ? "closing" : ($shown ? "shown" : "hidden")}]"
    }
    set paused [expr {[catch {paused} p] ? "no game" : $p}]
    return "state [state], paused $paused, windows below the root (last in front) {[join $ws {, }]}"
}
# Leaves a running game for the desktop: in-game menu "exit", Ok, the
# analysis "continue", main menu "exit", Ok.
proc quitgame {prefix} {
    set menu [ingamemenu]
    frames 30
    shot $prefix-06-ingamemenu
    click [child $menu quitButton]
    clickname xquitgamemessagebox OkButton
    set analysis [window xscholixanalysiswindow 3000]
    frames 30
    shot $prefix-08-analysis
    click [child $analysis analysisclose]
    set menu [tomainmenu]
    click [child $menu ExitButton]
    clickname xguimessagebox OkButton
}
# What the control bar shows: the four status pairs (people, workers,
# power, water), the speed, the date and the money.
proc readouts {bar} {
    set out ""
    foreach n {TextLabel0 TextLabel1 TextLabel2 TextLabel3 TimeFactorLabel DateLabel MoneyLabel} {
        lappend out $n [game "[child $bar $n].gettext"]
    }
    return $out
}
proc dumpnames {w} {
    foreach c [game "$w.getchildren"] { puts "$c [game "$c.getclass"]"; dumpnames $c }
}
# What stood in the way of a quick key, for a fault that has to tell a
# refused key from a failed save: the windows below the GUI's root window
# (shown, hidden or closing), whether a content page is open, and the save
# lines of the ticker and of the log.
proc quickkeyscene {} {
    set lines {}
    foreach line {"Spielstand gespeichert." "Spielstand konnte nicht gespeichert werden."
                  "Schnellspeichern (F5) geht erst, wenn kein Fenster mehr offen ist."
                  "Schnellspeichern (F5) geht erst, wenn das Spiel geladen ist."} {
        set n [ticker $line]
        if {$n} { lappend lines "${n}x \"$line\"" }
    }
    set log {}
    catch {
        set f [open [file join $::env(XDG_DATA_HOME) QuennickLabs Xelvar2 "Scholix Florantis Demoversion.log"]]
        foreach l [split [read $f] \n] {
            if {[string match *Save* $l]} { lappend log [string trim $l] }
        }
        close $f
    }
    return "[windowscene],\
        page open [game {/sys/servers/koval.ispageopen}], the ticker's save lines {[join $lines {; }]},\
        the log's save lines {[join [lrange $log end-9 end] {; }]}"
}

# The texts drawn in the frame shown once the windows over the game stand
# (they fade in for up to half a second), with three pictures for the
# hook's `contrast`: "with" the texts (also kept as the file `shot`),
# "without" them, and "still", a second frame without them, so that what
# changes between the two moved by itself (the level behind a translucent
# panel, the ticker) and is no text's pixel.
proc grabtexts {shot} {
    set until [expr {[clock milliseconds] + 700}]
    frames 20
    while {[clock milliseconds] < $until} { frames }
    textlog on
    frames
    grab with $shot
    frames
    set drawn [texts]
    textlog hide
    frames
    grab without
    frames
    grab still
    frames
    textlog off
    return $drawn
}

# The status window of the building at the screen position in the global
# `garden` (x y), opened by a left click there.
proc openstatus {} {
    moveto {*}$::garden
    button left down
    frames
    button left up
    frames 3
    return [window xfactorystatuswindow]
}

# Long days while the scenario looks: no event comes in between; and no
# narration stands in front (the professor's box takes the keys).
proc still {} {
    game {/game/game/time.setdayinreal 100000}
    foreach w [game "[game {/sys/servers/gui.getrootpath}]/RootWindow.getchildren"] {
        if {[game "$w.isa xnarratorwindow"]} { game "$w.setdismissed true" }
    }
    frames 3
}
# A window other than the control bar and the narrator's, shown and not
# closing, or "".
proc overgame {} {
    foreach w [windows] {
        lassign $w path class shown closing
        if {$shown && !$closing && $class ne "xscholixcontrolmenu" && $class ne "xnarratorwindow"} { return $class }
    }
    return ""
}
# Puts back a running game with nothing open over it.
proc settle {} {
    for {set i 0} {$i < 5 && [overgame] ne ""} {incr i} {
        press Escape
        frames 10
    }
    if {[paused]} { game {/game/game.togglepause} }
    still
}
# The window pixel of a building of level 0 whose click opens its window,
# clear of `rect` (a closing dialog there would take the click), of the
# screen's edges and of the control bar (left of the global `barLeft`).
proc buildingoutside {rect} {
    lassign $rect l t r b
    foreach tile {{18 13} {18 16} {18 19} {21 16} {21 8} {21 5} {17 5} {18 23} {18 26}} {
        lassign [tilepixel {*}$tile] x y
        if {$x < 20 || $y < 20 || $x > $::barLeft - 20 || $y > 580} continue
        if {$x > $l - 20 && $x < $r + 20 && $y > $t - 20 && $y < $b + 20} continue
        return [list $x $y]
    }
    error "no building lies clear of the rectangle $rect"
}
