// gravity-batch-mpi: gravity-batch's run split over the ranks of an MPI job (see --help).
#include <mpi.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/mpi/mpi_run.h"
#include "core/program_version.h"
#include "core/whole_file.h"

namespace {

int rankOfProcess = 0;
// The run is over and every rank ends with this code: a signal from mpirun then (it ends the
// job as soon as one rank exits with an error) interrupts nothing.
volatile sig_atomic_t finishing = -1;

// Rank 0's word on a run cut short, and no temporary file left behind. Async-signal-safe.
void CutShort() {
    RemoveTemporariesUnderWay();
    if (rankOfProcess == 0) {
        static const char said[] =
            "\ngravity-batch-mpi: the run was stopped (a rank died or the job was interrupted); "
            "no file was left half written\n";
        const ssize_t ignored = write(STDERR_FILENO, said, sizeof said - 1);
        (void)ignored;
    }
}

// SIGINT and SIGTERM (mpirun sends SIGTERM to every rank when one of them dies or the job is
// interrupted), and SIGABRT (the MPI library's own end when a peer vanishes under it).
extern "C" void Interrupted(int signal) {
    if (finishing >= 0)
        _exit(finishing);
    CutShort();
    _exit(128 + signal);
}

// An exit from inside the MPI library (a peer's end found by its transport) before the run's.
extern "C" void ExitedEarly() {
    if (finishing < 0)
        CutShort();
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = &Interrupted;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGABRT})
        sigaction(signal, &action, nullptr);
    std::atexit(&ExitedEarly);
}

// Ends the whole job from this rank, which has said why.
[[noreturn]] void AbortJob(int code) {
    finishing = code;
    std::fflush(nullptr);
    MPI_Abort(MPI_COMM_WORLD, code);
    _exit(code);
}

// A rank without memory cannot go on while the others wait for its blocks: the whole job ends.
void OutOfMemory() {
    std::fprintf(stderr, "gravity-batch-mpi: rank %d: out of memory; the run stops\n",
                 rankOfProcess);
    RemoveTemporariesUnderWay();
    AbortJob(EXIT_RUN_FAILED);
}

const char PREFACE[] =
    "gravity-batch-mpi: gravity-batch's run split over the ranks of an MPI job\n"
    "\n"
    "usage: mpirun -np K gravity-batch-mpi [FILE] [options of gravity-batch]\n"
    "\n"
    "Every rank builds or reads the same system and runs the same passes; the targets of each\n"
    "evaluation are split into contiguous blocks, one a rank in proportion to its threads, and\n"
    "the blocks are exchanged, so that the results are those of gravity-batch, bit for bit.\n"
    "Rank 0 writes the files and the summary line, which adds ranks, exchange_seconds (rank 0's\n"
    "time in the exchanges, waits for the other ranks included) and exchanges. Only --threads\n"
    "may differ between the ranks. Recordings (--video, --frames) are made by gravity-batch.\n"
    "See docs/cluster.md for running on a cluster.\n"
    "\n"
    "The options, as gravity-batch's manual gives them:\n"
    "\n";

// Ends every rank with code: rank 0 has said why.
int Finish(int code) {
    finishing = code;
    std::fflush(nullptr);
    MPI_Finalize();
    return code;
}

} // namespace

int main(int argc, char** argv) {
    int provided = 0;
    // The thread pools' workers never call MPI: the thread that runs the passes does.
    if (MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided) != MPI_SUCCESS) {
        std::fprintf(stderr, "gravity-batch-mpi: MPI could not start\n");
        return EXIT_RUN_FAILED;
    }
    int code = EXIT_DONE;
    {
        MpiRun run(MPI_COMM_WORLD);
        rankOfProcess = run.Rank();
        const bool root = run.Rank() == 0;
        CatchInterrupts();
        std::set_new_handler(&OutOfMemory);
        if (const std::string why = run.CompareArguments(argc, argv); !why.empty()) {
            if (root)
                std::fprintf(stderr, "gravity-batch-mpi: %s\n", why.c_str());
            return Finish(EXIT_BAD_ARGUMENTS);
        }
        BatchOptions o;
        if (const std::string why = ParseBatchOptions(argc, argv, o); !why.empty()) {
            if (root)
                std::fprintf(stderr, "gravity-batch-mpi: %s\n%s\nTry 'gravity-batch-mpi --help'.\n",
                             why.c_str(), BatchUsage().c_str());
            return Finish(EXIT_BAD_ARGUMENTS);
        }
        if (o.help || o.version) {
            if (root && o.help)
                std::printf("%s%s", PREFACE, BatchManual().c_str());
            else if (root)
                std::printf("gravity-batch-mpi %s\n", ProgramVersion());
            return Finish(EXIT_DONE);
        }
        if (Recorded(o)) {
            if (root)
                std::fprintf(stderr, "gravity-batch-mpi: a run is recorded (--video, --frames) by "
                                     "gravity-batch in one process\n");
            return Finish(EXIT_BAD_ARGUMENTS);
        }
        if (!o.file.empty()) {
            if (const std::string why = run.CompareFile(o.file); !why.empty()) {
                if (root)
                    std::fprintf(stderr, "gravity-batch-mpi: %s\n", why.c_str());
                return Finish(EXIT_BAD_INPUT);
            }
        }
        std::FILE* out = root ? stdout : std::fopen("/dev/null", "w");
        if (!out) {
            std::fprintf(stderr, "gravity-batch-mpi: rank %d: cannot open /dev/null\n", run.Rank());
            AbortJob(EXIT_RUN_FAILED);
        }
        SetPassDriver(&run);
        code = RunBatch(o, out, run.Messages(), root && isatty(STDERR_FILENO) == 1, nullptr, &run);
        SetPassDriver(nullptr);
        if (!root)
            std::fclose(out);
        // Only rank 0 writes: a file it could not write stops it alone, while the others may
        // still be in their passes, waiting for its blocks.
        if (root && code == EXIT_RUN_FAILED)
            AbortJob(EXIT_RUN_FAILED);
    }
    return Finish(code);
}
