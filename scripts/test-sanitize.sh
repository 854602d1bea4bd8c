#!/bin/sh
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs the tests there.
#   scripts/test-sanitize.sh                     everything
#   scripts/test-sanitize.sh REGEX [TARGET...]   only the CTest entries whose
#                                                names match REGEX, building
#                                                only the given targets
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
regex="$1"
[ $# -gt 0 ] && shift
# Its programs land in bin/linux like the normal build's (the home rule
# finds the data from there). They are removed again at the end, so that
# the normal build does not take them for its own up-to-date outputs and
# scripts/build.sh puts the normal ones back.
mkdir -p bin/linux
stamp=$(mktemp "$root/bin/linux/.sanitize-XXXXXX")
trap 'find "$root/bin/linux" -maxdepth 1 -type f -newer "$stamp" -exec rm -f {} +; rm -f "$stamp"' EXIT
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DX_SANITIZE=ON
if [ $# -gt 0 ]; then
    cmake --build build-asan -j "$jobs" --target "$@"
else
    cmake --build build-asan -j "$jobs"
fi
cd build-asan
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
if [ -n "$regex" ]; then
    ctest --output-on-failure --timeout 600 -j "$jobs" -R "$regex"
else
    ctest --output-on-failure --timeout 600 -j "$jobs"
fi
