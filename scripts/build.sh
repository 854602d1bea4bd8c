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
# X_WERROR=1: compiler warnings are errors (CI builds so).
werror=OFF
[ "${X_WERROR:-}" = 1 ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DX_DEBUG_LINES_ONLY=$lines -DX_WERROR=$werror
cmake --build build -j "$jobs"
