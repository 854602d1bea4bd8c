# The pictures of the new-game window's slide show. The window runs this
# file and then GuiSlideShow with the slide show as the working object;
# picking level N on the map runs SetLevelPicturesN the same way.
#
# Until the levels' own pictures exist, the skin's level brushes stand in:
# each level shows its brush in the normal and the highlighted look.

# A procedure, not a variable: the file may be run from inside another
# procedure's frame, where a plain "set" would not outlive the run.
proc levelSlideShowPictures {} {
    return {levelmelbourne levelberlin levellondon leveldetroit levelruhrpott}
}

proc levelSlideShowSet {pictures} {
    .removeallpictures
    foreach p $pictures {
        .addpicture $p
    }
}

# Before a level is picked: one picture of every level.
proc GuiSlideShow {} {
    .setintervall 3.0
    .setloopmode true
    set all {}
    foreach p [levelSlideShowPictures] {
        lappend all ${p}_n
    }
    levelSlideShowSet $all
}

proc levelSlideShowLevel {n} {
    set p [lindex [levelSlideShowPictures] $n]
    levelSlideShowSet [list ${p}_n ${p}_h]
}

proc SetLevelPictures0 {} { levelSlideShowLevel 0 }
proc SetLevelPictures1 {} { levelSlideShowLevel 1 }
proc SetLevelPictures2 {} { levelSlideShowLevel 2 }
proc SetLevelPictures3 {} { levelSlideShowLevel 3 }
proc SetLevelPictures4 {} { levelSlideShowLevel 4 }
