#!/usr/bin/env bash
# Writes the ephemeris tables again with tools/ephemeris/ and compares them with the ones the
# program carries, byte for byte. Skipped (status 77) when the Swiss Ephemeris library or its
# files are not installed.
#   ephemeris_table_test.sh GENERATOR|- COMMITTED_TABLE COMMITTED_MIDYEAR_TABLE SCRATCH_DIR
set -uo pipefail
generator=$1 committed=$2 committedMidyear=$3 scratch=$4
if [[ $generator == - ]]; then
    echo "skipped: libswe-dev is not installed, so tools/ephemeris/ was not built" \
        "(scripts/install-deps installs it; configure again)"
    exit 77
fi
mkdir -p "$scratch"
fresh=$scratch/ephemeris_table.inc
freshMidyear=$scratch/ephemeris_midyear.inc
"$generator" "$fresh" "$freshMidyear"
status=$?
if ((status == 77)); then
    echo "skipped: the Swiss Ephemeris files of swe-basic-data are not installed"
    exit 77
fi
if ((status != 0)); then
    echo "FAIL: ephemeris_table exited with $status"
    exit 1
fi
failed=0
for pair in "$fresh:$committed" "$freshMidyear:$committedMidyear"; do
    written=${pair%%:*} carried=${pair#*:}
    if ! cmp -s "$written" "$carried"; then
        echo "FAIL: the table written now differs from $carried:"
        diff "$carried" "$written" | head -20
        echo "($(diff "$carried" "$written" | grep -c '^>') rows differ; if the ephemeris" \
            "files changed on purpose, run: cmake --build out --target ephemeris-table-update)"
        failed=1
    else
        echo "the table written from the ephemeris files is the one the program carries:" \
            "$carried ($(grep -c '^{' "$written") rows)"
    fi
done
exit $failed
