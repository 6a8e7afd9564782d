#!/bin/sh
# Measures the program on an X server of its own (Xvfb), as the server sees
# it: the time from starting vexlo to its window mapped and showing its
# pixels; a whole Solve of 100 75 50 25 6 3 -> 952 from the Enter key to
# the window's pixels settling, next to the bare search of vexlo-solve; and
# the processor time and wake-ups of the program while it sits idle.
#   bench/x11-measure.sh [BUILD-DIRECTORY]    (default build/release)
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
measure=$build/tests/x11/vexlo_xmeasure
work=$(mktemp -d)
server=""
program=""
finish() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
server=$!
while [ ! -s "$work/display" ]; do sleep 0.05; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
sleep 0.5

"$measure" start "$build/apps/vexlo/vexlo" >"$work/start"
eval "$(sed 's/ /=/' "$work/start")"
program=$pid
echo "start to window mapped: $mapped_ms ms; to its pixels shown: $shown_ms ms"

# Idle: the caret blinks in the target box, nothing else happens.
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
threads() { cat /proc/"$program"/task/*/status | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }
t0=$(ticks)
w0=$(threads)
sleep 10
t1=$(ticks)
w1=$(threads)
hz=$(getconf CLK_TCK)
echo "idle for 10 s: $(( (t1 - t0) * 1000 / hz )) ms of processor time, $(( (w1 - w0) / 10 )) wake-ups a second (all threads)"

eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 205)) $((Y + 53)) click 1
xdotool type --delay 15 "952"
xdotool mousemove $((X + 85)) $((Y + 85)) click 1
xdotool type --delay 15 "100	75	50	25	6	3"
sleep 0.5
# Below the boxes, whose caret blinks: the labels, the buttons, the list.
"$measure" change "$window" 100 Return >"$work/solve"
eval "$(sed 's/ /=/' "$work/solve")"
bare=$("$build/apps/vexlo-solve/vexlo-solve" --repeat 5 100 75 50 25 6 3 952 | sed -n 's/^Elapsed time: //p')
echo "Solve of 952, Enter to the window's pixels settled: $settled_ms ms (bare search, median of 5: $bare)"
