#!/usr/bin/env bash
# The first minutes of a new user, on the real program under openbox at 1280 x 800: the
# "paused" badge comes and goes with the motion; dvOpt and View check the method and the layout
# in force, and a layout chosen while paused shows at once; the mouse zooms, pans, turns and
# selects while the tool bar keeps its buttons; maximized, resized to 1000 x 600 and to the
# smallest size, no strip of the background shows below the panels, the data lines stay inside
# their panel and their last column shows whole; a file named "--help" opens after "--" and
# as ./--help. Every check waits for what it expects, up to a time limit. The screenshots stay
# in the artefact folder.
# Usage: first_minutes.sh PROGRAM BATCH_PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
batch=$2
out=$3
mkdir -p "$out"
rm -rf "${out:?}"/*.png "$out"/*.gravity "$out/cwd"

fail() {
  echo "e2e-first-minutes: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
wm_pid=
app=
trap stop_program_and_display EXIT
export VIRTUAL_SCREEN=1280x800x24
start_virtual_display 0 "$out/xvfb.log"
start_window_manager "$out/openbox.log"

# A sparse system, so that most of the scene is empty space for the mouse.
"$batch" --preset solar --passes 5 --quiet --out "$out/solar.gravity" >/dev/null ||
  fail "gravity-batch did not write the Solar System"

# ---- Helpers -----------------------------------------------------------------------------------

# Runs "$@" until it succeeds, for up to $1 seconds; fails with $2 otherwise.
wait_until() {
  local seconds=$1 why=$2
  shift 2
  within "$seconds" "$@" || fail "$why"
}
start() { # the program in folder $1 with the arguments $2...
  local folder=$1
  shift
  (cd "$folder" && exec "$program" "$@") >"$out/program.log" 2>&1 &
  app=$!
  main=$(window Jex_Gravity)
  wait_until 10 "the window did not become active" active
  # The start shows the window maximized: its frame of that size drawn and still.
  await "the window maximized" maximized
  await "the maximized window's first frame" first_frame_shown started
}
maximized() { xprop -id "$main" _NET_WM_STATE 2>/dev/null | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
active() { [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$main" ]; }
quit() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool key ctrl+q
  expect_clean_exit 10
}
# The main window's picture (menu bar at the top, the client below it) as $out/$1.png.
shot_main() { import -window "$main" "$out/$1.png"; }
crop() { convert "$out/$1.png" -crop "$2" +repage "$out/$3.png"; }
# Pixels of colour $2 (#rrggbb) in the picture $1 cropped to WxH+X+Y ($3).
count_colour() { convert "$out/$1.png" -crop "$3" +repage txt:- | grep -ci "$2" || true; }
# Pixels of the crop $2 of picture $1 that are none of the colours $3...
count_other() {
  local picture=$1 region=$2
  shift 2
  local pattern
  pattern=$(printf '%s\\|' "$@")
  convert "$out/$picture.png" -crop "$region" +repage txt:- | tail -n +2 | grep -vci "${pattern%\\|}" || true
}
same() { [ "$(differs "$1" "$2")" = 0 ]; }
# The window shows something else than the picture $1: more than $2 pixels (1000) differ.
window_changed_from() { shot_main now; [ "$(differs "$1" now)" -gt "${2:-1000}" ]; }
window_like() { shot_main now; [ "$(differs "$1" now)" -lt 50 ]; }
# Where the frame lies in the window's picture: below the menu bar (19) and the tool bar (24).
top=43
bar=24
panel_pen='#7090C0'
panel_brush='#2C3C5A'
text_white='#FFFFFF'
cut10() { echo $(($1 - $1 % 10)); }
geometry() { # the main window's width and height into W and H
  eval "$(xdotool getwindowgeometry --shell "$main")"
  W=$WIDTH
  H=$HEIGHT
}
press_at() { xdotool mousemove --window "$main" "$1" "$2"; sleep 0.1; }
# The scene's size hm x vm in the picture $1, from its frame lines: the scene's right line
# (hm + 5) beside the data panel's border, the last two pen columns side by side on the
# frame's second row; its bottom line (vm + 5) above the scale strip's border, the first two
# pen rows one above the other in the frame's second column (where no tick or axis lies).
layout_of() {
  local row column
  row=$(convert "$out/$1.png" -crop "${W}x1+0+$((top + 1))" +repage txt:- |
    sed -n 's/^\([0-9]*\),0:.*'"$panel_pen"'.*/\1/Ip')
  hm=$(awk 'NR > 1 && $1 == last + 1 { pair = last } { last = $1 } END { print pair - 5 }' <<<"$row")
  column=$(convert "$out/$1.png" -crop "1x$((H - top))+1+$top" +repage txt:- |
    sed -n 's/^0,\([0-9]*\):.*'"$panel_pen"'.*/\1/Ip')
  vm=$(awk 'NR > 1 && $1 == last + 1 { print last - 5; exit } { last = $1 }' <<<"$column")
  [ -n "$hm" ] && [ -n "$vm" ] && [ "$hm" -gt 0 ] && [ "$vm" -gt 0 ] ||
    fail "$1: no scene frame found (hm '$hm', vm '$vm')"
}

