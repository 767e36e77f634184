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
  if [ -n "${main:-}" ]; then
    import -window root "$out/failure.png" 2>/dev/null || true
    # What was on the desktop: the program's windows and the one holding the keyboard.
    for w in $(xdotool search --onlyvisible --class '^gravity$' 2>/dev/null); do
      echo "e2e-wm: window $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *-geometry //p')" >&2
    done
    echo "e2e-wm: active $(xdotool getactivewindow 2>/dev/null), focus $(xdotool getwindowfocus 2>/dev/null), main $main; $(prop "$main" _NET_WM_STATE)" >&2
  fi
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

# ---- What the desktop and the window show ---------------------------------------------------

prop() { xprop -id "$1" "$2" 2>/dev/null || true; }
# Top, left, ... of the frame the window manager drew around window $1.
frame_top() { prop "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\),.*/\1/p'; }
shot() { import -window "$main" -quality 10 "$out/$1.png"; } # the main window alone
# The step count at the top of the frame, "T >> N,", below the menu bar and the tool bar.
status() { import -window "$main" -crop 80x14+0+47 +repage "$out/status-$1.png"; }
status_differs() { compare -metric AE "$out/status-$1.png" "$out/status-$2.png" null: 2>&1 | cut -d. -f1 || true; }
# Pixels of colour $2 (#rrggbb) in the picture $1 cropped to WxH+X+Y ($3).
count_colour() {
  convert "$out/$1.png" -crop "$3" +repage txt:- | grep -ci "$2" || true
}

# Each check watches until it sees what it expects, so that a machine under load only makes
# it slower. Running: the step count changes within 5 s. Paused: within 4 s the step count
# stands still for 0.5 s.
expect_running() {
  status run-a
  within 5 changed_from status-run-a status-run-b 0 status_as || fail "the motion does not run $1"
}
expect_paused() {
  within 4 stays_still status-still 0.5 status_as || fail "the motion still runs $1"
}
status_as() { status "${1#status-}"; }
# Waits up to 5 s for the window to show something else than the picture $1 (a window
# shot when $2 is "window": more than 300 pixels, what a zoom changes of the scale labels and
# a few bodies in the smallest window; else the step count).
expect_change() {
  if [ "$2" = window ]; then
    within 5 changed_from "$1" now 300 shot || fail "$3"
  else
    within 5 changed_from "status-$1" status-now 0 status_as || fail "$3"
  fi
}
# Whether the window manager shows window $1 maximized both ways.
maximized_both() {
  prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_VERT &&
    prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ
}
restored() { ! prop "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED; }
titled_frame() { [ "$(frame_top "$1")" -gt 10 ] 2>/dev/null; }

# Enter starts the motion; Pause (the accelerator) stops it; Space while paused takes one
# step; F5 zooms in and F6 out, which a paused window redraws at once. Each must reach the
# window.
checks=0
keys_reach_window() {
  local when=$1
  xdotool key Return
  expect_running "after Enter, $when"
  xdotool key Pause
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

within 5 maximized_both "$main" || fail "not maximized at start"
within 5 titled_frame "$main" || fail "no title bar: $(prop "$main" _NET_FRAME_EXTENTS)"
within 5 has_keyboard "$main" || fail "the window does not have the keyboard at start"
await "the first frame to be drawn" first_frame_shown start-settled
shot start
keys_reach_window "at start-up"

# ---- A modal message box ----------------------------------------------------------------------

# The box of the units message (Help > Help with G) belongs to the main window.
seek_box() { # the newest visible window titled $1, other than the main window, within 5 s
  local id
  boxed() { id=$(titled "$1" | grep -v "^$main\$" | tail -1) && [ -n "$id" ]; }
  within 5 boxed "$1" && echo "$id"
  return 0
}
box_of() { # the same, or the test fails
  local id
  id=$(seek_box "$1")
  [ -n "$id" ] || fail "no window '$1' appeared"
  echo "$id"
}
# The window titled $1 opened by the keys $2...: up to three tries, Escape twice between
# them, since on a busy machine a key pressed while a menu is still opening can be lost.
# Each key waits until the windows show it (press, in scripts/virtual-display.sh). Prints
# the window's id, or nothing.
open_box() {
  local title=$1 id= key
  shift
  for _ in 1 2 3; do
    for key in "$@"; do press "$key" || break; done
    id=$(seek_box "$title")
    [ -n "$id" ] && { echo "$id"; return; }
    press Escape 1 || true
    press Escape 1 || true
  done
}
gone() { # waits until window $1 is no longer shown and the main window has the keyboard back
  within 5 not_shown "$1" || fail "the window '$2' did not close"
  within 5 has_keyboard "$main" || fail "the main window did not get the keyboard back after '$2'"
}
check_message_box() { # $1: the box; a dialog to the window manager, of the main window
  local b=$1
  # Once the box holds the keyboard, the window manager has taken it in.
  within 5 has_keyboard "$b" || fail "the box does not have the keyboard"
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
}

box=$(open_box Jex_GravityObj alt+h g)
[ -n "$box" ] || fail "no units box appeared from Help > Help with G"
prop "$box" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" || fail "the units box does not belong to the main window"
check_message_box "$box"
shot units-box
# The main window is blocked: a click on its resume button (the green light) starts nothing.
status blocked-a
xdotool mousemove --window "$main" 46 30 click 1
sleep 0.8 # nothing may start: watched for 0.8 s
status blocked-b
[ "$(status_differs blocked-a blocked-b)" -eq 0 ] || fail "the main window took a click behind the modal box"
# The box is still there and takes its key: Enter is its OK.
xdotool windowactivate --sync "$box" 2>/dev/null || true
xdotool key Return
gone "$box" Jex_GravityObj
keys_reach_window "after the units box"

# ---- A long interleaved run ---------------------------------------------------------------------

menu_escaped_twice() { # $1: the menu's access key
  keys "alt+$1" Escape
  # The menu is closed; the second Escape shows nothing, and the next key comes after it.
  xdotool key Escape
}

constants_dialog() { # Tools > ShowGConstDlg, then its Hide button by the keyboard (Escape)
  local dialog
  dialog=$(open_box CONSTANTS alt+t s)
  [ -n "$dialog" ] || fail "the constants dialog did not open from Tools > ShowGConstDlg"
  shot constants
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key Escape
  gone "$dialog" CONSTANTS
}

file_chooser_cancelled() { # View > Background > choose bmp file, cancelled, then "cancelled"
  local chooser
  chooser=$(open_box "Open File" alt+v b Down Return)
  [ -n "$chooser" ] || fail "the file chooser did not open from View > Background"
  shot file-chooser
  xdotool windowactivate --sync "$chooser" 2>/dev/null || true
  xdotool key Escape
  within 5 not_shown "$chooser" || fail "the window 'Open File' did not close"
  local box
  box=$(box_of Jex_GravityObj)
  check_message_box "$box"
  xdotool key Return
  gone "$box" Jex_GravityObj
}

message_box_while_running() { # File > Build New System > Solar System: the motion goes on
  xdotool key Return
  expect_running "before the Solar System box"
  # "s" picks the first of the two items with this letter; Return takes it.
  local box
  box=$(open_box Jex_GravityObj alt+f b s Return)
  [ -n "$box" ] || fail "no Solar System box appeared from File > Build New System"
  check_message_box "$box"
  expect_running "behind the Solar System box"
  xdotool key Return
  gone "$box" Jex_GravityObj
  expect_running "after the Solar System box"
  xdotool key Pause
}

about_box() { # Shift+F1, closed with Escape
  local box
  box=$(open_box Jex_GravityObj shift+F1)
  [ -n "$box" ] || fail "no About box appeared after Shift+F1"
  check_message_box "$box"
  xdotool key Escape
  gone "$box" Jex_GravityObj
}

mass_maker() { # File > Build New System > New with 3 bodies: the mass maker, finished at once
  local dialog
  dialog=$(open_box CONSTANTS ctrl+n)
  [ -n "$dialog" ] || fail "the constants dialog did not open after Ctrl+N"
  within 5 has_keyboard "$dialog" || fail "the constants dialog does not have the keyboard"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 15)) $((HEIGHT - 40)) click 1
  xdotool key ctrl+a type 3
  xdotool key Return
  # The mass maker has no title: it is the window that takes the keyboard next.
  local maker=
  maker_active() {
    maker=$(xdotool getactivewindow 2>/dev/null) && [ -n "$maker" ] && [ "$maker" != "$main" ] &&
      [ "$maker" != "$dialog" ] && has_keyboard "$maker"
  }
  within 5 maker_active || fail "the mass maker did not take the keyboard"
  # The picture of the screen (the mass maker lies over the main window) once the mass maker
  # has drawn its fields.
  painted() { [ "$(import -window "$maker" -format '%k' info: 2>/dev/null)" -gt 16 ]; }
  within 2 painted || true
  import -window root -quality 10 "$out/mass-maker.png"
  xdotool key Escape # FINISH: the rest of the bodies at random
  within 5 not_shown "$maker" || fail "the mass maker did not close after Escape"
  within 5 has_keyboard "$main" || fail "the keyboard did not come back after the mass maker"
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
within 5 restored "$main" || fail "still maximized after the maximize was taken off"
within 5 titled_frame "$main" || fail "no title bar once restored"
# Whether the window, shot as resized-$1, shows its layout at the size $1: the data panel's
# edge and the hint line each cover more than 100 pixels (counted into edge and hint).
laid_out() {
  eval "$(xdotool getwindowgeometry --shell "$main")"
  [ "${WIDTH}x${HEIGHT}" = "$1" ] || return 1
  shot "resized-$1"
  # The client area is the window less the menu bar (19 px); the frame starts below the
  # tool bar (24 px) and is laid out by the settings-change rule on the client size.
  local h=$((HEIGHT - 19)) top=$((19 + 24)) v hm
  v=$(((3 * h / 4) - (3 * h / 4) % 10))
  hm=$(((3 * WIDTH / 4) - (3 * WIDTH / 4) % 10))
  # The data panel's edge (#7090c0) runs down the window's last column.
  edge=$(count_colour "resized-$1" '#7090C0' "1x$((v))+$((WIDTH - 1))+$top")
  # The hint line (text #000038 on the message panel) lies below the scale strip.
  hint=$(count_colour "resized-$1" '#000038' "$((hm))x$((h - 72 - v - 24))+0+$((top + v + 24))")
  [ "$edge" -gt 100 ] && [ "$hint" -gt 100 ]
}
for size in 1000x600 1200x700 800x560; do
  xdotool windowsize --sync "$main" "${size%x*}" "${size#*x}" 2>/dev/null || xdotool windowsize "$main" "${size%x*}" "${size#*x}"
  edge= hint=
  if ! within 5 laid_out "$size"; then
    eval "$(xdotool getwindowgeometry --shell "$main")"
    [ "${WIDTH}x${HEIGHT}" = "$size" ] || fail "the window is ${WIDTH}x${HEIGHT}, not $size"
    [ "$edge" -gt 100 ] || fail "the data panel's right edge is not on screen at $size ($edge px)"
    fail "the hint line is not on screen at $size ($hint px)"
  fi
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
shot close-box
xdotool click 1
within 5 ended "$app" || fail "the program did not end within 5 s of the close box"
code=0; wait "$app" || code=$?
app=
[ "$code" -eq 0 ] || fail "exit code $code after the close box"
echo "e2e-wm: passed, keys checked $checks times (screenshots in $out)"
