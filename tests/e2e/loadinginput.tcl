# Input made while a loading screen still shows after its load returned,
# up to the loaded game's first frame, at 800 x 600. The hook pushes it in
# that stretch (at every pump of the window's events there and as the
# frame goes to the screen), for F9's load, the load dialog's load and a
# level's start:
#   - Escape, a click on a building and F5, then "p", a click on the
#     control bar's menu button and F9, do nothing in the loaded game;
#     F5 and F9 say why in its ticker, after what the load itself said,
#     and their lines stand, once each, through the loads that follow;
#   - Escape held from before the load and released once the loaded game
#     shows gives that game no release.
source [file join [file dirname $::scenario] lib.tcl]
set faults {}
set loadedLine "Schnellspeicherstand geladen."
set f5Loading "Schnellspeichern (F5) geht erst, wenn das Spiel geladen ist."
set f9Loading "Schnellladen (F9) geht erst, wenn das Spiel geladen ist."

proc saved {} { return [file exists [mangle save:quicksave.scholixflorantis]] }
proc splashes {} { return [made xscholixsplashscreen] }
proc fault {text} {
    puts "e2e: fault: $text"
    lappend ::faults $text
}

set menu [tomainmenu]
startlevel0 $menu
still
# Where the stretch clicks: the control bar's menu button, and a building
# whose click opens its window (clear of the load dialog, where it shows).
set bar [window xscholixcontrolmenu]
set menuButton [centre [child $bar MenuButton]]
set barLeft [lindex [rect $bar] 0]
set mapClick [buildingoutside {-100 -100 -100 -100}]
press F5
waitfor {saved} 20 "the quick save"

# Arms the hook with `stretch`, noting the windows made so far.
proc arm {stretch} {
    set ::windowsBefore [madecounts]
    afterload $stretch
}
# The three loads: each runs `before`, arms the hook with `stretch` and
# makes the load, and returns at its loading screen.
proc f9load {before stretch} {
    uplevel #0 $before
    arm $stretch
    key F9 down
    frames
    key F9 up
    untilloading
}
proc dialogload {before stretch} {
    toloaddialogok
    clickintoloading $before $stretch
}
proc levelstart {before stretch} {
    click [child [ingamemenu] newgameButton]
    clickname xnewgamemessagebox OkButton
    set nw [window xscholixnewgamewindow]
    click [child $nw mapButton0]
    moveto {*}[centre [child $nw StartButton]]
    clickintoloading $before $stretch
}
# Runs `before`, arms the hook with `stretch` and clicks the button under
# the pointer that loads; returns at its loading screen.
proc clickintoloading {before stretch} {
    uplevel #0 $before
    arm $stretch
    button left down
    frames
    button left up
    untilloading
}

# The windows the stretch's clicks and keys would open: the in-game menu
# (Escape, the menu button), a status window (the click on a building).
set opened {xguiingamemenu xfactorystatuswindow}
proc madecounts {} { return [lmap class $::opened { made $class }] }
# What reached the game since `before` ([madecounts] then): windows of those
# classes made (also one that opened and closed again), a content page, a
# pause, and a state other than the game's (Escape in the new-game
# window, fading out, goes back to the menus).
proc reached {before} {
    if {[state] ne "Game"} { return "state [state]" }
    set got {}
    foreach class $::opened was $before now [madecounts] {
        if {$now > $was} { lappend got $class }
    }
    if {[game {/sys/servers/koval.ispageopen}]} { lappend got "a content page" }
    if {[paused]} { lappend got paused }
    return $got
}
# The index of the ticker's first line `text`, or -1.
proc lineat {text} { return [lsearch -exact [tickerlines] $text] }

# One load `load` with what is made before it, in the stretch and once its
# game shows; `want`: how often its ticker then says F5's and F9's lines.
proc loadcase {load before stretch after want} {
    upvar what what
    settle
    set splash [splashes]
    $load $before $stretch
    waitfor {expr {[state] eq "Game"}} 3000 "the game after the load"
    lassign [afterload] pumps presents events stretchEnd
    if {$pumps < 1 || $presents != 1 || $stretchEnd ne "Game" || ($stretch ne "" && $events < 1)} {
        fault "$what: the hook's stretch after the load ran at $pumps pumps and $presents presents,\
               pushed $events events and ended at state {$stretchEnd}, not 1+ 1 1+ {Game}"
    }
    uplevel #0 $after
    frames 20
    set got [reached $::windowsBefore]
    if {$got ne ""} { fault "$what: what was made after the load reached the loaded game: $got" }
    set loaded [expr {[splashes] - $splash}]
    if {$loaded != 1} { fault "$what: $loaded loading screens, not 1" }
    set lines [tickerlines]
    set got "[ticker $::f5Loading] [ticker $::f9Loading]"
    if {$got ne $want} {
        fault "$what: the ticker said F5's and F9's line {$got} times, not {$want}: {[join $lines {; }]}"
    }
    # What the quick load said comes first.
    set refusal [expr {$stretch eq $::stretchA ? [lineat $::f5Loading] : [lineat $::f9Loading]}]
    set loadedAt [lineat $::loadedLine]
    if {$load eq "f9load" && $stretch ne "" && !($loadedAt >= 0 && $loadedAt < $refusal)} {
        fault "$what: the ticker does not say \"$::loadedLine\" before the refusal: {[join $lines {; }]}"
    }
}

# Per load: what is made before it, in the stretch and once its game
# shows. A: Escape, a click on a building, F5. B: "p", a click on the menu
# button, F9 (which, reaching the game, would load once more). C: Escape
# held over the load. Then how often the ticker says F5's and F9's lines:
# each stands once, also through the loads that follow, until the menus
# before a level's start close the game and its ticker with it.
set stretchA {key Escape down; key Escape up; mouse {*}$::mapClick; button left down; button left up
              key F5 down; key F5 up}
set stretchB {key p down; key p up; mouse {*}$::menuButton; button left down; button left up
              key F9 down; key F9 up}
set cases [list \
    [list A {} $stretchA {}] [list B {} $stretchB {}] [list C {key Escape down} {} {key Escape up}]]
foreach {load said} {
    f9load {{1 0} {1 1} {1 1}}
    dialogload {{1 1} {1 1} {1 1}}
    levelstart {{1 0} {0 1} {0 0}}
} {
    foreach c $cases want $said {
        lassign $c case before stretch after
        set what "$load $case"
        # A case that fails halfway is said, and the next one starts from
        # a settled game again.
        if {[catch {loadcase $load $before $stretch $after $want} err]} { fault "$what: $err" }
    }
}
settle

if {[llength $faults]} { error "input after a load:\n[join $faults \n]" }
puts "e2e: nothing made between a load's return and its game's first frame reached that game"
quitgame loadinginput
