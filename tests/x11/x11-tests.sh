#!/bin/sh
# End-to-end tests of the real program on an X server of their own (Xvfb,
# no window manager): a person's clicks and keys through xdotool, the
# clipboard through xclip.
#   x11-tests.sh SCENARIO VEXLO XSHOT [SCENES]
# Scenarios: solve-and-copy, paste, message-box, visit, drag,
# window-manager (a drag and a solve under openbox), and about-scene (the
# About box as the server shows it, pixel for pixel the headless image of
# the same state that the program's scene test SCENES saves).
set -eu

scenario=$1
vexlo=$2
xshot=$3
scenes=${4:-}

work=$(mktemp -d)
server=""
program=""
clipboard_owner=""
manager=""
finish() {
    [ -n "$program" ] && kill "$program" 2>/dev/null || true
    [ -n "$clipboard_owner" ] && kill "$clipboard_owner" 2>/dev/null || true
    [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
    [ -n "$server" ] && kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# A failure leaves a screenshot of the whole screen behind, to look at.
fail() {
    echo "FAILED ($scenario): $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        shot=${TMPDIR:-/tmp}/vexlo-x11-$scenario.png
        "$xshot" "$shot" 2>/dev/null && echo "the screen: $shot" >&2
    fi
    exit 1
}

# Waits up to 10 seconds for a command to succeed.
await() {
    tries=0
    until "$@" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -ge 200 ] && return 1
        sleep 0.05
    done
}

# The server here now and then refuses a connection when clients come and
# go quickly. A client that could not connect did nothing, so it runs again.
x() {
    tries=0
    until "$@" 2>"$work/x-error"; do
        tries=$((tries + 1))
        if ! grep -qi "open display" "$work/x-error" || [ "$tries" -ge 20 ]; then
            cat "$work/x-error" >&2
            return 1
        fi
        sleep 0.05
    done
}

# ---- The server and the program ----------------------------------------
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
server=$!
await test -s "$work/display" || fail "Xvfb did not start"
DISPLAY=:$(cat "$work/display")
export DISPLAY

windows() { x xdotool search --onlyvisible --classname '^vexlo$' | wc -l; }
has_windows() { [ "$(windows)" -eq "$1" ]; }

start_program() {
    for attempt in 1 2 3 4 5; do
        PATH="$work/bin:$PATH" "$vexlo" 2>"$work/vexlo-error" &
        program=$!
        await has_windows 1 && break
        # Only a refused connection is worth another start.
        grep -q "cannot open the display" "$work/vexlo-error" || fail "no window appeared"
        wait "$program" || true
        program=""
    done
    [ -n "$program" ] || fail "the program could not connect"
    main=$(x xdotool search --onlyvisible --classname '^vexlo$' | head -1)
    eval "$(x xdotool getwindowgeometry --shell "$main")"
    left=$X
    top=$Y
}

# Clicks at a point given relative to the main window's top-left corner.
click_at() {
    x xdotool mousemove $((left + $1)) $((top + $2)) click 1
    sleep 0.1
}

# Alt+F4 closes the program, which ends with status 0.
close_program() {
    x xdotool key alt+F4
    status=0
    wait "$program" || status=$?
    program=""
    [ "$status" -eq 0 ] || fail "exit status $status after Alt+F4"
}

# Where the boxes are: the target box, then the first number box, in the
# window's own pixels (its frame, caption and menu bar included).
target_x=205
target_y=53
first_x=85
first_y=85

type_numbers() {
    click_at $first_x $first_y
    x xdotool type --delay 15 "100	75	50	25	6	3"
}

expected_solutions() {
    printf '(((100 + 6) \303\227 75 \303\227 3) - 50) \303\267 25 = 952\n'
    printf '((100 + 3) \303\227 75 \303\227 6 \303\267 50) + 25 = 952\n'
}

# Ctrl+C does nothing while the run goes on (the command is gray then),
# so it is pressed until the clipboard holds the solutions.
# Types the puzzle into the boxes where the window now shows them, solves
# it and checks what the copy command puts on the clipboard.
solve_and_copy() {
    click_at $target_x $target_y
    x xdotool type --delay 15 "952"
    type_numbers
    x xdotool key Return
    copy_and_compare
}

copy_and_compare() {
    expected_solutions >"$work/expected"
    await sh -c "xdotool key ctrl+c 2>/dev/null; sleep 0.1; xclip -o -selection clipboard >'$work/copied' 2>/dev/null && cmp -s '$work/copied' '$work/expected'" \
        || { od -c "$work/copied" >&2; fail "the clipboard does not hold the two solutions"; }
}

# Drags the caption by (60, 40) and waits for the window to follow.
drag_caption() {
    x xdotool mousemove $((left + 100)) $((top + 12)) mousedown 1
    sleep 0.1
    x xdotool mousemove $((left + 130)) $((top + 32))
    sleep 0.1
    x xdotool mousemove $((left + 160)) $((top + 52))
    sleep 0.1
    x xdotool mouseup 1
    moved() {
        eval "$(x xdotool getwindowgeometry --shell "$main")"
        [ "$X" -eq $((left + 60)) ] && [ "$Y" -eq $((top + 40)) ]
    }
    await moved || fail "the window is at $X,$Y after the drag, not $((left + 60)),$((top + 40))"
}

case "$scenario" in
solve-and-copy)
    start_program
    solve_and_copy
    close_program
    ;;
