# Every window class of the game's GUI package, shown over a running level:
# its shown children stay inside the screen and its buttons inside the
# window. (The narrator's portrait may reach 5 % of the screen above its
# window, as it is drawn.)
# The event window shows a message of the level, opened as the archive
# opens it. The building status windows are opened bare, without a
# building: they close themselves at once, and what is checked of them is
# their frame while they fade out; with a building they are checked by the
# status window tests (StatusWindowGameTest).
# In CTest as e2e/layout-800 and e2e/layout-1024; by hand, at 800 x 600
# (E2E_GRAPHICSSET=0) or 1024 x 768:
#   E2E_GRAPHICSSET=0 sh tests/e2e/run-step.sh build/tests/e2e/libxe2ehook.so \
#     bin/linux/scholixflorantis /tmp/layout /tmp/layout/shots tests/e2e layout
source [file join [file dirname $::scenario] lib.tcl]
set menu [tomainmenu]
startlevel0 $menu
frames 10
lassign [rect /gui/RootWindow] sl st sr sb
set classes {xarchivewindow xendlevelmessagebox xeventwindow xfinishgamemessagebox xguiingamemenu
    xloadgamemessagebox xnarratorwindow xnewgamemessagebox xquitgamemessagebox xscholixpdawindow
    xbuildingstatuswindow xproviderstatuswindow xwaterproducerstatuswindow xresidencestatuswindow
    xfactorystatuswindow xfarmstatuswindow xexporterstatuswindow xmarketstatuswindow xmansionstatuswindow
    xresearchstatuswindow xscholixcontrolmenu xscholixoptionswindow xscholixsavegamedialog
    xscholixloadgamedialog xscholixmainmenuwindow xscholixnewgamewindow xscholixanalysiswindow
    xscholixhighscorewindow xscholixhttplogin xscholixsubmithiscorewindow xdebugwindow xscholixkovalbrowser
    xscholixgraphicsbrowser}
set faults {}
proc check {class top w wl wt wr wb} {
    global sl st sr sb faults
    foreach c [game "$w.getchildren"] {
        if {![game "$c.isshown"]} continue
        lassign [rect $c] l t r b
        set slack 1
        set above $slack
        if {$class eq "xnarratorwindow" && [string match -nocase *portrait* $c]} {
            set above [expr {($sb - $st) / 20 + $slack}]
        }
        if {$l < $sl - $slack || $t < $st - $above || $r > $sr + $slack || $b > $sb + $slack} {
            lappend faults "$class: $c ($l $t $r $b) leaves the screen"
        }
        if {[game "$c.isa xguibutton"] &&
            ($l < $wl - $slack || $t < $wt - $above || $r > $wr + $slack || $b > $wb + $slack)} {
            lappend faults "$class: button $c ($l $t $r $b) leaves its window ($wl $wt $wr $wb)"
        }
        check $class $top $c $wl $wt $wr $wb
    }
}
# The event window is opened with an event, as the archive opens a message
# read again: the level's first message.
set message "1 Willkommen in der Savanne"
proc openwindow {class} {
    global message
    if {$class ne "xeventwindow"} { return [game "/sys/servers/gui.newwindow $class true"] }
    game [list /game/game/archive.openeventwindow $message]
    set w [findwindow xeventwindow]
    if {$w eq ""} { error "the archive opened no window for '$message'" }
    if {![string match "Event: *" [game "$w.gettitle"]]} { error "$w shows no event" }
    return $w
}
foreach class $classes {
    if {[catch {openwindow $class} w]} {
        lappend faults "$class: not shown ($w)"
        continue
    }
    frames 3
    # A window that closed itself may be gone by now.
    if {[game "exists $w"] && [game "$w.isshown"]} {
        lassign [rect $w] wl wt wr wb
        check $class $w $w $wl $wt $wr $wb
        shot layout-[lindex [split $sr] 0]-$class
        frames
        if {[game "exists $w"]} { game "$w.setdismissed true" }
    }
    frames 3
}
# The windows that pause the game (the in-game menu, the level's and the
# game's end boxes, the PDA) were dismissed, not closed by the player, so
# the game stays paused: Escape on the control bar lets it run again (and
# opens the in-game menu when it was running).
press Escape
frames 10
if {[llength $faults]} { error "layout faults:\n[join $faults \n]" }
puts "e2e: [llength $classes] window classes keep their layout"
quitgame layout-[lindex [split $sr] 0]
