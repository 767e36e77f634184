#!/usr/bin/env bash
# The keyboard after a drop-down of the menu bar closed with one Escape, on a desktop with a
# window manager (openbox on Xvfb): opened by its access key (Alt+V, Alt+F, Alt+H) or by a
# click on its title, the drop-down closes, the bar keeps no highlight, and the keys go to the
# scene at once: Space takes a step, Enter starts the motion (and opens no drop-down), Pause
# stops it, Ctrl+O opens the file chooser and Ctrl+Q ends the program with exit code 0.
# Every check polls what it expects with a deadline; nothing waits a fixed time.
# Usage: menu_keyboard.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt

fail() {
  echo "e2e-menu-keyboard: $*" >&2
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

# Polls `$@` every 0.1 s until it succeeds, for up to $deadline seconds; fails with $what.
deadline=10
until_true() {
  local what=$1
  shift
  for _ in $(seq $((deadline * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  fail "$what"
}

# Pictures of the main window: the whole of it, and the step count at the top of the frame
# ("T >> N,", below the menu bar and the tool bar).
whole() { import -window "$main" "$out/$1.png" 2>/dev/null; }
status() { import -window "$main" -crop 80x14+0+47 +repage "$out/status-$1.png" 2>/dev/null; }
pixels_apart() { compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 | cut -d. -f1 || true; }

# Whether the window now shows the picture $1 (a whole-window one), within $2 pixels.
shows() { whole now && [ "$(pixels_apart "$1" now)" -le "$2" ]; }
# Whether a drop-down is open: a drop-down is a window of the program's own that the window
# manager does not manage (override-redirect), over the main window.
drop_down_open() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$app" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
# Whether a drop-down shows: one is open and the screen differs much from picture $1 (the
# root window, where the drop-down is seen over the main one).
root_now() { import -window root "$out/root-now.png" 2>/dev/null; }
drop_down_shown() { drop_down_open && root_now && [ "$(pixels_apart "$1" root-now)" -gt 2000 ]; }
# Whether it has gone: none is open and the screen is picture $1 again, the bar included.
drop_down_gone() { ! drop_down_open && root_now && [ "$(pixels_apart "$1" root-now)" -le 50 ]; }
# Whether the step count differs from the picture status-$1.
status_moved() { status now && [ "$(pixels_apart "status-$1" status-now)" -gt 0 ]; }
# Whether the motion runs: two step counts 0.3 s apart differ.
running() { status run-a && sleep 0.3 && status run-b && [ "$(pixels_apart status-run-a status-run-b)" -gt 0 ]; }
still() { status still-a && sleep 0.5 && status still-b && [ "$(pixels_apart status-still-a status-still-b)" -eq 0 ]; }
visible_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -v "^$main\$" | head -1; }
has_window() { [ -n "$(visible_window "$1")" ]; }
no_window() { [ -z "$(visible_window "$1")" ]; }
program_ended() { ! kill -0 "$app" 2>/dev/null; }

until_true "the window did not get the keyboard" test "$(xdotool getactivewindow 2>/dev/null)" = "$main"
# The first frame is drawn and the motion is paused: the picture holds still. One step
# redraws it without the first frame's hint, which would go at the next redraw.
until_true "the window never held still" still
status first
xdotool key space
until_true "Space took no step at start-up" status_moved first
until_true "the window did not hold still after a step" still

# Opens a drop-down with the keys or the click "$@", waits until it shows, closes it with one
# Escape and waits until the screen is the picture before it again (no drop-down, no
# highlight left on the bar).
open_and_escape() {
  local how=$1
  shift
  import -window root "$out/root-before.png"
  "$@"
  until_true "no drop-down opened after $how" drop_down_shown root-before
  import -window root "$out/drop-down-$(echo "$how" | tr -c 'a-zA-Z0-9\n' -).png"
  xdotool key Escape
  until_true "the drop-down opened by $how did not close, or left the bar highlighted, after one Escape" drop_down_gone root-before
}

# After the drop-down: the scene has the keyboard, and none of its keys opens a drop-down
# (the bar in its keyboard mode would take Space and Enter to open one).
stepped() { status_moved "$1" && ! drop_down_open; }
runs_without_drop_down() { running && ! drop_down_open; }
keys_reach_scene() {
  local when=$1
  status before-space
  xdotool key space
  until_true "Space took no step $when" stepped before-space
  xdotool key Return
  until_true "Enter did not start the motion $when" runs_without_drop_down
  xdotool key Pause
  until_true "Pause did not stop the motion $when" still
  ! drop_down_open || fail "a drop-down is open $when"
  echo "keys reach the scene $when"
}

click_title() { # a click on the bar's first title, File, at the window's top left
  xdotool mousemove --window "$main" 18 10 click 1
  # The pointer leaves the bar (the drop-down stays open), so that no hover highlight is
  # left on the title when it closes.
  eval "$(xdotool getwindowgeometry --shell "$main")"
  xdotool mousemove --window "$main" $((WIDTH - 40)) $((HEIGHT / 2))
}

open_and_escape "Alt+V" xdotool key alt+v
keys_reach_scene "after Alt+V, Escape"
open_and_escape "Alt+F" xdotool key alt+f
keys_reach_scene "after Alt+F, Escape"
open_and_escape "a click on File" click_title
keys_reach_scene "after a click on File, Escape"

# Ctrl+O right after the drop-down: the file chooser opens; cancelled, its box (if any) is
# answered, and the keyboard comes back to the main window.
open_and_escape "Alt+V" xdotool key alt+v
xdotool key ctrl+o
until_true "Ctrl+O did not open the file chooser after Alt+V, Escape" has_window "Open System"
whole file-chooser
xdotool windowactivate --sync "$(visible_window "Open System")" 2>/dev/null || true
xdotool key Escape
until_true "the file chooser did not close" no_window "Open System"
for _ in $(seq 20); do
  has_window Jex_GravityObj && break
  sleep 0.1
done
if has_window Jex_GravityObj; then
  xdotool windowactivate --sync "$(visible_window Jex_GravityObj)" 2>/dev/null || true
  xdotool key Return
  until_true "the box after the chooser did not close" no_window Jex_GravityObj
fi
until_true "the keyboard did not come back to the main window" test "$(xdotool getactivewindow 2>/dev/null)" = "$main"
keys_reach_scene "after the file chooser"

# Ctrl+Q right after the drop-down ends the program.
open_and_escape "Alt+H" xdotool key alt+h
xdotool key ctrl+q
deadline=15 until_true "Ctrl+Q did not end the program after Alt+H, Escape" program_ended
code=0
wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code after Ctrl+Q"
echo "e2e-menu-keyboard: every drop-down gave the keyboard back after one Escape"
