#!/bin/sh
# Checks that every module includes only the modules it declares in
# src/CMakeLists.txt and that system headers stay in the platform layers.
# Usage: scripts/check-layers.sh [ROOT]  (default: this repository)
exec python3 "$(dirname "$0")/check_layers.py" "$@"
