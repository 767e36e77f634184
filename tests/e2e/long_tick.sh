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
sleep 1

# 1440 bodies: New, "Mcnt" 1440, FINISH at the first mass maker.
new_system 1440
xdotool key Escape  # FINISH: random bodies up to the count
sleep 2
# Tools > ShowGConstDlg, "loop" (the middle field of the bottom row) 100000000, OK.
focus_main
dialog=$(open_by_keys CONSTANTS alt+t s)
[ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
eval "$(xdotool getwindowgeometry --shell "$dialog")"
xdotool mousemove --window "$dialog" $((WIDTH / 2)) $((HEIGHT - 40)) click 1
sleep 0.2
xdotool key ctrl+a type 100000000
xdotool key Return
sleep 1

focus_main
xdotool key Return
sleep 2
shot 1-running
sleep 1
shot 2-running-later
moved=$(differs 1-running 2-running-later)
echo "pixels changed while running: $moved"
[ "${moved%%.*}" -gt 0 ] || fail "the scene did not move during the long tick"

# Pause: the picture stands still; F5 then zooms it at once.
xdotool key Pause
sleep 0.5
shot 3-paused
sleep 0.5
shot 4-paused-later
[ "$(differs 3-paused 4-paused-later | cut -d. -f1)" -eq 0 ] || fail "the scene moved after Pause"
xdotool key F5
sleep 0.5
shot 5-zoomed
[ "$(differs 4-paused-later 5-zoomed | cut -d. -f1)" -gt 1000 ] || fail "F5 did not zoom"

# Resume, let the long tick run again, then quit.
xdotool key Return
sleep 1.5
start=$(date +%s%N)
xdotool key ctrl+q
expect_clean_exit 1
echo "e2e: Ctrl+Q to exit took $((($(date +%s%N) - start) / 1000000)) ms"
echo "e2e: passed (screenshots in $out)"
