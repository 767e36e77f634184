#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs from it: the
# program, its launcher, the metainfo and the icons, each valid; and the installed
# program's one-line refusal when no display can be opened.
# Usage: install.sh BUILD_DIR RESOURCE_PICTURES
set -euo pipefail
build=$1
pictures=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || fail "cmake --install failed: $(cat "$prefix.log")"
rm -f "$prefix.log"

program=$prefix/bin/gravity
desktop=$prefix/share/applications/org.gravitysim.Gravity.desktop
metainfo=$prefix/share/metainfo/org.gravitysim.Gravity.metainfo.xml
[ -x "$program" ] || fail "no program in bin/"
[ -f "$desktop" ] || fail "no desktop entry"
[ -f "$metainfo" ] || fail "no metainfo"

# The launcher starts the installed program and shows the installed icon.
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
icon_name=$(sed -n 's/^Icon=//p' "$desktop")
[ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed program"

for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png
  [ -f "$icon" ] || fail "no ${size}x${size} icon named $icon_name"
  # ImageMagick decodes the file (CRC and checksum errors fail here) and reports its size.
  got=$(identify -format '%m %wx%h' "$icon" 2>&1) || fail "$icon does not decode: $got"
  [ "$got" = "PNG ${size}x${size}" ] || fail "$icon is '$got', not a ${size}x${size} PNG"
done
# The two smallest are the window's own icons (resources 198 and 197), pixel for pixel.
for size in 16 32; do
  diff=$(compare -metric AE "$pictures/icon$size.bmp" \
           "$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png" null: 2>&1 || true)
  [ "$diff" = "0" ] || fail "the ${size}x${size} icon differs from the program's icon in $diff pixels"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "the desktop entry does not validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$prefix/appstream.log" 2>&1 ||
    fail "the metainfo does not validate: $(cat "$prefix/appstream.log")"
else
  echo "install: appstreamcli not installed, metainfo not validated"
fi

# No display: one line on stderr that says so and how to run it, exit code -1, no core.
set +e
message=$(cd "$prefix" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1 >/dev/null)
code=$?
set -e
[ "$code" -eq 255 ] || fail "exit code $code without a display, not -1"
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "more than one line without a display: $message"
case $message in
  *"no display"*xvfb-run*) ;;
  *) fail "the message does not say what is wrong and how to run it: $message" ;;
esac
echo "install: passed"
