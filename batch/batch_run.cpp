// The run itself: the same process-wide start as the window's, the passes, the files.
#include "batch/batch_run.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <system_error>

#include "batch/progress_bar.h"
#include "build/j2000.h"
#include "build/presets.h"
#include "build/sky_system.h"
#include "core/conservation.h"
#include "core/fast_pass.h"
#include "core/gauss_radau.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/method_table.h"
#include "core/relativity.h"
#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core/units.h"

namespace {

// The text lines' pixel positions as the window computes them on a 1920 x 1080 work
// area with 24-pixel bars (statusTextX = 320): the start-up's hint line at
// (statusTextX - 100, height - 5 bars), a new system's at (statusTextX, height - 4 bars).
const JexPoint CLUSTER_HINT(220, 960, 0);
const JexPoint SOLAR_HINT(320, 984, 0);

// The system to run, in list, with the window's values in run; EXIT_DONE or the code of
// the failure (already reported).
int BuildSystem(const BatchOptions& o, MassList& list, RunSettings& run, std::FILE* messages) {
    // The window's start: the load values, then its planetary units.
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    run = DefaultSystem(UNITS_PLANETARY).run;
    list.ResetState();
    method = METHOD_EULER;
    gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
    relativity = RELATIVITY_NONE;
    if (!o.file.empty()) {
        SystemDescription d;
        SystemFileError error;
        if (!ReadSystemFile(o.file, static_cast<size_t>(MOST_BODIES), d, error)) {
            std::fprintf(messages, "%s\n", error.Text().c_str());
            return EXIT_BAD_INPUT;
        }
        ApplySystem(d, list);
        run = d.run;
    } else if (o.preset == PRESET_SOLAR || o.preset == PRESET_J2000) {
        // What a new system of 0 bodies builds, or the menu's J2000 system.
        pageBase = 1;
        StarCount = 0;
        if (o.preset == PRESET_SOLAR)
            AddSolarSystem(list);
        else
            AddJ2000System(list);
        list.tilt = list.turn = 0.0;
        AddTextLines(list, SOLAR_HINT);
    } else if (o.preset == PRESET_SKY) {
        // The menu's Solar System on a date, in the planetary units set above.
        pageBase = 1;
        StarCount = 0;
        if (!AddSkySystem(list, o.date, o.asteroids)) {
            std::fprintf(messages, "gravity-batch: no sky on %s\n", FormatSkyDate(o.date).c_str());
            return EXIT_BAD_ARGUMENTS;
        }
        list.tilt = list.turn = 0.0;
        AddTextLines(list, SOLAR_HINT);
        // The real sky keeps to the ephemeris with a converged method and the Sun's term.
        method = METHOD_GAUSS_RADAU;
        relativity = RELATIVITY_SUN;
    } else {
        BuildStartupSystem(list, static_cast<int>(o.count), static_cast<unsigned>(o.seed),
                           CLUSTER_HINT);
    }
    if (o.method >= 0)
        method = o.method;
    if (o.epsilon > 0.0)
        gaussRadauEpsilon = o.epsilon;
    if (o.relativity >= 0)
        relativity = o.relativity;
    // The term needs a method that evaluates at intermediate states; the others would leave
    // it out without a word.
    if (relativity == RELATIVITY_SUN && !MethodOf(method).takesRelativity) {
        std::string methods;
        for (const MethodRow& row : MethodRows())
            if (row.takesRelativity)
                methods += std::string(methods.empty() ? "" : " or ") + row.fileName;
        std::fprintf(messages,
                     "gravity-batch: the Sun's relativistic term goes with %s, not %s: choose "
                     "one with --method, or --relativity none\n",
                     methods.c_str(), MethodOf(method).fileName);
        return EXIT_BAD_ARGUMENTS;
    }
    return EXIT_DONE;
}

bool Write(const std::string& path, const MassList& list, const RunSettings& run,
           std::FILE* messages) {
    SystemFileError error;
    if (WriteSystemFile(path, CaptureSystem(list, run), error))
        return true;
    std::fprintf(messages, "gravity-batch: %s\n", error.Text().c_str());
    return false;
}

int Digits(int64_t n) {
    int d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

// "DIR/pass-000500.gravity": the system's pass count, padded to `width` digits.
std::string SnapshotName(const std::string& dir, int64_t passes, int width) {
    std::string digits = std::to_string(passes);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return (std::filesystem::path(dir) / ("pass-" + digits + ".gravity")).string();
}

std::string Fixed(double v, int decimals) {
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    return std::string(buffer, r.ptr);
}

// The largest relative energy error |E - E0| / |E0| after the passes of a run, over
// all of them and over their first and their last tenth (at least one pass each).
class EnergyWatch {
  public:
    EnergyWatch(const MassList& list, int64_t passes)
        : e0(MeasureSystem(list).Energy()),
          tenth(passes > 0 ? std::max<int64_t>(1, passes / 10) : 0), passes(passes) {}

    // After pass `done` (1 .. passes).
    void Take(const MassList& list, int64_t done) {
        // As the drifts are: an E0 of 0 gives no scale, but an energy that stays 0 no error.
        const double change = std::fabs(MeasureSystem(list).Energy() - e0);
        const double rel = e0 != 0.0       ? change / std::fabs(e0)
                           : change == 0.0 ? 0.0
                                           : std::numeric_limits<double>::quiet_NaN();
        largest.Take(rel);
        if (done <= tenth)
            first.Take(rel);
        if (done > passes - tenth)
            last.Take(rel);
    }

    // The largest error over some passes; NaN when one of them had none to give (an E0 of 0,
    // or an energy beyond the range of numbers) or when there were none.
    class Largest {
      public:
        void Take(double rel) {
            taken = true;
            if (std::isfinite(rel))
                value = std::fmax(value, rel);
            else
                known = false;
        }
        double Value() const {
            return taken && known ? value : std::numeric_limits<double>::quiet_NaN();
        }

      private:
        double value = 0.0;
        bool taken = false, known = true;
    };
    Largest largest, first, last;

    // Why the errors are NaN, for the line on standard error.
    std::string WhyNot() const {
        if (passes == 0)
            return "no pass was run";
        if (e0 == 0.0)
            return "the energy at the start is 0, which gives the error no scale";
        return "the total energy left the range of numbers";
    }

  private:
    double e0;
    int64_t tenth, passes;
};

// "1.234e-05": three significant decimals in scientific form; "nan" for a value not computed.
std::string Scientific(double v) {
    if (!std::isfinite(v))
        return "nan";
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 3);
    return std::string(buffer, r.ptr);
}

const Mass* BodyWithId(const MassList& list, int32_t id) {
    for (const Mass* m = list.head; m; m = m->next) {
        if (!m->IsTextLine() && !m->condemned && m->id == id)
            return m;
    }
    return nullptr;
}

// AU between the Earth-Moon barycentre's position relative to the Sun in a J2000 system
// and the one its elements give at the system's date (one day per pass); negative when
// either body is gone.
double EarthMoonOffset(const MassList& list) {
    const Mass* sun = BodyWithId(list, 1);
    const Mass* emb = BodyWithId(list, 4);
    if (!sun || !emb)
        return -1.0;
    const OrbitState want =
        J2000HeliocentricState(J2000_TABLE[2], static_cast<double>(list.passes));
    return std::hypot(emb->pos.fx - sun->pos.fx - want.x, emb->pos.fy - sun->pos.fy - want.y,
                      emb->pos.fz - sun->pos.fz - want.z);
}

// A drift in the shortest form that reads back to the same double; "nan" for one that could
// not be computed.
std::string Drift(double v) {
    if (!std::isfinite(v))
        return "nan";
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

bool Finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Why each drift of the summary that is NaN could not be computed: "key is nan: why".
std::vector<std::string> DriftsNotComputed(const ConservationReadout& readout) {
    const ConservedTotals& s = readout.Reference();
    const ConservedTotals& n = readout.Now();
    const ConservationDrift& d = readout.Drift();
    const bool energy = Finite({s.energy, n.energy});
    const char* noEnergy = energy ? "the energy at the start is 0, which gives it no scale"
                                  : "the total energy left the range of numbers";
    const struct {
        const char* key;
        double value;
        const char* why;
    } drifts[] = {
        {"energy_drift", d.energy, noEnergy},
        {"merge_energy_share", d.mergeShare, noEnergy},
        {"momentum_drift", d.momentum,
         Finite({s.px, s.py, s.pz, n.px, n.py, n.pz, n.momentumSum})
             ? "nothing moves now, which gives it no scale"
             : "the momentum left the range of numbers"},
        {"angular_momentum_drift", d.angularMomentum,
         Finite({s.lx, s.ly, s.lz, n.lx, n.ly, n.lz, n.angularSum})
             ? "nothing moves about the centre of mass, which gives it no scale"
             : "the angular momentum left the range of numbers"},
    };
    std::vector<std::string> lines;
    for (const auto& drift : drifts)
        if (!std::isfinite(drift.value))
            lines.push_back(std::string(drift.key) + " is nan: " + drift.why);
    return lines;
}

int LiveBodies(const MassList& list) {
    int n = 0;
    for (const Mass* m = list.head; m; m = m->next)
        n += !m->IsTextLine() && !m->condemned;
    return n;
}

} // namespace

std::string SummaryLine(const Summary& s) {
    std::string line;
    for (const auto& [key, value] : s)
        line += (line.empty() ? "" : " ") + key + "=" + value;
    return line;
}

int RunBatch(const BatchOptions& o, std::FILE* out, std::FILE* messages, bool terminal,
             BatchFrames* frames, BatchPeers* peers) {
    MassList list;
    RunSettings run;
    int built = BuildSystem(o, list, run, messages);
    if (peers)
        built = peers->Agree(built);
    if (built != EXIT_DONE)
        return built;
    const bool writes = !peers || peers->Writes();
    // Neither count may wrap around: the list's passes nor the steps since the build.
    const int64_t room = MAX_PASS_COUNT - list.passes;
    const int64_t stepRoom = MAX_PASS_COUNT - run.totalSteps;
    if (o.passes > room || o.passes > stepRoom) {
        if (room <= stepRoom)
            std::fprintf(messages,
                         "gravity-batch: the system has run %lld passes; at most %lld more\n",
                         static_cast<long long>(list.passes), static_cast<long long>(room));
        else
            std::fprintf(messages,
                         "gravity-batch: the system's step count is %lld; at most %lld more "
                         "passes\n",
                         static_cast<long long>(run.totalSteps), static_cast<long long>(stepRoom));
        return EXIT_BAD_ARGUMENTS;
    }
    SetFastPassThreads(static_cast<int>(o.threads));
    list.fastPath = !o.literal;
    const bool snapshots = writes && !o.outDir.empty();
    const int64_t frameEvery = o.every > 0 ? o.every : 1;
    if (snapshots) {
        std::error_code ec;
        std::filesystem::create_directories(o.outDir, ec);
        if (ec || !std::filesystem::is_directory(o.outDir)) {
            std::fprintf(messages, "gravity-batch: %s: cannot make the folder: %s\n",
                         o.outDir.c_str(), ec ? ec.message().c_str() : "not a folder");
            return EXIT_RUN_FAILED;
        }
    }
    const int width = std::max(6, Digits(list.passes + o.passes));
    // The drift is the window's: measured from the system as built or opened.
    ConservationReadout readout;
    readout.Reset(list);

    ProgressBar bar(messages, terminal && !o.quiet, o.passes);
    EnergyWatch energy(list, o.passes);
    const int64_t fastBefore = list.fastPasses;
    double seconds = 0.0;
    const auto runStart = std::chrono::steady_clock::now();
    // A recording that fails stops the run; what it wrote is removed.
    auto recordingFailed = [&] {
        bar.Finish();
        frames->Finish(false);
        return EXIT_RUN_FAILED;
    };
    if (frames && !frames->Frame(list, run))
        return recordingFailed();
    for (int64_t done = 0; done < o.passes;) {
        const auto start = std::chrono::steady_clock::now();
        list.UpdateAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (list.passRefused) {
            // The list stands as before the refused pass: that is the state written.
            bar.Finish();
            std::fprintf(messages, "gravity-batch: %s\n",
                         PassRefusedMessage(run.totalSteps + 1, list).c_str());
            // The frames up to the refused pass are a whole recording of their own.
            if (frames && !frames->Finish(true))
                return EXIT_RUN_FAILED;
            if (writes && !o.out.empty() && !Write(o.out, list, run, messages))
                return EXIT_RUN_FAILED;
            return EXIT_NOT_FINITE;
        }
        ++run.totalSteps;
        ++done;
        if (o.energy)
            energy.Take(list, done);
        bar.Update(done);
        if (snapshots && done % o.every == 0 &&
            !Write(SnapshotName(o.outDir, list.passes, width), list, run, messages)) {
            if (frames)
                return recordingFailed();
            bar.Finish();
            return EXIT_RUN_FAILED;
        }
        if (frames && done % frameEvery == 0 && !frames->Frame(list, run))
            return recordingFailed();
    }
    bar.Finish();
    if (frames && !frames->Finish(true))
        return EXIT_RUN_FAILED;
    const double runSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
    if (writes && !o.out.empty() && !Write(o.out, list, run, messages))
        return EXIT_RUN_FAILED;

    const double rate = seconds > 0.0 ? double(o.passes) / seconds : 0.0;
    const ConservationDrift& drift = readout.Update(list);
    errno = 0; // what a failed write to `out` leaves tells why
    if (o.merges) {
        char line[MERGE_LINE_CHARS];
        for (const MergeRecord& r : list.merges) {
            FormatMergeRecord(r, line, sizeof line);
            std::fprintf(out, "%s\n", line);
        }
    }
    Summary summary = {
        {"passes", std::to_string(o.passes)},
        {"bodies", std::to_string(LiveBodies(list))},
        {"seconds", Fixed(seconds, 3)},
        {"passes_per_s", Fixed(rate, 1)},
        {"method", NameOfCode(METHOD_NAMES, method) ? NameOfCode(METHOD_NAMES, method) : "euler"},
        {"relativity", NameOfCode(RELATIVITY_NAMES, relativity)
                           ? NameOfCode(RELATIVITY_NAMES, relativity)
                           : "none"},
        {"threads", std::to_string(list.fastPath ? FastPassThreads() : 1)},
        // Every merge absorbs one body that was in play: the merges of the log since the
        // start, as the window's readout counts them.
        {"merges", std::to_string(drift.merges)},
        {"fast_share",
         Fixed(o.passes > 0 ? double(list.fastPasses - fastBefore) / double(o.passes) : 0.0, 3)},
        {"energy_drift", Drift(drift.energy)},
        {"merge_energy_share", Drift(drift.mergeShare)},
        {"momentum_drift", Drift(drift.momentum)},
        {"angular_momentum_drift", Drift(drift.angularMomentum)},
    };
    std::vector<std::string> notComputed = DriftsNotComputed(readout);
    if (o.energy) {
        const std::pair<const char*, double> errors[] = {
            {"energy_error", energy.largest.Value()},
            {"energy_error_first_tenth", energy.first.Value()},
            {"energy_error_last_tenth", energy.last.Value()},
        };
        for (const auto& [key, value] : errors) {
            summary.push_back({key, Scientific(value)});
            if (!std::isfinite(value))
                notComputed.push_back(std::string(key) + " is nan: " + energy.WhyNot());
        }
    }
    if (frames) {
        summary.push_back({"frames", std::to_string(frames->FramesMade())});
        summary.push_back(
            {"frames_per_s",
             Fixed(runSeconds > 0.0 ? double(frames->FramesMade()) / runSeconds : 0.0, 1)});
    }
    if (peers)
        peers->Summarise(summary);
    if (o.preset == PRESET_J2000) {
        const double off = EarthMoonOffset(list);
        if (off >= 0.0)
            summary.push_back({"earth_moon_offset_au", Scientific(off)});
    }
    // A readout that could not be computed says why, once each, rather than claim a value.
    for (const std::string& line : notComputed)
        std::fprintf(messages, "gravity-batch: %s\n", line.c_str());
    std::fprintf(out, "%s\n", SummaryLine(summary).c_str());
    if (std::fflush(out) != 0 || std::ferror(out)) {
        std::fprintf(messages, "gravity-batch: cannot write to standard output: %s\n",
                     std::strerror(errno ? errno : EIO));
        return EXIT_RUN_FAILED;
    }
    return EXIT_DONE;
}
