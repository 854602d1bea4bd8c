#!/bin/sh
# Sets up a fresh Debian 12 machine, builds and runs all tests.
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root/build"
# In a temp folder of their own that must be empty again afterwards. The
# time-out only stops a test that hangs: a busy machine may take several
# times a test's usual minute.
"$root/scripts/in-fresh-tmp.sh" ctest --output-on-failure --timeout 900 -j "$jobs"
