# The GUI: its two skins, its fonts and the root window of the game's
# windows. The GUI server runs OnGuiServerOpen when it opens and
# OnGuiServerClose before it closes.

source home:data/scripts/guilib.tcl
source home:data/scripts/systemskin.tcl
source home:data/scripts/scholixskin.tcl

proc OnGuiServerOpen {} {
    set gui /sys/servers/gui

    # The engine's tool windows: plain grey.
    set system [guiNewSkin "system" makeSystemSkin]
    guiSkinColours $system {
        activewindow   1.0  1.0  1.0  1.0
        inactivewindow 0.85 0.85 0.85 1.0
        titletext      1.0  1.0  1.0  1.0
        buttontext     0.1  0.1  0.1  1.0
        labeltext      0.1  0.1  0.1  1.0
        entrytext      0.0  0.0  0.0  1.0
        text           0.0  0.0  0.0  1.0
        menutext       0.1  0.1  0.1  1.0
    }
    $system.setwindowborder 0.004 0.03 0.004 0.006

    # The game: soft colours, round shapes, white on the buttons and in the
    # entries and lists (their fields are dark), titles in dark brown on the
    # windows' light panels.
    set user [guiNewSkin "user" makeScholixSkin]
    guiSkinColours $user {
        activewindow   1.0  1.0  1.0  1.0
        inactivewindow 0.9  0.9  0.9  1.0
        titletext      0.2  0.15 0.05 1.0
        buttontext     1.0  1.0  1.0  1.0
        labeltext      0.33 0.25 0.11 1.0
        entrytext      1.0  1.0  1.0  1.0
        text           0.33 0.25 0.11 1.0
        menutext       0.2  0.15 0.05 1.0
    }
    $user.setwindowborder 0.006 0.034 0.006 0.008

    $gui.setsystemskin $system
    $gui.setskin $user

    guiAddFont "FontLarge"    20 false
    guiAddFont "FontSmall"    14 false
    guiAddFont "FontVeryTiny" 10 false
    guiAddFont "FontTinyBold" 12 true
    guiAddFont "FontTiny"     12 false

    # The game's windows live below RootWindow; the application makes it
    # the root window.
    set root [new xguiwindow [$gui.getrootpath]/RootWindow]
    $root.setrect 0 1 0 1

    # The splash screen stands alone while the program starts and while a
    # game loads.
    set splash [new xguiwindow [$gui.getrootpath]/SplashScreen]
    $splash.setrect 0 1 0 1

    # The tooltip the GUI server shows over widgets that ask for one:
    # black text on white, sized to its text.
    set tip [new xguitooltip [$gui.getrootpath]/Tooltip]
    $tip.setfont "GuiSmall"
    $tip.setdefaultbrush "white"
    $tip.setcolor 0 0 0 1

    # The developer tool bar at the bottom of the system GUI, which
    # "/sys/servers/gui.togglesystemgui" switches to.
    set dock [new xguidockwindow [$gui.getrootpath]/SystemRootWindow/Dock]
    $dock.show
}

proc OnGuiServerClose {} {
}
