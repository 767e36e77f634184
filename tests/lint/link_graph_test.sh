#!/usr/bin/env bash
# The real link graph: configures the sources afresh in SCRATCH with --graphviz (the build
# tree itself is left alone) and checks the graph with scripts/check-link-graph.
#   link_graph_test.sh SOURCE_DIR SCRATCH_DIR GENERATOR
set -euo pipefail
source_dir=$1 scratch=$2 generator=$3
mkdir -p "$scratch"
cat >"$scratch/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
OPTIONS
if ! cmake -S "$source_dir" -B "$scratch" -G "$generator" --graphviz="$scratch/gravity.dot" \
    >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log"
    exit 1
fi
"$source_dir/scripts/check-link-graph" "$scratch/gravity.dot"
echo "link graph: no cycle, layer rules kept ($scratch/gravity.dot)"
