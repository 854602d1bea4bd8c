# The pictures of the new-game window's slide show. The window runs this
# file and then GuiSlideShow with the slide show as the working object;
# picking level N on the map runs SetLevelPicturesN the same way.
#
# Every level has three views rendered from the level itself (brushes
# slide_levelN_1 .. slide_levelN_3 of the skin): its town from the game
# camera, the level from the south-east and from the north-west.

# A procedure, not a variable: the file may be run from inside another
# procedure's frame, where a plain "set" would not outlive the run.
proc levelSlideShowViews {n} {
    return [list slide_level${n}_1 slide_level${n}_2 slide_level${n}_3]
}

proc levelSlideShowSet {pictures} {
    .removeallpictures
    foreach p $pictures {
        .addpicture $p
    }
}

# Before a level is picked: the town of every level.
proc GuiSlideShow {} {
    .setintervall 3.0
    .setloopmode true
    set all {}
    foreach n {0 1 2 3 4} {
        lappend all [lindex [levelSlideShowViews $n] 0]
    }
    levelSlideShowSet $all
}

proc levelSlideShowLevel {n} {
    levelSlideShowSet [levelSlideShowViews $n]
}

proc SetLevelPictures0 {} { levelSlideShowLevel 0 }
proc SetLevelPictures1 {} { levelSlideShowLevel 1 }
proc SetLevelPictures2 {} { levelSlideShowLevel 2 }
proc SetLevelPictures3 {} { levelSlideShowLevel 3 }
proc SetLevelPictures4 {} { levelSlideShowLevel 4 }
