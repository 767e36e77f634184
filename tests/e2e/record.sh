#!/usr/bin/env bash
# Recordings made by the real programs, checked with ffprobe: gravity-batch records an MP4, a
# WebM and PNG frames without a display (the frames the same bytes on every thread count);
# its bad arguments are refused with exit code 2, targets it cannot write and a missing
# gravity-render with 1, and nothing is left half written. The window, under openbox, records
# an MP4 and a folder of PNG frames through Ctrl+R (File > Record Video...) while the motion
# runs, with the red dot showing, and a WebM finished by quitting; each plays. Every wait
# polls for what it expects.
# (ffprobe, ffmpeg's prober, only reads the files; the programs encode with FFmpeg's libraries.)
# Usage: record.sh PROGRAM BATCH ARTEFACT_DIR
set -euo pipefail
program=$1
batch=$2
out=$3
mkdir -p "$out"
rm -rf "${out:?}"/* "$out"/.[!.]*

fail() {
  echo "e2e-record: $*" >&2
  import -window root "$out/failure.png" 2>/dev/null || true
  exit 1
}

# codec_name=..., width=..., height=..., nb_read_frames=..., duration=... of a video's stream
# and container.
probe() {
  ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,nb_read_frames -show_entries format=duration \
    -of default=noprint_wrappers=1 "$1"
}
value() { grep "^$1=" <<<"$2" | head -1 | cut -d= -f2; }
# The video $1 holds codec $2 at $3 x $4, $5 frames lasting $6 s.
expect_video() {
  local facts
  facts=$(probe "$1") || fail "ffprobe cannot read $1"
  [ "$(value codec_name "$facts")" = "$2" ] || fail "$1: codec $(value codec_name "$facts"), not $2"
  [ "$(value width "$facts")x$(value height "$facts")" = "$3x$4" ] ||
    fail "$1: $(value width "$facts")x$(value height "$facts"), not $3x$4"
  [ "$(value nb_read_frames "$facts")" = "$5" ] ||
    fail "$1: $(value nb_read_frames "$facts") frames, not $5"
  awk -v d="$(value duration "$facts")" -v want="$6" 'BEGIN { exit !(d - want < 0.002 && want - d < 0.002) }' ||
    fail "$1: $(value duration "$facts") s, not $6"
}
leftovers() { find "$out" -name '.*.tmp-*' | head -1; }

# ---- Headless: the codec, size, frames and length asked for ------------------------------------
"$batch" --preset j2000 --passes 59 --video "$out/solar.mp4" --size 640x360 --fps 30 --quiet \
  >"$out/batch.log" 2>&1 || fail "gravity-batch --video solar.mp4: $(tail -3 "$out/batch.log")"
grep -q ' frames=60 ' "$out/batch.log" || fail "the summary does not count 60 frames"
expect_video "$out/solar.mp4" h264 640 360 60 2.000000
"$batch" --count 200 --passes 47 --video "$out/cluster.webm" --size 321x241 --fps 24 --quiet \
  >"$out/batch.log" 2>&1 || fail "gravity-batch --video cluster.webm: $(tail -3 "$out/batch.log")"
expect_video "$out/cluster.webm" vp9 321 241 48 2.000000
# PNG frames: the same bytes with one thread and with all of them.
for threads in 1 15; do
  "$batch" --count 300 --passes 8 --every 2 --threads $threads --frames "$out/frames-$threads" \
    --size 320x200 --quiet >"$out/batch.log" 2>&1 || fail "gravity-batch --frames: $(tail -3 "$out/batch.log")"
done
[ "$(ls "$out/frames-1" | wc -l)" -eq 5 ] || fail "not 5 frames in frames-1: $(ls "$out/frames-1")"
[ "$(identify -format '%wx%h' "$out/frames-1/frame-000004.png")" = 320x200 ] ||
  fail "the frames are not 320x200"
diff -r "$out/frames-1" "$out/frames-15" >/dev/null || fail "the frames differ between 1 and 15 threads"
[ -z "$(leftovers)" ] || fail "a temporary was left: $(leftovers)"

# ---- Headless: refusals ------------------------------------------------------------------------
mkdir -p "$out/folder.mp4"
cp -r "$out/frames-1" "$out/full"
mkdir -p "$out/lonely"
cp "$batch" "$out/lonely/gravity-batch" # without gravity-render beside it
refused() {
  local code=$1 says=$2 got=0
  shift 2
  local before
  : >"$out/refused.log"
  before=$(ls -A "$out")
  "$@" --quiet >"$out/refused.log" 2>&1 || got=$?
  [ "$got" -eq "$code" ] || fail "$*: exit code $got, not $code: $(cat "$out/refused.log")"
  grep -qF -- "$says" "$out/refused.log" || fail "$*: no '$says' in: $(cat "$out/refused.log")"
  [ "$(ls -A "$out")" = "$before" ] || fail "$*: left $(comm -13 <(echo "$before") <(ls -A "$out"))"
}
refused 2 "ends in .mp4 (H.264) or .webm (VP9), not" "$batch" --video "$out/clip.avi"
refused 2 "from 1x1 to 7680x4320, not '0x720'" "$batch" --video "$out/a.mp4" --size 0x720
refused 2 "not '7681x4320'" "$batch" --video "$out/a.mp4" --size 7681x4320
refused 2 "H.264 takes an even width and height, not 641x360" "$batch" --video "$out/a.mp4" --size 641x360
refused 2 "--fps takes a whole number from 1 to 240, not '0'" "$batch" --video "$out/a.webm" --fps 0
refused 2 "not '241'" "$batch" --frames "$out/new" --fps 241
refused 1 "cannot write in its folder" "$batch" --video /proc/gravity-e2e.mp4
refused 1 "is a folder, not a regular file" "$batch" --video "$out/folder.mp4"
refused 1 "holds files already" "$batch" --frames "$out/full"
refused 1 "$out/lonely/gravity-render, which cannot be run" "$out/lonely/gravity-batch" --video "$out/a.mp4"
[ -z "$(leftovers)" ] || fail "a temporary was left: $(leftovers)"

# ---- The window, under openbox ---------------------------------------------------------------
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
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key Return # the motion runs while it records

# Ctrl+R, the chooser answered with $1; waits for the temporary $2 to grow past $3 bytes
# (an MP4 writes a fragment a second) or to hold $3 frames (a folder).
record() {
  local chooser
  chooser=$(open_by_keys "Record Video" ctrl+r)
  [ -n "$chooser" ] || fail "Ctrl+R opened no chooser"
  xdotool type --delay 20 "$1"
  xdotool key Return
  for _ in $(seq 200); do
    local tmp
    tmp=$(find "$out" -maxdepth 1 -name ".$(basename "$1").tmp-*" | head -1)
    if [ -n "$tmp" ]; then
      if [ -d "$tmp" ]; then [ "$(ls "$tmp" | wc -l)" -ge "$2" ] && return; fi
      if [ -f "$tmp" ]; then [ "$(stat -c %s "$tmp")" -gt "$2" ] && return; fi
    fi
    sleep 0.1
  done
  fail "the recording into $1 did not grow: $(ls -la "$out")"
}
# Ctrl+R again; waits for $1 to have its name.
stop_recording() {
  xdotool key ctrl+r
  for _ in $(seq 100); do
    [ -e "$1" ] && [ -z "$(leftovers)" ] && return
    sleep 0.1
  done
  fail "$1 was not finished"
}

record "$out/window.mp4" 20000
shot recording
# The red dot shows on the screen (that it is never in the frames, the window's tests check).
dots=$(convert "$out/recording.png" -alpha off -fill black +opaque '#E61E1E' -fill white \
  -opaque '#E61E1E' -format '%[fx:round(mean*w*h)]' info:)
[ "$dots" -gt 10 ] || fail "no red dot while recording ($dots pixels)"
stop_recording "$out/window.mp4"
facts=$(probe "$out/window.mp4") || fail "ffprobe cannot read window.mp4"
[ "$(value codec_name "$facts")" = h264 ] || fail "window.mp4 is not H.264: $facts"
frames=$(value nb_read_frames "$facts")
[ "$frames" -ge 30 ] || fail "window.mp4 holds $frames frames"
awk -v d="$(value duration "$facts")" -v n="$frames" 'BEGIN { exit !(d - n / 30 < 0.002 && n / 30 - d < 0.002) }' ||
  fail "window.mp4: $(value duration "$facts") s for $frames frames at 30 a second"
for what in width height; do
  [ $(($(value $what "$facts") % 2)) -eq 0 ] || fail "window.mp4: odd $what"
done
record "$out/window-frames" 5
stop_recording "$out/window-frames"
count=$(ls "$out/window-frames" | wc -l)
[ "$count" -ge 5 ] || fail "window-frames holds $count frames"
[ "$(identify -format '%w' "$out/window-frames/frame-000000.png")" -ge "$(value width "$facts")" ] ||
  fail "the PNG frames are narrower than the video"

# Quitting while it records finishes the file.
record "$out/quit.webm" 1000
xdotool key ctrl+q
expect_clean_exit 20
facts=$(probe "$out/quit.webm") || fail "ffprobe cannot read quit.webm"
[ "$(value codec_name "$facts")" = vp9 ] || fail "quit.webm is not VP9: $facts"
[ "$(value nb_read_frames "$facts")" -ge 1 ] || fail "quit.webm holds no frame"
[ -z "$(leftovers)" ] || fail "a temporary was left: $(leftovers)"
echo "e2e-record: ok"
