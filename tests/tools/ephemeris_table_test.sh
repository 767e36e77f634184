#!/usr/bin/env bash
# Writes the ephemeris table again with tools/ephemeris/ and compares it with the one the
# program carries, byte for byte. Skipped (status 77) when the Swiss Ephemeris library or its
# files are not installed.
#   ephemeris_table_test.sh GENERATOR|- COMMITTED_TABLE SCRATCH_DIR
set -uo pipefail
generator=$1 committed=$2 scratch=$3
if [[ $generator == - ]]; then
    echo "skipped: libswe-dev is not installed, so tools/ephemeris/ was not built" \
        "(scripts/install-deps installs it; configure again)"
    exit 77
fi
mkdir -p "$scratch"
fresh=$scratch/ephemeris_table.inc
"$generator" "$fresh"
status=$?
if ((status == 77)); then
    echo "skipped: the Swiss Ephemeris files of swe-basic-data are not installed"
    exit 77
fi
if ((status != 0)); then
    echo "FAIL: ephemeris_table exited with $status"
    exit 1
fi
if ! cmp -s "$fresh" "$committed"; then
    echo "FAIL: the table written now differs from $committed:"
    diff "$committed" "$fresh" | head -20
    echo "($(diff "$committed" "$fresh" | grep -c '^>') rows differ; if the ephemeris files" \
        "changed on purpose, run: cmake --build out --target ephemeris-table-update)"
    exit 1
fi
echo "the table written from the ephemeris files is the one the program carries" \
    "($(grep -c '^{' "$fresh") rows)"
