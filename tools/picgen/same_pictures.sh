#!/usr/bin/env bash
# same_pictures.sh PICGEN BUILT: picgen draws the same bytes on every run, also for a user
# whose fontconfig settings ask for other hinting, antialiasing, subpixel order and weight,
# and at another font resolution; and those bytes are the pictures the build embedded.
set -euo pipefail
picgen=$1
built=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/fontconfig" "$work/plain" "$work/configured"
cat >"$work/home/fontconfig/fonts.conf" <<'EOF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="embolden" mode="assign"><bool>true</bool></edit>
  </match>
</fontconfig>
EOF
export QT_QPA_PLATFORM=offscreen
"$picgen" "$work/plain"
XDG_CONFIG_HOME=$work/home QT_FONT_DPI=144 "$picgen" "$work/configured"
status=0
for picture in "$built"/*.bmp; do
  name=$(basename "$picture")
  for run in plain configured; do
    if ! cmp -s "$picture" "$work/$run/$name"; then
      echo "$name: the $run run differs from the built picture" >&2
      status=1
    fi
  done
done
count=$(find "$work/plain" -name '*.bmp' | wc -l)
[ "$count" -eq "$(find "$built" -name '*.bmp' | wc -l)" ] || {
  echo "picgen drew $count pictures, the build has others" >&2
  status=1
}
exit $status
