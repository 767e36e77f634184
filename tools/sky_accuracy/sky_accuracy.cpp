// sky_accuracy: how closely the real sky preset keeps to the JPL ephemeris: the distance of
// each body's barycentric position from the ephemeris' (through the Swiss Ephemeris) at
// table epochs, on dates between them, and after runs of some years from J2000.
//   sky_accuracy [--runs-only] [--method M] [YEARS...]    default: 1 10 100
//   sky_accuracy --dates                a table of dates only, no runs
//   sky_accuracy --middles              the middle of every year of the table's span
//   sky_accuracy --between [FIRST LAST [POINTS]]   POINTS dates (7) through every year
// Each run starts from the preset on 2000-01-01T12:00 TT, once with its bodies and once with
// the asteroids, and runs through the program's own passes (one day each, as gravity-batch
// --preset sky runs them) with gauss-radau, or the method M that takes the Sun's relativistic
// term, and the term; --runs-only leaves out the dates. Targets: at a table epoch every body
// within 1e-9 AU; on any other date within 1e-6 AU; after 1, 10 and 100 years (and any span up
// to it) every body from Mercury to Pluto within 2e-6, 3e-5 and 2.5e-4 AU. --middles builds the
// preset in the middle of every year from 1800 to 2399, the dates farthest from an epoch;
// --between at every eighth of each year of the span (the quarters and the middle among them),
// or POINTS dates evenly between its epochs;
// both print each century's largest error of each body, the first misses, the worst date and
// the longest build. Exit status 0 when every target is met, 1 otherwise, 2 on bad arguments,
// 77 when the ephemeris files are not installed.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "build/ephemeris.h"
#include "build/sky_date.h"
#include "build/sky_system.h"
#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/relativity.h"
#include "core/system_file_schema.h"
#include "core/system_state.h"
#include "core/units.h"
#include "tools/ephemeris/swiss_states.h"

