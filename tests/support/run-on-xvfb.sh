#!/usr/bin/env bash
# Runs a command against an X server of its own: a fresh Xvfb on the first
# free display, gone when the command ends.
#   run-on-xvfb.sh WIDTHxHEIGHTxDEPTH COMMAND [ARGUMENT...]
set -euo pipefail

screen=$1
shift
displayfile=$(mktemp)
# -displayfd: Xvfb picks a free display and writes its number once it listens.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$displayfile" 2>/dev/null &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    kill -0 "$server" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$displayfile" ] || { echo "Xvfb did not report its display" >&2; exit 1; }
DISPLAY=":$(tr -d '\n' <"$displayfile")" QT_QPA_PLATFORM=xcb "$@"
