#!/usr/bin/env bash
# Installs the build into a scratch prefix (as `make install` does) and checks the tree a
# desktop gets from it (installed_tree.sh).
# Usage: install.sh BUILD_DIR RESOURCE_PICTURES SOURCE_DIR
set -euo pipefail
build=$1
pictures=$2
sources=$3
prefix=$(mktemp -d)
trap 'rm -rf "$prefix" "$prefix.log"' EXIT
fail() { echo "install: $*" >&2; exit 1; }
. "$(dirname "$0")/installed_tree.sh"

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || fail "cmake --install failed: $(cat "$prefix.log")"
check_installed_tree "$prefix" "$pictures" "$sources"
echo "install: passed"
