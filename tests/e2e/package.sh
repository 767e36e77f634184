#!/usr/bin/env bash
# Builds the Debian package from the build's install rules into a scratch folder (as
# `make package` does), checks its name and control fields and that lintian finds no
# error, then unpacks it with dpkg-deb -x (nothing is installed on the machine) and checks
# the tree a desktop gets from it (installed_tree.sh).
# Usage: package.sh BUILD_DIR RESOURCE_PICTURES SOURCE_DIR VERSION
set -euo pipefail
build=$1
pictures=$2
sources=$3
version=$4
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }
. "$(dirname "$0")/installed_tree.sh"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/install-deps installs it)"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$scratch/cpack.log")"
arch=$(dpkg --print-architecture)
deb=$scratch/out/gravity_${version}_${arch}.deb
[ -f "$deb" ] || fail "no gravity_${version}_${arch}.deb; cpack wrote: $(ls "$scratch/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = gravity ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
[ "$(field Section)" = science ] || fail "Section is '$(field Section)', not science"
case ", $(field Recommends), " in *", qt6-wayland, "*) ;; *) fail "Recommends has no qt6-wayland: $(field Recommends)" ;; esac
# The libraries come from the binaries (dpkg-shlibdeps), with versions.
depends=$(field Depends)
for library in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6; do
  case ", $depends" in *", $library ("*) ;; *) fail "Depends has no versioned $library: $depends" ;; esac
done
# The recordings' encoders: FFmpeg's libraries, found by dpkg-shlibdeps in gravity and
# gravity-render.
for library in libavcodec libavformat libswscale libavutil; do
  case ", $depends" in *", $library"[0-9]*" ("*) ;; *) fail "Depends has no versioned $library: $depends" ;; esac
done
for runtime in qt6-qpa-plugins fonts-dejavu-core fonts-liberation; do
  case ", $depends," in *", $runtime,"*) ;; *) fail "Depends has no $runtime: $depends" ;; esac
done

# lintian: errors fail the test; warnings and notes are printed.
# (As root it adds a line that says so; that line is not about the package.)
lintian --fail-on error "$deb" >"$scratch/lintian.log" 2>&1 ||
  fail "lintian reports errors: $(cat "$scratch/lintian.log")"
grep -v 'running with root privileges' "$scratch/lintian.log" | sed 's/^/package: lintian: /' || true

# Every file is owned by root, under /usr, with the modes a package should have.
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$2 != "root/root" { bad = 1; print "owner " $2 ": " $6 } END { exit bad }' "$scratch/contents" ||
  fail "files not owned by root"
awk '$6 !~ /^\.\/usr\// && $6 != "./usr/" { bad = 1; print $6 } END { exit bad }' "$scratch/contents" ||
  fail "files outside /usr"
awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ { bad = 1; print $1 " " $6 } END { exit bad }' \
  "$scratch/contents" || fail "files with unusual modes"

dpkg-deb -x "$deb" "$scratch/root"
check_installed_tree "$scratch/root/usr" "$pictures" "$sources"
# The program is stripped, as Debian ships it.
if readelf -S "$scratch/root/usr/bin/gravity" | grep -q '\.symtab'; then fail "the packaged program is not stripped"; fi
echo "package: passed ($(basename "$deb"))"
