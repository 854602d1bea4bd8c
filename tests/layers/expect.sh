#!/bin/sh
# Runs the layering check on a fixture tree and compares its exit code and
# output with what the fixture expects.
# Usage: expect.sh <check script> <fixture root> <exit code> <expected output>
check=$1 fixture=$2 want=$3 expected=$4
out=$("$check" "$fixture")
got=$?
status=0
if [ "$got" != "$want" ]; then
    echo "exit code $got, expected $want"
    status=1
fi
if ! printf '%s\n' "$out" | diff -u "$expected" -; then
    status=1
fi
exit $status
