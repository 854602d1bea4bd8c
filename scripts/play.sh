#!/bin/sh
# Sets up a fresh Debian 12 machine, builds and starts the game on the
# bundled demo data. Arguments go to the game: -failsave (lowest graphics
# set for this start), -open FILE (a saved game), -forcetaskset N.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$root/bin/linux/scholixflorantis" "$@"
