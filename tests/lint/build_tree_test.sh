#!/usr/bin/env bash
# A build tree in the sources is refused with a pointer to out/, one elsewhere is not; and
# .gitignore covers the usual build-tree names but not the build/ source folder.
#   build_tree_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The refusal comes before anything else the root CMakeLists.txt does, so the root file and
# its cmake/ folder in a scratch tree with a build/ folder and one other source folder do.
mkdir -p "$work/src/build" "$work/src/core"
cp "$source_dir/CMakeLists.txt" "$work/src/"
cp -r "$source_dir/cmake" "$work/src/"
touch "$work/src/core/CMakeLists.txt"

failures=0
# tree (relative to the scratch sources) | refused?
for c in "build|yes" ".|yes" "build/sub|yes" "core|yes" "out|no" "out-sanitize|no" \
    "cmake-build-debug|no" "../elsewhere|no"; do
    tree=${c%|*} refused=${c#*|}
    output=$(cd "$work/src" && cmake -S . -B "$tree" -G Ninja 2>&1)
    status=$?
    if [[ $refused == yes ]]; then
        if ((status == 0)) || ! grep -q 'Not a place for a build tree' <<<"$output" ||
            ! grep -q 'cmake -B out' <<<"$output"; then
            echo "FAIL a build tree in $tree should be refused with a pointer to out/: $output"
            failures=$((failures + 1))
        fi
    elif grep -q 'Not a place for a build tree' <<<"$output"; then
        echo "FAIL a build tree in $tree should not be refused: $output"
        failures=$((failures + 1))
    fi
done

# path | ignored?
for c in "build/presets.cpp|no" "build/CMakeLists.txt|no" "build/CMakeCache.txt|yes" \
    "build/CMakeFiles/x|yes" "CMakeCache.txt|yes" "cmake-build-debug/x|yes" "_build/x|yes" \
    "builddir/x|yes" "out/x|yes" "out-fuzz/x|yes"; do
    path=${c%|*} ignored=${c#*|}
    if git -C "$source_dir" check-ignore -q --no-index "$path"; then is=yes; else is=no; fi
    if [[ $is != "$ignored" ]]; then
        echo "FAIL $path: ignored should be $ignored, is $is"
        failures=$((failures + 1))
    fi
done
echo "$failures failures"
((failures == 0))
