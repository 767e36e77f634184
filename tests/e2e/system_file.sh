#!/usr/bin/env bash
# A system kept in a file by the real program under Xvfb: a few steps, Ctrl+S into the save
# chooser, quit, then `gravity FILE` shows the same step count on the status line; Ctrl+O
# with a broken file is refused with a warning box; a broken file named at start gives the
# warning box, then the cluster. Screenshots of the choosers and the boxes stay in the
# artefact folder.
# Usage: system_file.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.gravity

fail() {
  echo "e2e-system-file: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
app=
trap stop_program_and_display EXIT
start_virtual_display 0 "$out/xvfb.log"

# No window manager: keys go to the window under the pointer.
point_at() { xdotool mousemove --window "$1" "${2:-200}" "${3:-150}"; sleep 0.3; }
# The status line, below the menu bar and the tool bar, from "T >> N," to the method.
status() { import -window "$main" -crop 700x14+0+47 +repage "$out/status-$1.png"; }
start() {
  "$program" "$@" >"$out/program.log" 2>&1 &
  app=$!
}

# ---- Save: three steps, then Ctrl+S into the chooser -----------------------------------------
start
main=$(window Jex_Gravity)
sleep 1
point_at "$main" 400 300
for _ in 1 2 3; do xdotool key space; sleep 0.3; done
sleep 0.5
status saved
xdotool key ctrl+s
chooser=$(window "Save System As")
point_at "$chooser"
shot 1-save-chooser
# The chooser starts in its name field: a name without the extension gets it.
xdotool type --delay 20 "$out/kept"
xdotool key Return
for _ in $(seq 50); do [ -f "$out/kept.gravity" ] && break; sleep 0.1; done
[ -f "$out/kept.gravity" ] || fail "no kept.gravity was written"
grep -qx '# totalSteps = 3' "$out/kept.gravity" || fail "the file does not hold the three steps"

# Ctrl+O with a broken file: the warning box names it, and the system stays.
printf '# format = 1\n# units = planetary\nkind,id,mass,radius,x,y,z,vx,vy,vz\nstar,1,nan,1,0,0,0,0,0,0\n' \
  >"$out/broken.gravity"
point_at "$main" 400 300
xdotool key ctrl+o
chooser=$(window "Open System")
point_at "$chooser"
shot 2-open-chooser
xdotool type --delay 20 "$out/broken.gravity"
xdotool key Return
# The box has the chooser's title: wait for the one that is not the chooser.
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Open System$' 2>/dev/null | grep -vx "$chooser" | head -1 || true)
  [ -n "$box" ] && break
  sleep 0.1
done
[ -n "$box" ] || fail "no warning box came for the broken file"
point_at "$box" 50 50
shot 3-refused-file-box
xdotool key Return
sleep 0.5
status after-refusal
[ "$(differs status-saved status-after-refusal)" = "0" ] || fail "the refused file changed the system"

point_at "$main" 400 300
xdotool key ctrl+q
expect_clean_exit 5

# ---- Open at start: the same step count on the status line -----------------------------------
start "$out/kept.gravity"
main=$(window Jex_Gravity)
sleep 1
shot 4-started-with-the-file
status opened
[ "$(differs status-saved status-opened)" = "0" ] ||
  fail "the status line differs from the saved one in $(differs status-saved status-opened) pixels"
point_at "$main" 400 300
xdotool key ctrl+q
expect_clean_exit 5

# ---- A broken file named at start: the warning box, then the cluster ---------------------------
start "$out/broken.gravity"
box=$(window Jex_GravityObj)
point_at "$box" 50 50
shot 5-start-file-box
xdotool key Return
main=$(window Jex_Gravity)
sleep 1
status cluster
[ "$(differs status-saved status-cluster)" != "0" ] || fail "the cluster shows the saved step count"
point_at "$main" 400 300
xdotool key ctrl+q
expect_clean_exit 5
echo "e2e-system-file: passed (screenshots in $out)"
