# Procedures the GUI scripts share: skins and fonts.

# Makes a skin of that name below the GUI server's skins folder, fills its
# brushes with the procedure of its skin script and gives it the click.
# Returns the skin.
proc guiNewSkin {name fill} {
    set skin [/sys/servers/gui.newskin $name]
    $fill $skin
    $skin.setsound "ButtonClick" "home:data/sounds/gui/click.wav"
    return $skin
}

# Sets the eight colours of a skin from a list of name and RGBA values.
proc guiSkinColours {skin colours} {
    foreach {what r g b a} $colours {
        $skin.set${what}color $r $g $b $a
    }
}

# A font of the type face Arial (fontconfig gives Liberation Sans).
proc guiAddFont {name height bold} {
    /sys/servers/gui.addsystemfont $name "Arial" $height $bold false false
}
