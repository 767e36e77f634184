#!/usr/bin/env bash
# scripts/check-feature-layering on small trees: it passes a tree whose features see the window
# only through its interface and whose drawing names none of them, and names the fault in each
# broken one.
#   feature_layering_rules_test.sh CHECKER
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree every case starts from: the window's header bringing in the run, a part of the
# window and a header of app/ that include the window's header (neither is a feature), and a
# frame composition of view/ that includes it too.
make_tree() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/app" "$work/tree/view"
    cd "$work/tree" || exit 2
    printf '#pragma once\n#include "app/simulation.h"\n' >app/gravity_window.h
    printf '#pragma once\n#include "app/run_host.h"\n#include "app/rewind_control.h"\n' \
        >app/simulation.h
    printf '#pragma once\nclass RunHost {};\n' >app/run_host.h
    printf '#pragma once\n#include "app/run_host.h"\n' >app/rewind_control.h
    printf '#include "app/rewind_control.h"\n#include "core/snapshot_ring.h"\n' \
        >app/rewind_control.cpp
    printf '#include "app/gravity_window.h"\n' >app/gravity_window_keys.cpp
    printf '#pragma once\n#include "app/gravity_window.h"\n' >app/window_parts.h
    printf '#include "app/gravity_window.h"\n// Draws the merges and the trails.\n' \
        >view/gravity_window_frame.cpp
    printf '// The scene: glyphs back to front.\nvoid DrawScene();\n' >view/scene.cpp
    cd - >/dev/null || exit 2
}

failures=0
checked=0
# name, file to write, its text, what the checker must say ("" = it passes)
check() {
    local name=$1 file=$2 text=$3 expected=$4 output status
    checked=$((checked + 1))
    make_tree
    [[ -n $file ]] && printf '%s\n' "$text" >>"$work/tree/$file"
    output=$("$checker" "$work/tree" 2>&1)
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

check "the tree as it stands" "" "" ""
check "a part of the window may include its header" app/gravity_window_menu.cpp \
    '#include "app/gravity_window.h"' ""
check "a feature's source includes the window" app/rewind_control.cpp \
    '#include "app/gravity_window.h"' "app/rewind_control.cpp includes app/gravity_window.h"
check "a feature's header includes it by its bare name" app/merge_log_window.h \
    '#  include <gravity_window.h>' "app/merge_log_window.h includes app/gravity_window.h"
check "a feature includes a header that brings the window in" app/remembered_switches.cpp \
    '#include "app/window_parts.h"' \
    "app/remembered_switches.cpp includes app/window_parts.h, which brings in app/gravity_window.h"
check "the run's interface includes the window" app/run_host.h '#include "app/gravity_window.h"' \
    "app/simulation.h includes app/run_host.h, which brings in app/gravity_window.h"
check "a file of the recorder includes the window" app/video_recorder_timer.cpp \
    '#include "app/gravity_window.h"' "app/video_recorder_timer.cpp includes app/gravity_window.h"
check "another folder's header of that name is not the window's" app/energy_plot_window.cpp \
    '#include "tests/app/gravity_window.h"' ""
check "the drawing names the energy plot" view/scene.cpp 'EnergyPlotWindow* plot;' \
    "view/scene.cpp:3: names a feature the run feeds (EnergyPlot)"
check "the drawing includes the ring of snapshots" view/scene.cpp '#include "core/snapshot_ring.h"' \
    "view/scene.cpp:3: names a feature the run feeds (snapshot_ring)"
check "a comment of the drawing names the merge log" view/gravity_window_frame.cpp \
    '// then the merge log takes its new lines' \
    "view/gravity_window_frame.cpp:3: names a feature the run feeds (merge log)"
check "the drawing calls the rewind" view/scene.h 'void Rewind();' \
    "view/scene.h:1: names a feature the run feeds (Rewind)"

echo "$checked trees checked, $failures failed"
((failures == 0))
