#!/usr/bin/env bash
# A rank that dies in the middle of a run ends it: mpirun exits with an error and names the
# rank, and the final system is not written; the snapshots written before stay whole. Rank 1
# and rank 0 are killed (SIGKILL) in turn, and rank 0 is stopped with SIGTERM, which it catches:
# it says the run was stopped and leaves no temporary file. (Rank 0 killed outright may leave
# the temporary of the snapshot it was writing, under its temporary name, as gravity-batch
# would; what the others say as mpirun ends them may come too late for it to pass on.)
#   rank_dies_test.sh MPIRUN GRAVITY_BATCH GRAVITY_BATCH_MPI
set -euo pipefail
MPIRUN=$1 batch=$2 mpibatch=$3
source "$(dirname "$0")/mpi_test_env.sh"
cd "$scratch"
"$batch" --count 2000 --passes 0 --quiet --out cluster.gravity >/dev/null
# A run this script leaves (a failed check, the script itself stopped) must not run on and
# fill the disk with snapshots: it is ended with the scratch folder.
job=
trap 'if [[ -n $job ]]; then kill "$job" 2>/dev/null || true; fi; wait 2>/dev/null || true; rm -rf "$scratch"' EXIT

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

for victim in 1:KILL 0:KILL 0:TERM; do
    rank=${victim%:*} signal=${victim#*:}
    rm -rf snaps final.gravity
    # mpirun itself in the background (not the function's shell), its ranks its children.
    "$MPIRUN" --oversubscribe --bind-to none -np 3 "$mpibatch" cluster.gravity --passes 100000 \
        --every 50 --out-dir snaps --out final.gravity --quiet --threads 1 >out.txt 2>err.txt &
    job=$!
    # Killed once the run is in its passes: its first snapshot is written.
    started() { compgen -G 'snaps/pass-*.gravity' >/dev/null; }
    for ((i = 0; i < 300; ++i)); do
        started && break
        sleep 0.1
    done
    started || stop "the run did not start: $(cat err.txt)"
    pid=$(rank_pid "$job" "$rank")
    [[ -n $pid ]] || stop "rank $rank not found among mpirun's children"
    kill -"$signal" "$pid"
    # mpirun ends the others; a run left hanging fails here.
    for ((i = 0; i < 300; ++i)); do
        kill -0 "$job" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$job" 2>/dev/null && stop "SIG$signal to rank $rank left the run hanging"
    code=0
    wait "$job" || code=$?
    what="SIG$signal to rank $rank"
    [[ $code -ne 0 ]] || fail "$what: exit 0"
    [[ ! -e final.gravity ]] || fail "$what: the final system was written"
    if [[ $signal == KILL ]]; then
        grep -q "process rank $rank .* exited on signal 9" err.txt ||
            fail "$what: mpirun did not name the rank: $(cat err.txt)"
    else
        grep -q "gravity-batch-mpi: the run was stopped" err.txt ||
            fail "$what: rank 0 did not say the run stopped: $(cat err.txt)"
    fi
    leftovers=$(ls -A snaps | grep -v '^pass-[0-9]*\.gravity$' || true)
    if [[ $victim != 0:KILL ]]; then
        [[ -z $leftovers ]] || fail "$what left $leftovers"
    fi
    for s in snaps/pass-*.gravity; do
        "$batch" "$s" --passes 0 --quiet >/dev/null || fail "$what: $s is not whole"
    done
    echo "$what: exit $code, no final system, $(ls snaps | grep -c '^pass-') whole snapshots"
done
