#!/usr/bin/env bash
# scripts/check-link-graph on small graphs: it passes the layered graph and names what is
# wrong in each broken one.
set -uo pipefail
checker=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The layered graph every case starts from: "from to" per line.
layered="gravity gravity_window
gravity_window gravity_drawing
gravity_drawing gravity_framework
gravity_framework gravity_model
gravity_framework gravity_platform
gravity_framework gravity_resources
gravity_resources gravity_platform
gravity_testing gravity_platform
gravity_platform Qt6::Widgets
gravity_platform gravity_platform_user
gravity_platform gravity_platform_gdi
gravity_platform_user Qt6::Widgets
gravity_platform_gdi Qt6::Widgets
gravity_testing Qt6::Widgets
gravity_model Threads::Threads
gravity_app_tests gravity_window
gravity_app_tests gravity_testing
gravity-batch gravity_batch
gravity_batch gravity_model
gravity_window gravity_video
gravity_video gravity_model
gravity_video PkgConfig::FFMPEG
gravity-render gravity_render
gravity_render gravity_drawing
gravity_render gravity_batch
gravity_render gravity_video"

# Writes the edges as cmake --graphviz does: node declarations, then commented edges.
write_dot() {
    local -A id=()
    local n=0 from to name
    echo 'digraph "gravity" {'
    while read -r from to; do
        for name in "$from" "$to"; do
            if [[ -z ${id[$name]:-} ]]; then
                id[$name]=node$n
                echo "    \"node$n\" [ label = \"$name\", shape = octagon ];"
                n=$((n + 1))
            fi
        done
        echo "    \"${id[$from]}\" -> \"${id[$to]}\" [ style = dotted ] // $from -> $to"
    done
    echo '}'
}

# name | edges added to the layered graph | what the checker must say ("" = it passes)
cases=(
    "layered||"
    "cycle between layers|gravity_model gravity_framework|cycle through:.*gravity_framework.*gravity_model|cycle through:.*gravity_model.*gravity_framework"
    "longer cycle|gravity_platform gravity_window|cycle through:"
    "model links the platform|gravity_model gravity_platform|gravity_model links gravity_platform"
    "model reaches Qt|gravity_model Qt6::Core|gravity_model links Qt6::Core"
    "platform links the model|gravity_platform gravity_model|gravity_platform links gravity_model"
    "platform part links the model|gravity_platform_gdi gravity_model|gravity_platform_gdi links gravity_model: a part"
    "platform part linked by another library|gravity_framework gravity_platform_user|gravity_framework links gravity_platform_user: only gravity_platform"
    "program links the testing library|gravity gravity_testing|gravity links gravity_testing"
    "program reaches a testing library|gravity_window gravity_framework_testing
gravity_framework_testing gravity_framework|gravity links gravity_framework_testing"
    "drawing links Qt|gravity_drawing Qt6::Gui|gravity_drawing links Qt6::Gui: only the platform"
    "headless runner reaches the window|gravity_batch gravity_window|gravity-batch links gravity_window"
    "headless runner reaches Qt|gravity_batch Qt6::Core|gravity-batch links Qt6::Core"
    "headless runner reaches FFmpeg|gravity_batch PkgConfig::FFMPEG|gravity-batch links PkgConfig::FFMPEG"
    "headless runner reaches the video library|gravity_batch gravity_video|gravity-batch links gravity_video"
    "MPI runner on the model and MPI|gravity-batch-mpi gravity_batch
gravity-batch-mpi MPI::MPI_CXX|"
    "MPI runner reaches the drawing|gravity-batch-mpi gravity_batch
gravity-batch-mpi gravity_render|gravity-batch-mpi links gravity_render"
    "video library links the platform|gravity_video gravity_platform|gravity_video links gravity_platform: the video library"
    "video library links Qt|gravity_video Qt6::Gui|gravity_video links Qt6::Gui"
    "renderer links the window|gravity_render gravity_window|gravity-render links gravity_window"
    "renderer links a testing library|gravity_render gravity_testing|gravity-render links gravity_testing"
    "model links the Swiss Ephemeris|gravity_model PkgConfig::SWE|gravity_model links PkgConfig::SWE"
    "window links the Swiss Ephemeris library file|gravity_window /usr/lib/x86_64-linux-gnu/libswe.so|gravity links /usr/lib/x86_64-linux-gnu/libswe.so: only the tools in tools/"
    "renderer reaches the Swiss Ephemeris|gravity_render PkgConfig::SWE|gravity-render links PkgConfig::SWE"
    "the table's tool links it|ephemeris_table gravity_model
ephemeris_table PkgConfig::SWE|"
    "the sky's measurement links it|sky_accuracy swiss_states
swiss_states gravity_model
swiss_states PkgConfig::SWE|"
)

failures=0
for c in "${cases[@]}"; do
    IFS='|' read -r -d '' name added expected alternative <<<"$c" || true
    expected=${expected%$'\n'}
    alternative=${alternative%$'\n'}
    graph=$layered
    [[ -n $added ]] && graph+=$'\n'"$added"
    write_dot <<<"$graph" >"$work/graph.dot"
    output=$("$checker" "$work/graph.dot" 2>&1)
    status=$?
    if [[ -z $expected ]]; then
        if ((status != 0)); then
            echo "FAIL $name: expected to pass, got $status: $output"
            failures=$((failures + 1))
        fi
    elif ((status != 1)) || ! grep -qE "$expected${alternative:+|$alternative}" <<<"$output"; then
        echo "FAIL $name: expected status 1 and /$expected/, got $status: $output"
        failures=$((failures + 1))
    fi
done
echo "${#cases[@]} graphs checked, $failures failed"
((failures == 0))
