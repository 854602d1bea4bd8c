# F9 as a pupil meets it, at 800 x 600: over the professor's box, over the
# level's end box, after its "Weiterspielen", in a game paused by "p" and
# in the in-game menu, one after the other, each press made as a person
# makes it (down in one frame, up in the next, while a load may run). Each
# press loads the quick save at once (a loading screen, then a ticker line,
# and the date is the quick save's) or loads nothing and the ticker says
# why; a refused press never loads later, when the window has gone. Then
# the save and load lists name the quick save in German, and its line
# loads it.
source [file join [file dirname $::scenario] lib.tcl]
set menu [tomainmenu]
startlevel0 $menu
frames 10
# Long days while the scenario looks: no event comes in between.
proc stilldays {} { game {/game/game/time.setdayinreal 100000} }
stilldays
set bar [window xscholixcontrolmenu]
press F5
if {[catch {waitfor {game {/game.quicksaveexists}} 100 "the quick save after F5"} err]} {
    error "$err: [quickkeyscene]"
}
# "2 Januar 0": the month and the year.
proc month {} { return [lrange [game {/game/game/time.asstring}] 1 end] }
set savedMonth [month]
set loadedLine "Schnellspeicherstand geladen."
set refusedLine "Schnellladen (F9) geht erst, wenn kein Fenster mehr offen ist."

# The running game months on from the quick save (set, not played: no
# event comes), with a mark of its own that a load takes away, and no
# narration left over (the professor's box takes the keys while it shows).
proc runninggame {} {
    stilldays
    if {[month] eq $::savedMonth} {
        game "/game/game.settime 0 [lindex $::savedMonth end] 6 15"
    }
    if {![game {exists /game/game/marker}]} { game {new xroot /game/game/marker} }
    foreach w [game "[game {/sys/servers/gui.getrootpath}]/RootWindow.getchildren"] {
        if {[game "$w.isa xnarratorwindow"]} { game "$w.setdismissed true" }
    }
    frames 5
}
proc loaded {} { return [expr {![game {exists /game/game/marker}]}] }
# Pauses with "p" (while the professor's box shows, it takes the keys).
proc pausebyp {} {
    for {set i 0} {$i < 20 && ![paused]} {incr i} {
        press p
        frames 10
    }
    expect 1 [paused] "the game paused by p"
}
# F9 down in one frame and up in the next.
proc f9 {} {
    key F9 down
    frames
    key F9 up
    frames
    # (A load presents its loading screen: the scenario may go on there.)
    waitfor {expr {[state] eq "Game"}} 600 "the game after F9"
    stilldays
}

