#!/bin/sh
# Sets up a fresh Debian 12 machine, builds and starts the game on the
# bundled demo data.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
game="$root/bin/linux/scholixflorantis"
if [ ! -x "$game" ]; then
    echo "Everything is built. The game program itself is not there yet: it"
    echo "comes with the application shell. See README.md."
    exit 0
fi
exec "$game" "$@"
