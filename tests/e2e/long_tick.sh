#!/usr/bin/env bash
# A hundred million passes a tick on 1440 bodies: the window stays responsive (a zoom key
# shows, the motion pauses and resumes) and Ctrl+Q ends the program with exit code 0
# within a second.
# Usage: long_tick.sh PROGRAM ARTEFACT_DIR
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
start_virtual_display 150 "$out/xvfb.log"

"$program" >"$out/program.log" 2>&1 &
app=$!
window Jex_Gravity >/dev/null
await "the first frame to be drawn" first_frame_shown 0-start

# 1440 bodies: New, "Mcnt" 1440, FINISH at the first mass maker.
new_system 1440
finish_mass_maker
# Tools > ShowGConstDlg, "loop" (the middle field of the bottom row) 100000000, OK.
focus_main
dialog=$(open_by_keys CONSTANTS alt+t s)
[ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
await "the constants dialog to take the keyboard" has_keyboard "$dialog"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH / 2)) $((HEIGHT - 40)) click 1
xdotool key ctrl+a type 100000000
xdotool key Return
await "the constants dialog to close after OK" not_shown "$dialog"

focus_main
shot 0-paused
xdotool key Return
await "the motion to start after Enter" changed_from 0-paused 1-running 0 shot
await "the scene to move during the long tick" changed_from 1-running 2-running-later 0 shot
moved=$(differs 1-running 2-running-later)
echo "pixels changed while running: $moved"
[ "${moved%%.*}" -gt 0 ] || fail "the scene did not move during the long tick"

# Pause: within 3 s the picture stands still (watched for 0.5 s); F5 then zooms it at once.
xdotool key Pause
within 3 stays_still paused 0.5 shot || fail "the scene moved after Pause"
cp "$out/paused-a.png" "$out/3-paused.png"
cp "$out/paused-b.png" "$out/4-paused-later.png"
[ "$(differs 3-paused 4-paused-later | cut -d. -f1)" -eq 0 ] || fail "the scene moved after Pause"
xdotool key F5
within 3 changed_from 4-paused-later 5-zoomed 1000 shot || true
[ "$(differs 4-paused-later 5-zoomed | cut -d. -f1)" -gt 1000 ] || fail "F5 did not zoom"

# Resume, let the long tick run again, then quit.
xdotool key Return
await "the motion to resume after Enter" changed_from 5-zoomed 6-resumed 0 shot
start=$(date +%s%N)
xdotool key ctrl+q
expect_clean_exit 1
echo "e2e: Ctrl+Q to exit took $((($(date +%s%N) - start) / 1000000)) ms"
echo "e2e: passed (screenshots in $out)"
