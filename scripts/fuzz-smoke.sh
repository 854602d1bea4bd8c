#!/bin/sh
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a
# few seconds on its corpus: the seeds in fuzz/corpus/ and, for the level
# loader, the shipped levels. Inputs the run finds go to a temporary
# folder, never into the seeds. A target with a dictionary beside its seeds
# (fuzz/corpus/TARGET.dict) is given it. Without clang it says so and does
# nothing.
#   scripts/fuzz-smoke.sh [SECONDS [TARGET...]]   default 10 seconds for
#                                                 each target, all targets
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
if ! command -v clang++ >/dev/null 2>&1; then
    echo "fuzz-smoke: clang++ is not installed; no fuzz run"
    exit 0
fi
seconds=${1:-10}
[ $# -gt 0 ] && shift
targets=${*:-level savegame stateparsers animation options highscore tables}
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DX_FUZZ=ON \
    -DX_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target $(for t in $targets; do printf 'fuzz_%s ' "$t"; done)
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-smoke-XXXXXX")
trap 'rm -rf "$work"' EXIT
export UBSAN_OPTIONS=print_stacktrace=1
for target in $targets; do
    mkdir "$work/$target" "$work/$target.tmp"
    seeds="$root/fuzz/corpus/$target"
    [ "$target" = level ] && seeds="$seeds $root/levels"
    dict=
    [ -f "$root/fuzz/corpus/$target.dict" ] && dict="-dict=$root/fuzz/corpus/$target.dict"
    echo "fuzz-smoke: fuzz_$target for $seconds s"
    # The targets make their folders below TMPDIR; crashes are written
    # beside the found inputs.
    TMPDIR="$work/$target.tmp" "build-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=4096 -artifact_prefix="$work/" -print_final_stats=1 $dict "$work/$target" $seeds || {
        echo "fuzz-smoke: fuzz_$target failed; the input is kept in $root/build-fuzz/last-crash/"
        mkdir -p "$root/build-fuzz/last-crash"
        cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-* "$root/build-fuzz/last-crash/" 2>/dev/null || true
        exit 1
    }
done
