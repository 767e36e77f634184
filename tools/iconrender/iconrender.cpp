// iconrender OUTDIR SIZE...: writes OUTDIR/<SIZE>x<SIZE>/gravity.png for each size, the
// layout of a hicolor icon theme's apps folders.
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "icon_drawing.h"
#include "picture_file.h"

// Takes an output directory and one or more sizes, and works through the sizes in order: each is
// checked, given its folder, drawn afresh by GravityIcon and saved through SavePng. The first bad
// size or failed write ends the run, so the files of earlier sizes stay on disk. The exit code is
// 2 for bad arguments, 1 for a failed write and 0 for success.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: iconrender OUTDIR SIZE...\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        char* end = nullptr;
        errno = 0;
        long size = std::strtol(argv[i], &end, 10);
        // strtol alone would take "48px" as 48; the test of *end rejects such trailing text, and
        // end == argv[i] rejects an argument with no digits.
        if (errno || end == argv[i] || *end || size < 1 || size > 1024) {
            std::fprintf(stderr, "iconrender: not a size from 1 to 1024: %s\n", argv[i]);
            return 2;
        }
        std::string n = std::to_string(size);
        std::filesystem::path folder = dir / (n + "x" + n);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::string path = (folder / "gravity.png").string();
        // ec is tested first, so nothing is drawn when the folder could not be made.
        if (ec || !SavePng(QFile::decodeName(path.c_str()), GravityIcon(static_cast<int>(size)))) {
            std::fprintf(stderr, "iconrender: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
