// MpiRun: the split of the targets by threads, the in-place exchanges of the blocks, the
// agreement of the ranks on the arguments, the file and the system built.
#include "batch/mpi/mpi_run.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/fast_pass.h"

namespace {

constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

uint64_t Fnv(uint64_t hash, const char* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<unsigned char>(data[i]);
        hash *= FNV_PRIME;
    }
    return hash;
}

// The arguments but --threads and its value, joined by NULs.
std::string WithoutThreads(int argc, const char* const* argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads") {
            ++i;
            continue;
        }
        if (arg.rfind("--threads=", 0) == 0)
            continue;
        joined += arg;
        joined += '\0';
    }
    return joined;
}

} // namespace

MpiRun::MpiRun(MPI_Comm c) : comm(c) {
    MPI_Comm_set_errhandler(comm, MPI_ERRORS_RETURN);
    MPI_Comm_rank(comm, &rank);
    MPI_Comm_size(comm, &ranks);
    cookie_io_functions_t io{};
    io.write = &WriteMessages;
    messages = fopencookie(this, "w", io);
    if (messages)
        std::setvbuf(messages, nullptr, _IONBF, 0); // the progress bar as it is drawn
    else
        messages = rank == 0 ? stderr : std::fopen("/dev/null", "w");
    bounds.resize(static_cast<size_t>(ranks) + 1);
    counts.resize(static_cast<size_t>(ranks));
    starts.resize(static_cast<size_t>(ranks));
}

MpiRun::~MpiRun() {
    if (messages && messages != stderr)
        std::fclose(messages);
}

ssize_t MpiRun::WriteMessages(void* self, const char* data, size_t size) {
    MpiRun& r = *static_cast<MpiRun*>(self);
    if (r.keeping)
        r.kept.append(data, size);
    if (r.rank == 0)
        std::fwrite(data, 1, size, stderr);
    return static_cast<ssize_t>(size);
}

void MpiRun::Check(int error, const char* what) const {
    if (error == MPI_SUCCESS)
        return;
    char text[MPI_MAX_ERROR_STRING];
    int length = 0;
    MPI_Error_string(error, text, &length);
    std::fprintf(stderr,
                 "gravity-batch-mpi: rank %d of %d: %s failed: %.*s; the run stops, and no file "
                 "is written as if complete\n",
                 rank, ranks, what, length, text);
    MPI_Abort(comm, EXIT_RUN_FAILED);
}

std::vector<std::string> MpiRun::GatherTexts(const std::string& text) const {
    int size = static_cast<int>(text.size());
    std::vector<int> sizes(static_cast<size_t>(ranks)), at(static_cast<size_t>(ranks));
    Check(MPI_Gather(&size, 1, MPI_INT, sizes.data(), 1, MPI_INT, 0, comm), "gathering texts");
    int total = 0;
    for (int r = 0; r < ranks; ++r) {
        at[static_cast<size_t>(r)] = total;
        total += sizes[static_cast<size_t>(r)];
    }
    std::string all(rank == 0 ? static_cast<size_t>(total) : 0, '\0');
    Check(MPI_Gatherv(text.data(), size, MPI_CHAR, all.data(), sizes.data(), at.data(), MPI_CHAR, 0,
                      comm),
          "gathering texts");
    std::vector<std::string> texts;
    if (rank == 0)
        for (int r = 0; r < ranks; ++r)
            texts.push_back(all.substr(static_cast<size_t>(at[static_cast<size_t>(r)]),
                                       static_cast<size_t>(sizes[static_cast<size_t>(r)])));
    return texts;
}

std::string MpiRun::CompareArguments(int argc, const char* const* argv) {
    const std::vector<std::string> all = GatherTexts(WithoutThreads(argc, argv));
    std::string why;
    for (int r = 1; rank == 0 && r < ranks; ++r)
        if (all[static_cast<size_t>(r)] != all[0]) {
            why = "rank " + std::to_string(r) +
                  " was started with other options than rank 0 (only --threads may differ)";
            break;
        }
    int said = static_cast<int>(why.size());
    Check(MPI_Bcast(&said, 1, MPI_INT, 0, comm), "comparing the options");
    return said ? (why.empty() ? std::string("the ranks' options differ") : why) : std::string();
}

std::string MpiRun::CompareFile(const std::string& path) {
    // 0 when the file cannot be read: the build that follows says why.
    uint64_t hash = 0;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        hash = FNV_OFFSET;
        char chunk[1 << 16];
        while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
            hash = Fnv(hash, chunk, static_cast<size_t>(in.gcount()));
        if (in.bad())
            hash = 0;
    }
    std::vector<uint64_t> hashes(static_cast<size_t>(ranks));
    Check(MPI_Allgather(&hash, 1, MPI_UINT64_T, hashes.data(), 1, MPI_UINT64_T, comm),
          "comparing the file");
    for (int r = 1; r < ranks; ++r) {
        const uint64_t h = hashes[static_cast<size_t>(r)];
        if (h != 0 && hashes[0] != 0 && h != hashes[0])
            return path + ": rank " + std::to_string(r) +
                   "'s copy is not the same file as rank 0's; every rank needs the same system";
    }
    return {};
}

