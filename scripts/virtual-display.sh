# Sourced by the scripts that drive the real program on a virtual display (the e2e smoke
# test, make-screenshots, measure-startup). The caller defines fail().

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
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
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

# For the EXIT trap: ends the program started as $app, if it still runs, and the display.
stop_program_and_display() {
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}

# After Ctrl+Q: waits up to $1 s for the program $app to end, and fails unless it ended
# with exit code 0.
expect_clean_exit() {
  for _ in $(seq $(($1 * 10))); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$app" 2>/dev/null; then fail "the program did not exit within $1 s of Ctrl+Q"; fi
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
    for _ in $(seq 100); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$wm_pid" 2>/dev/null || true
    wait "$wm_pid" 2>/dev/null || true
    sleep 0.5
  done
  fail "openbox did not start: $(tail -3 "$1")"
}

# The first visible window whose title is exactly $1, waited for up to 10 s.
window() {
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && { echo "$id"; return; }
    sleep 0.1
  done
  fail "no window '$1' appeared"
}

# Without a window manager a window takes the keyboard when it is clicked; a click in the
# data panel at the window's right does nothing else (one in the scene would select a body).
focus_main() {
  local id
  id=$(window Jex_Gravity)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --window "$id" $((WIDTH - 40)) $((HEIGHT / 2)) click 1
  sleep 0.3
}

keys() { for k in "$@"; do xdotool key "$k"; sleep 0.5; done; }

# Screenshots in the caller's artefact folder $out: `shot NAME` takes the whole screen,
# `differs A B` prints how many pixels two of them differ in, as a whole number.
shot() { import -window root "$out/$1.png"; }
differs() { compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 | cut -d. -f1 || true; }

# Presses the keys $2... (a menu's access letters, say) until the window titled $1 shows:
# up to three tries of 5 s each, with Escape twice between them, since on a busy machine a
# key pressed while a menu is still opening can be lost. Prints the window's id, or nothing.
open_by_keys() {
  local title=$1 id
  shift
  for _ in 1 2 3; do
    keys "$@"
    for _ in $(seq 50); do
      id=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
      [ -n "$id" ] && { echo "$id"; return; }
      sleep 0.1
    done
    keys Escape Escape
  done
}

# File > Build New System > New, then the count $1 typed into the constants dialog's
# "Mcnt" field (below the timing fields, at the dialog's right) and OK.
new_system() {
  focus_main
  local dialog
  dialog=$(open_by_keys CONSTANTS alt+f b n)
  [ -n "$dialog" ] || fail "the constants dialog did not open from File > Build New System > New"
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 15)) $((HEIGHT - 40)) click 1
  sleep 0.2
  xdotool key ctrl+a type "$1"
  xdotool key Return
  sleep 1
}
