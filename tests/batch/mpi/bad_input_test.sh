#!/usr/bin/env bash
# What gravity-batch-mpi does with input that one process would not meet: a rank that cannot
# read the file (its working folder lacks it), a rank's copy that is another file, ranks
# started with other options, more ranks than bodies, a recording, and a final system that
# rank 0 cannot write. Each case: the exit code, and a message that names the fault.
#   bad_input_test.sh MPIRUN GRAVITY_BATCH GRAVITY_BATCH_MPI
set -euo pipefail
MPIRUN=$1 batch=$2 mpibatch=$3
source "$(dirname "$0")/mpi_test_env.sh"
cd "$scratch"
mkdir here there other
"$batch" --count 50 --passes 0 --quiet --out here/c.gravity >/dev/null
cp here/c.gravity other/c.gravity
"$batch" --count 51 --passes 0 --quiet --out other/c.gravity >/dev/null
"$batch" --count 3 --passes 0 --quiet --out three.gravity >/dev/null
p=$mpibatch

# name | expected exit | text the messages must hold | mpirun's arguments
cases=(
    "a rank cannot read the file|3|rank 1: c.gravity: cannot open the file|-np 1 -wdir $PWD/here $p c.gravity --passes 5 : -np 2 -wdir $PWD/there $p c.gravity --passes 5"
    "no rank can read the file|3|missing.gravity: cannot open the file|-np 3 $p missing.gravity --passes 5"
    "a rank's copy is another file|3|rank 2's copy is not the same file as rank 0's|-np 2 -wdir $PWD/here $p c.gravity --passes 5 : -np 1 -wdir $PWD/other $p c.gravity --passes 5"
    "ranks with other options|2|rank 1 was started with other options than rank 0|-np 1 $p three.gravity --passes 5 : -np 1 $p three.gravity --passes 6"
    "an unknown option|2|unknown option --nonsense|-np 2 $p three.gravity --nonsense"
    "a recording|2|recorded (--video, --frames) by gravity-batch|-np 2 $p three.gravity --video v.mp4"
    "a final system rank 0 cannot write|1|no-such-folder/out.gravity|-np 2 $p three.gravity --passes 5 --out no-such-folder/out.gravity"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name want text args <<<"$c"
    code=0
    # shellcheck disable=SC2086 # the arguments are words
    mpi $args >out.txt 2>err.txt || code=$?
    [[ $code -eq $want ]] || fail "$name: exit $code, not $want: $(cat err.txt)"
    grep -qF -- "$text" err.txt || fail "$name: no \"$text\" in: $(cat err.txt)"
    [[ ! -s out.txt ]] || fail "$name: a summary was printed: $(cat out.txt)"
    echo "$name: exit $code"
done

# Four ranks for three bodies: the ranks past the bodies sum no targets, and the run is
# one process's.
"$batch" three.gravity --method rk4 --passes 50 --quiet --out one.gravity >one.txt
mpi -np 4 "$mpibatch" three.gravity --method rk4 --passes 50 --quiet --out four.gravity >four.txt
cmp one.gravity four.gravity || fail "4 ranks for 3 bodies: another final system"
[[ $(deterministic one.txt) == "$(deterministic four.txt)" ]] || fail "4 ranks for 3 bodies: $(cat four.txt)"
echo "more ranks than bodies: the same bytes"
