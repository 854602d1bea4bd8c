#!/bin/sh
# Makes all of the game's generated content, in order: the tables, the
# models, meshes, animations, terrains and resource objects, the cursors,
# the icon, the skin, the click, effects and music, the voice-overs, the
# videos and the slide-show pictures. Build the engine first (the model,
# texture and picture generators call bin/linux/xmeshtool, xddstool and
# xsceneview); the content tools of scripts/packages.txt (sox, espeak-ng,
# ffmpeg, rsvg-convert) must be installed. Commit what changes.
#
#   content/build.sh            everything
#   content/build.sh --python   only the generators CI re-runs
#                               (content/check-regenerate.sh checks them)
set -e
cd "$(dirname "$0")/.."
python3 content/meshgen
python3 content/animgen
python3 content/standins
python3 content/modelgen
for n in 01 02 03 04 05; do
    python3 content/terraingen --visual home:export/terrains/level_$n.n2 -o levels/terrains/level_$n.x \
        content/terrains/level_$n.map
done
python3 content/cursors/gencursors
python3 content/icon/makeicon.py
python3 content/sounds/genclick
[ "$1" = "--python" ] && exit 0
# The skin packs the rendered pictures: render them first.
python3 content/slides/makeslides
python3 content/skin/renderpictures
python3 content/skin/genskin
content/sounds/make.sh
python3 content/voiceovers
content/videos/make.sh
