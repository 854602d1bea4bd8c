# F5 and F9 as a pupil presses them, at 800 x 600: every press either acts
# once, as soon as the game runs, or the ticker says why not; and nothing
# pressed while a loading screen shows reaches the game loaded after it.
#   - F5 in the frame of the "Spiel starten" click, and in the level's
#     first game frame (while the new-game window still fades out), saves;
#   - F5 over the in-game menu, the save dialog, a status window and a
#     content page saves nothing, then or later, and says why; over the
#     in-game menu that line and F9's stand above the menu's shade, at
#     4.5:1 against their outline;
#   - F5 and F9 pressed while a loading screen shows (a level's start, a
#     quick load) do nothing and say why in the loaded game's ticker;
#     F9 pressed again once the game runs loads again (F9's release,
#     made during the loading screen, leaves the key free);
#   - F5 and F9 in one frame save, then load;
#   - "p", Escape, a click on the control bar's menu button and a click
#     on the map, made while a loading screen shows, do nothing in the
#     game loaded after it.
source [file join [file dirname $::scenario] lib.tcl]
set faults {}
set savedLine "Spielstand gespeichert."
set loadedLine "Schnellspeicherstand geladen."
set f5Window "Schnellspeichern (F5) geht erst, wenn kein Fenster mehr offen ist."
set f9Window "Schnellladen (F9) geht erst, wenn kein Fenster mehr offen ist."
set f5Loading "Schnellspeichern (F5) geht erst, wenn das Spiel geladen ist."
set f9Loading "Schnellladen (F9) geht erst, wenn das Spiel geladen ist."

proc quicksave {} { return [mangle save:quicksave.scholixflorantis] }
proc saved {} { return [file exists [quicksave]] }
proc unsave {} { file delete [quicksave] }
proc splashes {} { return [made xscholixsplashscreen] }
proc fault {text} { lappend ::faults "$text ([quickkeyscene])" }
proc untilgame {} {
    waitstate Game 3000
    frames 2
}
# The new-game window with level 0 chosen, its start button's pixel.
proc newgame {nw} {
    click [child $nw mapButton0]
    return [centre [child $nw StartButton]]
}

# -- F5 in the frame of the "Spiel starten" click.
set menu [tomainmenu]
click [child $menu NewGameButton]
set start [newgame [window xscholixnewgamewindow]]
moveto {*}$start
button left down
frames
button left up
key F5 down
frames
key F5 up
untilgame
if {![saved] || [ticker $savedLine] != 1} {
    fault "F5 with the start click: saved [saved], lines said [ticker $savedLine], not 1 1"
}
still

# -- F5 during the level's loading screen, then in its first game frame.
unsave
click [child [ingamemenu] newgameButton]
clickname xnewgamemessagebox OkButton
set start [newgame [window xscholixnewgamewindow]]
moveto {*}$start
button left down
frames
button left up
frames
untilloading
key F5 down
key F5 up
waitfor {expr {[state] eq "Game"}} 3000 "the level after its loading screen"
key F5 down
frames
# Said once the level's first frame is on screen, and nothing saved before
# F5 reaches the game (after this frame).
set f5LoadingLines [ticker $f5Loading]
set savedAtStart [saved]
key F5 up
frames 3
if {$f5LoadingLines != 1 || $savedAtStart} {
    fault "F5 during the level's loading screen: lines said $f5LoadingLines, saved $savedAtStart, not 1 0"
}
if {![saved] || [ticker $savedLine] != 1} {
    fault "F5 in the level's first game frame: saved [saved], lines said [ticker $savedLine], not 1 1"
}
still
set bar [window xscholixcontrolmenu]
set menuButton [centre [child $bar MenuButton]]
set barLeft [lindex [rect $bar] 0]
# The market garden, whose click opens its status window.
set garden [tilepixel 18 13]

