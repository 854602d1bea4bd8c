#!/bin/sh
# Sets up a fresh Debian 12 machine, builds and runs all tests.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
ctest --output-on-failure --timeout 300 -j "$jobs"
