#!/usr/bin/env bash
# scripts/check-guide-libraries on small guides and lists: it passes a table that says what the
# list holds and names what is wrong in each broken one.
#   guide_libraries_rules_test.sh CHECKER
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

header='| library | what it holds | links |
|---|---|---|'
# The rows every case starts from: a folder with a deeper file, a file standing for its header,
# links of ours and of others.
model='| `lib_model` | all of `core/`; `view/geometry.cpp` | `Threads::Threads` |'
drawing='| `lib_drawing` | `view/pens.cpp`, and `core/sub/paint.cpp` | `lib_model` |'
program='| `prog` | `app/main.cpp` | `lib_drawing` |'
list='lib_model file core/mass.cpp
lib_model file core/mass.h
lib_model file core/sub/deep.h
lib_model file view/geometry.cpp
lib_model file view/geometry.h
lib_model link Threads::Threads
lib_drawing file core/sub/paint.cpp
lib_drawing file view/pens.cpp
lib_drawing file view/pens.h
lib_drawing link lib_model
prog file app/main.cpp
prog link lib_drawing'

# Each case: its name, the rows of the table, lines added to the list, and what the checker must
# say ("" = it passes).
rows="$model
$drawing
$program"
cases() {
    check "the table as built" "$rows" "" ""
    check "text after the table is not read" "$rows

| not | the table | \`core/gone.cpp\` |" "" ""
    check "a new file of a folder without a row" "$rows" "lib_drawing file view/scene.cpp" \
        '`view/scene.cpp` (built into `lib_drawing`) is in no row'
    check "a file in another library's row" "$rows" "lib_drawing file core/extra.cpp" \
        '`core/extra.cpp` is built into `lib_drawing`, but the row of `lib_model` holds it'
    check "a name that begins like a named file's is not that file's" "$rows" \
        "lib_drawing file view/geometry_paint.h" \
        '`view/geometry_paint.h` (built into `lib_drawing`) is in no row'
    check "a file two rows name" "$model
| \`lib_drawing\` | \`view/pens.cpp\`, \`core/sub/paint.cpp\`, \`view/geometry.cpp\` | \`lib_model\` |
$program" "" '`view/geometry.cpp` is named alike in the rows of'
    check "a file the row names but its library does not hold" "$model
| \`lib_drawing\` | \`view/pens.cpp\`, \`core/sub/paint.cpp\`, \`view/gone.cpp\` | \`lib_model\` |
$program" "" '`view/gone.cpp` in the row of `lib_drawing` names no file'
    check "a folder holding no file of its row's library" "$model
| \`lib_drawing\` | \`view/pens.cpp\`, \`core/sub/paint.cpp\`, \`app/\` | \`lib_model\` |
$program" "" '`app/` in the row of `lib_drawing` names no file'
    check "a library without a row" "$rows" "lib_video file video/encode.cpp" \
        '`lib_video` is built but has no row'
    check "a row of no library" "$rows
| \`lib_gone\` | the entry point | |" "" 'the row of `lib_gone` names a target CMake does not build'
    check "the row of a program this build leaves out" "$rows
| \`prog_mpi\` | \`app/mpi/main.cpp\` | \`lib_drawing\`, \`MPI::MPI_CXX\` |" "prog_mpi unbuilt" ""
    check "a program left out is no licence for a row of nothing" "$rows
| \`prog_mpi\` | \`app/mpi/main.cpp\` | \`lib_drawing\` |
| \`prog_gone\` | the entry point | |" "prog_mpi unbuilt" \
        'the row of `prog_gone` names a target CMake does not build'
    check "a link the row leaves out" "$rows" "prog link Qt6::Widgets" \
        '`prog` links `Qt6::Widgets`, which its row does not name'
    check "a link the row names but is not made" "$model
| \`lib_drawing\` | \`view/pens.cpp\`, \`core/sub/paint.cpp\` | \`lib_model\`, \`lib_platform\` |
$program" "" 'the row of `lib_drawing` names `lib_platform`, which it does not link'
}

failures=0
checked=0
run() { # name, guide text, list, expected
    local name=$1 text=$2 lines=$3 expected=$4 output status
    checked=$((checked + 1))
    printf '# Guide\n\n%s\n' "$text" >"$work/guide.md"
    printf '%s\n' "$lines" >"$work/list.txt"
    output=$("$checker" "$work/guide.md" "$work/list.txt" 2>&1)
    status=$?
    if [[ -z $expected ]]; then
        if ((status != 0)); then
            echo "FAIL $name: expected to pass, got $status: $output"
            failures=$((failures + 1))
        fi
    elif ((status != 1)) || ! grep -qF -- "$expected" <<<"$output"; then
        echo "FAIL $name: expected status 1 and /$expected/, got $status: $output"
        failures=$((failures + 1))
    fi
}
check() { # name, rows, lines added to the list, expected
    local all=$list
    [[ -n $3 ]] && all+=$'\n'$3
    run "$1" "$header"$'\n'"$2" "$all" "$4"
}
cases
# A guide without the table is refused whole.
run "no table" "| a | b | c |" "$list" "no table of libraries"
echo "$checked guides checked, $failures failed"
((failures == 0))
