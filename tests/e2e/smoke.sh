#!/usr/bin/env bash
# Smoke test of the real window: starts the program under Xvfb, lets it run,
# opens the constants dialog through the menu and quits with Ctrl+Q.
# Usage: smoke.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png

fail() { echo "e2e: $*" >&2; exit 1; }

# A display of our own, on the first free number from 140 on.
display=140
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

unset QT_QPA_PLATFORM
"$program" >"$out/program.log" 2>&1 &
app=$!

window=
for _ in $(seq 100); do
  window=$(xdotool search --onlyvisible --name '^Jex_Gravity$' 2>/dev/null | head -1 || true)
  [ -n "$window" ] && break
  kill -0 "$app" 2>/dev/null || fail "the program exited early: $(cat "$out/program.log")"
  sleep 0.1
done
[ -n "$window" ] || fail "no window appeared"
sleep 1
shot() { import -window root "$out/$1.png"; }
differs() { # number of pixels that differ between two screenshots
  compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true
}

shot 1-paused
# Without a window manager, keys go to the window under the pointer.
xdotool mousemove --window "$window" 400 300
sleep 0.3
shot 2-paused-again
still=$(differs 1-paused 2-paused-again)
xdotool key Return
sleep 2
shot 3-running
moved=$(differs 2-paused-again 3-running)
echo "pixels changed while paused: $still, after Enter: $moved"
[ "${moved%%.*}" -gt 1000 ] || fail "the scene did not change after Enter"

# The status line (top of the frame, below the tool bar) shows the step count:
# it changes from one moment to the next while the motion runs.
sleep 1
shot 4-running-later
convert "$out/3-running.png" -crop 700x16+0+48 +repage "$out/status-a.png"
convert "$out/4-running-later.png" -crop 700x16+0+48 +repage "$out/status-b.png"
status=$(differs status-a status-b)
echo "status line pixels changed: $status"
[ "${status%%.*}" -gt 0 ] || fail "the status line did not change while running"

# Tools > ShowGConstDlg through the access letters.
xdotool key alt+t
sleep 0.5
xdotool key s
sleep 1
shot 5-constants-dialog
dialogs=$(xdotool search --onlyvisible --name . 2>/dev/null | wc -l)
echo "visible windows with the dialog open: $dialogs"
[ "$(differs 4-running-later 5-constants-dialog | cut -d. -f1)" -gt 0 ] || fail "nothing changed after opening the dialog"

# Back to the main window (found again: showing the dialog may re-create
# native windows), then quit with the keyboard.
window=$(xdotool search --onlyvisible --name '^Jex_Gravity$' | head -1)
xdotool mousemove --window "$window" 400 300 click 1
sleep 0.3
xdotool key ctrl+q
for _ in $(seq 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then fail "the program did not exit within 2 s of Ctrl+Q"; fi
code=0; wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code after Ctrl+Q"
echo "e2e: passed (screenshots in $out)"
