# Sourced by the scripts that drive the real program on a virtual display (the e2e tests,
# make-screenshots, measure-startup). The caller defines fail().
#
# Nothing here sleeps a fixed time to let something happen: each step waits for what it
# expects to see (a window, the keyboard, pixels, a file, an exit), checking every 50 ms,
# and fails naming what it waited for once E2E_WAIT seconds (default 20) have passed.

# await WHAT COMMAND...: runs COMMAND until it succeeds; fails with "waited N s for WHAT".
await() {
  local what=$1
  shift
  within "${E2E_WAIT:-20}" "$@" || fail "waited ${E2E_WAIT:-20} s for $what"
}

# within SECONDS COMMAND...: runs COMMAND until it succeeds, for up to SECONDS (a decimal);
# status 1 once they have passed.
within() {
  local limit=$1 deadline
  shift
  deadline=$((${EPOCHREALTIME/./} + $(awk -v s="$limit" 'BEGIN { printf "%d", s * 1000000 }')))
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}

# Starts a 1366 x 768 Xvfb (or VIRTUAL_SCREEN, e.g. 2732x1536x24) logging to $2 (further
# arguments go to Xvfb); sets DISPLAY and xvfb_pid, and lets Qt pick the X11 platform.
# Xvfb takes the first free display number itself and says which once it accepts clients,
# so tests started side by side never share a display ($1, a first number to try, is no
# longer needed and is ignored).
# The program's settings and its kept state go to empty folders beside the log, so that what
# a user's settings remember never changes the start seen here, and nothing of a test's run
# lands in the user's home.
start_virtual_display() {
  local log=$2 number_file
  shift 2
  number_file=$(mktemp)
  # -noreset: the server does not reset each time its last client leaves, so a client
  # starting just after another ended is not turned away during a reset.
  Xvfb -displayfd 3 -screen 0 "${VIRTUAL_SCREEN:-1366x768x24}" -nolisten tcp -noreset "$@" \
    3>"$number_file" >"$log" 2>&1 &
  xvfb_pid=$!
  # Done when Xvfb has named its display, or has ended.
  within 10 named_or_ended "$number_file" "$xvfb_pid" || true
  local display
  display=$(tr -dc '0-9' <"$number_file")
  rm -f "$number_file"
  [ -n "$display" ] || fail "Xvfb did not start: $(tail -3 "$log")"
  export DISPLAY=":$display"
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $DISPLAY does not answer"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY WAYLAND_SOCKET
  XDG_CONFIG_HOME="$(cd "$(dirname "$log")" && pwd)/config"
  rm -rf "$XDG_CONFIG_HOME"
  export XDG_CONFIG_HOME
  XDG_STATE_HOME="$(cd "$(dirname "$log")" && pwd)/state"
  rm -rf "$XDG_STATE_HOME"
  export XDG_STATE_HOME
}

# Whether the file $1 holds something, or the process $2 has ended.
named_or_ended() { [ -s "$1" ] || ! kill -0 "$2" 2>/dev/null; }

# For the EXIT trap: ends the program started as $app, if it still runs, the window manager
# of start_window_manager, and the display.
stop_program_and_display() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}

# Whether the process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# After Ctrl+Q: waits up to $1 s for the program $app to end, and fails unless it ended
# with exit code 0.
expect_clean_exit() {
  within "$1" ended "$app" || fail "the program did not exit within $1 s of Ctrl+Q"
  local code=0
  wait "$app" || code=$?
  app=
  [ "$code" -eq 0 ] || fail "exit code $code after Ctrl+Q"
}

# Starts openbox with its stock configuration (not the user's) on the virtual display, logging
# to $1, and waits until it manages windows; sets wm_pid.
start_window_manager() {
  mkdir -p "$(dirname "$1")/openbox-config"
  # On a busy machine openbox was seen failing to open a display that had just answered;
  # it is given a few tries before the test gives up.
  for _ in 1 2 3; do
    XDG_CONFIG_HOME="$(dirname "$1")/openbox-config" openbox --sm-disable >"$1" 2>&1 &
    wm_pid=$!
    within 10 managed_or_ended "$wm_pid" && kill -0 "$wm_pid" 2>/dev/null && return
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
  done
  fail "openbox did not start: $(tail -3 "$1")"
}

