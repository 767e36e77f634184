// The path of gravity-render beside this executable, and the exec into it.
#include "batch/render_handoff.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

std::string RenderProgramPath() {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    std::string path(self, static_cast<size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "gravity-render";
}

std::string HandOffToRenderer(char** argv) {
    const std::string program = RenderProgramPath();
    if (program.empty())
        return std::string("cannot find this program's own folder: ") + std::strerror(errno);
    std::vector<char*> args;
    args.push_back(const_cast<char*>(program.c_str()));
    for (char** a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    execv(program.c_str(), args.data());
    return "--video and --frames are made by " + program +
           ", which cannot be run: " + std::strerror(errno) +
           " (it is installed beside gravity-batch)";
}
