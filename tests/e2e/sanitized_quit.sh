#!/usr/bin/env bash
# The sanitizer build of the real program on X11: started, shown and quit with Ctrl+Q. Any
# report at exit (a leak included) turns the exit code to 1, so the code must be 0.
# Usage: sanitized_quit.sh PROGRAM ARTEFACT_DIR
set -euo pipefail
program=$1
out=$2
mkdir -p "$out"

fail() {
  echo "e2e: $*" >&2
  [ -f "$out/program.log" ] && tail -40 "$out/program.log" >&2
  exit 1
}

. "$(dirname "$0")/../../scripts/virtual-display.sh"
xvfb_pid=
app=
trap stop_program_and_display EXIT
start_virtual_display 150 "$out/xvfb.log"

"$program" >"$out/program.log" 2>&1 &
app=$!
focus_main
xdotool key ctrl+q
expect_clean_exit 10 # the leak check at exit takes a moment under the sanitizers
echo "e2e: the sanitized program quit with exit code 0"
