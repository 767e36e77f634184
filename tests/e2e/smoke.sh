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

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
app=
trap stop_program_and_display EXIT
# A display of our own, on the first free number from 140 on.
start_virtual_display 140 "$out/xvfb.log"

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
# The program starts paused: nothing moves until Enter.
[ "${still%%.*}" -eq 0 ] || fail "the scene changed before Enter"
[ "${moved%%.*}" -gt 1000 ] || fail "the scene did not change after Enter"

# The status line (top of the frame, below the tool bar) starts with the step count,
# "T >> N,": that corner changes from one moment to the next while the motion runs,
# and stayed as it was while paused.
sleep 1
shot 4-running-later
for s in 1-paused 3-running 4-running-later; do
  convert "$out/$s.png" -crop 80x14+0+47 +repage "$out/status-$s.png"
done
[ "$(differs status-1-paused status-3-running | cut -d. -f1)" -gt 0 ] || fail "the step count did not change after Enter"
status=$(differs status-3-running status-4-running-later)
echo "status line pixels changed: $status"
[ "${status%%.*}" -gt 0 ] || fail "the status line did not change while running"

# Tools > ShowGConstDlg through the access letters.
dialog=$(open_by_keys CONSTANTS alt+t s)
sleep 0.5
shot 5-constants-dialog
[ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
[ "$(differs 4-running-later 5-constants-dialog | cut -d. -f1)" -gt 0 ] || fail "nothing changed after opening the dialog"

# Back to the main window (found again: showing the dialog may re-create
# native windows), then quit with the keyboard.
window=$(window Jex_Gravity)
xdotool mousemove --window "$window" 400 300 click 1
sleep 0.3
xdotool key ctrl+q
expect_clean_exit 2
echo "e2e: passed (screenshots in $out)"
