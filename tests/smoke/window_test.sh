#!/usr/bin/env bash
# The real program on a real X display: its window appears with its title, size and position,
# it draws the town and keeps drawing, and it ends cleanly when the window is closed.
# Usage: window_test.sh TOYTOWN CLOSE_WINDOW
set -u
toytown=$1
close_window=$2

if [ -z "${DISPLAY:-}" ]; then
    echo "no X display: skipped (scripts/test.sh starts one)"
    exit 77
fi
for tool in xdotool xwininfo import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done

work=$(mktemp -d)
"$toytown" >"$work/stdout" 2>"$work/stderr" &
pid=$!
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

title="Press p to rotate camera, + - to zoom in and out"
window=""
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name '^Press p to rotate camera, \+ - to zoom in and out$' 2>/dev/null | head -n 1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || fail "toytown exited before its window appeared: $(cat "$work/stderr")"
    sleep 0.1
done
[ -n "$window" ] || fail "no window appeared within 10 s"

info=$(xwininfo -id "$window")
echo "$info" | grep -qF "\"$title\"" || fail "wrong title: $(echo "$info" | grep 'xwininfo:')"
echo "$info" | grep -q "Width: 800$" || fail "width is not 800"
echo "$info" | grep -q "Height: 600$" || fail "height is not 600"
echo "$info" | grep -q "Absolute upper-left X:  0$" || fail "not at x = 0"
echo "$info" | grep -q "Absolute upper-left Y:  0$" || fail "not at y = 0"

# Drawn: the town, not a blank window; and still drawing a second later, so the pictures differ.
sleep 1
import -window "$window" "$work/first.png" || fail "cannot capture the window"
sleep 1
import -window "$window" "$work/second.png" || fail "cannot capture the window"
colours=$(convert "$work/first.png" -format '%k' info:)
[ "$colours" -gt 8 ] || fail "the window shows only $colours colours"
changed=$(compare -metric AE "$work/first.png" "$work/second.png" null: 2>&1 | cut -d' ' -f1)
[ "${changed%.*}" -gt 0 ] || fail "the picture did not change in a second: nothing animates"
kill -0 "$pid" 2>/dev/null || fail "toytown stopped by itself"

"$close_window" "$window" || fail "could not send the close request"
for _ in $(seq 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "toytown still runs 5 s after its window was closed"
wait "$pid"
status=$?
[ "$status" -eq 0 ] || fail "toytown ended with status $status"
[ ! -s "$work/stdout" ] || fail "toytown printed: $(cat "$work/stdout")"
echo "window \"$title\" 800x600 at 0,0 drew, animated and closed cleanly"
