#!/usr/bin/env bash
# The classroom in the real program under openbox at 1366 x 768: File > Build New System >
# Classic Systems > Earth and Moon builds the system and follows the Earth; View > Orbit of the
# picked body draws its panel in the scene's top right corner and keeps it up to date while the
# motion runs; View > Kepler's Law opens its window and Escape closes it; View > Check
# Convergence draws its panel in the top left corner; the energy plot's Energies option shows
# the second chart. Every check waits for what it expects, up to a time limit; the screenshots
# stay in the artefact folder.
# Usage: classroom.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png

fail() {
  echo "e2e-classroom: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
wm_pid=
app=
trap stop_program_and_display EXIT
start_virtual_display 0 "$out/xvfb.log"
start_window_manager "$out/openbox.log"

"$program" >"$out/program.log" 2>&1 &
app=$!
main=$(window Jex_Gravity)
maximized() { xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
await "the window maximized" maximized
await "the first frame" first_frame_shown started

# The main window's picture as $out/$1.png; pixels of colour $2 in picture $1 cropped to $3.
shot_main() { import -window "$main" "$out/$1.png"; }
count_colour() { convert "$out/$1.png" -crop "$3" +repage txt:- | grep -ci "$2" || true; }
panel_brush='#2C3C5A'
top=43 # the frame below the menu bar and the tool bar
# The scene's width: the data panel's border column right of it, on the frame's second row.
shot_main 0-start
hm=$(convert "$out/0-start.png" -crop "1366x1+0+$((top + 1))" +repage txt:- |
  sed -n 's/^\([0-9]*\),0:.*#7090C0.*/\1/Ip' |
  awk 'NR > 1 && $1 == last + 1 { pair = last } { last = $1 } END { print pair - 5 }')
[ -n "$hm" ] && [ "$hm" -gt 300 ] || fail "no scene frame found (hm '$hm')"
# The panel colour's pixels in the scene's top right and top left corners of the picture $1.
right_panel() { count_colour "$1" "$panel_brush" "300x120+$((hm - 300))+$((top + 24))"; }
left_panel() { count_colour "$1" "$panel_brush" "330x70+0+$((top + 24))"; }
right_shown() { shot_main right-now && [ "$(right_panel right-now)" -gt 3000 ]; }
left_shown() { shot_main left-now && [ "$(left_panel left-now)" -gt 3000 ]; }
# The panel in the top right corner differs from the one in picture $1.
right_changed_from() {
  shot_main panel-now
  convert "$out/$1.png" -crop "300x120+$((hm - 300))+$((top + 24))" +repage "$out/panel-a.png"
  convert "$out/panel-now.png" -crop "300x120+$((hm - 300))+$((top + 24))" +repage "$out/panel-b.png"
  [ "$(differs panel-a panel-b)" -gt 20 ]
}
# The status line at the frame's top differs from the one in picture $1 (another system).
status_changed_from() {
  shot_main status-now
  convert "$out/$1.png" -crop "400x14+0+$top" +repage "$out/status-a.png"
  convert "$out/status-now.png" -crop "400x14+0+$top" +repage "$out/status-b.png"
  [ "$(differs status-a status-b)" -gt 20 ]
}

# ---- A classic system ------------------------------------------------------------------------

focus_main
keys alt+f b l
xdotool key e
await "Earth and Moon to be built (the status line to change)" status_changed_from 0-start
await "the main window to take the keyboard back" has_keyboard "$main"
shot_main 1-earth-moon
[ "$(right_panel 1-earth-moon)" -lt 100 ] || fail "a panel in the top right corner before it is asked for"

# ---- The orbit panel: shown at once, paused, and kept up to date while the motion runs --------

keys alt+v
xdotool key o
await "the orbit panel in the scene's top right corner" right_shown
shot_main 2-orbit-panel
focus_main
xdotool key Return
await "the orbit panel to follow the motion" right_changed_from 2-orbit-panel
xdotool key Pause

# ---- Kepler's law ---------------------------------------------------------------------------

focus_main
keys alt+v
xdotool key k
kepler=$(window "Kepler's law")
shot_main 3-kepler-main
import -window root "$out/3-kepler.png"
await "the Kepler's law window to take the keyboard" has_keyboard "$kepler"
xdotool key Escape
await "the Kepler's law window to close after Escape" not_shown "$kepler"

# ---- The convergence check -------------------------------------------------------------------

focus_main
keys alt+v
xdotool key v
await "the convergence panel in the scene's top left corner" left_shown
shot_main 4-convergence

# ---- The energy plot's energies --------------------------------------------------------------

focus_main
keys alt+v
xdotool key e
plot=$(window "Energy plot")
eval "$(xdotool getwindowgeometry --shell "$plot")"
plot_shot() { import -window "$plot" "$out/$1.png"; }
plot_shot 5-drift
# The "Energies K, U, E" option, at 287/480 of the width and 287/300 of the height.
xdotool mousemove --window "$plot" $((WIDTH * 262 / 480)) $((HEIGHT * 287 / 300)) click 1
chart_changed() { plot_shot plot-now && [ "$(differs 5-drift plot-now)" -gt 2000 ]; }
await "the energies chart in place of the drift's" chart_changed
plot_shot 6-energies
xdotool key Escape
await "the energy plot to close after Escape" not_shown "$plot"

focus_main
xdotool key ctrl+q
expect_clean_exit 10
echo "e2e-classroom: ok"
