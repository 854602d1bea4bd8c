#!/bin/sh
# Re-runs the generators that need only Python 3 and the engine's own tools
# (build first: bin/linux/xmeshtool, xddstool) and fails when the committed
# outputs differ from what they make: every output is reproducible.
set -e
cd "$(dirname "$0")/.."
python3 content/meshgen >/dev/null
python3 content/animgen >/dev/null
python3 content/standins
python3 content/modelgen
python3 content/cursors/gencursors >/dev/null
python3 content/icon/makeicon.py >/dev/null
python3 content/sounds/genclick >/dev/null
for n in 01 02 03 04 05; do
    python3 content/terraingen --visual home:export/terrains/level_$n.n2 -o levels/terrains/level_$n.x \
        content/terrains/level_$n.map
done
changed=$(git status --porcelain -- export data levels tests/data)
if [ -n "$changed" ]; then
    echo "check-regenerate: the generators changed committed outputs:" >&2
    echo "$changed" >&2
    exit 1
fi
echo "check-regenerate: every generated output is as committed"
