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

# No window manager: keys go to the window under the pointer (when the program gave the
# keyboard to none): waited for until that window holds it.
point_at() {
  xdotool mousemove --window "$1" "${2:-200}" "${3:-150}"
  await "window $1 to take the keyboard" has_keyboard "$1"
}
# The status line, below the menu bar and the tool bar, from "T >> N," to the method.
status() { import -window "$main" -crop 700x14+0+47 +repage "$out/status-$1.png"; }
# Whether the status line, taken as NAME ($2), differs from the one taken as REF ($1).
status_changed() { status "$2" && [ "$(differs "status-$1" "status-$2")" != 0 ]; }
start() {
  "$program" "$@" >"$out/program.log" 2>&1 &
  app=$!
}

# ---- Save: three steps, then Ctrl+S into the chooser -----------------------------------------
start
main=$(window Jex_Gravity)
await "the first frame to be drawn" first_frame_shown 0-start
point_at "$main" 400 300
status step-0
for step in 1 2 3; do
  xdotool key space
  await "step $step to show on the status line" status_changed "step-$((step - 1))" "step-$step"
done
cp "$out/status-step-3.png" "$out/status-saved.png"
xdotool key ctrl+s
chooser=$(window "Save System As")
point_at "$chooser"
shot 1-save-chooser
# The chooser starts in its name field: a name without the extension gets it.
xdotool type --delay 20 "$out/kept"
xdotool key Return
written() { [ -f "$out/kept.gravity" ]; }
within 5 written || fail "no kept.gravity was written"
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
warned() { box=$(titled 'Open System' | grep -vx "$chooser" | head -1) && [ -n "$box" ]; }
within 10 warned || fail "no warning box came for the broken file"
point_at "$box" 50 50
shot 3-refused-file-box
xdotool key Return
await "the warning box to close after Return" not_shown "$box"
point_at "$main" 400 300
status after-refusal
[ "$(differs status-saved status-after-refusal)" = "0" ] || fail "the refused file changed the system"

point_at "$main" 400 300
xdotool key ctrl+q
expect_clean_exit 5

# ---- Open at start: the same step count on the status line -----------------------------------
start "$out/kept.gravity"
main=$(window Jex_Gravity)
await "the first frame to be drawn" first_frame_shown 4-start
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
await "the first frame to be drawn" first_frame_shown 6-start
status cluster
[ "$(differs status-saved status-cluster)" != "0" ] || fail "the cluster shows the saved step count"
point_at "$main" 400 300
xdotool key ctrl+q
expect_clean_exit 5
echo "e2e-system-file: passed (screenshots in $out)"
