#!/usr/bin/env bash
# The shipped program holds none of the testing libraries' symbols, while a test program that
# links them holds them (so the check sees what it looks for).
#   test_seams_test.sh PROGRAM TEST_PROGRAM TESTING_LIBRARY...
set -euo pipefail
program=$1 test_program=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Strong definitions (code and data) of a file, mangled, one per line.
defined() {
    nm --defined-only --extern-only -P "$@" 2>/dev/null | awk '$2 ~ /^[TDBR]$/ { print $1 }' |
        sort -u
}

defined "$@" >"$work/seams"
if ! grep -qx '_Z25StartOffscreenApplicationv' "$work/seams"; then
    echo "the testing libraries ($*) do not define StartOffscreenApplication: nothing to look for"
    exit 1
fi
defined "$program" >"$work/program"
defined "$test_program" >"$work/test_program"

status=0
if comm -12 "$work/seams" "$work/program" >"$work/shipped" && [[ -s $work/shipped ]]; then
    echo "$program holds test seams:"
    c++filt <"$work/shipped"
    status=1
fi
if ! comm -12 "$work/seams" "$work/test_program" | grep -qx '_Z25StartOffscreenApplicationv'; then
    echo "$test_program does not hold StartOffscreenApplication: the check cannot see seams"
    status=1
fi
echo "$(wc -l <"$work/seams") test seam symbols, $(wc -l <"$work/shipped") in $program"
exit $status
