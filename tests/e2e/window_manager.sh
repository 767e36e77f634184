#!/usr/bin/env bash
# The real program on a desktop with a window manager (openbox on Xvfb), used as a person
# would: it starts maximized with a title bar; a modal message box blocks the main window
# and hands the keyboard back; after every dialog, message box, the file chooser and a menu
# closed with Escape twice, a long interleaved run of them, the keys Pause, F5 and Space
# still take effect; restored and resized, the window shows its whole layout; the close box
# ends the program with exit code 0.
# Usage: window_manager.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.txt

fail() {
  echo "e2e-wm: $*" >&2
  [ -n "${main:-}" ] && import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
wm_pid=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
start_virtual_display 0 "$out/xvfb.log"
start_window_manager "$out/openbox.log"

"$program" >"$out/program.log" 2>&1 &
app=$!
main=$(window Jex_Gravity)
sleep 1.5

# ---- What the desktop and the window show ---------------------------------------------------

prop() { xprop -id "$1" "$2" 2>/dev/null || true; }
# Top, left, ... of the frame the window manager drew around window $1.
frame_top() { prop "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p'; }
shot() { import -window "$main" "$out/$1.png"; } # the main window alone
# The step count at the top of the frame, "T >> N,", below the menu bar and the tool bar.
status() { import -window "$main" -crop 80x14+0+47 +repage "$out/status-$1.png"; }
status_differs() { compare -metric AE "$out/status-$1.png" "$out/status-$2.png" null: 2>&1 | cut -d. -f1 || true; }
# Pixels of colour $2 (#rrggbb) in the picture $1 cropped to WxH+X+Y ($3).
count_colour() {
  convert "$out/$1.png" -crop "$3" +repage txt:- | grep -ci "$2" || true
}

# Each check looks a few times before it fails, so that a machine under load only makes
# it slower.
expect_running() {
  for _ in 1 2 3 4 5; do
    status run-a; sleep 0.5; status run-b
    [ "$(status_differs run-a run-b)" -gt 0 ] && return
  done
  fail "the motion does not run $1"
}
expect_paused() {
  for _ in 1 2 3 4; do
    sleep 0.3; status still-a; sleep 0.5; status still-b
    [ "$(status_differs still-a still-b)" -eq 0 ] && return
  done
  fail "the motion still runs $1"
}
# Waits up to 2 s for the window to show something else than the picture $1 (a window
# shot when $2 is "window": more than 300 pixels, what a zoom changes of the scale labels and
# a few bodies in the smallest window; else the step count).
expect_change() {
  for _ in $(seq 10); do
    sleep 0.2
    if [ "$2" = window ]; then
      shot now
      [ "$(differs "$1" now)" -gt 300 ] && return
    else
      status now
      [ "$(status_differs "$1" now)" -gt 0 ] && return
    fi
  done
  fail "$3"
}
press() { xdotool key "$@"; sleep 0.4; }

# Enter starts the motion; Pause (the accelerator) stops it; Space while paused takes one
# step; F5 zooms in and F6 out, which a paused window redraws at once. Each must reach the
# window.
checks=0
keys_reach_window() {
  local when=$1
  press Return
  expect_running "after Enter, $when"
  press Pause
  expect_paused "after Pause, $when"
  status step
  xdotool key space
  expect_change step status "Space took no step $when"
  expect_paused "after Space, $when"
  shot zoom-in
  xdotool key F5
  expect_change zoom-in window "F5 did not zoom in $when"
  shot zoom-out
  xdotool key F6 # back out, so that the zoom never reaches its limit
  expect_change zoom-out window "F6 did not zoom out $when"
  checks=$((checks + 1))
  echo "keys reach the window $when"
}

# ---- Start-up: maximized, with a title bar, holding the keyboard ---------------------------

prop "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "not maximized at start"
prop "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "not maximized at start"
[ "$(frame_top "$main")" -gt 10 ] || fail "no title bar: $(prop "$main" _NET_FRAME_EXTENTS)"
[ "$(xdotool getactivewindow)" = "$main" ] || fail "the window does not have the keyboard at start"
shot start
keys_reach_window "at start-up"

# ---- A modal message box ----------------------------------------------------------------------

# The box of the units message (Help > Help with G) belongs to the main window.
seek_box() { # the newest visible window titled $1, other than the main window, within 5 s
  local id
  for _ in $(seq 50); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | grep -v "^$main\$" | tail -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
}
box_of() { # the same, or the test fails
  local id
  id=$(seek_box "$1")
  [ -n "$id" ] || fail "no window '$1' appeared"
  echo "$id"
}
# The window titled $1 opened by the keys $2...: up to three tries, Escape twice between
# them, since on a busy machine a key pressed while a menu is still opening can be lost.
# Prints the window's id, or nothing.
open_box() {
  local title=$1 id= key
  shift
  for _ in 1 2 3; do
    for key in "$@"; do press "$key"; done
    id=$(seek_box "$title")
    [ -n "$id" ] && { echo "$id"; return; }
    press Escape
    press Escape
  done
}
gone() { # waits until window $1 is no longer shown
  for _ in $(seq 30); do
    xdotool search --onlyvisible --name "$2" 2>/dev/null | grep -q "^$1\$" || return 0
    sleep 0.1
  done
  fail "the window '$2' did not close"
}
check_message_box() { # $1: the box; a dialog to the window manager, of the main window
  local b=$1
  prop "$b" _NET_WM_WINDOW_TYPE | grep -q '= _NET_WM_WINDOW_TYPE_DIALOG' || fail "the box is no dialog: $(prop "$b" _NET_WM_WINDOW_TYPE)"
  prop "$b" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "the box is not modal"
  prop "$b" _NET_WM_ALLOWED_ACTIONS | grep -q MAXIMIZE && fail "the box can be maximized"
  # Asked for no minimize and no maximize (Motif hints: functions 8, 16; decorations 32, 64).
  local hints functions decorations
  hints=$(prop "$b" _MOTIF_WM_HINTS | sed -n 's/.*= *//p')
  functions=$(echo "$hints" | cut -d, -f2)
  decorations=$(echo "$hints" | cut -d, -f3)
  [ $((functions & 24)) -eq 0 ] || fail "the box asks for minimize or maximize: $hints"
  [ $((decorations & 96)) -eq 0 ] || fail "the box asks for minimize or maximize buttons: $hints"
  [ "$(xdotool getactivewindow)" = "$b" ] || fail "the box does not have the keyboard"
}

box=$(open_box Jex_GravityObj alt+h g)
[ -n "$box" ] || fail "no units box appeared from Help > Help with G"
prop "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "the units box does not belong to the main window"
check_message_box "$box"
shot units-box
# The main window is blocked: a click on its resume button (the green light) starts nothing.
status blocked-a
xdotool mousemove --window "$main" 46 30 click 1
sleep 0.8
status blocked-b
[ "$(status_differs blocked-a blocked-b)" -eq 0 ] || fail "the main window took a click behind the modal box"
# The box is still there and takes its key: Enter is its OK.
xdotool windowactivate --sync "$box" 2>/dev/null || true
press Return
gone "$box" Jex_GravityObj
keys_reach_window "after the units box"

# ---- A long interleaved run ---------------------------------------------------------------------

menu_escaped_twice() { # $1: the menu's access key
  press "alt+$1"
  press Escape
  press Escape
}

constants_dialog() { # Tools > ShowGConstDlg, then its Hide button by the keyboard (Escape)
  local dialog
  dialog=$(open_box CONSTANTS alt+t s)
  [ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
  shot constants
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  press Escape
  gone "$dialog" CONSTANTS
}

file_chooser_cancelled() { # View > Background > choose bmp file, cancelled, then "cancelled"
  local chooser
  chooser=$(open_box "Open File" alt+v b Down Return)
  [ -n "$chooser" ] || fail "the file chooser did not open from View > Background"
  shot file-chooser
  xdotool windowactivate --sync "$chooser" 2>/dev/null || true
  press Escape
  gone "$chooser" "Open File"
  local box
  box=$(box_of Jex_GravityObj)
  check_message_box "$box"
  press Return
  gone "$box" Jex_GravityObj
}

message_box_while_running() { # File > Build New System > Solar System: the motion goes on
  press Return
  expect_running "before the Solar System box"
  # Up to three tries, Escape twice between them: on a busy machine a key pressed while a
  # menu is still opening can be lost.
  local box=
  for _ in 1 2 3; do
    press alt+f
    press b
    press s # the first of the two items with this letter
    press Return
    box=$(seek_box Jex_GravityObj)
    [ -n "$box" ] && break
    press Escape
    press Escape
  done
  [ -n "$box" ] || fail "no Solar System box appeared from File > Build New System"
  check_message_box "$box"
  expect_running "behind the Solar System box"
  press Return
  gone "$box" Jex_GravityObj
  expect_running "after the Solar System box"
  press Pause
}

about_box() { # Shift+F1, closed with Escape
  local box
  box=$(open_box Jex_GravityObj shift+F1)
  [ -n "$box" ] || fail "no About box appeared after Shift+F1"
  check_message_box "$box"
  press Escape
  gone "$box" Jex_GravityObj
}

mass_maker() { # File > Build New System > New with 3 bodies: the mass maker, finished at once
  local dialog
  dialog=$(open_box CONSTANTS ctrl+n)
  [ -n "$dialog" ] || fail "the constants dialog did not open after Ctrl+N"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 15)) $((HEIGHT - 40)) click 1
  sleep 0.3
  xdotool key ctrl+a type 3
  press Return
  # The mass maker has no title: it is the window that takes the keyboard next.
  local maker=
  for _ in $(seq 50); do
    maker=$(xdotool getactivewindow 2>/dev/null || true)
    [ -n "$maker" ] && [ "$maker" != "$main" ] && [ "$maker" != "$dialog" ] && break
    maker=
    sleep 0.1
  done
  [ -n "$maker" ] || fail "the mass maker did not take the keyboard"
  shot mass-maker
  press Escape # FINISH: the rest of the bodies at random
  for _ in $(seq 50); do
    [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$main" ] && break
    sleep 0.1
  done
  [ "$(xdotool getactivewindow 2>/dev/null || true)" = "$main" ] || fail "the keyboard did not come back after the mass maker"
}

for round in 1 2; do
  menu_escaped_twice v
  keys_reach_window "after the View menu closed with Escape twice (round $round)"
  file_chooser_cancelled
  keys_reach_window "after the file chooser and its box (round $round)"
  constants_dialog
  keys_reach_window "after the constants dialog (round $round)"
  message_box_while_running
  keys_reach_window "after a box over the running motion (round $round)"
  menu_escaped_twice f
  about_box
  keys_reach_window "after the File menu and the About box (round $round)"
done
mass_maker
keys_reach_window "after the mass maker"

# ---- Restored and resized: the whole layout stays on screen --------------------------------

wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
sleep 0.8
[ "$(frame_top "$main")" -gt 10 ] || fail "no title bar once restored"
for size in 1000x600 1200x700 800x560; do
  xdotool windowsize --sync "$main" "${size%x*}" "${size#*x}" 2>/dev/null || xdotool windowsize "$main" "${size%x*}" "${size#*x}"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main")"
  shot "resized-$size"
  # The client area is the window less the menu bar (19 px); the frame starts below the
  # tool bar (24 px) and is laid out by the settings-change rule on the client size.
  h=$((HEIGHT - 19))
  v=$(((3 * h / 4) - (3 * h / 4) % 10))
  hm=$(((3 * WIDTH / 4) - (3 * WIDTH / 4) % 10))
  top=$((19 + 24))
  # The data panel's edge (#7090c0) runs down the window's last column.
  edge=$(count_colour "resized-$size" '#7090C0' "1x$((v))+$((WIDTH - 1))+$top")
  [ "$edge" -gt 100 ] || fail "the data panel's right edge is not on screen at $size ($edge px)"
  # The hint line (text #000038 on the message panel) lies below the scale strip.
  hint=$(count_colour "resized-$size" '#000038' "$((hm))x$((h - 72 - v - 24))+0+$((top + v + 24))")
  [ "$hint" -gt 100 ] || fail "the hint line is not on screen at $size ($hint px)"
  echo "resized to $size: data panel edge $edge px, hint line $hint px"
done
keys_reach_window "after the resizes"

# ---- The close box ---------------------------------------------------------------------------

# The rightmost button of the title bar, which the window manager draws above the window
# (xwininfo gives the window's place on the screen; xdotool counts the frame twice).
left=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left X: *//p')
upper=$(xwininfo -id "$main" | sed -n 's/.*Absolute upper-left Y: *//p')
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((left + WIDTH - 8)) $((upper - $(frame_top "$main") / 2))
sleep 0.3
shot close-box
xdotool click 1
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app" 2>/dev/null; then fail "the program did not end within 5 s of the close box"; fi
code=0; wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code after the close box"
echo "e2e-wm: passed, keys checked $checks times (screenshots in $out)"
