// Names, sizes and rates of recordings, and the rules of their targets.
#include "video/recording_target.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() > n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// The folder a path is in ("." for a bare name) and its last part.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LastPart(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EmptyFolder(const std::string& path) {
    DIR* dir = opendir(path.c_str());
    if (!dir)
        return false;
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

} // namespace

RecordingKind VideoKindOfName(const std::string& path) {
    if (EndsWithNoCase(path, ".mp4"))
        return RecordingKind::H264;
    if (EndsWithNoCase(path, ".webm"))
        return RecordingKind::VP9;
    return RecordingKind::None;
}

const char* RecordingKindName(RecordingKind kind) {
    switch (kind) {
    case RecordingKind::H264:
        return "H.264";
    case RecordingKind::VP9:
        return "VP9";
    case RecordingKind::PngFrames:
        return "PNG frames";
    default:
        return "no recording";
    }
}

std::string FrameSizeProblem(RecordingKind kind, int width, int height) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    if (width < 1 || height < 1 || width > MOST_FRAME_WIDTH || height > MOST_FRAME_HEIGHT)
        return "the frame size is 1x1 to " + std::to_string(MOST_FRAME_WIDTH) + "x" +
               std::to_string(MOST_FRAME_HEIGHT) + " pixels, not " + size;
    if (kind == RecordingKind::H264 && (width % 2 != 0 || height % 2 != 0))
        return "H.264 takes an even width and height, not " + size;
    return {};
}

std::string FpsProblem(int fps) {
    if (fps < FEWEST_FPS || fps > MOST_FPS)
        return "the frame rate is a whole number of frames a second from " +
               std::to_string(FEWEST_FPS) + " to " + std::to_string(MOST_FPS) + ", not " +
               std::to_string(fps);
    return {};
}

std::string TargetProblem(RecordingKind kind, const std::string& path) {
    if (path.empty())
        return "no name given";
    const std::string last = LastPart(path);
    if (kind != RecordingKind::PngFrames && (path.back() == '/' || last == "." || last == ".."))
        return path + ": names a folder, not a file";
    struct stat st {};
    if (stat(path.c_str(), &st) == 0) {
        if (kind == RecordingKind::PngFrames) {
            if (!S_ISDIR(st.st_mode))
                return path + ": is not a folder";
            if (!EmptyFolder(path))
                return path + ": the folder holds files already; name a new or an empty folder";
            return {};
        }
        if (S_ISDIR(st.st_mode))
            return path + ": is a folder, not a regular file";
        if (!S_ISREG(st.st_mode))
            return path + ": is not a regular file (a device, a pipe or a socket)";
        return {};
    }
    if (errno != ENOENT)
        return path + ": " + std::strerror(errno);
    const std::string folder = FolderOf(path);
    struct stat fst {};
    if (stat(folder.c_str(), &fst) != 0 || !S_ISDIR(fst.st_mode))
        return path + ": the folder " + folder + " does not exist";
    return {};
}

std::string TemporaryNameFor(const std::string& path, unsigned serial) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    const size_t slash = trimmed.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : trimmed.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    return folder + "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(serial);
}