# ---- The badge and the check marks --------------------------------------------------------------

start "$out" "$out/solar.gravity"
geometry
shot_main 0-started
layout_of 0-started
echo "the scene at start: ${hm} x ${vm}"
badge_rows() { # rows of the badge's right border up from the scene's bottom
  shot_main badge-now
  count_colour badge-now "$panel_pen" "1x16+$((hm - 1))+$((top + vm - 16))"
}
badge_shown() { [ "$(badge_rows)" -ge 14 ]; }
badge_gone() { [ "$(badge_rows)" -lt 4 ]; }
wait_until 5 "no paused badge at start" badge_shown
shot_main 1-paused-badge
crop 1-paused-badge "120x40+$((hm - 110))+$((top + vm - 35))" 1-badge-crop
press_at 600 500
xdotool key Return
wait_until 5 "the badge stayed once the motion ran" badge_gone
shot_main 2-running
xdotool key Pause
wait_until 5 "no badge after Pause" badge_shown
echo "the badge follows the motion"

# The popup of a menu opened by its access key, shown and settled, as $2-menu.png; then
# closed, and the keyboard back in the main window.
menu_shot() { # $1: access key, $2: picture name
  keys "alt+$1"
  import -window root "$out/$2-menu.png"
  keys Escape
  back_in_window
}
back_in_window() { await "the main window to hold the keyboard" has_keyboard "$main"; }
# dvOpt: the check moves from Euler to Heun and back.
menu_shot o euler
keys alt+o Down Return # Heun
back_in_window
menu_shot o heun
keys alt+o Return # Euler, the first item
back_in_window
menu_shot o euler-again
gutter=40x150+125+40
crop euler-menu "$gutter" euler-gutter
crop heun-menu "$gutter" heun-gutter
crop euler-again-menu "$gutter" euler-again-gutter
same euler-gutter heun-gutter && fail "dvOpt shows the same marks for Euler and Heun"
same euler-gutter euler-again-gutter || fail "dvOpt's mark did not come back to Euler"
echo "dvOpt checks the method in force"

# View: LowRes chosen while paused is drawn at once, and checked.
menu_shot v view-startup
shot_main 3-before-lowres
keys alt+v l
back_in_window
wait_until 5 "LowRes chosen while paused changed nothing on screen" window_changed_from 3-before-lowres
shot_main 4-lowres
menu_shot v view-lowres
crop view-startup-menu 40x60+45+40 view-startup-gutter
crop view-lowres-menu 40x60+45+40 view-lowres-gutter
same view-startup-gutter view-lowres-gutter && fail "View shows no mark on LowRes"
echo "a layout chosen while paused shows at once, checked"
xdotool key Home # the view as at start, the layout LowRes

# ---- The mouse camera ---------------------------------------------------------------------------

