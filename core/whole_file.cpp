// Reading a bounded regular file, and the write-then-rename replacement of a file.
#include "core/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Closes a descriptor however the function holding it ends.
struct Descriptor {
    // -1 after a failed open; only a value of 0 or more is closed.
    int fd;
    explicit Descriptor(int f) : fd(f) {}
    // Not copyable: two copies would close the same number twice, and the second close could hit a
    // descriptor opened in between.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0)
            close(fd);
    }
};

// Returns false in every case, so a failing step can set its message and leave in one statement.
bool Refuse(std::string& why, std::string what) {
    why = std::move(what);
    return false;
}

// "doing: the system's reason", from errno.
std::string Reason(const char* doing) {
    // errno must still belong to the failed call, so this has to run before any other system call,
    // the closing of the descriptor included.
    return std::string(doing) + ": " + std::strerror(errno);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        // A signal came before any byte was taken; the same bytes are offered again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since repeating such a write could loop without end.
        if (n <= 0)
            return false;
        // A write may take only part: when 4 of 10 bytes go out, the next round offers the
        // remaining 6.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The temporary files being written, by name, for RemoveTemporariesUnderWay: a few slots of
// plain memory and lock-free flags, which a signal handler may read.
struct TemporarySlot {
    std::atomic<bool> taken{false}; // by a replacement under way
    std::atomic<bool> named{false}; // `name` holds a file that may exist
    char name[PATH_MAX + 1];
};
constexpr int TEMPORARY_SLOTS = 8;
TemporarySlot temporaries[TEMPORARY_SLOTS];
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the flags");

// A slot for one replacement (null when all are taken: that one goes unwatched).
TemporarySlot* TakeSlot() {
    for (TemporarySlot& slot : temporaries)
        if (!slot.taken.exchange(true))
            return &slot;
    return nullptr;
}

// The slot watches `name` from before the file is made until it is renamed or removed.
void Watch(TemporarySlot* slot, const std::string& name) {
    if (!slot || name.size() > PATH_MAX)
        return;
    slot->named.store(false);
    name.copy(slot->name, name.size());
    slot->name[name.size()] = '\0';
    slot->named.store(true);
}

void Release(TemporarySlot* slot) {
    if (!slot)
        return;
    slot->named.store(false);
    slot->taken.store(false);
}

// A new file ".BASE.tmp-PID-N" in folder that nothing else uses, watched by slot; -1 with
// errno on failure.
int CreateTemporary(const std::string& folder, const std::string& base, std::string& name,
                    TemporarySlot* slot) {
    static std::atomic<unsigned> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "." + base + ".tmp-" + std::to_string(getpid()) + "-" +
               std::to_string(serial++);
        Watch(slot, name);
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// The bytes of fill into the new file fd, with path's permissions when path exists.
bool FillTemporary(int fd, const std::string& path,
                   const std::function<bool(const ByteSink&)>& fill, std::string& why) {
    struct stat st {};
    if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        fchmod(fd, st.st_mode & 07777);
    int writeError = 0;
    const ByteSink sink = [fd, &writeError](std::string_view bytes) {
        if (WriteAll(fd, bytes))
            return true;
        writeError = errno ? errno : EIO;
        return false;
    };
    errno = 0;
    if (!fill(sink)) {
        errno = writeError ? writeError : EIO;
        return Refuse(why, writeError ? Reason("cannot write") : "the bytes could not be made");
    }
    if (fsync(fd) != 0)
        return Refuse(why, Reason("cannot flush to disk"));
    return true;
}

// "dir/name" into "dir/" and "name"; a path without a slash has the folder "".
void SplitPath(const std::string& path, std::string& folder, std::string& base) {
    const size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a replacement of path writes: path itself when nothing is there or a regular file
// is, the file a symbolic link leads to when that is a regular file (the link stays a link).
// Anything else there is refused rather than replaced by a new file: a folder, a device, a
// pipe, a socket, a link to one of them or to nothing.
bool ResolveTarget(const std::string& path, std::string& target, std::string& why) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT)
            return Refuse(why, Reason("cannot look at the file"));
        target = path; // a new file
        return true;
    }
    target = path;
    if (S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!realpath(path.c_str(), resolved) || stat(resolved, &st) != 0)
            return Refuse(why, Reason("is a symbolic link that leads to no file"));
        target = resolved;
    }
    if (S_ISDIR(st.st_mode))
        return Refuse(why, "is a folder, not a file: not replaced");
    if (!S_ISREG(st.st_mode))
        return Refuse(why, "is not a regular file (a device, a pipe or a socket): not replaced");
    return true;
}

} // namespace

