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
#include <new>
#include <system_error>

#include "batch/progress_bar.h"
#include "build/classic_systems.h"
#include "build/galaxies.h"
#include "build/generated_system.h"
#include "build/j2000.h"
#include "build/plummer.h"
#include "build/presets.h"
#include "build/sky_system.h"
#include "core/body_states.h"
#include "core/compact_system.h"
#include "core/conservation.h"
#include "core/convergence_check.h"
#include "core/fast_pass.h"
#include "core/force_error.h"
#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/kepler_law_watch.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/method_table.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/relativity.h"
#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

// The text lines' pixel positions as the window computes them on a 1920 x 1080 work
// area with 24-pixel bars (statusTextX = 320): the start-up's hint line at
// (statusTextX - 100, height - 5 bars), a new system's at (statusTextX, height - 4 bars).
const JexPoint CLUSTER_HINT(220, 960, 0);
const JexPoint SOLAR_HINT(320, 984, 0);
// Half the height of the scene area of that work area, px: the camera of a generated system
// fits it.
constexpr double SCENE_HALF_HEIGHT = 430.0;

// The plummer or galaxies preset of o as the description of its system, in the star cluster
// units with the tree gravity of the system: the two text lines at the head, then the bodies
// in the order of their ids, as the window's build leaves the body list. False, with a
// message, when there is not memory for it.
bool DescribeGeneratedSystem(const BatchOptions& o, SystemDescription& d, std::FILE* messages) {
    const UnitSystem* units = FindUnitSystem(UNITS_STAR_CLUSTER);
    SelectUnitSystem(UNITS_STAR_CLUSTER);
    ApplyDerivedUnits(units->metresPerUnit, units->secondsPerUnit, units->kgPerUnit);
    pageBase = 1;
    StarCount = 0;
    try {
        GeneratedSystem system;
        const int count = static_cast<int>(o.count);
        const uint64_t seed = static_cast<uint64_t>(o.seed);
        const bool built =
            o.preset == PRESET_PLUMMER
                ? BuildPlummerSphere(count, seed, system)
                : BuildCollidingGalaxies(count, seed, GalaxyModel{}, system, FastPassPool());
        if (!built) {
            std::fprintf(messages, "gravity-batch: the system of %d bodies could not be built\n",
                         count);
            return false;
        }
        gravitySetting = GeneratedGravity(system);
        const GeneratedCamera camera = CameraForGeneratedSystem(system, SCENE_HALF_HEIGHT);
        cv = camera.cv;
        StarCount = count;
        // The text lines and the header from a list that holds them alone.
        MassList lines;
        lines.scale = camera.scale;
        AddTextLines(lines, SOLAR_HINT);
        d = CaptureSystem(lines, DefaultSystem(UNITS_STAR_CLUSTER).run);
        lines.DeleteAll();
        d.objects.reserve(d.objects.size() + static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            const size_t k = static_cast<size_t>(i);
            SystemObject b;
            b.kind = KIND_STAR;
            b.id = i + 1;
            b.mass = system.mass[k];
            b.radius = system.radius[k];
            b.x = b.prevX = system.x[k];
            b.y = b.prevY = system.y[k];
            b.z = b.prevZ = system.z[k];
            b.vx = system.vx[k];
            b.vy = system.vy[k];
            b.vz = system.vz[k];
            b.size = KindSize(KIND_STAR, b.mass);
            d.objects.push_back(b);
        }
    } catch (const std::bad_alloc&) {
        std::fprintf(messages, "gravity-batch: there is not enough memory for %lld bodies\n",
                     static_cast<long long>(o.count));
        return false;
    }
    return true;
}

