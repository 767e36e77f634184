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
started() {
  ended "$app" && fail "the program exited early: $(cat "$out/program.log")"
  first_titled Jex_Gravity && window=$id
}
await "the main window to appear" started
await "the first frame to be drawn" first_frame_shown 0-start

shot 1-paused
# Without a window manager, keys go to the window under the pointer.
xdotool mousemove --window "$window" 400 300
# The program starts paused: nothing moves until Enter (watched for 0.3 s).
sleep 0.3
shot 2-paused-again
still=$(differs 1-paused 2-paused-again)
xdotool key Return
within 10 changed_from 2-paused-again 3-running 1000 shot || true
moved=$(differs 2-paused-again 3-running)
echo "pixels changed while paused: $still, after Enter: $moved"
[ "${still%%.*}" -eq 0 ] || fail "the scene changed before Enter"
[ "${moved%%.*}" -gt 1000 ] || fail "the scene did not change after Enter"

# The status line (top of the frame, below the tool bar) starts with the step count,
# "T >> N,": that corner changes from one moment to the next while the motion runs,
# and stayed as it was while paused.
status_of() { convert "$out/$1.png" -crop 80x14+0+47 +repage "$out/status-$1.png"; }
status_of 1-paused
status_of 3-running
[ "$(differs status-1-paused status-3-running | cut -d. -f1)" -gt 0 ] || fail "the step count did not change after Enter"
later() { shot "$1" && status_of "$1" && [ "$(differs status-3-running "status-$1")" -gt 0 ]; }
within 10 later 4-running-later || true
status=$(differs status-3-running status-4-running-later)
echo "status line pixels changed: $status"
[ "${status%%.*}" -gt 0 ] || fail "the status line did not change while running"

# Tools > ShowGConstDlg through the access letters.
dialog=$(open_by_keys CONSTANTS alt+t s)
[ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
within 10 changed_from 4-running-later 5-constants-dialog 0 shot || true
[ "$(differs 4-running-later 5-constants-dialog | cut -d. -f1)" -gt 0 ] || fail "nothing changed after opening the dialog"

# Back to the main window (found again: showing the dialog may re-create
# native windows), then quit with the keyboard.
window=$(window Jex_Gravity)
xdotool mousemove --window "$window" 400 300 click 1
await "the main window to take the keyboard after a click" has_keyboard "$window"
xdotool key ctrl+q
expect_clean_exit 2
echo "e2e: passed (screenshots in $out)"