# -- F5 over a window: nothing saved, then or once the window has gone,
# and the ticker says why. Each case opens a window and names how to close
# it.
proc closestatus {} { clickname xfactorystatuswindow OkButton }
proc opensavedialog {} {
    click [child [ingamemenu] savegameButton]
    return [window xscholixsavegamedialog]
}
proc closesavedialog {} {
    press Escape
    waitfor {expr {[findwindow xscholixsavegamedialog] eq ""}} 200 "the save dialog closing"
    press Escape
}
proc openpage {} {
    game {/sys/servers/koval.openpage 11}
    return [window xkovalpagewindow]
}
proc closepage {} {
    set page [window xkovalpagewindow]
    click [child $page Answer0]
    frames 3
    click [child $page ContinueButton]
}
# The contrast of the ticker's line `text` against its outline, measured
# from the pixels as the legibility test measures an outlined text; "" when
# the ticker does not draw it.
proc tickercontrast {text shot} {
    set drawn [grabtexts $::env(X_E2E_SHOTS)/quickkeys-$shot.png]
    set area {}
    foreach t $drawn {
        lassign $t widget line rect box
        if {![string match */tickertext $widget] || $line ne $text} continue
        if {$area eq ""} { set area $box; continue }
        foreach i {0 1 2 3} {
            set a [lindex $area $i]
            set b [lindex $box $i]
            lset area $i [expr {($i < 2) == ($b < $a) ? $b : $a}]
        }
    }
    if {$area eq ""} { return "" }
    return [lindex [contrast with without {*}$area -still still -outline] 0]
}
set cases {
    {"the in-game menu" ingamemenu {press Escape}}
    {"the save dialog" opensavedialog closesavedialog}
    {"a status window" openstatus closestatus}
    {"a content page" openpage closepage}
}
foreach c $cases {
    lassign $c what open close
    unsave
    uplevel #0 $open
    frames 10
    set before [ticker $f5Window]
    press F5
    frames 5
    if {[saved] || [ticker $f5Window] != $before + 1} {
        fault "F5 over $what: saved [saved], lines said [expr {[ticker $f5Window] - $before}], not 0 1"
    }
    if {$what eq "the in-game menu"} {
        # The lines that say why stand above the menu's shade.
        press F9
        foreach line [list $f5Window $f9Window] shot {ticker-f5 ticker-f9} {
            set ratio [tickercontrast $line $shot]
            puts "e2e: over the in-game menu the ticker's \"$line\" stands at $ratio:1"
            if {$ratio eq ""} {
                fault "over the in-game menu the ticker does not draw \"$line\""
            } elseif {$ratio < 4.5} {
                fault "over the in-game menu the ticker's \"$line\" has a contrast of $ratio:1, needs 4.5"
            }
        }
    }
    uplevel #0 $close
    waitfor {expr {[findwindow xguiingamemenu] eq "" && [findwindow xfactorystatuswindow] eq "" &&
                   [findwindow xkovalpagewindow] eq ""}} 200 "$what: closed"
    frames 30
    if {[saved]} { fault "F5 over $what saved once the window had gone" }
    if {[paused]} { game {/game/game.togglepause} }
}

# -- A quick save to load from, F5 with nothing open.
press F5
waitfor {saved} 20 "the quick save with nothing open"

# Starts a quick load with F9 and returns at its loading screen; `also`
# runs there (the keys and clicks pressed while it shows).
proc f9load {also} {
    still
    key F9 down
    frames
    key F9 up
    untilloading
    uplevel #0 $also
}
# The same from the load dialog's list, whose OK loads within the frame
# of its click.
proc dialogload {also} {
    still
    toloaddialogok
    button left down
    frames
    button left up
    frames
    untilloading
    uplevel #0 $also
}

# -- F5 and F9 during a quick load's loading screen say why; F9 pressed
# again once the game runs loads again.
set splash [splashes]
f9load {key F5 down; key F9 down; key F5 up; key F9 up}
untilgame
set got "[expr {[splashes] - $splash}] [ticker $f5Loading] [ticker $f9Loading] [ticker $loadedLine]"
if {$got ne "1 1 1 1"} {
    fault "F5 and F9 during F9's loading screen: loading screens, F5's and F9's lines, loaded lines {$got}, not {1 1 1 1}"
}
set splash [splashes]
key F9 down
frames
key F9 up
frames
untilgame
if {[splashes] != $splash + 1 || [ticker $loadedLine] != 1} {
    fault "F9 right after a quick load whose loading screen took F9's release: loading screens\
           [expr {[splashes] - $splash}], loaded lines [ticker $loadedLine], not 1 1"
}

# -- F5 and F9 in one frame: saved, then loaded.
still
file mtime [quicksave] 1
set splash [splashes]
key F5 down
key F9 down
frames
key F5 up
key F9 up
frames
untilgame
set got "[expr {[file mtime [quicksave]] > 1}] [expr {[splashes] - $splash}] [ticker $savedLine] [ticker $loadedLine]"
if {$got ne "1 1 1 1"} {
    fault "F5 and F9 in one frame: saved, loading screens, saved and loaded lines {$got}, not {1 1 1 1}"
}

# -- What is pressed while a loading screen shows stays there: each case
# loads (by F9, or from the load dialog), presses it during the loading
# screen and releases it in the loaded game's first frame, then looks at
# the game.
set cases {
    {"p" f9load {key p down; key p up} {}}
    {"Escape" f9load {key Escape down} {key Escape up}}
    {"a click on the control bar's menu button" dialogload
        {mouse {*}$menuButton; button left down; button left up} {}}
    {"a click on a building" dialogload {mouse {*}$mapClick; button left down} {button left up}}
}
foreach c $cases {
    lassign $c what load during after
    settle
    $load $during
    waitfor {expr {[state] eq "Game"}} 3000 "$what: the game after the load"
    uplevel #0 $after
    frames 20
    if {[paused] || [overgame] ne ""} { fault "$what during the loading screen reached the loaded game" }
}
settle

if {[llength $faults]} { error "F5 and F9:\n[join $faults \n]" }
puts "e2e: every F5 and F9 acted once or said why, and nothing pressed during a loading screen reached the game"
quitgame quickkeys