// The options' method, tolerance, relativistic term and gravity in place of the system's.
void Override(const BatchOptions& o, int& m, double& epsilon, int& term, GravitySetting& gravity) {
    if (o.method >= 0)
        m = o.method;
    if (o.epsilon > 0.0)
        epsilon = o.epsilon;
    if (o.relativity >= 0)
        term = o.relativity;
    if (o.gravity >= 0)
        gravity.mode = o.gravity;
    if (o.theta)
        gravity.theta = *o.theta;
    if (o.softening)
        gravity.softening = *o.softening;
}

// Why the Sun's relativistic term cannot run as asked, or an empty string: it needs a method
// that evaluates at the states inside a pass (the others would leave it out without a word),
// and the exact pairs (the tree's passes leave it out).
std::string CombinationProblem(int m, int term, const GravitySetting& gravity) {
    if (term != RELATIVITY_SUN)
        return {};
    if (!MethodOf(m).takesRelativity) {
        std::string methods;
        for (const MethodRow& row : MethodRows())
            if (row.takesRelativity)
                methods += std::string(methods.empty() ? "" : " or ") + row.fileName;
        return "the Sun's relativistic term goes with " + methods + ", not " +
               MethodOf(m).fileName + ": choose one with --method, or --relativity none";
    }
    if (gravity.mode == GRAVITY_TREE)
        return "the Sun's relativistic term goes with the exact pairs, not the tree: choose "
               "--gravity direct, or --relativity none";
    return {};
}

// Where the run's system lives: the body list, or, for a run under the tree gravity with a
// method they run and no frames to draw, the compact arrays (core/compact_system.h), which
// give the list's passes bit for bit in a fraction of its memory.
class BatchSystem {
  public:
    MassList list;
    std::unique_ptr<CompactSystem> compact; // the run is on these when set
    bool literal = false;

    // True when a run of o under the values in force goes on the compact arrays. The
    // recordings, the convergence check's copy, Kepler's law and the orbit's lines read the
    // bodies of the list, so a run with any of them stays on it.
    static bool Compact(const BatchOptions& o, int m, const GravitySetting& gravity) {
        const GravitySetting kept = gravitySetting;
        gravitySetting = gravity;
        const bool runs = CompactSystemRuns(m);
        gravitySetting = kept;
        const bool readsList = o.checkConvergence || o.keplerLaw || o.orbit > 0;
        return runs && !Recorded(o) && !readsList;
    }
    // d put in force on the list or on the compact arrays.
    void Take(const BatchOptions& o, const SystemDescription& d) {
        if (Compact(o, d.header.method, d.header.gravity)) {
            compact = std::make_unique<CompactSystem>();
            compact->Take(d);
        } else {
            ApplySystem(d, list);
        }
    }
    int64_t Passes() const { return compact ? compact->passes : list.passes; }
    void Pass() {
        if (compact) {
            compact->UpdateAll(literal ? CallerAlone() : FastPassPool());
            fastPasses += !literal && !compact->passRefused;
        } else {
            list.UpdateAll();
        }
    }
    int64_t FastPasses() const { return compact ? fastPasses : list.fastPasses; }
    bool Refused() const { return compact ? compact->passRefused : list.passRefused; }
    std::string RefusedMessage(int64_t step) const {
        return compact ? PassRefusedMessage(step, compact->refusedFor, compact->refusedBody, 0, 0.0)
                       : PassRefusedMessage(step, list);
    }
    SystemDescription Capture(const RunSettings& run) const {
        return compact ? compact->Capture(run) : CaptureSystem(list, run);
    }
    SystemReading Reading(ConservationMeter& meter) const {
        return compact ? compact->Reading(meter)
                       : SystemReading{meter.Measure(list), list.passes, &list.merges, &list};
    }
    const std::vector<MergeRecord>& Merges() const {
        return compact ? compact->merges : list.merges;
    }

  private:
    // The literal form's pool: the caller's thread alone.
    static ThreadPool& CallerAlone() {
        static ThreadPool alone(1);
        return alone;
    }
    int64_t fastPasses = 0;
};

