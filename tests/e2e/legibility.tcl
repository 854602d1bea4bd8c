# What a pupil can read, measured from the rendered pixels: every window
# class of the game's GUI package over a running level (as the layout test
# opens them), the PDA's pages, the construction menu's tabs, a tooltip, a
# message box and the save and load dialogs with a typed name (and the
# save dialog's word on a refused character) and a list of saved games,
# whose first line must clear the list's rim; each level's description
# inside the new-game window's text panel; every kind of building's status
# window on a building of its own, each text inside its column and the
# window and under no picture of it; the event window with the
# longest event name as its title, the title inside the window; every
# narration of the five levels' events in the narrator window with the
# portrait its event names, each line inside the window's text panel. For
# every text a window draws:
#   - its contrast against what lies right behind it: the frame is drawn
#     once with the texts and once with them hidden, and the pixels inside
#     the text's glyph box that differ are its own (WCAG 2 luminance; at
#     least 4.5:1, 3:1 from 18 pt or 14 pt bold);
#   - its glyph box lies inside its widget and inside the screen;
#   - it overlaps no other text of its window.
# The new-game window is measured with a company name of full length and
# the line that refuses one more character; the PDA's message archive
# with the page of a category.
# Every fault names the window, the widget, the text and the figure; the
# five lowest contrasts are printed. Screenshots of every checked window
# land in SHOTS as legibility-<width>-<window>.png.
# In CTest as e2e/legibility-800 and e2e/legibility-1024; by hand:
#   E2E_GRAPHICSSET=0 sh tests/e2e/run-step.sh build/tests/e2e/libxe2ehook.so \
#     bin/linux/scholixflorantis /tmp/leg /tmp/leg/shots tests/e2e legibility
source [file join [file dirname $::scenario] lib.tcl]

set faults {}
set figures {}
set checked 0
# Texts with pixels behind them that moved between two frames.
set moved {}
set shots $env(X_E2E_SHOTS)

# 18 pt is 24 pixels, 14 pt 18.67 (at 96 pixels an inch).
proc needed {pixels bold} {
    if {$pixels >= 24 || ($bold && $pixels >= 18.67)} { return 3.0 }
    return 4.5
}
proc intersect {a b} {
    set out {}
    foreach i {0 1} { lappend out [expr {[lindex $a $i] > [lindex $b $i] ? [lindex $a $i] : [lindex $b $i]}] }
    foreach i {2 3} { lappend out [expr {[lindex $a $i] < [lindex $b $i] ? [lindex $a $i] : [lindex $b $i]}] }
    return $out
}
proc short {path} { return [lindex [split $path /] end] }

