#!/bin/sh
# Configures and builds everything into build/ (programs into bin/linux/).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc 2>/dev/null || echo 2)
# X_DEBUG=lines: debug information as line tables only (a shorter build
# whose backtraces still name function, file and line; CI builds so).
lines=OFF
[ "${X_DEBUG:-}" = lines ] && lines=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DX_DEBUG_LINES_ONLY=$lines
cmake --build build -j "$jobs"
