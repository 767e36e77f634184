# Sourced by install.sh and package.sh: checks what a desktop needs from an installed tree
# whose prefix is $1 (bin/, share/): the programs and their manual pages, the launcher, the
# metainfo, the icons, the licence, each valid; the headless runner's run without a display;
# and the installed program's one-line refusal when no display can be opened. The caller
# defines fail(); $2 is the folder of the resource pictures (the window's own icons) and $3
# the project's source folder.
check_installed_tree() {
  local prefix=$1 pictures=$2 sources=$3
  local program=$prefix/bin/gravity
  local desktop=$prefix/share/applications/org.gravitysim.Gravity.desktop
  local metainfo=$prefix/share/metainfo/org.gravitysim.Gravity.metainfo.xml
  local docs=$prefix/share/doc/gravity
  [ -x "$program" ] || fail "no program in bin/"
  [ -f "$desktop" ] || fail "no desktop entry"
  [ -f "$metainfo" ] || fail "no metainfo"

  # The launcher starts the installed program and shows the installed icon.
  local exec_name icon_name
  exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon_name=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$prefix/bin/$exec_name" ] || fail "Exec=$exec_name is not the installed program"

  local size icon got diff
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
  local log
  log=$(mktemp)
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$log" 2>&1 ||
      fail "the metainfo does not validate: $(cat "$log")"
  else
    echo "installed tree: appstreamcli not installed, metainfo not validated"
  fi
  grep -q '<project_license>MIT</project_license>' "$metainfo" || fail "the metainfo names no MIT licence"

  # System files: the launcher opens one (Exec takes %f) and lists their type, whose definition
  # is installed and, built into a database, knows them by their extension and their first line.
  local mime=$prefix/share/mime/packages/gravity.xml types
  [ -f "$mime" ] || fail "no MIME type definition in share/mime/packages"
  case $(sed -n 's/^Exec=//p' "$desktop") in
    *' %f') ;;
    *) fail "the launcher's Exec does not take a file (%f)" ;;
  esac
  grep -q '^MimeType=\(.*;\)\?application/x-gravity-system;' "$desktop" ||
    fail "the launcher does not list application/x-gravity-system"
  grep -q '<mediatype>application/x-gravity-system</mediatype>' "$metainfo" ||
    fail "the metainfo does not name the system files' type"
  if command -v update-mime-database >/dev/null; then
    types=$(mktemp -d)
    mkdir -p "$types/packages"
    cp "$mime" "$types/packages/"
    update-mime-database "$types" >"$log" 2>&1 || fail "update-mime-database refuses $mime: $(cat "$log")"
    grep -q ':application/x-gravity-system:\*\.gravity$' "$types/globs2" ||
      fail "the MIME database does not know *.gravity as application/x-gravity-system"
    [ -f "$types/application/x-gravity-system.xml" ] || fail "the MIME database holds no application/x-gravity-system"
    grep -q '^application/x-gravity-system text/plain$' "$types/subclasses" ||
      fail "application/x-gravity-system is not text/plain"
    rm -rf "$types"
  else
    echo "installed tree: update-mime-database not installed, the MIME type not built"
  fi
  grep -q '<metadata_license>CC0-1.0</metadata_license>' "$metainfo" ||
    fail "the metainfo's own licence is not CC0-1.0"

  # The licence: a machine-readable copyright file whose MIT text is the one in LICENSE.
  [ -f "$docs/copyright" ] || fail "no copyright file in share/doc/gravity"
  head -1 "$docs/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "the copyright file is not in the machine-readable format"
  grep -q '^License: MIT$' "$docs/copyright" || fail "the copyright file names no MIT licence"
  # The standalone licence paragraph, unindented (" ." is a blank line), against LICENSE
  # from its first line after the copyright notice.
  sed -n '/^License: MIT$/,$p' "$docs/copyright" | tail -n +2 | sed -n '/^ /p' |
    sed 's/^ \.$//; s/^ //' >"$log"
  sed '1,/^Copyright /d' "$sources/LICENSE" | sed '/./,$!d' | cmp -s - "$log" ||
    fail "the licence text of the copyright file differs from LICENSE"
  [ -f "$docs/changelog.gz" ] || fail "no changelog.gz in share/doc/gravity"
  gzip -t "$docs/changelog.gz" || fail "changelog.gz does not decompress"

  # Every installed program has a manual page that man renders without a warning.
  local binary name page rendered
  for binary in "$prefix"/bin/*; do
    name=$(basename "$binary")
    page=$prefix/share/man/man1/$name.1.gz
    [ -f "$page" ] || fail "no manual page for $name"
    rendered=$(MANWIDTH=80 man --warnings -l "$page" 2>"$log") || fail "man cannot render $page"
    [ ! -s "$log" ] || fail "man warns about $page: $(cat "$log")"
    printf '%s\n' "$rendered" | grep -q '^NAME$' || fail "$name(1) has no NAME section"
    printf '%s\n' "$rendered" | grep -q "^ *$name - " || fail "$name(1) does not name $name"
  done

  # The headless runner is installed beside the program and runs without any display.
  local batch=$prefix/bin/gravity-batch summary
  [ -x "$batch" ] || fail "no gravity-batch in bin/"
  summary=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$batch" --count 20 --passes 3 \
              --out "$log.gravity" 2>&1) || fail "gravity-batch failed without a display: $summary"
  case $summary in
    "passes=3 bodies="*) ;;
    *) fail "gravity-batch printed '$summary', not its summary line" ;;
  esac
  [ "$(head -1 "$log.gravity")" = "# format = 1" ] || fail "gravity-batch wrote no system file"
  rm -f "$log.gravity"
  # A video, drawn without a display by the gravity-render installed beside it.
  summary=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$batch" --preset j2000 \
              --passes 9 --video "$log.mp4" --size 320x240 --quiet 2>&1) ||
    fail "gravity-batch --video failed without a display: $summary"
  case $summary in
    *" frames=10 "*) ;;
    *) fail "gravity-batch --video printed '$summary', without its ten frames" ;;
  esac
  [ -s "$log.mp4" ] || fail "gravity-batch --video wrote no video"
  rm -f "$log.mp4"

  # No display: one line on stderr that says so and how to run it, exit code -1, no core;
  # also when Qt's Wayland platform is installed and finds no compositor (no runtime folder,
  # a runtime folder without a socket, a socket name that does not exist).
  local runtime message code
  runtime=$(mktemp -d)
  chmod 700 "$runtime"
  local cases=("-u XDG_RUNTIME_DIR" "XDG_RUNTIME_DIR=$runtime" "XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-9")
  local case_env
  for case_env in "${cases[@]}"; do
    set +e
    # shellcheck disable=SC2086 # each case is a list of env arguments
    message=$(cd "$prefix" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM $case_env "$program" 2>&1 >/dev/null)
    code=$?
    set -e
    [ "$code" -eq 255 ] || fail "exit code $code without a display ($case_env), not -1"
    [ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] ||
      fail "more than one line without a display ($case_env): $message"
    case $message in
      *"no display"*xvfb-run*) ;;
      *) fail "the message does not say what is wrong and how to run it ($case_env): $message" ;;
    esac
  done
  rm -rf "$runtime" "$log"
}