# Measures the texts drawn by the widget `win` and its descendants in the
# frame shown now; `name` names the window in faults and screenshots.
# Without `contrast` only where the texts lie is checked.
proc measure {name win {contrast 1}} {
    global faults figures checked sl st sr sb shots width
    # Measured once the windows stand, not while the level behind still
    # shows through them.
    set drawn [grabtexts $shots/legibility-$width-$name.png]
    # A text counts where it shows: its glyph box cut to its rectangle
    # (unless it draws unclipped) and to the screen. Lines that a list or
    # text view scrolled out of sight show nowhere.
    set mine {}
    foreach t $drawn {
        lassign $t widget text rect box pixels bold flags
        if {$widget ne $win && ![string match $win/* $widget]} continue
        if {[string trim $text] eq ""} continue
        set area $box
        if {!($flags & 0x40)} { set area [intersect $area $rect] }
        set area [intersect $area [list $sl $st $sr $sb]]
        lassign $area al at ar ab
        if {$ar - $al < 1 || $ab - $at < 1} continue
        # An outlined text is drawn as copies a pixel apart round the text
        # itself, which comes last: one text, measured against its outline.
        set kept {}
        set outlined 0
        foreach m $mine {
            lassign [lindex $m 3] ml mt
            if {[lindex $m 0] ne $widget || [lindex $m 1] ne $text ||
                abs($ml - [lindex $box 0]) > 2 || abs($mt - [lindex $box 1]) > 2} {
                lappend kept $m
            } else {
                set outlined 1
            }
        }
        set mine [linsert $kept end [linsert $t end $outlined $area]]
    }
    # (A window may show no text: the PDA's start page, a narrator with
    # nothing to say.)
    set slack 1
    foreach t $mine {
        lassign $t widget text rect box pixels bold flags outlined area
        incr checked
        set what "$name: [short $widget] \"$text\""
        lassign $box l top r bot
        if {$l < $sl - $slack || $top < $st - $slack || $r > $sr + $slack || $bot > $sb + $slack} {
            lappend faults "$what leaves the screen ($box)"
        }
        # Lists and text views scroll: their lines may be cut at the top
        # and the bottom, never at the sides.
        if {[game "exists $widget"]} {
            lassign [rect $widget] wl wt wr wb
            # The save and load lists' first line clears the list's rim
            # (2 pixels) and leaves room for the dots of Ä, Ö and Ü above
            # it (a fifth of a line).
            if {[short $widget] eq "DirLister" && $top < $wt + 2 + 0.2 * ($bot - $top)} {
                lappend faults "$what ($box) stands on the rim of its list (top $wt)"
            }
            if {[game "$widget.isa xguitextview"] || [game "$widget.isa xguitexttable"]} {
                set wt $top
                set wb $bot
            }
            if {$l < $wl - $slack || $top < $wt - $slack || $r > $wr + $slack || $bot > $wb + $slack} {
                lappend faults "$what ($box) leaves its widget ($wl $wt $wr $wb)"
            }
        }
        if {!$contrast} continue
        set how [list -still still]
        if {$outlined} { lappend how -outline }
        lassign [contrast with without {*}$area {*}$how] ratio count moving
        if {$moving > 0} { lappend ::moved "$what ($moving pixels)" }
        set need [needed $pixels $bold]
        lappend figures [list $ratio $width $what]
        if {$count == 0} {
            lappend faults "$what: no pixel of it shows (contrast 1.00:1, needs $need)"
        } elseif {$ratio < $need} {
            lappend faults "$what: contrast $ratio:1, needs $need"
        }
    }
    # Two texts overlap when their glyph boxes share more than a sliver
    # (the boxes include the lines' leading).
    for {set i 0} {$i < [llength $mine]} {incr i} {
        for {set j [expr {$i + 1}]} {$j < [llength $mine]} {incr j} {
            set a [lindex $mine $i]
            set b [lindex $mine $j]
            lassign [intersect [lindex $a end] [lindex $b end]] l t r bo
            if {$r - $l > 2 && $bo - $t > 3} {
                lappend faults "$name: [short [lindex $a 0]] \"[lindex $a 1]\" overlaps [short [lindex $b 0]] \"[lindex $b 1]\""
            }
        }
    }
}

# Five saved games for the lists (their names only matter), before any
# dialog lists the folder.
proc makesaves {} {
    set dir [mangle save:]
    file mkdir $dir
    foreach n {"Mein erster Bauernhof" "Windrad am Fluss" "Die groesste Gaertnerei der Welt" "Spielstand 4" "Zweiter Versuch"} {
        close [open [file join $dir "$n.scholixflorantis"] w]
    }
}

set menu [tomainmenu]
lassign [rect /gui/RootWindow] sl st sr sb
set width [expr {$sr - $sl}]
makesaves
measure mainmenu $menu
# Every level on the map, for their descriptions.
foreach i {1 2 3 4} { game "/game.enablelevel $i" }
click [child $menu NewGameButton]
set nw [window xscholixnewgamewindow]
frames 5
# No game is open behind the new-game window: asked whether it is paused,
# the hook answers with an error, as in any state without a game.
if {![catch {paused} p] || $p ne "no game"} { lappend faults "newgame: \"paused\" answers \"$p\", not \"no game\"" }
# The company name at its full length of 23 characters in the widest
# characters the field takes (in the game's font "@" is wider than "W"),
# with umlauts, whole inside its field; one more is refused, and the line
# that says so stands above the info text.
click [child $nw PlayerNameEntry]
# The default name goes first, as a pupil deletes it.
for {set i 0} {$i < 12} {incr i} { press BackSpace }
type "ÄÖÜ@@@@@@@@@@@@@@@@@@@@"
type "X"
frames 2
measure newgame $nw
textlog on
frames
set drawn [texts]
textlog off
set hinted 0
foreach t $drawn {
    if {[short [lindex $t 0]] eq "infotextview" && [string match "*23 Zeichen*" [lindex $t 1]]} { set hinted 1 }
}
if {!$hinted} { lappend faults "newgame: no line says how long a company name may be" }
# The game's later windows (the analysis, the mansion, the hall of fame)
# show the name in the widest glyph at full length, and must find room
# for it.
click [child $nw PlayerNameEntry]
for {set i 0} {$i < 23} {incr i} { press BackSpace }
type [string repeat @ 23]
# Each level's description stands inside the text panel laid under it.
# Level 0 comes last and stays chosen for the start: a second click on its
# button within 0.2 s (fast frames) would be a double click, which starts
# the level at once.
foreach i {1 2 3 4 0} {
    click [child $nw mapButton$i]
    frames 5
    textlog on
    frames
    set drawn [texts]
    textlog off
    lassign [rect [child $nw infotextbg]] bl bt br bb
    set lines 0
    foreach t $drawn {
        lassign $t widget text rect box
        if {[short $widget] ne "infotextview" || [string trim $text] eq ""} continue
        incr lines
        lassign $box l top r bot
        if {$l < $bl - 1 || $top < $bt - 1 || $r > $br + 1 || $bot > $bb + 1} {
            lappend faults "newgame, level $i: \"$text\" ($box) leaves the text panel ($bl $bt $br $bb)"
        }
    }
    if {$lines == 0} { lappend faults "newgame, level $i: no description shown" }
}
click [child $nw StartButton]
waitstate Game 3000
frames 10

# (The building status windows close at once without a building: they
# are measured below, each on a building of its kind.)
set classes {xarchivewindow xendlevelmessagebox xeventwindow xfinishgamemessagebox xguiingamemenu
    xloadgamemessagebox xnarratorwindow xnewgamemessagebox xquitgamemessagebox xscholixpdawindow
    xscholixcontrolmenu xscholixoptionswindow xscholixsavegamedialog
    xscholixloadgamedialog xscholixmainmenuwindow xscholixnewgamewindow xscholixanalysiswindow
    xscholixhighscorewindow xscholixhttplogin xscholixsubmithiscorewindow xdebugwindow xscholixkovalbrowser
    xscholixgraphicsbrowser}
set message "1 Willkommen in der Savanne"
proc openwindow {class} {
    global message
    if {$class ne "xeventwindow"} { return [game "/sys/servers/gui.newwindow $class true"] }
    game [list /game/game/archive.openeventwindow $message]
    set w [findwindow xeventwindow]
    if {$w eq ""} { error "the archive opened no window for '$message'" }
    return $w
}
# The hall of fame full: five entries with long names, one of them in
# the widest glyph at full length.
set n 0
foreach {name score} [list "Grüne Wölfe GmbH" 98765 "Öko-Bauernhof Süd" 87654 "Windpark Nordküste" 76543 \
    "Die Gärtner vom See" 65432 [string repeat @ 23] 54321] {
    highscore $name $score rank_$n rank_small_$n
    incr n
}
# The control bar is always there: measured once, with each of the
# construction menu's tabs, and with the tooltip of its money.
set bar [findwindow xscholixcontrolmenu]
if {$bar eq ""} { error "no control bar" }
measure controlbar $bar
set n 0
while {[set tab [findchild $bar TabButton$n]] ne ""} {
    click $tab
    frames 3
    measure controlbar-tab$n $bar
    incr n
}
moveto {*}[centre [child $bar MoneyLabel]]
set tip [game {/sys/servers/gui.getrootpath}]/Tooltip
waitfor {game "$tip.isshown"} 300 "the money's tooltip"
frames 5
measure tooltip $tip
moveto 2 2
frames 3

# Two of the UN's reports for the PDA's message archive, one of them in a
# lower row of the table.
deliver UNWasserbericht
deliver UNSavanne
foreach class $classes {
    if {$class eq "xscholixcontrolmenu"} continue
    if {[catch {openwindow $class} w]} {
        lappend faults "$class: not shown ($w)"
        continue
    }
    frames 3
    if {![game "exists $w"] || ![game "$w.isshown"]} {
        frames 3
        continue
    }
    switch $class {
        xscholixsavegamedialog {
            set entry [findchild $w TextEntry]
            if {$entry ne ""} { click $entry }
            # The colon is refused: the dialog says why above the name.
            type "Spielstand Müller:"
            frames 2
        }
    }
    measure $class $w
    if {$class eq "xscholixpdawindow"} {
        foreach page {CommunicationButton BalanceButton ProductsButton GraphButton} {
            click [child $w $page]
            frames 5
            measure $class-$page $w
            if {$page ne "CommunicationButton"} continue
            # The page of the UN's reports (two delivered before the
            # PDA opened): its name beside its header, its messages' titles.
            click [child $w CategorieButton0]
            frames 5
            measure $class-category $w
        }
    }
    if {[game "exists $w"]} { game "$w.setdismissed true" }
    frames 3
}
# Every kind of building whose click opens a status window, on a building
# of its own placed in the level and working, with the rows it shows
# there: its influences (the bakery's made negative, which no shipped
# kind has), the two water towers side by side and beside the bakery
# (their neighbours' rows), the house's upgrade, the mansion's company.
# Each window is measured as the others are, its red warning rows on the
# bright interior picture included; its screenshot is kept as
# legibility-WIDTH-CLASS.png for the first kind of each window class, as
# legibility-WIDTH-CLASS-TEMPLATE.png for the others. Each text of the
# window lies inside its column and inside the window; a label broken
# onto further lines has its value beside its first line (beside the
# last one, the label's last words and the value read as a row of their
# own); every per cent is written one way, the number, a no-break space
# and "%".
set infra /game/game/infrastructure
lassign [terrainsize] tz tx
set blocks {}
for {set z 2} {$z + 6 < $tz} {incr z 6} {
    for {set x 2} {$x + 6 < $tx} {incr x 6} { lappend blocks [list $z $x] }
}
set made 0
set lastblock {}
proc descendants {w} {
    set out {}
    foreach c [game "$w.getchildren"] { lappend out $c {*}[descendants $c] }
    return $out
}
# A building of the template on a free block of 6 x 6 tiles (the first
# free one from the terrain's corner), working; its path.
proc build {template rows cols {z0 ""} {x0 ""}} {
    global infra blocks made lastblock
    set name legibility[incr made]
    if {$z0 ne ""} {
        game [list $infra.makebuilding $template $name north working 0 $z0 $x0 [expr {$z0 + $rows - 1}] [expr {$x0 + $cols - 1}]]
        return $infra/buildings/$name
    }
    while {[llength $blocks]} {
        set blocks [lassign $blocks block]
        lassign $block z x
        set free 1
        for {set i 0} {$i < 6 && $free} {incr i} {
            for {set j 0} {$j < 6 && $free} {incr j} { set free [tilefree [expr {$z + $i}] [expr {$x + $j}]] }
        }
        if {!$free} continue
        set lastblock $block
        game [list $infra.makebuilding $template $name north working 0 $z $x [expr {$z + $rows - 1}] [expr {$x + $cols - 1}]]
        return $infra/buildings/$name
    }
    error "no free 6 x 6 tiles left for $template"
}
# The bakery first: its negative influence reaches the water towers.
set bakery [build grossbaeckerei 3 3]
game "$bakery.setproductivityinfluence -0.1"
game "$bakery.setproductivityinfluencerange 150"
set kinds [list $bakery]
lappend kinds [build wasserturm 1 1]
lassign $lastblock z x
lappend kinds [build wasserturm 1 1 $z [expr {$x + 1}]]
foreach {template rows cols} {gaertnerei 2 2 gaertnerei_gross 3 3 biotech_landwirtschaft 2 3
    farm_getreide 3 3 farm_obstgemuese 3 3 markt 2 3 schule 2 3 spedition 3 4 bahnhof 2 4 windrad 1 1
    wohnhaus_01 2 2 wohnhaus_02 2 2} {
    lappend kinds [build $template $rows $cols]
    if {$template eq "gaertnerei"} { set nursery [lindex $kinds end] }
}
set mansion [build wohnhaus_01 2 2]
game "$mansion.setspecialization Domizil"
lappend kinds $mansion
# The nursery's window is the one of its class kept as a screenshot.
set kinds [linsert [lsearch -all -inline -not -exact $kinds $nursery] 0 $nursery]
frames 10
set seen {}
set labels ""
foreach b $kinds {
    set w [statuswindow $b]
    set class [game "$w.getclass"]
    frames 3
    if {![game "exists $w"] || ![game "$w.isshown"]} {
        lappend faults "$class on [short $b]: not shown"
        continue
    }
    set name "$class-[game "$b.getresourcename"]"
    if {[lsearch $seen $class] < 0} {
        lappend seen $class
        measure $class $w
    } else {
        measure $name $w
    }
    # Each text inside its column and inside the window, and under no
    # picture of the window.
    set pictures {}
    foreach c [descendants $w] {
        if {[game "$c.getclass"] eq "xguilabel" && [game "$c.isshown"]} { lappend pictures $c [rect $c] }
    }
    textlog on
    frames
    set drawn [texts]
    textlog off
    lassign [rect $w] wl wt wr wb
    set shown 0
    # The lines of the two columns by their tops, and their height.
    set column(TextView) {}
    set column(DataTextView) {}
    set lineheight 0
    foreach t $drawn {
        lassign $t widget text trect box
        if {![string match $w/* $widget] || [string trim $text] eq ""} continue
        incr shown
        if {[short $widget] eq "TextView"} { append labels " $text" }
        if {[info exists column([short $widget])]} {
            # The lines are drawn on outlines, copies of them a pixel
            # apart: the text itself comes last.
            set top [lindex $box 1]
            dict for {at was} $column([short $widget]) {
                if {$was eq $text && abs($at - $top) <= 2} { dict unset column([short $widget]) $at }
            }
            dict set column([short $widget]) $top $text
            set lineheight [expr {[lindex $box 3] - $top}]
        }
        set percents [regexp -all {%} $text]
        if {$percents != [regexp -all "\\d\u00a0%" $text]} {
            lappend faults "$name: [short $widget] \"$text\" writes a per cent otherwise than \"10\u00a0%\" (a no-break space)"
        }
        lassign $box l top r bot
        if {$l < $wl - 1 || $r > $wr + 1} {
            lappend faults "$name: [short $widget] \"$text\" ($box) leaves the window ($wl $wt $wr $wb)"
        }
        if {[game "exists $widget"]} {
            lassign [rect $widget] cl ct cr cb
            if {$l < $cl - 1 || $r > $cr + 1} {
                lappend faults "$name: [short $widget] \"$text\" ($box) leaves its column ($cl $ct $cr $cb)"
            }
        }
        foreach {picture area} $pictures {
            lassign [intersect $box $area] il it ir ib
            if {$ir - $il > 1 && $ib - $it > 1} {
                lappend faults "$name: [short $widget] \"$text\" ($box) lies under the picture [short $picture] ($area)"
            }
        }
    }
    if {$shown == 0} { lappend faults "$name: no text shown" }
    # A label line right below one that has no colon at its end goes on
    # with that label: a value beside it, with none beside the label's
    # first line, stands at the wrong line.
    set above ""
    foreach top [lsort -real [dict keys $column(TextView)]] {
        set label [dict get $column(TextView) $top]
        if {$above ne "" && $top - $above < 1.5 * $lineheight &&
            ![string match *: [string trim [dict get $column(TextView) $above]]] &&
            [dict exists $column(DataTextView) $top] && ![dict exists $column(DataTextView) $above]} {
            lappend faults "$name: the value \"[dict get $column(DataTextView) $top]\" stands beside \"$label\",\
                the last line of the label \"[dict get $column(TextView) $above] $label\", not its first"
        }
        set above $top
    }
    game "$w.setdismissed true"
    frames 3
}
# The longest labels were there to be measured.
foreach want {"positiver Einfluss auf die Produktivität:" "negativer Einfluss auf die Produktivität:"
    "Produktivität durch Wassernachbarn:" "Nachbarschaftsproduktivität:"} {
    if {[string first $want $labels] < 0} { lappend faults "status windows: no label \"$want\" shown" }
}

# The event window titled with the longest event name of the five levels:
# the whole title inside the window (and inside the screen).
set longest ""
foreach e [events] {
    if {[string length $e] > [string length $longest]} { set longest $e }
}
set message $longest
set w [openwindow xeventwindow]
frames 3
textlog on
frames
set drawn [texts]
textlog off
lassign [rect $w] wl wt wr wb
set titles 0
foreach t $drawn {
    lassign $t widget text rect box
    if {$widget ne "$w/TitleBar"} continue
    incr titles
    if {$text ne "Event: $longest"} { lappend faults "xeventwindow: the title reads \"$text\", not \"Event: $longest\"" }
    lassign $box l top r bot
    if {$l < $wl - 1 || $r > $wr + 1 || $l < $sl - 1 || $r > $sr + 1} {
        lappend faults "xeventwindow: the title \"$text\" ($box) leaves the window ($wl $wt $wr $wb)"
    }
}
if {$titles == 0} { lappend faults "xeventwindow: no title shown for \"$longest\"" }
measure xeventwindow-longest $w
game "$w.setdismissed true"
frames 3

# Every narration of the five levels' events (the event table holds them
# all) as the narrator window shows it, with the portrait its event names:
# each line inside the window's text panel, the portrait shown. The
# longest text of each portrait is measured in full; the bakery's is shown
# once more without a portrait, where the window is widest beside the
# panel. The game stands still meanwhile, so that no narration of the
# running level comes between.
set running [expr {![paused]}]
if {$running} { game /game/game.togglepause }
set narrations [narrations]
if {[llength $narrations] < 100} { lappend faults "narrator: only [llength $narrations] narrations in the event table" }
set longest {}
foreach n $narrations {
    lassign $n event kind portrait text
    if {![dict exists $longest $portrait] ||
        [string length $text] > [string length [lindex [dict get $longest $portrait] 3]]} {
        dict set longest $portrait $n
    }
    if {[string match "*Bäcker*bezahlt*" $text]} { set bakery $n }
}
if {![info exists bakery]} { lappend faults "narrator: no narration tells of the bakers' pay" }
lappend narrations [list [lindex $bakery 0] without "" [lindex $bakery 3]]
# A text with the same portrait is laid out the same wherever it stands:
# each pair is shown once.
set shown {}
foreach n $narrations {
    lassign $n event kind portrait text
    if {[dict exists $shown [list $portrait $text]]} continue
    dict set shown [list $portrait $text] 1
    set what "narrator, \"$event\" ($kind)"
    set w [narrate $portrait $text]
    frames 1
    textlog on
    frames
    set drawn [texts]
    textlog off
    set panel [findchild $w bgbrushlabel]
    if {$panel eq ""} {
        lappend faults "$what: no text panel"
        continue
    }
    if {$portrait ne "" && ([set face [findchild $w Portrait]] eq "" || ![game "$face.isshown"])} {
        lappend faults "$what: the portrait $portrait is not shown"
    }
    lassign [rect $panel] bl bt br bb
    set lines 0
    foreach t $drawn {
        lassign $t widget line rect box
        if {[short $widget] ne "TextLabel" || ![string match $w/* $widget] || [string trim $line] eq ""} continue
        incr lines
        lassign $box l top r bot
        if {$l < $bl - 1 || $top < $bt - 1 || $r > $br + 1 || $bot > $bb + 1} {
            lappend faults "$what: \"$line\" ($box) leaves the text panel ($bl $bt $br $bb)"
        }
    }
    if {$lines == 0} { lappend faults "$what: no text shown" }
    if {$kind eq "without" || [dict exists $longest $portrait] && [dict get $longest $portrait] eq $n} {
        measure narrator-[expr {$portrait eq "" ? "none" : $portrait}] $w
    }
    game "$w.setdismissed true"
    frames 1
}
if {$running} { game /game/game.togglepause }
frames 3

# The save dialog as a pupil opens it, over the in-game menu: none of the
# menu's buttons shows round its edges.
# (Escape on the control bar first lets the paused game run again.)
set menu [ingamemenu]
frames 10
click [child $menu savegameButton]
set save [window xscholixsavegamedialog]
click [child $save TextEntry]
type "Spielstand Müller"
frames 2
measure ingamemenu-savegame $save
foreach b {resumeButton newgameButton loadgameButton savegameButton optionsButton quitButton} {
    if {[game "[child $menu $b].isshown"]} { lappend faults "ingamemenu-savegame: the menu's $b shows beside the dialog" }
}
press Escape
waitfor {expr {[findwindow xscholixsavegamedialog] eq ""}} 300 "the save dialog closed"
frames 5

set figures [lsort -real -index 0 $figures]
puts "e2e: $checked texts measured at $width pixels wide; the lowest contrasts:"
foreach f [lrange $figures 0 4] { puts "e2e:   [lindex $f 0]:1  [lindex $f 2]" }
puts "e2e: [llength $moved] texts with pixels behind them that moved by themselves (left out):"
foreach m $moved { puts "e2e:   $m" }
if {[llength $faults]} { error "legibility faults ([llength $faults]):\n[join $faults \n]" }
puts "e2e: every text is legible"
# Escape closes the in-game menu and the game runs on; quitgame opens the
# menu again once the closing one is gone (a narration that comes
# meanwhile lets the keys pass).
press Escape
quitgame legibility-$width
