#!/bin/sh
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the tests there (all of them, or those whose CTest
# names match the regular expression given as the first argument).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
# Its programs land in bin/linux like the normal build's (the home rule
# finds the data from there); scripts/build.sh puts the normal ones back.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DX_SANITIZE=ON
cmake --build build-asan -j "$jobs"
cd build-asan
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
if [ -n "$1" ]; then
    ctest --output-on-failure --timeout 600 -j "$jobs" -R "$1"
else
    ctest --output-on-failure --timeout 600 -j "$jobs"
fi
