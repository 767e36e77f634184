// The run itself: the same process-wide start as the window's, the passes, the files.
#include "batch/batch_run.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include "batch/progress_bar.h"
#include "build/j2000.h"
#include "build/presets.h"
#include "core/conservation.h"
#include "core/fast_pass.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/system_state.h"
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
    } else {
        BuildStartupSystem(list, static_cast<int>(o.count), static_cast<unsigned>(o.seed),
                           CLUSTER_HINT);
    }
    if (o.method >= 0)
        method = o.method;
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
// all of them and over their first and their last tenth. The energies are measured by
// the caller: E0 is the conservation readout's reference, and the last one its final
// measurement, so that neither is summed twice.
class EnergyWatch {
  public:
    EnergyWatch(double e0, int64_t passes) : e0(e0), tenth(passes / 10), passes(passes) {}

    // The energy after pass `done` (1 .. passes).
    void Take(double energy, int64_t done) {
        const double rel = std::fabs((energy - e0) / e0);
        largest = std::fmax(largest, rel);
        if (done <= tenth)
            first = std::fmax(first, rel);
        if (done > passes - tenth)
            last = std::fmax(last, rel);
    }

    double largest = 0.0, first = 0.0, last = 0.0;

  private:
    double e0;
    int64_t tenth, passes;
};

// "1.234e-05": three significant decimals in scientific form.
std::string Scientific(double v) {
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

// A drift in the shortest form that reads back to the same double; "nan" without a scale.
std::string Drift(double v) {
    if (std::isnan(v))
        return "nan";
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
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

int RunBatch(const BatchOptions& o, std::FILE* out, std::FILE* messages, bool terminal) {
    MassList list;
    RunSettings run;
    if (int code = BuildSystem(o, list, run, messages); code != EXIT_DONE)
        return code;
    const int64_t room = std::numeric_limits<decltype(list.passes)>::max() - list.passes;
    if (o.passes > room) {
        std::fprintf(messages, "gravity-batch: the system has run %lld passes; at most %lld more\n",
                     static_cast<long long>(list.passes), static_cast<long long>(room));
        return EXIT_BAD_ARGUMENTS;
    }
    SetFastPassThreads(static_cast<int>(o.threads));
    list.fastPath = !o.literal;
    if (o.every > 0) {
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
    EnergyWatch energy(readout.Reference().energy, o.passes);
    ConservationMeter meter; // with --energy, after every pass but the last
    const int64_t fastBefore = list.fastPasses;
    double seconds = 0.0;
    for (int64_t done = 0; done < o.passes;) {
        const auto start = std::chrono::steady_clock::now();
        list.UpdateAll();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (list.passRefused) {
            // The list stands as before the refused pass: that is the state written.
            bar.Finish();
            std::fprintf(messages, "gravity-batch: %s\n",
                         OutOfRangeMessage(run.totalSteps + 1, list.refusedBody).c_str());
            if (!o.out.empty() && !Write(o.out, list, run, messages))
                return EXIT_RUN_FAILED;
            return EXIT_NOT_FINITE;
        }
        ++run.totalSteps;
        ++done;
        if (o.energy && done < o.passes)
            energy.Take(meter.Measure(list).energy, done);
        bar.Update(done);
        if (o.every > 0 && done % o.every == 0 &&
            !Write(SnapshotName(o.outDir, list.passes, width), list, run, messages)) {
            bar.Finish();
            return EXIT_RUN_FAILED;
        }
    }
    bar.Finish();
    if (!o.out.empty() && !Write(o.out, list, run, messages))
        return EXIT_RUN_FAILED;

    const double rate = seconds > 0.0 ? double(o.passes) / seconds : 0.0;
    const ConservationDrift& drift = readout.Update(list);
    if (o.energy && o.passes > 0)
        energy.Take(readout.Now().energy, o.passes); // the state just measured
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
    if (o.energy) {
        summary.push_back({"energy_error", Scientific(energy.largest)});
        summary.push_back({"energy_error_first_tenth", Scientific(energy.first)});
        summary.push_back({"energy_error_last_tenth", Scientific(energy.last)});
    }
    if (o.preset == PRESET_J2000) {
        const double off = EarthMoonOffset(list);
        if (off >= 0.0)
            summary.push_back({"earth_moon_offset_au", Scientific(off)});
    }
    std::fprintf(out, "%s\n", SummaryLine(summary).c_str());
    std::fflush(out);
    return EXIT_DONE;
}
