#!/bin/sh
# run-step.sh HOOK GAME DIR SHOTS SCENARIOS STEP: one step of the end-to-end
# play-through. Runs the real game program on the offscreen video driver and
# OpenAL's null output with HOME and the XDG folders below DIR (kept for the
# next step), the scenario SCENARIOS/STEP.tcl preloaded through HOOK, and
# screenshots into SHOTS. Fails on a non-zero exit code and on any trace of
# a missing text, brush, mesh, texture or sound or of an assertion in the
# log or the output. A game that dies on a signal leaves its backtrace in
# the output: libxe2ecrashtrace.so, built beside the hook, is preloaded
# with it.
set -u
hook=$1 game=$2 dir=$3 shots=$4 scenarios=$5 step=$6
tracer=$(dirname "$hook")/libxe2ecrashtrace.so
# Without its hook the game would wait for a player for ever.
for f in "$hook" "$tracer" "$game" "$scenarios/$step.tcl"; do
    if [ ! -r "$f" ]; then
        echo "FAIL: $f is missing (build the tests first: the game, the test hook libxe2ehook.so and libxe2ecrashtrace.so)"
        exit 1
    fi
done
mkdir -p "$dir/home" "$dir/run" "$dir/docs" "$shots"
chmod 700 "$dir/run"
appdata="$dir/home/.local/share/Tarnholm/Scholix Florantis Demoversion"
log="$dir/home/.local/share/QuennickLabs/Xelvar2/Scholix Florantis Demoversion.log"
out="$dir/$step.out"
if [ ! -f "$appdata/options.x2" ]; then
    # A window: 1024 x 768 (graphics set 2) unless E2E_GRAPHICSSET says
    # 0 (800 x 600).
    mkdir -p "$appdata"
    cat > "$appdata/options.x2" <<OPT
# \$parser:xtclserver\$ \$class:xroot\$
new xenv GraphicsSet
	sel GraphicsSet
	.seti ${E2E_GRAPHICSSET:-2}
sel ..
new xenv Fullscreen
	sel Fullscreen
	.seti 0
sel ..
OPT
fi
# A sanitizer build's runtime must come before the preloaded hook. Leaks
# are not checked here: the system's GL libraries leave blocks behind and
# are unloaded before the check, so their leaks cannot be told from ours
# (the other sanitized tests check leaks).
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
export ASAN_OPTIONS
env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home/.config" \
    XDG_DATA_HOME="$dir/home/.local/share" XDG_DOCUMENTS_DIR="$dir/docs" TMPDIR="$dir" \
    SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null \
    LD_PRELOAD="$tracer $hook" X_E2E_SCENARIO="$scenarios/$step.tcl" X_E2E_SHOTS="$shots" X_E2E_DIR="$dir" \
    "$game" > "$out" 2>&1 &
pid=$!
# A hook the loader cannot preload (another build, a missing library of
# its own) is only warned about and left out: stop the game at once.
# A game that has ended already (a zombie until the wait) needs no look.
n=0
while [ $n -lt 20 ] && kill -0 $pid 2>/dev/null && ! grep -q '^State:[[:space:]]*Z' /proc/$pid/status 2>/dev/null; do
    if grep -q "cannot be preloaded" "$out" 2>/dev/null; then
        kill $pid
        echo "FAIL: the test hook $hook could not be preloaded:"
        grep "cannot be preloaded" "$out"
        wait $pid
        exit 1
    fi
    sleep 0.25
    n=$((n + 1))
done
wait $pid
code=$?
cat "$out"
status=0
if [ "$code" -gt 128 ]; then
    echo "FAIL: the game died on signal $((code - 128)) ($(kill -l $((code - 128)) 2>/dev/null))"
    # Where no debugger could attach, the tracer wrote bare addresses.
    if grep -q '^e2e-frame: ' "$out"; then
        echo "Its frames:"
        n=0
        grep '^e2e-frame: ' "$out" | while read -r _ file off; do
            echo "#$n $(addr2line -f -C -i -p -e "$file" "${off#+}" 2>/dev/null || echo "?? in $file $off")"
            n=$((n + 1))
        done
    fi
    status=1
elif [ "$code" -ne 0 ]; then
    echo "FAIL: the game ended with exit code $code"
    status=1
fi
# The traces of what must not happen, as the game logs them.
bad='Localize:|could not resolve brush|could not load sound|failed to start 2D sound|not an Ogg Vorbis|xD3D9Texture: |Failed to load resource|could not open file|xParticleEmitter: mesh|ASSERTION|runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|[Cc]heat'
for f in "$out" "$log"; do
    [ -f "$f" ] || continue
    if grep -E -n "$bad" "$f"; then
        echo "FAIL: $f shows the lines above"
        status=1
    fi
done
if ! grep -q "e2e: the scenario ended" "$out"; then
    echo "FAIL: the scenario did not reach its end"
    status=1
fi
echo "Screenshots:"
ls "$shots"/*.png 2>/dev/null
exit $status
