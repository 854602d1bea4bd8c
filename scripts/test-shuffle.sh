#!/bin/sh
# Runs every test program of build/ once whole, its tests in shuffled
# order, with the environment CTest gives them: no test may depend on
# what an earlier test in the same process left behind. The programs run
# side by side (as many at once as there are cores; JOBS=N sets it), each
# in the folder CTest starts it in,
# one's output printed whole when it ends under a line with its name, the
# order's seed and whether it passed; --gtest_random_seed=SEED repeats the
# order. Expects a finished build
# (scripts/build.sh).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root/build"
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
logs=$(mktemp -d "${TMPDIR:-/tmp}/shuffle.XXXXXX")
trap 'rm -rf "$logs"' EXIT
# The folder CTest starts each program in (a program that checks that
# nothing was written where it started has one of its own).
ctest --show-only=json-v1 | python3 -c '
import json, sys
folders = {}
for test in json.load(sys.stdin)["tests"]:
    command = test.get("command") or []
    for p in test.get("properties", []):
        if command and p["name"] == "WORKING_DIRECTORY":
            folders.setdefault(command[0], p["value"])
for program, folder in folders.items():
    print(program + "\t" + folder)
' >"$logs/.folders"
# The biggest programs (mostly the slowest) first, so that the last to
# start is a short one.
for t in $(ls -S tests/test_*); do
    [ -f "$t" ] && [ -x "$t" ] && echo "$t"
done | LOGS="$logs" xargs -P "$jobs" -I{} sh -c '
    t="$1"
    log="$LOGS/$(basename "$t").log"
    seed=$(( $(od -An -N2 -tu2 /dev/urandom) % 99999 + 1 ))
    program="$(pwd)/$t"
    folder=$(awk -F "\t" -v p="$program" "\$1 == p { print \$2; exit }" "$LOGS/.folders")
    if (cd "${folder:-.}" && ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen "$program" --gtest_shuffle --gtest_random_seed=$seed \
            --gtest_brief=1) >"$log" 2>&1; then
        status=passed
    else
        status=FAILED
        echo "$t" >"$log.failed"
    fi
    # One program at a time on the output, whole.
    {
        flock 9
        echo "=== $t --gtest_shuffle --gtest_random_seed=$seed: $status"
        cat "$log"
    } 9>"$LOGS/.lock"
' sh {}
failed=$(cat "$logs"/*.failed 2>/dev/null | sort | tr '\n' ' ')
if [ -n "$failed" ]; then
    echo "Failed in shuffled order: $failed"
    exit 1
fi
