#!/usr/bin/env bash
# A rank that dies in the middle of a run ends it: mpirun exits with an error, rank 0 says the
# run was stopped, and neither the final system nor a temporary file is left behind; the
# snapshots written before stay whole. Each of the ranks 1 and 0 is killed in its turn.
#   rank_dies_test.sh MPIRUN GRAVITY_BATCH GRAVITY_BATCH_MPI
set -euo pipefail
MPIRUN=$1 batch=$2 mpibatch=$3
source "$(dirname "$0")/mpi_test_env.sh"
cd "$scratch"
"$batch" --count 2000 --passes 0 --quiet --out cluster.gravity >/dev/null

# The pid of rank $2 among the children of mpirun $1 (Open MPI starts them with their rank in
# the environment); empty while it has not started.
rank_pid() {
    local child
    for child in $(pgrep -P "$1"); do
        if tr '\0' '\n' <"/proc/$child/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$2"; then
            echo "$child"
            return
        fi
    done
}

# Fails after ending the run under way.
stop() {
    kill "$job" 2>/dev/null || true
    wait "$job" 2>/dev/null || true
    fail "$@"
}

for victim in 1 0; do
    rm -rf snaps final.gravity
    # mpirun itself in the background (not the function's shell), its ranks its children.
    "$MPIRUN" --oversubscribe --bind-to none -np 3 "$mpibatch" cluster.gravity --passes 1000000 --every 5 --out-dir snaps \
        --out final.gravity --quiet --threads 1 >out.txt 2>err.txt &
    job=$!
    # Killed once the run is in its passes: its first snapshot is written.
    started() { compgen -G 'snaps/pass-*.gravity' >/dev/null; }
    for ((i = 0; i < 300; ++i)); do
        started && break
        sleep 0.1
    done
    started || stop "the run did not start: $(cat err.txt)"
    pid=$(rank_pid "$job" "$victim")
    [[ -n $pid ]] || stop "rank $victim not found among mpirun's children"
    kill -KILL "$pid"
    # mpirun ends the others; a run left hanging fails here.
    for ((i = 0; i < 300; ++i)); do
        kill -0 "$job" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$job" 2>/dev/null && stop "killing rank $victim left the run hanging"
    code=0
    wait "$job" || code=$?
    [[ $code -ne 0 ]] || fail "killing rank $victim: exit 0"
    [[ ! -e final.gravity ]] || fail "killing rank $victim: the final system was written"
    grep -q "exited on signal 9" err.txt || fail "killing rank $victim: mpirun did not say: $(cat err.txt)"
    if [[ $victim -ne 0 ]]; then
        grep -q "gravity-batch-mpi: the run was stopped" err.txt ||
            fail "rank 0 did not say the run stopped: $(cat err.txt)"
    fi
    leftovers=$(ls -A snaps | grep -v '^pass-[0-9]*\.gravity$' || true)
    [[ -z $leftovers ]] || fail "killing rank $victim left $leftovers"
    for s in snaps/*; do
        "$batch" "$s" --passes 0 --quiet >/dev/null || fail "killing rank $victim: $s is not whole"
    done
    echo "rank $victim killed: exit $code, no final system, $(ls snaps | wc -l) whole snapshots"
done
