# Sourced by the scripts that drive the real program on a virtual display (the e2e smoke
# test, make-screenshots, measure-startup). The caller defines fail().

# Starts a 1366 x 768 Xvfb (or VIRTUAL_SCREEN, e.g. 2732x1536x24) on the first free display
# from $1 on, logging to $2 (further arguments go to Xvfb); sets DISPLAY and xvfb_pid, and
# lets Qt pick the X11 platform.
start_virtual_display() {
  local display=$1 log=$2
  shift 2
  while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
  Xvfb ":$display" -screen 0 "${VIRTUAL_SCREEN:-1366x768x24}" -nolisten tcp "$@" >"$log" 2>&1 &
  xvfb_pid=$!
  export DISPLAY=":$display"
  for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY WAYLAND_SOCKET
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

# Without a window manager a window takes the keyboard when it is clicked; a click in
# the scene does nothing else.
focus_main() {
  xdotool mousemove --window "$(window Jex_Gravity)" 400 300 click 1
  sleep 0.3
}

keys() { for k in "$@"; do xdotool key "$k"; sleep 0.5; done; }

# File > Build New System > New, then the count $1 typed into the constants dialog's
# "Mcnt" field (below the timing fields, at the dialog's right) and OK.
new_system() {
  focus_main
  keys alt+f b n
  local dialog
  dialog=$(window CONSTANTS)
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  xdotool mousemove --window "$dialog" $((WIDTH - 15)) $((HEIGHT - 40)) click 1
  sleep 0.2
  xdotool key ctrl+a type "$1"
  xdotool key Return
  sleep 1
}