# The scale strip below the scene (LowRes: 17/20 of the height) shows the zoom and the pan.
layout_of 4-lowres
strip() { shot_main strip-full; crop strip-full "${hm}x14+0+$((top + vm + 7))" "strip-$1"; }
strip_changed_from() { strip now; ! same "$1" strip-now; }
same_strip_as() { strip now; same "$1" strip-now; }
strip before-wheel
press_at 300 300
xdotool click 4 # the wheel away from the user: closer
wait_until 5 "the wheel did not zoom" strip_changed_from strip-before-wheel
strip after-wheel
xdotool click 5 # and back out
wait_until 5 "the wheel did not zoom back out" strip_changed_from strip-after-wheel
strip before-drag
xdotool mousemove --window "$main" 150 220 mousedown 1
for x in 170 190 210 230 250; do xdotool mousemove --window "$main" "$x" 230; sleep 0.05; done
xdotool mouseup 1
wait_until 5 "a left-drag on empty space did not pan" strip_changed_from strip-before-drag
strip after-drag
shot_main 5-panned
# A right-drag turns and tilts: the scene changes, the strip's pan and zoom stay.
shot_main before-turn
xdotool mousemove --window "$main" 300 300 mousedown 3
for x in 320 340 360 380; do xdotool mousemove --window "$main" "$x" 320; sleep 0.05; done
xdotool mouseup 3
# The few bodies near the Sun move: a few hundred pixels.
wait_until 5 "a right-drag did not turn the view" window_changed_from before-turn 200
strip after-turn
same strip-after-drag strip-after-turn || fail "a right-drag panned or zoomed"
shot_main 6-turned
echo "the wheel zooms, a left-drag pans, a right-drag turns"

# A click on the Sun (at the centre after Home) selects it; Escape ends the selection.
xdotool key Home
wait_until 5 "Home did not put the view back" same_strip_as strip-before-wheel
shot_main before-click
hc=$(cut10 $((hm / 2)))
vc=$((vm / 2 - (hm / 2) % 20)) # LowRes lowers the centre by the remainder modulo 20
xdotool mousemove --window "$main" "$hc" $((top + vc)) click 1
wait_until 5 "a click on the Sun selected nothing" window_changed_from before-click 100
shot_main 7-selected
xdotool key Escape
wait_until 5 "Escape did not end the selection" window_like before-click
strip before-buttons
# The tool bar's buttons: the green light runs the motion, the pause button stops it.
status() { shot_main status-full; crop status-full "120x14+0+47" "status-$1"; }
status a
xdotool mousemove --window "$main" 46 28 click 1
status_moves() { status b; sleep 0.4; status c; ! same status-b status-c; }
wait_until 5 "the green light did not start the motion" status_moves
xdotool mousemove --window "$main" 19 28 click 1
status_still() { status d; sleep 0.5; status e; same status-d status-e; }
wait_until 5 "the pause button did not stop the motion" status_still
wait_until 5 "no badge after the pause button" badge_shown
echo "a click selects, the tool bar's buttons work"
quit

# ---- Sizes: no strip below the panels, data lines inside their panel and whole (laid out for the
# client; the maximized start keeps the desktop's layout) -------------------------------------------

