#!/usr/bin/env bash
# Remembered settings of the real program under Xvfb and a window manager (openbox), in a
# settings folder of its own:
#  1. a run that changes nothing stores nothing and starts maximized, as designed;
#  2. a run turns View > Start As I Left It on, picks Heun and LowRes, and leaves the window
#     unmaximized at a place of its own;
#  3. the next run starts with all of it: the window where it was, and a file it leaves as
#     it found it (a value it had not taken back would be written anew);
#  4. a run turns the switch off; 5. the next one starts maximized as designed again;
#  6. two programs started one after the other and quit in turn leave a whole file that
#     holds the changes of both and that a third start reads without a word.
# Usage: settings.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.log "$out"/*.png

fail() {
  echo "settings: $*" >&2
  [ -f "$out/gravity.ini" ] && sed 's/^/settings: ini: /' "$out/gravity.ini" >&2
  if [ -n "${DISPLAY:-}" ]; then
    import -window root "$out/failure.png" 2>/dev/null || true
    for w in $(xdotool search --onlyvisible --class '^gravity$' 2>/dev/null); do
      echo "settings: window $w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xwininfo -id "$w" 2>/dev/null | sed -n 's/^ *-geometry //p')" >&2
    done
    echo "settings: active $(xdotool getactivewindow 2>/dev/null), focus $(xdotool getwindowfocus 2>/dev/null)" >&2
  fi
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
wm_pid=
app=
second=
cleanup() {
  [ -n "$second" ] && kill "$second" 2>/dev/null || true
  stop_program_and_display
}
trap cleanup EXIT
start_virtual_display 0 "$out/xvfb.log"
ini=$XDG_CONFIG_HOME/gravity/gravity.ini
start_window_manager "$out/openbox.log"

value() { # value SECTION KEY: from the settings file, "" when not there
  [ -f "$ini" ] || return 0
  awk -v s="[$1]" -v k="$2" '$0 == s { inside = 1; next } /^\[/ { inside = 0 }
    inside && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$ini"
}
# The main window of the program $1 (a process id), waited for until it is shown, holds
# the keyboard (which the window manager gives a new window: a key sent before that could
# go to the window that had it) and has settled: its first frame drawn and the window at the
# place it takes (a window restored to where it was left moves there once shown).
window_of() {
  local id
  of_process() { id=$(xdotool search --all --onlyvisible --pid "$1" --name '^Jex_Gravity$' 2>/dev/null | head -1) && [ -n "$id" ]; }
  await "a window of process $1" of_process "$1"
  await "the window of process $1 to take the keyboard" has_keyboard "$id"
  await "the window of process $1 to settle" first_frame_shown "settled-$1"
  echo "$id"
}
# Whether the window manager shows the window maximized now.
is_maximized() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
is_not_maximized() { ! is_maximized "$1"; }
# Whether it shows it maximized once it has settled (within 5 s).
maximized() { within 5 is_maximized "$1"; }
# Whether it keeps it unmaximized for 1.5 s (six times as long as the program waits before it
# fills a screen that no window manager maximized).
stays_unmaximized() { ! within 1.5 is_maximized "$1"; }
geometry() { xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9,]*\).*/\1/p; s/^ *Geometry: //p' | tr '\n' ' '; }
# Whether window $1 is at the place and size $2 (as geometry prints them).
placed_at() { [ "$(geometry "$1")" = "$2" ]; }
# Whether window $1 has the size $2 (WxH).
sized() { geometry "$1" | grep -q " $2 \$"; }
focus() {
  xdotool windowactivate --sync "$1" 2>/dev/null || true
  xdotool mousemove --window "$1" 400 300 click 1
  await "window $1 to take the keyboard" has_keyboard "$1"
}
run() { # run NAME: starts the program as $app, logging to NAME.log
  "$program" >"$out/$1.log" 2>&1 &
  app=$!
}
quit() { # quit WINDOW: Ctrl+Q, exit code 0 within 5 s
  focus "$1"
  xdotool key ctrl+q
  expect_clean_exit 5
}
quiet() { [ ! -s "$out/$1.log" ] || fail "$1: the program said: $(cat "$out/$1.log")"; }