// The system to run, in sys, with the window's values in run; EXIT_DONE or the code of
// the failure (already reported).
int BuildSystem(const BatchOptions& o, BatchSystem& sys, RunSettings& run, std::FILE* messages) {
    MassList& list = sys.list;
    // The window's start: the load values, then its planetary units.
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    run = DefaultSystem(UNITS_PLANETARY).run;
    list.ResetState();
    method = METHOD_EULER;
    gaussRadauEpsilon = GAUSS_RADAU_EPSILON;
    ResetGravitySettingToLoadValues();
    relativity = RELATIVITY_NONE;
    if (!o.file.empty()) {
        SystemDescription d;
        SystemFileError error;
        if (!ReadSystemFile(o.file, static_cast<size_t>(MOST_BODIES), d, error)) {
            std::fprintf(messages, "%s\n", error.Text().c_str());
            return EXIT_BAD_INPUT;
        }
        Override(o, d.header.method, d.header.gaussRadauEpsilon, d.header.relativity,
                 d.header.gravity);
        if (std::string why =
                CombinationProblem(d.header.method, d.header.relativity, d.header.gravity);
            !why.empty()) {
            std::fprintf(messages, "gravity-batch: %s\n", why.c_str());
            return EXIT_BAD_ARGUMENTS;
        }
        sys.Take(o, d);
        run = d.run;
        return EXIT_DONE;
    }
    if (o.preset == PRESET_PLUMMER || o.preset == PRESET_GALAXIES) {
        SystemDescription d;
        if (!DescribeGeneratedSystem(o, d, messages))
            return EXIT_RUN_FAILED;
        Override(o, d.header.method, d.header.gaussRadauEpsilon, d.header.relativity,
                 d.header.gravity);
        if (std::string why =
                CombinationProblem(d.header.method, d.header.relativity, d.header.gravity);
            !why.empty()) {
            std::fprintf(messages, "gravity-batch: %s\n", why.c_str());
            return EXIT_BAD_ARGUMENTS;
        }
        try {
            sys.Take(o, d);
        } catch (const std::bad_alloc&) {
            std::fprintf(messages, "gravity-batch: there is not enough memory for %lld bodies\n",
                         static_cast<long long>(o.count));
            return EXIT_RUN_FAILED;
        }
        run = d.run;
        return EXIT_DONE;
    }
    if (o.preset == PRESET_SOLAR || o.preset == PRESET_J2000) {
        // What a new system of 0 bodies builds, or the menu's J2000 system.
        pageBase = 1;
        StarCount = 0;
        if (o.preset == PRESET_SOLAR)
            AddSolarSystem(list);
        else
            AddJ2000System(list);
        list.tilt = list.turn = 0.0;
        AddTextLines(list, SOLAR_HINT);
    } else if (o.preset == PRESET_CLASSIC) {
        // The classic system in its units, as the window's menu builds it.
        const ClassicSystem& system = *FindClassicSystem(o.classic.c_str());
        UseClassicUnits(system);
        run = DefaultSystem(system.units).run;
        list.ResetState(); // pan steps at the system's resolution
        pageBase = 1;
        StarCount = 0;
        AddClassicSystem(list, system);
        AimClassicCamera(list, system);
        method = system.method;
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
    Override(o, method, gaussRadauEpsilon, relativity, gravitySetting);
    if (std::string why = CombinationProblem(method, relativity, gravitySetting); !why.empty()) {
        std::fprintf(messages, "gravity-batch: %s\n", why.c_str());
        return EXIT_BAD_ARGUMENTS;
    }
    if (BatchSystem::Compact(o, method, gravitySetting)) {
        const SystemDescription d = CaptureSystem(list, run);
        list.DeleteAll();
        sys.Take(o, d);
    }
    return EXIT_DONE;
}

bool Write(const std::string& path, const BatchSystem& sys, const RunSettings& run,
           std::FILE* messages) {
    SystemFileError error;
    if (WriteSystemFile(path, sys.Capture(run), error))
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
// all of them and over their first and their last tenth (at least one pass each). The
// energies are measured by the caller: E0 is the conservation readout's reference, and
// the last one its final measurement, so that neither is summed twice.
class EnergyWatch {
  public:
    EnergyWatch(double e0, int64_t passes)
        : e0(e0), tenth(passes > 0 ? std::max<int64_t>(1, passes / 10) : 0), passes(passes) {}

    // The energy after pass `done` (1 .. passes).
    void Take(double energy, int64_t done) {
        // As the drifts are: an E0 of 0 gives no scale, but an energy that stays 0 no error.
        const double change = std::fabs(energy - e0);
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

// AU between the Earth-Moon barycentre's position relative to the Sun in a J2000 system
// and the one its elements give at the system's date (one day per pass); negative when
// either body is gone.
double EarthMoonOffset(const BatchSystem& sys) {
    const SystemDescription d = sys.Capture(RunSettings{});
    const SystemObject* sun = nullptr;
    const SystemObject* emb = nullptr;
    for (const SystemObject& o : d.objects) {
        if (o.kind == KIND_TEXT || o.condemned)
            continue;
        if (o.id == 1)
            sun = &o;
        else if (o.id == 4)
            emb = &o;
    }
    if (!sun || !emb)
        return -1.0;
    const OrbitState want =
        J2000HeliocentricState(J2000_TABLE[2], static_cast<double>(sys.Passes()));
    return std::hypot(emb->x - sun->x - want.x, emb->y - sun->y - want.y, emb->z - sun->z - want.z);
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

// The tree's force error on the bodies of list that pull (neither text lines nor condemned),
// with the gravity setting's theta and softening; false when memory runs out.
bool MeasureListForceError(const BatchSystem& sys, int64_t sample, uint64_t seed,
                           ForceErrorSummary& summary) {
    std::vector<double> x, y, z, m, r;
    for (const SystemObject& b : sys.Capture(RunSettings{}).objects) {
        if (b.kind == KIND_TEXT || b.condemned)
            continue;
        x.push_back(b.x);
        y.push_back(b.y);
        z.push_back(b.z);
        m.push_back(b.mass);
        r.push_back(b.radius);
    }
    const TreeBodies bodies{x.data(), y.data(), z.data(),
                            m.data(), r.data(), static_cast<int>(x.size())};
    const TreeSettings settings{G, gravitySetting.theta, gravitySetting.softening, cnv};
    return MeasureForceError(bodies, settings, static_cast<int>(sample), seed, FastPassPool(),
                             summary);
}

int LiveBodies(const BatchSystem& sys) {
    if (sys.compact)
        return sys.compact->LiveBodies();
    int n = 0;
    for (const Mass* m = sys.list.head; m; m = m->next)
        n += !m->IsTextLine() && !m->condemned;
    return n;
}

// The body of that id, text lines left out; null when none has it.
const Mass* BodyOfId(const MassList& list, int64_t id) {
    for (const Mass* m = list.head; m; m = m->next)
        if (!m->IsTextLine() && m->id == id)
            return m;
    return nullptr;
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
    BatchSystem sys;
    MassList& list = sys.list;
    RunSettings run;
    SetFastPassThreads(static_cast<int>(o.threads));
    int built = BuildSystem(o, sys, run, messages);
    if (peers)
        built = peers->Agree(built);
    if (built != EXIT_DONE)
        return built;
    const bool writes = !peers || peers->Writes();
    ForceErrorSummary forceError;
    if (o.forceError) {
        bool measured = false;
        try {
            measured = MeasureListForceError(sys, o.forceErrorSample, static_cast<uint64_t>(o.seed),
                                             forceError);
        } catch (const std::bad_alloc&) {
        }
        if (!measured) {
            std::fprintf(messages, "gravity-batch: there is not enough memory to measure the "
                                   "force error\n");
            return EXIT_RUN_FAILED;
        }
    }
    // Neither count may wrap around: the list's passes nor the steps since the build.
    const int64_t room = MAX_PASS_COUNT - sys.Passes();
    const int64_t stepRoom = MAX_PASS_COUNT - run.totalSteps;
    if (o.passes > room || o.passes > stepRoom) {
        if (room <= stepRoom)
            std::fprintf(messages,
                         "gravity-batch: the system has run %lld passes; at most %lld more\n",
                         static_cast<long long>(sys.Passes()), static_cast<long long>(room));
        else
            std::fprintf(messages,
                         "gravity-batch: the system's step count is %lld; at most %lld more "
                         "passes\n",
                         static_cast<long long>(run.totalSteps), static_cast<long long>(stepRoom));
        return EXIT_BAD_ARGUMENTS;
    }
    if (o.orbit > 0 && !BodyOfId(list, o.orbit)) {
        std::fprintf(messages, "gravity-batch: --orbit: no body of the system has id %lld\n",
                     static_cast<long long>(o.orbit));
        return EXIT_BAD_ARGUMENTS;
    }
    list.fastPath = !o.literal;
    sys.literal = o.literal;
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
    const int width = std::max(6, Digits(sys.Passes() + o.passes));
    // The drift is the window's: measured from the system as built or opened.
    ConservationReadout readout;
    ConservationMeter meter;
    readout.Reset(sys.Reading(meter));
    meter.Release(); // measured again at the end

    ProgressBar bar(messages, terminal && !o.quiet, o.passes);
    EnergyWatch energy(readout.Reference().energy, o.passes);
    const int64_t fastBefore = sys.FastPasses();
    double seconds = 0.0;
    ConvergenceCheck convergence;
    double convergenceSeconds = 0.0;
    if (o.checkConvergence && !convergence.Start(list)) {
        std::fprintf(messages, "gravity-batch: no memory for the convergence check's copy\n");
        return EXIT_RUN_FAILED;
    }
    // Kepler's law: every listed body's turns counted from the start.
    KeplerLawWatch kepler;
    if (o.keplerLaw)
        kepler.Lines(list);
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
        sys.Pass();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (sys.Refused()) {
            // The list stands as before the refused pass: that is the state written.
            bar.Finish();
            std::fprintf(messages, "gravity-batch: %s\n",
                         sys.RefusedMessage(run.totalSteps + 1).c_str());
            // The frames up to the refused pass are a whole recording of their own.
            if (frames && !frames->Finish(true))
                return EXIT_RUN_FAILED;
            if (writes && !o.out.empty() && !Write(o.out, sys, run, messages))
                return EXIT_RUN_FAILED;
            return EXIT_NOT_FINITE;
        }
        ++run.totalSteps;
        ++done;
        if (o.checkConvergence) {
            const auto begun = std::chrono::steady_clock::now();
            convergence.AfterPass(list);
            convergenceSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        }
        if (o.energy && done < o.passes)
            energy.Take(sys.Reading(meter).totals.energy, done);
        if (o.keplerLaw)
            kepler.AfterPass(list);
        bar.Update(done);
        if (snapshots && done % o.every == 0 &&
            !Write(SnapshotName(o.outDir, sys.Passes(), width), sys, run, messages)) {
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
    if (sys.compact)
        sys.compact->ReleaseScratch(); // the tree's memory, for the file's text
    if (writes && !o.out.empty() && !Write(o.out, sys, run, messages))
        return EXIT_RUN_FAILED;

    const double rate = seconds > 0.0 ? double(o.passes) / seconds : 0.0;
    const ConservationDrift& drift = readout.Update(sys.Reading(meter));
    if (o.energy && o.passes > 0)
        energy.Take(readout.Now().energy, o.passes); // the state just measured
    errno = 0; // what a failed write to `out` leaves tells why
    if (o.merges) {
        char line[MERGE_LINE_CHARS];
        for (const MergeRecord& r : sys.Merges()) {
            FormatMergeRecord(r, line, sizeof line);
            std::fprintf(out, "%s\n", line);
        }
    }
    if (o.orbit > 0) {
        // The orbit panel's lines of the body; one merged away since the start says so.
        std::vector<std::string> lines;
        if (const Mass* body = BodyOfId(list, o.orbit); body && !body->condemned) {
            BodyStateArrays arrays;
            lines = OrbitPanelLines(UnitsInForce(),
                                    OrbitSubjectOf(list, static_cast<int32_t>(o.orbit), arrays));
        } else {
            lines.push_back("Orbit: body " + std::to_string(o.orbit) +
                            " is no longer in the system (absorbed in a merge)");
        }
        for (const std::string& line : lines)
            std::fprintf(out, "%s\n", line.c_str());
    }
    if (o.keplerLaw)
        for (const std::string& line : kepler.Lines(list))
            std::fprintf(out, "%s\n", line.c_str());
    Summary summary = {
        {"passes", std::to_string(o.passes)},
        {"bodies", std::to_string(LiveBodies(sys))},
        {"seconds", Fixed(seconds, 3)},
        {"passes_per_s", Fixed(rate, 1)},
        {"method", NameOfCode(METHOD_NAMES, method) ? NameOfCode(METHOD_NAMES, method) : "euler"},
        {"relativity", NameOfCode(RELATIVITY_NAMES, relativity)
                           ? NameOfCode(RELATIVITY_NAMES, relativity)
                           : "none"},
        {"threads", std::to_string(o.literal ? 1 : FastPassThreads())},
        // Every merge absorbs one body that was in play: the merges of the log since the
        // start, as the window's readout counts them.
        {"merges", std::to_string(drift.merges)},
        {"fast_share",
         Fixed(o.passes > 0 ? double(sys.FastPasses() - fastBefore) / double(o.passes) : 0.0, 3)},
        {"gravity", GRAVITY_FILE_NAMES[gravitySetting.mode == GRAVITY_TREE]},
    };
    if (gravitySetting.mode == GRAVITY_TREE) {
        summary.push_back({"theta", Drift(gravitySetting.theta)});
        summary.push_back({"softening", Drift(gravitySetting.softening)});
    }
    const Summary drifts = {
        {"energy_drift", Drift(drift.energy)},
        {"merge_energy_share", Drift(drift.mergeShare)},
        {"momentum_drift", Drift(drift.momentum)},
        {"angular_momentum_drift", Drift(drift.angularMomentum)},
    };
    summary.insert(summary.end(), drifts.begin(), drifts.end());
    if (o.forceError) {
        summary.push_back({"force_error_bodies", std::to_string(forceError.bodies)});
        summary.push_back({"force_error_median", Scientific(forceError.median)});
        summary.push_back({"force_error_p99", Scientific(forceError.p99)});
        summary.push_back({"force_error_max", std::isinf(forceError.max)
                                                  ? std::string("inf")
                                                  : Scientific(forceError.max)});
    }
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
    if (o.checkConvergence) {
        summary.push_back({"convergence", Scientific(convergence.Difference())});
        summary.push_back({"convergence_restarts", std::to_string(convergence.Restarts())});
        summary.push_back({"convergence_since", std::to_string(convergence.Since())});
        summary.push_back({"convergence_seconds", Fixed(convergenceSeconds, 3)});
        if (convergence.State() == ConvergenceState::STOPPED)
            notComputed.push_back("convergence is nan: the check stopped: " +
                                  convergence.StopReason());
        else if (!std::isfinite(convergence.Difference()))
            notComputed.push_back(
                "convergence is nan: " +
                std::string(o.passes == 0 ? "no pass was run"
                            : convergence.Since() == list.passes
                                ? "the copy started afresh at the last pass (a merge)"
                                : "the system has no size (one body, or all at one point)"));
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
        const double off = EarthMoonOffset(sys);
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
