#!/bin/sh
# Sets up a fresh Debian 12 machine, builds and starts the game on the
# bundled demo data. Arguments go to the game: -failsave (lowest graphics
# set for this start), -open FILE (a saved game), -forcetaskset N.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
# A window needs a display (SDL_VIDEODRIVER chosen by hand counts as one).
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
    echo "play.sh: there is no display to open the game's window on." >&2
    echo "Without one, run the headless tests instead: scripts/test.sh, or only the" >&2
    echo "scripted play-through: (cd build && ctest -R e2e --output-on-failure);" >&2
    echo "its screenshots land in build/screenshots/e2e/." >&2
    exit 1
fi
exec "$root/bin/linux/scholixflorantis" "$@"
