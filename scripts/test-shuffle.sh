#!/bin/sh
# Runs every test program of build/ once whole, its tests in shuffled
# order, with the environment CTest gives them: no test may depend on
# what an earlier test in the same process left behind. The order's seed
# is printed at the start of each program; --gtest_random_seed=SEED
# repeats it. Expects a finished build (scripts/build.sh).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build"
failed=""
for t in tests/test_*; do
    [ -f "$t" ] && [ -x "$t" ] || continue
    echo "=== $t --gtest_shuffle"
    if ! ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen "$t" --gtest_shuffle --gtest_brief=1; then
        failed="$failed $t"
    fi
done
if [ -n "$failed" ]; then
    echo "Failed in shuffled order:$failed"
    exit 1
fi
