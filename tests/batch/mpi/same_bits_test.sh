#!/usr/bin/env bash
# gravity-batch-mpi against gravity-batch: a merging cluster run with one method on 1, 2, 3 and 4
# ranks writes the same final system and the same snapshots, byte for byte, as one process, and
# the same summary line but for its timings; ranks of 1 and 2 threads alternate. GRAVITY is
# direct (the exact pairs) or tree (every rank builds the same tree).
#   same_bits_test.sh MPIRUN GRAVITY_BATCH GRAVITY_BATCH_MPI METHOD PASSES EVERY GRAVITY
set -euo pipefail
MPIRUN=$1 batch=$2 mpibatch=$3 method=$4 passes=$5 every=$6 gravity=$7
source "$(dirname "$0")/mpi_test_env.sh"
cd "$scratch"

# 600 bodies of the start-up cluster, which merge within the passes of every method.
"$batch" --count 600 --seed 3 --passes 0 --quiet --out cluster.gravity >/dev/null
run=(cluster.gravity --method "$method" --gravity "$gravity" --passes "$passes" --every "$every"
    --quiet)
"$batch" "${run[@]}" --threads 2 --out one.gravity --out-dir one >one.txt
merges=$(tr ' ' '\n' <one.txt | sed -n 's/^merges=//p')
[[ $merges -gt 0 ]] || fail "the fixture merges nothing with $method, $gravity: $(cat one.txt)"
snapshots=$(ls one | wc -l)
[[ $snapshots -gt 0 ]] || fail "no snapshot was written"

for ranks in 1 2 3 4; do
    # Rank r takes 1 + r % 2 threads: the ranks' shares follow their threads.
    apps=()
    for ((r = 0; r < ranks; ++r)); do
        ((r > 0)) && apps+=(:)
        apps+=(-np 1 "$mpibatch" "${run[@]}" --threads $((1 + r % 2)) --out "$ranks.gravity"
            --out-dir "ranks$ranks")
    done
    mpi "${apps[@]}" >"$ranks.txt" || fail "$ranks ranks: exit $?"
    what="$method, $gravity, on $ranks ranks"
    cmp one.gravity "$ranks.gravity" || fail "$what: another final system"
    diff -r one "ranks$ranks" || fail "$what: other snapshots"
    [[ $(deterministic one.txt) == "$(deterministic "$ranks.txt")" ]] ||
        fail "$what: another summary: $(cat "$ranks.txt") against $(cat one.txt)"
    grep -q " ranks=$ranks " "$ranks.txt" || fail "no ranks=$ranks in $(cat "$ranks.txt")"
    # Split runs exchange every pass; one rank has none to make.
    exchanges=$(tr ' ' '\n' <"$ranks.txt" | sed -n 's/^exchanges=//p')
    if ((ranks > 1)); then
        ((exchanges >= passes)) || fail "$what: $exchanges exchanges in $passes passes"
    fi
done
echo "$method, $gravity: $passes passes, $merges merges, $snapshots snapshots: the same bytes on 1 to 4 ranks"