void RemoveTemporariesUnderWay() {
    for (TemporarySlot& slot : temporaries)
        if (slot.named.load())
            unlink(slot.name);
}

FileReader::~FileReader() {
    if (fd >= 0)
        close(fd);
}

bool FileReader::Open(const std::string& path, size_t maxBytes, std::string& why) {
    // Non-blocking, so that a pipe without a writer cannot hold the caller.
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Refuse(why, Reason("cannot open the file"));
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return Refuse(why, Reason("cannot read the file"));
    if (S_ISDIR(st.st_mode))
        return Refuse(why, "is a folder, not a regular file");
    if (!S_ISREG(st.st_mode))
        return Refuse(why, "is not a regular file (a device, a pipe or a socket)");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return Refuse(why, "is larger than " + std::to_string(maxBytes) + " bytes");
    size = static_cast<size_t>(st.st_size);
    got = 0;
    return true;
}

bool FileReader::Append(std::string& out, size_t most, std::string& why) {
    if (fd < 0)
        return Refuse(why, "cannot read the file: it is not open");
    const size_t start = out.size();
    // Asking for one byte more than announced tells a file that grew meanwhile.
    const size_t want = got < size ? std::min(most, size - got) : 1;
    out.resize(start + want);
    size_t filled = 0;
    while (filled < want) {
        const ssize_t n = read(fd, &out[start + filled], want - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.resize(start);
            return Refuse(why, Reason("cannot read the file"));
        }
        if (n == 0)
            break;
        filled += static_cast<size_t>(n);
    }
    out.resize(start + filled);
    if (got >= size && filled > 0)
        return Refuse(why, "the file grew while it was read");
    got += filled;
    if (filled == 0 && got != size)
        return Refuse(why, "the file was cut short while it was read");
    return true;
}

bool ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& why) {
    FileReader file;
    if (!file.Open(path, maxBytes, why))
        return false;
    bytes.clear();
    bytes.reserve(file.Size());
    for (;;) {
        const size_t before = bytes.size();
        if (!file.Append(bytes, file.Size() + 1, why))
            return false;
        if (bytes.size() == before)
            return true;
    }
}

bool ReplaceWholeFile(const std::string& path, std::string_view bytes, std::string& why) {
    return ReplaceWholeFileFrom(
        path, [bytes](const ByteSink& sink) { return sink(bytes); }, why);
}

bool ReplaceWholeFileFrom(const std::string& named,
                          const std::function<bool(const ByteSink&)>& fill, std::string& why) {
    std::string folder, base, path;
    SplitPath(named, folder, base);
    if (base.empty() || base == "." || base == "..")
        return Refuse(why, "names a folder, not a file");
    if (!ResolveTarget(named, path, why))
        return false;
    SplitPath(path, folder, base);
    std::string temporary;
    bool filled = false;
    TemporarySlot* slot = TakeSlot();
    {
        const Descriptor file{CreateTemporary(folder, base, temporary, slot)};
        if (file.fd < 0) {
            Release(slot);
            return Refuse(why, Reason("cannot create a file in its folder"));
        }
        filled = FillTemporary(file.fd, path, fill, why);
    }
    if (filled && rename(temporary.c_str(), path.c_str()) != 0)
        filled = Refuse(why, Reason("cannot replace the file"));
    if (!filled)
        unlink(temporary.c_str());
    Release(slot);
    if (!filled)
        return false;
    // The new name reaches the disk with its folder.
    const Descriptor dir{open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_CLOEXEC)};
    if (dir.fd >= 0)
        fsync(dir.fd);
    return true;
}
