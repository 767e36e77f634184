#!/usr/bin/env bash
# The program on a Wayland desktop: a headless Weston (with the close-request module) in a
# runtime folder of its own; the program starts there natively, runs for a while, and ends
# on the compositor's close request with exit code 0. Twice: with Qt's Wayland platform
# chosen (QT_QPA_PLATFORM=wayland), and chosen by the program itself on a Wayland session
# without an X display.
# The screenshots stay in ARTEFACT_DIR.
# Usage: wayland.sh PROGRAM CLOSE_REQUEST_MODULE ARTEFACT_DIR
set -euo pipefail
program=$1
module=$2
out=$3
mkdir -p "$out"
fail() { echo "wayland: $*" >&2; exit 1; }

runtime=$(mktemp -d)
chmod 700 "$runtime"
weston_pid=
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$runtime"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$runtime
export XDG_CONFIG_HOME=$runtime/config # no remembered settings: the designed start
unset DISPLAY WAYLAND_SOCKET QT_QPA_PLATFORM
socket=gravity-e2e
# The pixman renderer and the debug extension let weston-screenshooter take a picture.
weston --backend=headless-backend.so --socket=$socket --no-config --idle-time=0 \
  --use-pixman --debug --width=1366 --height=768 --modules="$module" --log="$out/weston.log" >/dev/null 2>&1 &
weston_pid=$!
# within SECONDS COMMAND...: runs COMMAND every 50 ms until it succeeds; status 1 once
# SECONDS have passed. (Nothing here sleeps a fixed time: each step waits for what it
# expects.)
within() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    [ "${EPOCHREALTIME/./}" -lt "$deadline" ] || return 1
    sleep 0.05
  done
}
loaded() { [ -S "$runtime/$socket" ] && grep -q "weston_close_request" "$out/weston.log" 2>/dev/null; }
within 10 loaded || fail "Weston did not start with the close-request module: $(cat "$out/weston.log")"

# What the compositor shows, as $out/NAME.png, and whether it is the program's frame: the
# frame's star field and bodies have thousands of colours, the compositor's own background a
# few. Sets colours.
frame_shown() {
  rm -f "$out"/wayland-screenshot-*.png
  (cd "$out" && WAYLAND_DISPLAY=$socket weston-screenshooter) >/dev/null 2>&1 || return 1
  mv "$out"/wayland-screenshot-*.png "$out/$1.png" 2>/dev/null || return 1
  colours=$(identify -format '%k' "$out/$1.png")
  [ "$colours" -gt 2000 ]
}
ended() { ! kill -0 "$1" 2>/dev/null; }

# run NAME ENV...: starts the program with the environment given, waits for its frame on
# the compositor, sends the close request and checks that the program's window got it and
# that the program ended with exit code 0 within 5 s.
run() {
  local name=$1
  shift
  local log=$out/$name.log
  : >"$log"
  local before
  before=$(grep -c "close request: " "$out/weston.log" || true)
  env WAYLAND_DISPLAY=$socket "$@" "$program" >"$log" 2>&1 &
  app=$!
  local colours=
  shown_or_ended() { ended "$app" || frame_shown "$name"; }
  within 20 shown_or_ended || true
  ended "$app" && fail "$name: the program ended by itself: $(cat "$log")"
  [ -f "$out/$name.png" ] || fail "$name: no screenshot"
  [ "${colours:-0}" -gt 2000 ] || fail "$name: the screen shows ${colours:-no} colours, not the program's frame"
  kill -USR1 "$weston_pid"
  within 5 ended "$app" || fail "$name: the program did not end within 5 s of the close request"
  local code=0
  wait "$app" || code=$?
  app=
  local closed
  closed=$(grep "close request: " "$out/weston.log" | tail -n +$((before + 1)) || true)
  case $closed in
    *"close request: Jex_Gravity"*) ;;
    *) fail "$name: no window 'Jex_Gravity' was on the compositor (closed: ${closed:-none})" ;;
  esac
  [ "$code" -eq 0 ] || fail "$name: exit code $code after the close request: $(cat "$log")"
  echo "wayland: $name: ran on the compositor, exit code 0 after the close request"
}

run chosen QT_QPA_PLATFORM=wayland
run session XDG_SESSION_TYPE=wayland
echo "wayland: passed"
