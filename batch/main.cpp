// gravity-batch: runs a system without a window (see --help).
#include <unistd.h>

#include <cstdio>
#include <new>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "core/program_version.h"

int main(int argc, char** argv) {
    BatchOptions o;
    const std::string why = ParseBatchOptions(argc, argv, o);
    if (!why.empty()) {
        std::fprintf(stderr, "gravity-batch: %s\n%s\nTry 'gravity-batch --help'.\n", why.c_str(),
                     BatchUsage().c_str());
        return EXIT_BAD_ARGUMENTS;
    }
    if (o.help) {
        std::fputs(BatchManual().c_str(), stdout);
        return EXIT_DONE;
    }
    if (o.version) {
        std::printf("gravity-batch %s\n", ProgramVersion());
        return EXIT_DONE;
    }
    try {
        return RunBatch(o, stdout, stderr, isatty(STDERR_FILENO) == 1);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "gravity-batch: out of memory\n");
        return EXIT_RUN_FAILED;
    }
}
