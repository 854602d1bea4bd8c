#!/bin/sh
# crash-test.sh RUNSTEP TRACER PROGRAM DIR: an end-to-end run (RUNSTEP)
# whose program dies on a signal fails, names the signal and prints a
# backtrace naming the function that crashed: through gdb, and through the
# tracer's bare addresses when no debugger is there, also when a second
# deadly signal arrives while the report is written; the debugger starts
# with no signal blocked. PROGRAM stands in for the game and dies as its
# scenario's one word says (and once for a debugger that cannot attach);
# TRACER stands in for the hook too. DIR is removed at the end.
set -u
runstep=$1 tracer=$2 program=$3 dir=$4
rm -rf "$dir"
mkdir -p "$dir/scenarios"
status=0
# A debugger that cannot attach, and sends the game a second deadly signal
# of another kind while its report waits for it.
cat > "$dir/second-fault" <<'EOF2'
#!/bin/sh
while [ $# -gt 0 ]; do
    [ "$1" = -p ] && kill -SEGV "$2"
    shift
done
exit 1
EOF2
chmod +x "$dir/second-fault"
# word debugger signal function
for c in segv:gdb:11:CrashBySegv abort:gdb:6:CrashByAbort heap:gdb:6:CrashByHeap heap:none:6:CrashByHeap \
    again:second:6:CrashByAbort abort:mask:6:CrashByAbort; do
    set -- $(echo "$c" | tr : ' ')
    word=$1 debugger=$2 sig=$3 fn=$4
    echo "$word" > "$dir/scenarios/$word.tcl"
    if [ "$debugger" = none ]; then
        out=$(X_E2E_GDB=none sh "$runstep" "$tracer" "$program" "$dir/run" "$dir/shots" "$dir/scenarios" "$word")
    elif [ "$debugger" = second ]; then
        out=$(X_E2E_GDB="$dir/second-fault" sh "$runstep" "$tracer" "$program" "$dir/run" "$dir/shots" \
            "$dir/scenarios" "$word")
    elif [ "$debugger" = mask ]; then
        # PROGRAM stands in for a debugger that cannot attach and says
        # which signals it started with blocked: none, whatever the
        # handler that starts it blocks.
        out=$(X_E2E_GDB="$program" sh "$runstep" "$tracer" "$program" "$dir/run" "$dir/shots" "$dir/scenarios" \
            "$word")
    else
        out=$(env -u X_E2E_GDB sh "$runstep" "$tracer" "$program" "$dir/run" "$dir/shots" "$dir/scenarios" "$word")
    fi
    code=$?
    fault=""
    [ "$code" -ne 0 ] || fault="the run passed"
    echo "$out" | grep -q "FAIL: the game died on signal $sig " || fault="$fault; no report of signal $sig"
    # A frame line of gdb ("#2  0x... in CrashBySegv () at ...") or of the
    # named addresses ("#2 CrashBySegv() at ...").
    echo "$out" | grep -Eq "^#[0-9]+ (.* )?$fn ?\(" || fault="$fault; no frame names $fn"
    if [ "$debugger" = mask ]; then
        echo "$out" | grep -qx "e2e-debugger blocks: none" || fault="$fault; the debugger started with signals blocked"
    fi
    if [ "$word" = heap ]; then
        echo "$out" | grep -q "double free" || fault="$fault; glibc's message is missing"
    fi
    if [ -n "$fault" ]; then
        echo "FAIL ($word, $debugger):${fault#;}"
        echo "$out" | sed 's/^/    /'
        status=1
    else
        echo "ok: $word ($debugger): signal $sig, a frame in $fn"
    fi
done
rm -rf "$dir"
exit $status
