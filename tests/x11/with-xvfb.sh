#!/bin/sh
# Runs a command on an X server of its own: Xvfb on the first free display
# (the server picks it, so that tests running side by side never race for
# one), stopped when the command ends. The command's status is the result.
#   with-xvfb.sh COMMAND [ARGUMENTS...]
set -eu
work=$(mktemp -d)
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/log" &
server=$!
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
tries=0
until [ -s "$work/display" ]; do
    tries=$((tries + 1))
    if [ "$tries" -ge 200 ] || ! kill -0 "$server" 2>/dev/null; then
        echo "with-xvfb: Xvfb did not start" >&2
        cat "$work/log" >&2
        exit 1
    fi
    sleep 0.05
done
DISPLAY=:$(cat "$work/display")
export DISPLAY
status=0
"$@" || status=$?
exit "$status"
