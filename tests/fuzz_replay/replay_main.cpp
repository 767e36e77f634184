// A plain main for a fuzz target: runs every seed of the corpus folders (or files) named on
// the command line through LLVMFuzzerTestOneInput, in name order, each in a buffer of its
// own size as libFuzzer passes it. A target's oracle aborts on a broken promise; the seed
// that broke it is named on stderr before the process dies, so the test's log says which.
//   fuzz_replay_<target> CORPUS...
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Only some targets set themselves up before the first input.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Present when a sanitizer runtime is linked in: called before it ends the process.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)());

namespace {

namespace fs = std::filesystem;

// The seed being run, for the last words of a dying process.
std::string current;

void NameCurrentSeed() {
    if (current.empty())
        return;
    static const char lead[] = "fuzz_replay: the seed that broke a promise: ";
    // Only write(2) here: this runs inside a signal handler or a sanitizer's report.
    [[maybe_unused]] ssize_t n = write(STDERR_FILENO, lead, sizeof lead - 1);
    n = write(STDERR_FILENO, current.data(), current.size());
    n = write(STDERR_FILENO, "\n", 1);
}

void OnFatalSignal(int sig) {
    NameCurrentSeed();
    signal(sig, SIG_DFL);
    raise(sig);
}

// The regular files under `path` (itself when it is one), sorted by name.
std::vector<fs::path> Seeds(const fs::path& path, std::error_code& error) {
    std::vector<fs::path> seeds;
    if (fs::is_regular_file(path, error)) {
        seeds.push_back(path);
        return seeds;
    }
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            seeds.push_back(it->path());
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}

bool ReadWhole(const fs::path& path, std::vector<char>& bytes) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error)
        return false;
    bytes.resize(size);
    std::ifstream in(path, std::ios::binary);
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    return in.gcount() == static_cast<std::streamsize>(size);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS...\n", argv[0]);
        return 2;
    }
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(NameCurrentSeed);
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        signal(sig, OnFatalSignal);
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);

    size_t total = 0;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        const std::vector<fs::path> seeds = Seeds(argv[i], error);
        if (error) {
            std::fprintf(stderr, "fuzz_replay: cannot read the corpus %s: %s\n", argv[i],
                         error.message().c_str());
            return 1;
        }
        if (seeds.empty()) {
            std::fprintf(stderr, "fuzz_replay: the corpus %s holds no seed\n", argv[i]);
            return 1;
        }
        std::vector<char> bytes;
        for (const fs::path& seed : seeds) {
            if (!ReadWhole(seed, bytes)) {
                std::fprintf(stderr, "fuzz_replay: cannot read the seed %s\n", seed.c_str());
                return 1;
            }
            // A buffer of exactly the seed's size, so that AddressSanitizer sees a read past it.
            const std::unique_ptr<uint8_t[]> input(new uint8_t[bytes.size()]);
            std::memcpy(input.get(), bytes.data(), bytes.size());
            current = seed.string();
            LLVMFuzzerTestOneInput(input.get(), bytes.size());
            current.clear();
        }
        std::printf("fuzz_replay: %zu seeds of %s replayed, every promise kept\n", seeds.size(),
                    argv[i]);
        total += seeds.size();
    }
    std::printf("fuzz_replay: %zu seeds in all\n", total);
    return 0;
}