paste)
    start_program
    printf '952' >"$work/pasted"
    x xclip -quiet -i -selection clipboard "$work/pasted" >/dev/null &
    clipboard_owner=$!
    await sh -c "xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -q STRING" || fail "xclip did not take the clipboard"
    click_at $target_x $target_y
    x xdotool key ctrl+v
    type_numbers
    x xdotool key Return
    copy_and_compare
    close_program
    ;;
message-box)
    start_program
    # A target that is no number: Solve shows a message box, a second
    # window. The sign, a character no key of the layout has, must arrive
    # for the target to be bad; a key is given it for good, since xdotool's
    # own borrowed key is given back before the program can read it.
    x xmodmap -e "keycode 250 = multiply division"
    click_at $target_x $target_y
    x xdotool type --delay 15 "9"
    x xdotool key multiply
    type_numbers
    x xdotool key Return
    await has_windows 2 || fail "no message box appeared"
    x xdotool key Return
    await has_windows 1 || fail "Enter did not close the message box"
    close_program
    ;;
visit)
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "%%s\\n" "$*" >"%s/opened"\n' "$work" >"$work/bin/xdg-open"
    chmod +x "$work/bin/xdg-open"
    start_program
    # Solver menu, About..., then Visit by its mnemonic.
    x xdotool key alt+s
    sleep 0.2
    x xdotool key b
    await has_windows 2 || fail "the About box did not appear"
    x xdotool key alt+v
    await test -s "$work/opened" || fail "xdg-open was not run"
    [ "$(cat "$work/opened")" = "https://www.tarvix.example/" ] || fail "xdg-open got $(cat "$work/opened")"
    x xdotool key Escape
    await has_windows 1 || fail "the About box did not close"
    close_program
    ;;
drag)
    start_program
    # Without a window manager the program moves its window itself.
    drag_caption
    close_program
    ;;
window-manager)
    openbox --sm-disable >/dev/null 2>&1 &
    manager=$!
    await sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" || fail "openbox did not start"
    # It names itself before it has finished starting.
    sleep 1
    start_program
    # The manager moves the window; the program then finds its boxes where
    # they are now shown.
    drag_caption
    left=$X
    top=$Y
    solve_and_copy
    close_program
    ;;
about-scene)
    start_program
    x xdotool key alt+s
    sleep 0.2
    x xdotool key b
    await has_windows 2 || fail "the About box did not appear"
    about=$(x xdotool search --onlyvisible --name '^About Tarvix Number Solver$' | head -1)
    # Settled: two shots a moment apart are the same.
    sleep 0.3
    x "$xshot" "$work/shown.png" "$about"
    await sh -c "'$xshot' '$work/again.png' '$about' 2>/dev/null && cmp -s '$work/shown.png' '$work/again.png' || { cp '$work/again.png' '$work/shown.png'; false; }" \
        || fail "the About box does not settle"
    mkdir -p "$work/headless"
    VEXLO_SCENES_OUT="$work/headless" "$scenes" --gtest_filter='PaintedScenes.*' >/dev/null \
        || fail "the headless scene test failed"
    cmp -s "$work/shown.png" "$work/headless/about.png" || {
        cp "$work/shown.png" "${TMPDIR:-/tmp}/vexlo-x11-about-shown.png"
        cp "$work/headless/about.png" "${TMPDIR:-/tmp}/vexlo-x11-about-headless.png"
        fail "the About box on the server differs from its headless image (both left in ${TMPDIR:-/tmp})"
    }
    x xdotool key Escape
    await has_windows 1 || fail "the About box did not close"
    close_program
    ;;
*)
    fail "unknown scenario"
    ;;
esac