namespace {

constexpr double EPOCH_TARGET = 1e-9; // AU
constexpr double DATE_TARGET = 1e-6;  // AU

// The target after `years` for the bodies from Mercury to Pluto; 0 beyond a century.
double RunTarget(int years) {
    if (years <= 1)
        return 2e-6;
    if (years <= 10)
        return 3e-5;
    if (years <= 100)
        return 2.5e-4;
    return 0.0;
}

bool Planet(int body) {
    return body >= EPHEMERIS_MERCURY && body <= EPHEMERIS_PLUTO && body != EPHEMERIS_MOON;
}

// The ephemeris' states of the model's bodies at date; false (with the message written) when
// the library cannot give one, with status set.
bool Ephemeris(const SkyDate& date, const std::vector<SkyState>& sky,
               std::vector<EphemerisState>& out, int& status) {
    out.resize(sky.size());
    for (size_t i = 0; i < sky.size(); ++i) {
        std::string error;
        status = SwissState(JulianDate(date), sky[i].body, out[i], error);
        if (status != 0) {
            std::fprintf(stderr, "sky_accuracy: no state of %s on %s: %s\n",
                         EPHEMERIS_NAMES[sky[i].body], FormatSkyDate(date).c_str(), error.c_str());
            return false;
        }
    }
    return true;
}

double Distance(const EphemerisState& a, const EphemerisState& b) {
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// Each body's distance from the ephemeris at date.
bool Errors(const SkyDate& date, const std::vector<SkyState>& sky, std::vector<double>& errors,
            int& status) {
    std::vector<EphemerisState> e;
    if (!Ephemeris(date, sky, e, status))
        return false;
    errors.resize(sky.size());
    for (size_t i = 0; i < sky.size(); ++i)
        errors[i] = Distance(sky[i].state, e[i]);
    return true;
}

// The preset built on dates: at epochs of the table and between them. Returns the failures.
int CheckDates(int& status) {
    struct Check {
        SkyDate date;
        double target;
    };
    const Check checks[] = {
        {{1800, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{1900, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{2000, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{2100, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{2399, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{1800, 1, 1, 0, 0, 1}, DATE_TARGET},
        {{1825, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1900, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1969, 7, 20, 20, 17, 40}, DATE_TARGET},
        {{2000, 1, 1, 12, 0, 0}, DATE_TARGET},
        {{2000, 7, 2, 0, 0, 0}, DATE_TARGET},
        {{2000, 7, 2, 0, 0, 1}, DATE_TARGET},
        {{2027, 1, 3, 0, 0, 0}, DATE_TARGET},
        {{2100, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{2250, 10, 10, 6, 30, 15}, DATE_TARGET},
        {{2399, 12, 31, 23, 59, 59}, DATE_TARGET},
        // Where the fit between the epochs was farthest off before it met the Earth's and the
        // Moon's 2 July positions too (those two in 1849, 1865 and 1815), quarters of those
        // years, and the worst date of every eighth of each year since (Mars, 2348).
        {{1849, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1865, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1815, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1849, 4, 2, 6, 0, 0}, DATE_TARGET},
        {{1865, 10, 1, 18, 0, 0}, DATE_TARGET},
        {{2348, 7, 2, 0, 0, 0}, DATE_TARGET},
    };
    int failures = 0;
    std::printf("The preset on a date against the ephemeris (AU; every body, the asteroids "
                "too):\n");
    std::printf("  %-20s %-5s %9s  %-8s %9s  %s\n", "date (TT)", "epoch", "days", "worst", "error",
                "target");
    for (const Check& c : checks) {
        const std::vector<SkyState> sky = SkyStatesOn(c.date, true);
        std::vector<double> errors;
        if (sky.empty() || !Errors(c.date, sky, errors, status)) {
            if (sky.empty())
                std::fprintf(stderr, "sky_accuracy: no preset on %s\n",
                             FormatSkyDate(c.date).c_str());
            ++failures;
            if (status == SWISS_NO_FILES)
                return failures;
            continue;
        }
        size_t worst = 0;
        for (size_t i = 1; i < errors.size(); ++i)
            if (errors[i] > errors[worst])
                worst = i;
        const int epoch = c.date.year; // the epoch before the date, the fit's start
        const bool met = errors[worst] <= c.target;
        failures += !met;
        std::printf("  %-20s %-5d %9.4f  %-8s %9.2e  %.0e%s\n", FormatSkyDate(c.date).c_str(),
                    epoch, DaysSinceNewYear(c.date, epoch), EPHEMERIS_NAMES[sky[worst].body],
                    errors[worst], c.target, met ? "" : "  MISSED");
    }
    return failures;
}

// Days from a to b, from whole seconds.
double DaysBetween(const SkyDate& a, const SkyDate& b) {
    return DaysSinceNewYear(b, a.year) - DaysSinceNewYear(a, a.year);
}

// The bodies of list as the sky's states: body id - 1 of the table, its position and
// velocity (the masses are not compared).
std::vector<SkyState> StatesOf(const MassList& list) {
    std::vector<SkyState> sky;
    for (const Mass* m = list.head; m; m = m->next)
        if (!m->IsTextLine() && !m->condemned && m->id >= 1 && m->id <= EPHEMERIS_BODIES)
            sky.push_back(SkyState{
                m->id - 1, m->mass,
                EphemerisState{m->pos.fx, m->pos.fy, m->pos.fz, m->vel.fx, m->vel.fy, m->vel.fz}});
    std::sort(sky.begin(), sky.end(),
              [](const SkyState& a, const SkyState& b) { return a.body < b.body; });
    return sky;
}

// The preset from J2000 run for each span of years through the program's own passes (one day
// each, as gravity-batch --preset sky runs them) with runMethod and the Sun's relativistic
// term; one line a body, one column a span.
int CheckRuns(const std::vector<int>& years, bool asteroids, int runMethod, int& status) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    method = runMethod;
    relativity = RELATIVITY_SUN;
    MassList list;
    StarCount = 0;
    if (!AddSkySystem(list, SKY_DEFAULT_DATE, asteroids))
        return 1;
    std::vector<SkyState> sky;
    std::vector<std::vector<double>> columns;
    SkyDate at = SKY_DEFAULT_DATE;
    double seconds = 0.0; // of the passes alone, not of the ephemeris' states
    for (int y : years) {
        SkyDate next = SKY_DEFAULT_DATE;
        next.year += y;
        // Whole days: the dates are all at 12:00.
        const long passes = std::lround(DaysBetween(at, next));
        const auto start = std::chrono::steady_clock::now();
        for (long k = 0; k < passes; ++k) {
            list.UpdateAll();
            if (list.passRefused) {
                std::fprintf(stderr, "sky_accuracy: a pass was refused on the way to %s\n",
                             FormatSkyDate(next).c_str());
                return 1;
            }
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        at = next;
        sky = StatesOf(list);
        std::vector<double> errors;
        if (!Errors(at, sky, errors, status))
            return 1;
        columns.push_back(errors);
    }
    std::printf("\nFrom 2000-01-01T12:00 TT, %s, %s and the Sun's relativistic term, %lld "
                "passes in %.2f s (AU):\n",
                asteroids ? "with the asteroids" : "the preset's bodies",
                MethodOf(runMethod).fileName, static_cast<long long>(list.passes), seconds);
    std::printf("  %-8s", "after");
    for (int y : years)
        std::printf(" %8d y", y);
    std::printf("\n");
    int failures = 0;
    std::vector<double> worst(years.size(), 0.0);
    for (size_t i = 0; i < sky.size(); ++i) {
        std::printf("  %-8s", EPHEMERIS_NAMES[sky[i].body]);
        for (size_t k = 0; k < years.size(); ++k) {
            const double e = columns[k][i];
            std::printf(" %10.1e", e);
            if (Planet(sky[i].body)) {
                worst[k] = std::fmax(worst[k], e);
                failures += RunTarget(years[k]) > 0.0 && e > RunTarget(years[k]);
            }
        }
        std::printf("\n");
    }
    std::printf("  %-8s", "planets");
    for (double w : worst)
        std::printf(" %10.1e", w);
    std::printf("   (the worst of Mercury to Pluto)\n  %-8s", "target");
    for (int y : years)
        std::printf(" %10.1e", RunTarget(y));
    std::printf("\n");
    return failures;
}

// The date `seconds` after 0h TT on 1 January of year (within the year).
SkyDate DateInYear(int year, int64_t seconds) {
    SkyDate d{year, 1, 1, 0, 0, 0};
    const int64_t day = 86400;
    while (seconds >= day * DaysInMonth(year, d.month)) {
        seconds -= day * DaysInMonth(year, d.month);
        ++d.month;
    }
    d.day = static_cast<int>(seconds / day) + 1;
    seconds %= day;
    d.hour = static_cast<int>(seconds / 3600);
    d.minute = static_cast<int>(seconds / 60 % 60);
    d.second = static_cast<int>(seconds % 60);
    return d;
}

// The preset between the epochs: in every year from first to last at `points` dates evenly
// spread between its epochs (points 1: the middle of the year, the date farthest from both;
// 7: every eighth of the year, the quarters and the middle among them), each body's largest
// error over each century of the span (or the span, when shorter), and the longest time a
// preset took to build. Returns the failures.
int CheckBetween(int first, int last, int points, int& status) {
    if (points == 1)
        std::printf("The preset in the middle of each year, ");
    else
        std::printf("The preset at %d dates evenly between the epochs of each year, ", points);
    std::printf("the largest error of each century (AU):\n  %-9s", "years");
    for (int b = 0; b < EPHEMERIS_BODIES; ++b)
        std::printf(" %8.8s", EPHEMERIS_NAMES[b]);
    std::printf("\n");
    int failures = 0;
    double slowest = 0.0; // s
    SkyDate slowestDate;
    std::vector<double> all(EPHEMERIS_BODIES, 0.0);
    double worstError = 0.0; // AU
    int worstBody = 0;
    SkyDate worstDate;
    for (int century = first; century <= last; century = century / 100 * 100 + 100) {
        const int centuryLast = std::min(last, century / 100 * 100 + 99);
        std::vector<double> worst(EPHEMERIS_BODIES, 0.0);
        for (int year = century; year <= centuryLast; ++year) {
            const int64_t yearSeconds = (DayNumber(year + 1, 1, 1) - DayNumber(year, 1, 1)) * 86400;
            for (int k = 1; k <= points; ++k) {
                const SkyDate date = DateInYear(year, yearSeconds * k / (points + 1));
                const auto start = std::chrono::steady_clock::now();
                const std::vector<SkyState> sky = SkyStatesOn(date, true);
                const double took =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (took > slowest) {
                    slowest = took;
                    slowestDate = date;
                }
                std::vector<double> errors;
                if (sky.empty() || !Errors(date, sky, errors, status)) {
                    if (sky.empty())
                        std::fprintf(stderr, "sky_accuracy: no preset on %s\n",
                                     FormatSkyDate(date).c_str());
                    return failures + 1;
                }
                for (size_t i = 0; i < sky.size(); ++i) {
                    worst[sky[i].body] = std::fmax(worst[sky[i].body], errors[i]);
                    if (errors[i] > worstError) {
                        worstError = errors[i];
                        worstBody = sky[i].body;
                        worstDate = date;
                    }
                    // The first few misses by name; the count below has them all.
                    if (errors[i] > DATE_TARGET && failures < 20)
                        std::printf("  missed: %s on %s, %.2e AU\n", EPHEMERIS_NAMES[sky[i].body],
                                    FormatSkyDate(date).c_str(), errors[i]);
                    failures += errors[i] > DATE_TARGET;
                }
            }
        }
        std::printf("  %d-%d", century, centuryLast);
        for (int b = 0; b < EPHEMERIS_BODIES; ++b) {
            std::printf(" %8.1e", worst[b]);
            all[b] = std::fmax(all[b], worst[b]);
        }
        std::printf("\n");
    }
    std::printf("  %-9s", "worst");
    for (double w : all)
        std::printf(" %8.1e", w);
    std::printf("\n  target   %8.0e for every body on every date; %d of the dates' bodies "
                "missed it\n",
                DATE_TARGET, failures);
    std::printf("  the worst: %s on %s, %.2e AU\n", EPHEMERIS_NAMES[worstBody],
                FormatSkyDate(worstDate).c_str(), worstError);
    std::printf("  the longest build: %.3f s (on %s, the asteroids too)\n", slowest,
                FormatSkyDate(slowestDate).c_str());
    return failures;
}

} // namespace

// Reads a year of the table's span between epochs (1800 .. 2399) into out.
bool ReadYear(const char* text, int& out) {
    char* end = nullptr;
    const long y = std::strtol(text, &end, 10);
    if (!*text || *end || y < EPHEMERIS_FIRST_YEAR || y >= EPHEMERIS_LAST_YEAR)
        return false;
    out = static_cast<int>(y);
    return true;
}

int Usage() {
    std::fprintf(stderr, "usage: sky_accuracy [--runs-only] [--method M] [YEARS...] (whole "
                         "years, rising, at most 399: the runs end by 2399)\n"
                         "       sky_accuracy --dates\n"
                         "       sky_accuracy --middles\n"
                         "       sky_accuracy --between [FIRST LAST [POINTS]] (years from "
                         "1800 to 2399, default all; POINTS dates a year, 1 to 365, default 7)\n");
    return 2;
}

int main(int argc, char** argv) {
    std::vector<int> years;
    bool runsOnly = false;
    int runMethod = METHOD_GAUSS_RADAU;
    // Dates between the epochs instead of runs: how many in each year (0: none), and which
    // years.
    int between = 0, first = EPHEMERIS_FIRST_YEAR, last = EPHEMERIS_LAST_YEAR - 1;
    bool datesOnly = false;
    if (argc >= 2 && std::string(argv[1]) == "--dates") {
        if (argc != 2)
            return Usage();
        datesOnly = true;
    } else if (argc >= 2 && std::string(argv[1]) == "--middles") {
        if (argc != 2)
            return Usage();
        between = 1;
    } else if (argc >= 2 && std::string(argv[1]) == "--between") {
        between = 7;
        char* end = nullptr;
        if (argc == 5) {
            const long points = std::strtol(argv[4], &end, 10);
            if (!*argv[4] || *end || points < 1 || points > 365)
                return Usage();
            between = static_cast<int>(points);
        }
        if (argc != 2 && ((argc != 4 && argc != 5) || !ReadYear(argv[2], first) ||
                          !ReadYear(argv[3], last) || last < first))
            return Usage();
    }
    for (int i = 1; i < argc && between == 0 && !datesOnly; ++i) {
        if (std::string(argv[i]) == "--method" && i + 1 < argc && years.empty()) {
            runMethod = CodeOfName(METHOD_NAMES, argv[++i]);
            if (runMethod >= 0 && MethodOf(runMethod).takesRelativity)
                continue;
            std::fprintf(stderr, "sky_accuracy: --method takes a method that adds the Sun's "
                                 "relativistic term: rk4 or gauss-radau\n");
            return 2;
        }
        if (std::string(argv[i]) == "--runs-only" && !runsOnly && years.empty()) {
            runsOnly = true;
            continue;
        }
        char* end = nullptr;
        const long y = std::strtol(argv[i], &end, 10);
        const int previous = years.empty() ? 0 : years.back();
        if (!*argv[i] || *end || y <= previous || y > 399)
            return Usage();
        years.push_back(static_cast<int>(y));
    }
    if (years.empty())
        years = {1, 10, 100};
    OpenSwissEphemeris();
    int status = 0;
    int failures = 0;
    if (between)
        failures += CheckBetween(first, last, between, status);
    else if (!runsOnly)
        failures += CheckDates(status);
    if (!between && !datesOnly && status != SWISS_NO_FILES)
        for (bool asteroids : {false, true})
            failures += CheckRuns(years, asteroids, runMethod, status);
    CloseSwissEphemeris();
    if (status == SWISS_NO_FILES)
        return SWISS_NO_FILES;
    std::printf("\n%s\n", failures ? "some targets missed" : "every target met");
    return failures ? 1 : 0;
}
