#!/bin/sh
# Runs the command with TMPDIR pointing at a fresh empty folder and fails
# when the command leaves anything in it: every test removes what it
# makes, also when it ends a child program early or a test fails.
#   scripts/in-fresh-tmp.sh COMMAND [ARG...]
tmp=$(mktemp -d "${TMPDIR:-/tmp}/xtmp.XXXXXX") || exit 1
# Any user may pass through it (not list it): tests that run as the user
# "nobody" then keep their folders in here too, where the check below
# sees them.
chmod 711 "$tmp" || exit 1
status=0
TMPDIR="$tmp" "$@" || status=$?
left=$(find "$tmp" -mindepth 1 -maxdepth 1)
if [ -n "$left" ]; then
    echo "Left behind in the temp folder:"
    find "$tmp" -mindepth 1 | sed "s|^$tmp/|  |"
    [ "$status" -ne 0 ] || status=1
fi
rm -rf "$tmp"
exit "$status"