int MpiRun::Agree(int code) {
    std::fflush(messages);
    keeping = false; // nothing after the build is shown but rank 0's
    const std::vector<std::string> texts = GatherTexts(code != EXIT_DONE ? kept : std::string());
    kept.clear();
    kept.shrink_to_fit();
    std::vector<int> codes(static_cast<size_t>(ranks));
    Check(MPI_Allgather(&code, 1, MPI_INT, codes.data(), 1, MPI_INT, comm),
          "agreeing on the system");
    if (rank == 0) {
        // Rank 0's own messages are on standard error already; another rank's are shown unless
        // rank 0 said the same.
        for (int r = 1; r < ranks; ++r) {
            const std::string& t = texts[static_cast<size_t>(r)];
            if (codes[static_cast<size_t>(r)] == EXIT_DONE || t == texts[0])
                continue;
            size_t begin = 0;
            while (begin < t.size()) {
                const size_t end = std::min(t.find('\n', begin), t.size());
                std::fprintf(stderr, "gravity-batch-mpi: rank %d: %.*s\n", r,
                             static_cast<int>(end - begin), t.data() + begin);
                begin = end + 1;
            }
        }
    }
    if (code != EXIT_DONE)
        return code;
    for (int c : codes)
        if (c != EXIT_DONE)
            return c;
    return EXIT_DONE;
}

void MpiRun::GatherWeights() {
    if (!weights.empty())
        return;
    const int mine = FastPassThreads();
    weights.resize(static_cast<size_t>(ranks));
    Check(MPI_Allgather(&mine, 1, MPI_INT, weights.data(), 1, MPI_INT, comm),
          "sharing the thread counts");
    totalThreads = 0;
    for (int w : weights)
        totalThreads += w;
}

int MpiRun::Threads() {
    GatherWeights();
    return totalThreads;
}

const std::vector<int>& MpiRun::Split(int first, int last) {
    // Each rank's share of the work is its share of the threads.
    GatherWeights();
    const int64_t total = totalThreads;
    const int64_t span = static_cast<int64_t>(last) - first;
    int64_t sum = 0;
    bounds[0] = first;
    for (int r = 1; r < ranks; ++r) {
        sum += weights[static_cast<size_t>(r - 1)];
        int64_t b = first + span * sum / total;
        b = b / PASS_DRIVER_ALIGN * PASS_DRIVER_ALIGN;
        bounds[static_cast<size_t>(r)] = static_cast<int>(std::clamp<int64_t>(b, first, last));
    }
    bounds[static_cast<size_t>(ranks)] = last;
    return bounds;
}

void MpiRun::Exchange(const std::vector<int>& parts, const TargetResults& results) {
    if (ranks == 1)
        return;
    // One collective a call, as its latency is what an exchange of few targets costs: each
    // rank's block packed as its three arrays of doubles, then its flags.
    const size_t perTarget = 3 * sizeof(double) + (results.flags ? 1 : 0);
    size_t total = 0;
    for (int r = 0; r < ranks; ++r) {
        const size_t count =
            static_cast<size_t>(parts[static_cast<size_t>(r) + 1] - parts[static_cast<size_t>(r)]);
        counts[static_cast<size_t>(r)] = static_cast<int>(count * perTarget);
        starts[static_cast<size_t>(r)] = static_cast<int>(total);
        total += count * perTarget;
    }
    packed.resize(total);
    const auto pack = [&](int r, bool in) {
        const size_t from = static_cast<size_t>(parts[static_cast<size_t>(r)]);
        const size_t count = static_cast<size_t>(parts[static_cast<size_t>(r) + 1]) - from;
        char* at = packed.data() + starts[static_cast<size_t>(r)];
        for (double* values : results.values) {
            if (in)
                std::memcpy(at, values + from, count * sizeof(double));
            else
                std::memcpy(values + from, at, count * sizeof(double));
            at += count * sizeof(double);
        }
        if (results.flags) {
            if (in)
                std::memcpy(at, results.flags + from, count);
            else
                std::memcpy(results.flags + from, at, count);
        }
    };
    const double start = MPI_Wtime();
    pack(rank, true);
    Check(MPI_Allgatherv(MPI_IN_PLACE, 0, MPI_DATATYPE_NULL, packed.data(), counts.data(),
                         starts.data(), MPI_BYTE, comm),
          "the exchange of the sums");
    for (int r = 0; r < ranks; ++r)
        if (r != rank)
            pack(r, false);
    exchangeSeconds += MPI_Wtime() - start;
    ++exchanges;
}

void MpiRun::Summarise(Summary& summary) const {
    summary.push_back({"ranks", std::to_string(ranks)});
    // The threads of all the ranks (threads= is rank 0's); 0 when no pass was split.
    summary.push_back({"run_threads", std::to_string(totalThreads)});
    // The rank that comes last to an exchange waits for no other: the least time over the
    // ranks is about what the transfers took, rank 0's own includes its waits.
    double least = exchangeSeconds;
    Check(MPI_Allreduce(&exchangeSeconds, &least, 1, MPI_DOUBLE, MPI_MIN, comm),
          "summing up the exchanges");
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", exchangeSeconds);
    summary.push_back({"exchange_seconds", seconds});
    std::snprintf(seconds, sizeof seconds, "%.3f", least);
    summary.push_back({"exchange_seconds_least", seconds});
    summary.push_back({"exchanges", std::to_string(exchanges)});
}