set faults {}
# Each case: what it is, the script that brings it about, whether F9 loads
# there, and the script that closes what it opened (refused cases).
set cases {
    {"the professor's box" {narrate portrait_professor "Hallo!"} 1 {}}
    {"the level's end box"
        {game {/sys/servers/gui.newwindow xendlevelmessagebox true}; window xendlevelmessagebox} 0
        {clickname xendlevelmessagebox CancelButton}}
    {"after Weiterspielen"
        {game {/sys/servers/gui.newwindow xendlevelmessagebox true}; clickname xendlevelmessagebox CancelButton
         waitfor {expr {[findwindow xendlevelmessagebox] eq ""}} 200 "the end box going"} 1 {}}
    {"the game paused by p" {pausebyp} 1 {}}
    {"the in-game menu" {ingamemenu} 0 {press Escape}}
    {"after Weiterspielen, then p"
        {game {/sys/servers/gui.newwindow xendlevelmessagebox true}; clickname xendlevelmessagebox CancelButton
         frames 30; pausebyp} 1 {}}
    {"after Weiterspielen, then the in-game menu"
        {game {/sys/servers/gui.newwindow xendlevelmessagebox true}; clickname xendlevelmessagebox CancelButton
         frames 30; ingamemenu} 0 {press Escape}}
}
foreach c $cases {
    lassign $c what setup loads close
    runninggame
    uplevel #0 $setup
    frames 10
    set splash [made xscholixsplashscreen]
    set loadedLines [ticker $loadedLine]
    set refusedLines [ticker $refusedLine]
    f9
    set month [month]
    frames 5
    # A loaded game has a ticker of its own: its lines are counted whole.
    if {[loaded]} {
        set got "1 [expr {[made xscholixsplashscreen] - $splash}] [ticker $loadedLine] [ticker $refusedLine]"
    } else {
        set got "0 [expr {[made xscholixsplashscreen] - $splash}] [expr {[ticker $loadedLine] - $loadedLines}]"
        lappend got [expr {[ticker $refusedLine] - $refusedLines}]
    }
    if {$loads} {
        if {$got ne "1 1 1 0"} {
            lappend faults "$what: loaded, loading screens, lines said, refusals said {$got}, not {1 1 1 0}"
        } elseif {$month ne $savedMonth} {
            lappend faults "$what: the loaded game is in $month, not in the quick save's $savedMonth"
        }
    } else {
        if {$got ne "0 0 0 1"} {
            lappend faults "$what: loaded, loading screens, lines said, refusals said {$got}, not {0 0 0 1}"
        }
        # Closed, and a few seconds of the game: the press stays refused.
        uplevel #0 $close
        if {$what eq "the in-game menu"} { shot quickload-01-refused }
        for {set i 0} {$i < 90} {incr i} {
            frames
            if {[loaded]} break
        }
        if {[loaded] || [made xscholixsplashscreen] != $splash} {
            lappend faults "$what: the refused F9 loaded after all, once the window had gone"
        }
    }
    # The next case starts in a running game, nothing open over it.
    waitfor {expr {[findwindow xguiingamemenu] eq "" && [findwindow xendlevelmessagebox] eq ""}} 200 "$what: closed"
    if {[paused]} { game {/game/game.togglepause} }
}

# The lists: the quick save's line reads German in the save dialog and in
# the load dialog, and in the load dialog its line loads it.
game {/game/game.settimefactor 1}
runninggame
proc listlines {dialog} {
    textlog on
    frames 3
    set lines {}
    foreach t [texts] {
        if {[string match *DirLister* [lindex $t 0]]} { lappend lines [lindex $t 1] }
    }
    textlog off
    return $lines
}
click [child [ingamemenu] savegameButton]
set dialog [window xscholixsavegamedialog]
set lines [listlines $dialog]
shot quickload-02-savelist
if {$lines ne "Schnellspeicherstand"} { lappend faults "the save list reads {$lines}, not {Schnellspeicherstand}" }
press Escape
waitfor {expr {[findwindow xscholixsavegamedialog] eq ""}} 200 "the save dialog closing"
click [child [window xguiingamemenu] loadgameButton]
clickname xloadgamemessagebox OkButton
set dialog [window xscholixloadgamedialog]
set lines [listlines $dialog]
shot quickload-03-loadlist
if {$lines ne "Schnellspeicherstand"} { lappend faults "the load list reads {$lines}, not {Schnellspeicherstand}" }
pickfirstline $dialog
set splash [made xscholixsplashscreen]
click [child $dialog OkButton]
waitfor {expr {[state] eq "Game" && [made xscholixsplashscreen] > $splash}} 600 "the load from the list"
frames 10
shot quickload-04-loaded
if {![loaded]} { lappend faults "the list's Schnellspeicherstand did not load the quick save" }
set files [glob -nocomplain -tails -directory [mangle save:] *]
if {$files ne "quicksave.scholixflorantis"} { lappend faults "the save folder holds {$files}" }

if {[llength $faults]} { error "F9 and the quick save:\n[join $faults \n]" }
puts "e2e: F9 in [llength $cases] situations loaded at once or said why, and the lists read Schnellspeicherstand"
quitgame quickload
