# After a window closes, the first key acts: Escape opens the in-game menu
# and "p" pauses, pressed at once after each way a window closes over the
# running game, however fast the player is (the key comes with the frame
# of the closing click). A click made at once where the menu's "Beenden"
# stands lands on the menu, not in the town behind it.
source [file join [file dirname $::scenario] lib.tcl]
set menu [tomainmenu]
startlevel0 $menu
frames 10
# Days long enough that no event comes and no narration shows (the
# professor's box takes the keys while it shows).
game {/game/game/time.setdayinreal 100000}
set bar [window xscholixcontrolmenu]
set garden [tilepixel 18 13]

# Where the menu's "Beenden" stands.
set m [ingamemenu]
frames 20
set quitAt [centre [child $m quitButton]]
click [child $m resumeButton]
waitfor {expr {[findwindow xguiingamemenu] eq ""}} 100 "the in-game menu closing"
expect 0 [paused] "the game after continue"

# The ways a window closes: how it opens, then the name of the button that
# closes it (a button of the window's own), or "" for the Escape key.
proc openpda {} { click [child $::bar PDAButton]; return [window xscholixpdawindow] }
# The market garden's task page, opened as its task opens it but without
# waiting for the task: its answer decides nothing. A wrong answer, whose
# explanation the page shows above "Weiter".
proc openpage {} {
    game {/sys/servers/koval.openpage 11}
    set page [window xkovalpagewindow]
    click [child $page Answer0]
    frames 3
    return $page
}
proc openendlevel {} {
    game {/sys/servers/gui.newwindow xendlevelmessagebox true}
    return [window xendlevelmessagebox]
}
proc openmenu {} { press Escape; return [window xguiingamemenu] }
set ways {
    {"the status window's OK" openstatus OkButton}
    {"the status window's Escape" openstatus ""}
    {"the PDA's power button" openpda closeButton}
    {"the task page's Weiter" openpage ContinueButton}
    {"Weiterspielen at the level's end" openendlevel CancelButton}
    {"the in-game menu's Spiel fortsetzen" openmenu resumeButton}
}
# Closes the window, and in the same frame presses and releases the key.
proc closeandpress {w button key} {
    if {$button eq ""} {
        key Escape down
        frames
        key Escape up
    } else {
        moveto {*}[centre [child $w $button]]
        button left down
        frames
        button left up
    }
    key $key down
    key $key up
    frames 2
}
set faults {}
foreach way $ways {
    lassign $way what open button
    foreach key {Escape p} {
        set statuses [made xfactorystatuswindow]
        set boxes [made xquitgamemessagebox]
        set menus [made xguiingamemenu]
        set w [$open]
        frames 10
        closeandpress $w $button $key
        if {$key eq "p"} {
            # Paused by the first, running again after the second.
            set after [paused]
            press p
            lappend after [paused]
            if {$after ne "1 0"} { lappend faults "$what: p and p again left the game paused as {$after}, not {1 0}" }
        } elseif {[made xguiingamemenu] != $menus + 1 + ($open eq "openmenu")} {
            lappend faults "$what: the first Escape opened no in-game menu"
        } else {
            # At once onto "Beenden": its question comes, nothing in the
            # town is clicked.
            mouse {*}$quitAt
            button left down
            button left up
            frames 3
            if {[made xquitgamemessagebox] != $boxes + 1} {
                lappend faults "$what: the click onto Beenden did not reach the menu"
            }
            if {[made xfactorystatuswindow] != $statuses + ($open eq "openstatus")} {
                lappend faults "$what: the click onto Beenden opened a status window"
            }
            # Escape backs out of the question, and the next one out of
            # the menu.
            press Escape
            press Escape
            waitfor {expr {[findwindow xguiingamemenu] eq ""}} 100 "$what: the in-game menu closing"
        }
        # The state for the next case: nothing open, the game running.
        waitfor {expr {[findwindow xguiingamemenu] eq "" && [findwindow xquitgamemessagebox] eq ""}} 100 \
            "$what: no window left"
        frames 15
        if {[paused]} {
            lappend faults "$what ($key): the game stayed paused"
            game /game/game.togglepause
        }
    }
}
if {[llength $faults]} { error "first keys after a close:\n[join $faults \n]" }
puts "e2e: after [llength $ways] ways of closing a window, the first Escape and the first p acted"
quitgame firstkey
