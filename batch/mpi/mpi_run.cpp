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
    if (rank != 0) {
        std::FILE* buffer = open_memstream(&kept, &keptSize);
        if (buffer)
            messages = buffer;
    }
    bounds.resize(static_cast<size_t>(ranks) + 1);
    counts.resize(static_cast<size_t>(ranks));
    starts.resize(static_cast<size_t>(ranks));
}

MpiRun::~MpiRun() {
    if (messages != stderr)
        std::fclose(messages);
    std::free(kept);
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
    std::string text;
    if (rank != 0 && kept)
        text.assign(kept, keptSize);
    const std::vector<std::string> texts = GatherTexts(code != EXIT_DONE ? text : std::string());
    std::vector<int> codes(static_cast<size_t>(ranks));
    Check(MPI_Allgather(&code, 1, MPI_INT, codes.data(), 1, MPI_INT, comm),
          "agreeing on the system");
    if (rank == 0) {
        // Rank 0's own message is on standard error already; another's is shown when it differs.
        for (int r = 1; r < ranks; ++r) {
            const std::string& t = texts[static_cast<size_t>(r)];
            if (codes[static_cast<size_t>(r)] == EXIT_DONE || (codes[0] != EXIT_DONE && t == text))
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

void MpiRun::Split(int first, int last) {
    if (weights.empty()) {
        // The first split of the run: every rank's threads, its share of the work.
        const int mine = FastPassThreads();
        weights.resize(static_cast<size_t>(ranks));
        Check(MPI_Allgather(&mine, 1, MPI_INT, weights.data(), 1, MPI_INT, comm),
              "sharing the thread counts");
    }
    int64_t total = 0;
    for (int w : weights)
        total += w;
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
}

void MpiRun::Share(int first, int last, int& from, int& to) {
    Split(first, last);
    from = bounds[static_cast<size_t>(rank)];
    to = bounds[static_cast<size_t>(rank) + 1];
}

void MpiRun::Exchange(int first, int last, const TargetResults& results) {
    if (ranks == 1)
        return;
    Split(first, last);
    for (int r = 0; r < ranks; ++r) {
        counts[static_cast<size_t>(r)] =
            bounds[static_cast<size_t>(r) + 1] - bounds[static_cast<size_t>(r)];
        starts[static_cast<size_t>(r)] = bounds[static_cast<size_t>(r)] - first;
    }
    const double start = MPI_Wtime();
    // In place: each rank's block already lies where it belongs in every rank's arrays.
    for (double* values : results.values)
        Check(MPI_Allgatherv(MPI_IN_PLACE, 0, MPI_DATATYPE_NULL, values + first, counts.data(),
                             starts.data(), MPI_DOUBLE, comm),
              "the exchange of the sums");
    if (results.flags)
        Check(MPI_Allgatherv(MPI_IN_PLACE, 0, MPI_DATATYPE_NULL, results.flags + first,
                             counts.data(), starts.data(), MPI_UINT8_T, comm),
              "the exchange of the contacts");
    exchangeSeconds += MPI_Wtime() - start;
    ++exchanges;
}

void MpiRun::Summarise(Summary& summary) const {
    summary.push_back({"ranks", std::to_string(ranks)});
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.3f", exchangeSeconds);
    summary.push_back({"exchange_seconds", seconds});
    summary.push_back({"exchanges", std::to_string(exchanges)});
}