# 1. Nothing changed, nothing stored.
run 1-designed
w=$(window_of "$app")
maximized "$w" || fail "1: the window is not maximized at the designed start"
import -window root "$out/1-designed.png"
quit "$w"
quiet 1-designed
[ ! -e "$ini" ] || fail "1: a run that changed nothing wrote $ini"

# 2. The switch on, Heun, LowRes, and the window unmaximized and moved.
run 2-leave
w=$(window_of "$app")
focus "$w"
keys alt+v s                  # View > Start As I Left It
keys alt+o Down Return        # dvOpt > Heun (the second item)
keys alt+v l                  # View > LowRes
wmctrl -i -r "$w" -b remove,maximized_vert,maximized_horz
within 5 is_not_maximized "$w" || fail "2: the window is still maximized"
wmctrl -i -r "$w" -e 0,120,90,820,560
await "2: the window to take the size 820x560" sized "$w" 820x560
stays_unmaximized "$w" || fail "2: the window is still maximized"
left=$(geometry "$w")
import -window root "$out/2-left.png"
quit "$w"
quiet 2-leave
cp "$ini" "$out/gravity.ini"
[ "$(value switches start_as_i_left_it)" = 1 ] || fail "2: the switch was not kept"
[ "$(value start method)" = 1 ] || fail "2: the method was not kept"
[ "$(value start layout)" = lowres ] || fail "2: the layout was not kept"
[ "$(value start maximized)" = 0 ] || fail "2: the maximized state was not kept"
before=$(cat "$ini")

# 3. All of it back.
run 3-restored
w=$(window_of "$app")
within 5 placed_at "$w" "$left" || true
now=$(geometry "$w")
[ "$now" = "$left" ] || fail "3: the window is at $now, it was left at $left"
stays_unmaximized "$w" || fail "3: the window came back maximized"
import -window root "$out/3-restored.png"
focus "$w"
xdotool key ctrl+q
expect_clean_exit 5
quiet 3-restored
[ "$(cat "$ini")" = "$before" ] || fail "3: the run wrote back other values: $(diff <(echo "$before") "$ini")"

# 4. The switch off; 5. the designed start again.
run 4-off
w=$(window_of "$app")
focus "$w"
keys alt+v s
quit "$w"
quiet 4-off
[ "$(value switches start_as_i_left_it)" = 0 ] || fail "4: the switch did not go off"
[ -z "$(value start method)" ] || fail "4: the window and run settings stayed in the file"
run 5-designed-again
w=$(window_of "$app")
maximized "$w" || fail "5: the window is not maximized with the switch off"
quit "$w"
quiet 5-designed-again

# 6. Two programs one after the other, quit in turn.
rm -f "$ini"
run 6a
first=$app
wa=$(window_of "$first")
"$program" >"$out/6b.log" 2>&1 &
second=$!
wb=$(window_of "$second")
focus "$wa"
keys alt+v s alt+o Down Return # the first: the switch on, Heun
focus "$wb"
keys alt+v s alt+v l           # the second: the switch on, LowRes
app=$first
quit "$wa"
app=$second
second=
quit "$wb"
quiet 6a
quiet 6b
[ ! -e "$ini.bad" ] && [ ! -e "$ini.lock" ] || fail "6: a file was set aside or a lock left"
[ "$(value gravity version)" = 1 ] || fail "6: the file has no version"
[ "$(value start method)" = 1 ] || fail "6: the first program's method is lost"
[ "$(value start layout)" = lowres ] || fail "6: the second program's layout is lost"
run 6c
w=$(window_of "$app")
quit "$w"
quiet 6c
echo "settings: passed"
