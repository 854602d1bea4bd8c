# The game's frames drawn straight into the window and through the
# off-screen back buffer, one after the other with the time stopped, saved
# as SHOTS/NAME-window.png and SHOTS/NAME-offscreen.png: the main menu, the
# options window, a level with the construction menu open and a tooltip.
# The pairs must be equal. By hand, in an X server whose window gets the
# display mode's size (the offscreen driver's surface never has it):
#   sed 's/SDL_VIDEODRIVER=offscreen/SDL_VIDEODRIVER=x11/' tests/e2e/run-step.sh > /tmp/run-x11.sh
#   DISPLAY=:1 sh /tmp/run-x11.sh build/tests/e2e/libxe2ehook.so bin/linux/scholixflorantis \
#     /tmp/paths /tmp/paths/shots tests/e2e paths
#   compare -metric AE /tmp/paths/shots/menu-window.png /tmp/paths/shots/menu-offscreen.png null:
source [file join [file dirname $::scenario] lib.tcl]
proc both {name} {
    game {/sys/servers/time.stoptime}
    frames 3
    shot $name-window
    frames 2
    drawintowindow 0
    frames 3
    shot $name-offscreen
    frames 2
    drawintowindow 1
    frames 3
    game {/sys/servers/time.starttime}
}
set menu [tomainmenu]
frames 20
both menu
set options [game "/sys/servers/gui.newwindow xscholixoptionswindow true"]
frames 60
both options
game "$options.setdismissed true"
frames 30
startlevel0 $menu
frames 60
# The control bar's construction button (the house), then the mouse
# resting on the button of the menu it opened, for a tooltip.
lassign [rect /gui/RootWindow] sl st sr sb
proc at {fx fy} {
    global sr sb
    moveto [expr {int($fx * $sr)}] [expr {int($fy * $sb)}]
}
at 0.844 0.407
button left down
frames
button left up
frames 30
at 0.842 0.593
frames 90
both level
quitgame paths