# Checks the picture $1 of a window W x H whose frame was laid out `height` rows high with a
# scene of `hm` x `vm`: the bottom rows are the panels', the data panel's right border is whole
# on the window's last column (no line runs over it), the message panel below the data panel
# (if the frame has room for it) has its top border whole, and with $2 = whole no data line
# reaches the border (their last column shows whole).
# With $3 = desktop the frame has the desktop's layout (the maximized start), whose message
# panels end three bars above the work area's bottom as they always have: only the data panel's
# border and lines are checked.
check_panels() {
  local picture=$1 lines=$2 layout=${3:-client} other
  if [ "$layout" = desktop ]; then
    local edge
    edge=$(count_colour "$picture" "$panel_pen" "1x$((vm + 24))+$((W - 1))+$top")
    [ "$edge" -eq $((vm + 24)) ] || fail "$picture: the data panel's border is broken ($edge of $((vm + 24)) px)"
    echo "$picture: the data panel's border whole (the desktop's layout)"
    return
  fi
  other=$(count_other "$picture" "400x3+0+$((H - 3))" "$panel_brush" "$panel_pen")
  [ "$other" -eq 0 ] || fail "$picture: $other pixels of something else than the panels below them"
  local edge
  edge=$(count_colour "$picture" "$panel_pen" "1x$((H - top))+$((W - 1))+$top")
  [ "$edge" -eq $((H - top)) ] || fail "$picture: the data panel's border is broken ($edge of $((H - top)) px)"
  local split=$((hm + 8)) panel_top=$((vm + 24)) frame_bottom=$((height - bar))
  local page_end=$((14 * 49 - 15 + 1))
  local below=$((page_end < frame_bottom ? page_end : frame_bottom))
  [ "$below" -lt "$panel_top" ] && below=$panel_top
  if [ $((below + 2)) -lt $((H - top)) ]; then
    [ "$hm" -gt 0 ] || fail "$picture: a message panel beside the data panel was not expected"
    local border
    border=$(count_colour "$picture" "$panel_pen" "$((W - split))x1+$split+$((top + below))")
    [ "$border" -eq $((W - split)) ] || fail "$picture: a data line runs over the panel below ($border of $((W - split)) px)"
  fi
  if [ "$lines" = whole ]; then
    local ink
    ink=$(count_colour "$picture" "$text_white" "2x$((below - 2))+$((W - 3))+$top")
    [ "$ink" -eq 0 ] || fail "$picture: the data lines' last column is cut at the border ($ink px)"
  fi
  echo "$picture: no strip below the panels, the data lines inside theirs ($lines)"
}

start "$out" "$out/solar.gravity"
geometry
shot_main 8-maximized
layout_of 8-maximized
height=800 # the work area's, or less: the frame's height matters only below 696 px
check_panels 8-maximized whole desktop

wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
restored() { ! xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED; }
wait_until 5 "the window stayed maximized" restored
resized_to() { geometry; [ "$W" = "$1" ] && [ "$H" = "$2" ]; }
smaller_than() { geometry; [ "$W" -lt "$1" ]; }
for size in 1000x600 300x300; do
  xdotool windowsize --sync "$main" "${size%x*}" "${size#*x}" 2>/dev/null ||
    xdotool windowsize "$main" "${size%x*}" "${size#*x}"
  if [ "$size" = 1000x600 ]; then
    wait_until 5 "the window did not take 1000 x 600" resized_to 1000 600
  else
    wait_until 5 "the window did not shrink to its smallest size" smaller_than 1000
  fi
  await "the frame of the new size" first_frame_shown "resized-$size"
  geometry
  # The client below the menu bar is laid out for its size; at these sizes the frame is too
  # short for a message panel beside the data panel, which takes the whole height.
  height=$((H - 19))
  shot_main "9-resized-$size"
  layout_of "9-resized-$size"
  hm=0
  check_panels "9-resized-$size" whole
done
quit

# ---- A file named --help ------------------------------------------------------------------------

mkdir -p "$out/cwd"
cp "$out/solar.gravity" "$out/cwd/--help"
cp "$out/solar.gravity" "$out/cwd/plain.gravity"
n=0
for way in "plain.gravity" "-- --help" "./--help"; do
  n=$((n + 1))
  # shellcheck disable=SC2086 # the words are the command line
  start "$out/cwd" $way
  box=$(xdotool search --onlyvisible --name '^Jex_GravityObj$' 2>/dev/null | head -1 || true)
  [ -z "$box" ] || fail "gravity $way showed a box"
  import -window "$main" -crop 420x14+0+47 +repage "$out/status-file-$n.png" # the text alone
  quit
done
same status-file-1 status-file-2 || fail "gravity -- --help did not open the file --help"
same status-file-1 status-file-3 || fail "gravity ./--help did not open the file --help"
echo "a file named --help opens after -- and as ./--help"
echo "e2e-first-minutes: passed (screenshots in $out)"
