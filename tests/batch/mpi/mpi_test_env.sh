# What the MPI tests share (sourced): mpirun as these tests start it, a scratch folder removed on
# exit, and the summary line without its timings.
#   MPIRUN: the mpirun to start (set by the caller)

# Open MPI refuses to start as root unless told that it is meant; only these tests tell it.
if [[ $(id -u) -eq 0 ]]; then
    export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
fi
# Under LeakSanitizer, Open MPI's own leaks are suppressed by its libraries' names
# (tests/lsan.supp): its components stay loaded and the stacks are unwound whole, so that
# those names show in every stack of theirs.
export OMPI_MCA_mca_base_component_disable_dlclose=1 PMIX_MCA_mca_base_component_disable_dlclose=1
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}fast_unwind_on_malloc=0"
# PMIx's store of the job's keys in its own memory rather than in shared segments, which
# several jobs started at once by the suite may run out of.
export PMIX_MCA_gds=hash
# The machine's cores are shared with the other tests: more ranks than cores, none pinned.
mpi() {
    "$MPIRUN" --oversubscribe --bind-to none "$@"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The summary line of a run without what differs from run to run or with the ranks: the
# timings, the threads and the pairs of the split run.
deterministic() {
    tr ' ' '\n' <"$1" |
        grep -vE '^(seconds|passes_per_s|threads|ranks|exchange_seconds|exchange_seconds_least|exchanges|run_threads)=' |
        tr '\n' ' '
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
