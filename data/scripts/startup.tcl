# The game's start-up: the assigns the game reads its data through and
# writes the player's files below. The application server runs this file,
# then OnStartup, then lib.tcl.

set fs /sys/servers/file2
$fs.setassign data    home:data/
$fs.setassign levels  home:levels/
$fs.setassign sound   home:data/sounds/
$fs.setassign meshes  home:export/meshes/
$fs.setassign video   home:data/avi/
# Saved games beside the player's documents, options and the highscore
# table in the local application data folder.
$fs.setassign save    "user:Scholix Florantis/"
$fs.setassign appdata "localdata:Tarnholm/Scholix Florantis Demoversion/"

proc OnStartup {} {
    source home:data/scripts/input.tcl
}