# Whether a window manager manages the display, or the process $1 (it) has ended.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
managed_or_ended() { managed || ! kill -0 "$1" 2>/dev/null; }

# The visible windows titled exactly $1 (a pattern), newest last; none is no error.
titled() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }
# Whether window $1 is shown, or not.
shown() { xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; }
not_shown() { ! shown "$1"; }
# Whether a window titled $1 is shown; sets id to the first (the caller's local id).
first_titled() { id=$(titled "$1" | head -1) && [ -n "$id" ]; }
# Whether window $1 holds the keyboard. Under a window manager: it is the active window and
# has the input focus. Without one it has the focus, or the focus went back to the root
# window (once the window holding it closed) and the pointer is over window $1, which then
# gets the keys.
has_keyboard() {
  local focus
  focus=$(xdotool getwindowfocus 2>/dev/null) || return 1
  if managed; then
    [ "$focus" = "$1" ] && [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
    return
  fi
  [ "$focus" = "$1" ] && return
  [ "$focus" = "$(root_window)" ] || [ "$focus" = 1 ] || return 1
  local X Y SCREEN WINDOW=
  eval "$(xdotool getmouselocation --shell 2>/dev/null)"
  [ "$WINDOW" = "$1" ]
}
# The root window's id, as xdotool writes ids.
root_window() { echo $(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p'))); }

# The first visible window whose title is exactly $1, waited for.
window() {
  local id
  await "a window '$1'" first_titled "$1"
  echo "$id"
}

# Without a window manager a window takes the keyboard when it is clicked; a click in the
# data panel at the window's right does nothing else (one in the scene would select a body).
# Waits until the window holds the keyboard.
focus_main() {
  local id
  id=$(window Jex_Gravity)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --window "$id" $((WIDTH - 40)) $((HEIGHT / 2)) click 1
  await "the main window to take the keyboard after a click" has_keyboard "$id"
}

# What a key can change outside the main window's picture, one line a window: the program's
# windows shown (those of its class; not a window manager's frames) and their places, the
# pixels of each menu (an override-redirect popup), and the window holding the keyboard.
# The main window's own picture is left out: while the motion runs it changes by itself.
window_state() {
  local id info
  for id in $(xdotool search --onlyvisible --class '^gravity$' 2>/dev/null | sort); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    printf '%s %s' "$id" "$(sed -n 's/^ *-geometry //p' <<<"$info")"
    if grep -q 'Override Redirect State: yes' <<<"$info"; then
      printf ' %s' "$(import -window "$id" ppm:- 2>/dev/null | cksum)"
    fi
    printf '\n'
  done
  echo "keyboard $(xdotool getwindowfocus 2>/dev/null) $(xdotool getactivewindow 2>/dev/null)"
}
state_is_not() { [ "$(window_state)" != "$1" ]; }
# Whether the windows show the same twice, 50 ms apart (a menu is drawn just after it shows).
state_settled() {
  local first
  first=$(window_state)
  sleep 0.05
  [ "$(window_state)" = "$first" ]
}

# press KEY [SECONDS]: presses a key that opens, walks or closes a menu, a dialog or a box,
# and waits up to SECONDS (default 5) until the windows show it, then until they have
# settled, so that the next key starts from what this one led to; status 1 if they never
# show it.
press() {
  local before
  before=$(window_state)
  xdotool key "$1"
  within "${2:-5}" state_is_not "$before" || return 1
  within 2 state_settled || true
}

# keys KEY...: each key pressed as press does; fails naming the first one that changed no
# window. The first key (the one that opens a menu) gets three tries: on a machine under
# heavy load a key was seen lost now and then, and while nothing has opened, pressing it
# again changes nothing else.
keys() {
  local k tries=3
  for k in "$@"; do
    until press "$k"; do
      tries=$((tries - 1))
      [ "$tries" -gt 0 ] ||
        fail "the key $k (of $*) showed nothing: no menu, dialog or box opened, moved or closed"
    done
    tries=1 # the keys after the first are pressed once
  done
}

# Screenshots in the caller's artefact folder $out: `shot NAME` takes the whole screen,
# `differs A B` prints how many pixels two of them differ in, as a whole number (empty when
# they cannot be compared).
shot() { import -window root -quality 10 "$out/$1.png"; }
differs() { compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 | sed -n 's/^\([0-9]*\).*/\1/p' || true; }
# changed_from REF NAME MIN CAPTURE...: takes the picture NAME with `CAPTURE... NAME` and
# says whether it differs from the picture REF in more than MIN pixels.
changed_from() {
  local ref=$1 name=$2 min=$3 n
  shift 3
  "$@" "$name"
  n=$(differs "$ref" "$name")
  [ -n "$n" ] && [ "$n" -gt "$min" ]
}
# stays_still NAME SECONDS CAPTURE...: takes NAME-a, then NAME-b SECONDS later; says
# whether they are the same picture. (A check that nothing moves watches for a while.)
stays_still() {
  local name=$1 seconds=$2
  shift 2
  "$@" "$name-a"
  sleep "$seconds"
  "$@" "$name-b"
  [ "$(differs "$name-a" "$name-b")" = 0 ]
}

# Whether the program's first frame is on the screen, whole: the screen, shot as NAME-a and
# NAME-b, stays still for 0.2 s and shows the thousands of colours of the star field and
# the bodies (the window before its first frame shows a few).
first_frame_shown() {
  stays_still "$1" 0.2 shot && [ "$(identify -format '%k' "$out/$1-b.png")" -gt 2000 ]
}

# Presses the keys $2... (a menu's access letters, say) until the window titled $1 shows:
# up to three tries, with Escape twice between them, since on a busy machine a key pressed
# while a menu is still opening can be lost. Each key waits until the windows show it. Prints
# the window's id, or nothing.
open_by_keys() {
  local title=$1 id k
  shift
  for _ in 1 2 3; do
    for k in "$@"; do press "$k" || break; done
    within 5 first_titled "$title" && { echo "$id"; return; }
    press Escape 1 || true
    press Escape 1 || true
  done
}

# The mass maker that a new system of a few bodies opens (a window without a title that takes
# the keyboard), finished with Escape: the rest of the bodies at random. Waits until the
# main window holds the keyboard again.
finish_mass_maker() {
  local main maker
  main=$(window Jex_Gravity)
  keyboard_elsewhere() {
    maker=$(xdotool getwindowfocus 2>/dev/null) && [ -n "$maker" ] && [ "$maker" != "$main" ] &&
      shown "$maker"
  }
  await "the mass maker to take the keyboard" keyboard_elsewhere
  xdotool key Escape
  await "the mass maker to close after Escape" not_shown "$maker"
  await "the main window to take the keyboard back after the mass maker" has_keyboard "$main"
}

# File > Build New System > New, then the count $1 typed into the constants dialog's
# "Mcnt" field (below the timing fields, at the dialog's right) and OK; waits until the
# dialog has closed.
new_system() {
  focus_main
  local dialog
  dialog=$(open_by_keys CONSTANTS alt+f b n)
  [ -n "$dialog" ] || fail "the constants dialog did not open from File > Build New System > New"
  # (The dialog may have been open already, without the keyboard: the click gives it.)
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 15)) $((HEIGHT - 40)) click 1
  await "the constants dialog to take the keyboard" has_keyboard "$dialog"
  xdotool key ctrl+a type "$1"
  xdotool key Return
  await "the constants dialog to close after OK" not_shown "$dialog"
}
