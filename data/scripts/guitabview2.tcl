# The construction menu of the control bar. The control menu runs this
# file and then GuiTabView with its building tab ("BuildingTab") as the
# working object; the tab makes its buttons from these descriptions each
# time it is shown.
#
# One tab per group of buildings; a cell names the structure template its
# button places, or a script line (roads, bridges, the wrecking ball, the
# renaturation area). Tooltips are locale IDs. Until the buildings have
# pictures of their own, the skin's drawn icons stand in.

# {tooltip brush} per tab, in tab order.
proc guiTabViewTabs {} {
    return {
        {"tab living" buildtab_living}
        {"tab supply" buildtab_supply}
        {"tab farming" buildtab_farming}
        {"tab industry" buildtab_industry}
        {"tab trade" buildtab_trade}
        {"tab research and renaturation" buildtab_research}
        {"tab ways" buildtab_ways}
    }
}

# {tab row column brush template script tooltip} per cell; a cell with a
# script line becomes a script button.
proc guiTabViewCells {} {
    return {
        {0 0 0 build_wohnhaus wohnhaus_01 "" residence01}
        {1 0 0 build_windrad windrad "" windmill}
        {1 0 1 build_wasserturm wasserturm "" "water tower"}
        {1 0 2 build_feuerwehr feuerwehr "" "fire department"}
        {2 0 0 build_farm_getreide farm_getreide "" "grain farm"}
        {2 0 1 build_farm_obstgemuese farm_obstgemuese "" "fruit and veg farm"}
        {2 0 2 build_gaertnerei gaertnerei "" "market garden"}
        {2 1 0 build_gaertnerei_gross gaertnerei_gross "" "large market garden"}
        {3 0 0 build_grossbaeckerei grossbaeckerei "" bakery}
        {4 0 0 build_markt markt "" market}
        {4 0 1 build_spedition spedition "" shipping}
        {4 0 2 build_bahnhof bahnhof "" station}
        {5 0 0 build_schule schule "" school}
        {5 0 1 build_biotech biotech_landwirtschaft "" "biotech agriculture"}
        {5 0 2 build_rena "" "/game/game.startbuildrena" ReNaConsumer}
        {6 0 0 build_street "" "/game/game.startbuildstreet strasse x" street}
        {6 0 1 build_bridge "" "/game/game.startbuildbridge bridge_street" "street bridge"}
        {6 0 2 build_wreck "" "/game/game.startwreck" "wrecking ball tooltip"}
        {6 1 0 build_track "" "/game/game.startbuildtrack schiene x" track}
        {6 1 1 build_trackbridge "" "/game/game.startbuildbridge bridge_track" "track bridge"}
    }
}

proc GuiTabView {} {
    set tabs [guiTabViewTabs]
    # The dimension comes first: setting it discards everything else.
    .setdimension [llength $tabs] 2 3
    .setbuttonspacing 0.004 0.005
    .setbuttonborder 0.005 0.005 0.006 0.006
    .settabspacing 0.002
    set i 0
    foreach tab $tabs {
        foreach {tooltip brush} $tab break
        .settabdefaultbrush $i ${brush}_n
        .settabactivebrush $i ${brush}_p
        .settabhighlightbrush $i ${brush}_h
        .settabtooltip $i $tooltip
        incr i
    }
    foreach cell [guiTabViewCells] {
        foreach {tab row col brush template script tooltip} $cell break
        .setbuttonbrushes $tab $row $col ${brush}_n ${brush}_p ${brush}_d ${brush}_h
        if {$template ne ""} {
            .setbuttonbuilding $tab $row $col $template
        }
        if {$script ne ""} {
            .setbuttonscriptcode $tab $row $col $script
        }
        .setbuttontooltip $tab $row $col $tooltip
    }
}
