// gravity-batch: runs a system without a window (see --help).
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "batch/render_handoff.h"
#include "core/program_version.h"
#include "core/whole_file.h"

namespace {

// Standard input, output and error that are closed get /dev/null, so that no file the run
// opens takes their place (a message would land in it); true when standard output was closed.
bool FillClosedStandardStreams() {
    bool outputClosed = false;
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        outputClosed |= fd == STDOUT_FILENO;
        // The lowest free descriptor: fd itself, the ones below it being open.
        if (open("/dev/null", O_RDWR) != fd)
            return outputClosed;
    }
    return outputClosed;
}

// SIGINT and SIGTERM: the file being written is not left half done, nor its temporary file
// behind; the exit code tells the signal, 128 + its number (130, 143).
extern "C" void Interrupted(int signal) {
    RemoveTemporariesUnderWay();
    static const char said[] = "\ngravity-batch: interrupted; no file was left half written\n";
    const ssize_t ignored = write(STDERR_FILENO, said, sizeof said - 1);
    (void)ignored;
    _exit(128 + signal);
}

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = &Interrupted;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM})
        sigaction(signal, &action, nullptr);
}

// The end of a run whose standard output was closed: what it printed went nowhere.
int OutputClosed(int code) {
    if (code != EXIT_DONE)
        return code;
    std::fprintf(stderr, "gravity-batch: cannot write to standard output: it is closed\n");
    return EXIT_RUN_FAILED;
}

} // namespace

int main(int argc, char** argv) {
    const bool outputClosed = FillClosedStandardStreams();
    CatchInterrupts();
    BatchOptions o;
    const std::string why = ParseBatchOptions(argc, argv, o);
    if (!why.empty()) {
        std::fprintf(stderr, "gravity-batch: %s\n%s\nTry 'gravity-batch --help'.\n", why.c_str(),
                     BatchUsage().c_str());
        return EXIT_BAD_ARGUMENTS;
    }
    if (o.help) {
        std::fputs(BatchManual().c_str(), stdout);
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::perror("gravity-batch: cannot write to standard output");
            return EXIT_RUN_FAILED;
        }
        return outputClosed ? OutputClosed(EXIT_DONE) : EXIT_DONE;
    }
    if (o.version) {
        std::printf("gravity-batch %s\n", ProgramVersion());
        return outputClosed ? OutputClosed(EXIT_DONE) : EXIT_DONE;
    }
    if (Recorded(o)) {
        std::fflush(nullptr);
        const std::string why = HandOffToRenderer(argv);
        std::fprintf(stderr, "gravity-batch: %s\n", why.c_str());
        return EXIT_RUN_FAILED;
    }
    try {
        const int code = RunBatch(o, stdout, stderr, isatty(STDERR_FILENO) == 1);
        return outputClosed ? OutputClosed(code) : code;
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "gravity-batch: out of memory\n");
        return EXIT_RUN_FAILED;
    }
}
