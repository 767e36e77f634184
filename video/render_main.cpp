// gravity-render: runs gravity-batch's recorded runs (--video, --frames). It takes the same
// options and gives the same results, and draws each frame with the window's drawing code on
// Qt's offscreen platform, so it needs no display. gravity-batch hands such runs to it.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "batch/batch_options.h"
#include "batch/batch_run.h"
#include "platform/api.h"
#include "resources/gravity_resources.h"
#include "video/batch_frames.h"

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
    const bool terminal = isatty(STDERR_FILENO) == 1;
    try {
        if (!Recorded(o))
            return RunBatch(o, stdout, stderr, terminal);
        // The frames are drawn in memory: no display is opened, whatever the desktop says.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char* qtArgs[] = {argv[0], nullptr};
        if (!PlatformInit(1, qtArgs)) {
            std::fprintf(stderr, "gravity-batch: cannot start the drawing surface: %s\n",
                         PlatformInitError());
            return EXIT_RUN_FAILED;
        }
        RegisterGravityResources();
        RecordedFrames frames;
        if (!frames.Start(o, stderr))
            return EXIT_RUN_FAILED;
        return RunBatch(o, stdout, stderr, terminal, &frames);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "gravity-batch: out of memory\n");
        return EXIT_RUN_FAILED;
    }
}
