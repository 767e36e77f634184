// sky_accuracy: how closely the real sky preset keeps to the JPL ephemeris: the distance of
// each body's barycentric position from the ephemeris' (through the Swiss Ephemeris) at
// table epochs, on dates between them, and after runs of some years from J2000.
//   sky_accuracy [--runs-only] [--method M] [YEARS...]    default: 1 10 100
//   sky_accuracy --middles              the middle of every year of the table's span
// Each run starts from the preset on 2000-01-01T12:00 TT, once with its bodies and once with
// the asteroids, and runs through the program's own passes (one day each, as gravity-batch
// --preset sky runs them) with gauss-radau, or the method M that takes the Sun's relativistic
// term, and the term; --runs-only leaves out the dates. Targets: at a table epoch every body within
// 1e-9 AU; on any other date within 1e-6 AU; after 1, 10 and 100 years (and any span up to
// it) every body from Mercury to Pluto within 2e-6, 3e-5 and 2.5e-4 AU. --middles builds the
// preset in the middle of every year from 1800 to 2399, the dates farthest from an epoch, and
// prints each century's largest error of each body. Exit status 0 when every target is met,
// 1 otherwise, 2 on bad arguments, 77 when the ephemeris files are not installed.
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
        {{1800, 1, 1, 0, 0, 0}, EPOCH_TARGET},    {{1900, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{2000, 1, 1, 0, 0, 0}, EPOCH_TARGET},    {{2100, 1, 1, 0, 0, 0}, EPOCH_TARGET},
        {{2399, 1, 1, 0, 0, 0}, EPOCH_TARGET},    {{1800, 1, 1, 0, 0, 1}, DATE_TARGET},
        {{1825, 7, 2, 12, 0, 0}, DATE_TARGET},    {{1900, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{1969, 7, 20, 20, 17, 40}, DATE_TARGET}, {{2000, 1, 1, 12, 0, 0}, DATE_TARGET},
        {{2000, 7, 2, 0, 0, 0}, DATE_TARGET},     {{2000, 7, 2, 0, 0, 1}, DATE_TARGET},
        {{2027, 1, 3, 0, 0, 0}, DATE_TARGET},     {{2100, 7, 2, 12, 0, 0}, DATE_TARGET},
        {{2250, 10, 10, 6, 30, 15}, DATE_TARGET}, {{2399, 12, 31, 23, 59, 59}, DATE_TARGET},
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
        const int epoch = NearestEpochYear(c.date);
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

} // namespace

// The preset in the middle of every year (the date farthest from both its epochs), each
// body's largest error over each century. Returns the failures.
int CheckMiddles(int& status) {
    std::printf("The preset in the middle of each year, the largest error of each century (AU):\n");
    std::printf("  %-9s", "years");
    for (int b = 0; b < EPHEMERIS_BODIES; ++b)
        std::printf(" %8.8s", EPHEMERIS_NAMES[b]);
    std::printf("\n");
    int failures = 0;
    for (int century = EPHEMERIS_FIRST_YEAR; century < EPHEMERIS_LAST_YEAR; century += 100) {
        std::vector<double> worst(EPHEMERIS_BODIES, 0.0);
        for (int year = century; year < century + 100; ++year) {
            // Half a year after 1 January 0h: 2 July, at noon in a common year, at 0h in a
            // leap year.
            const SkyDate middle{year, 7, 2, IsLeapYear(year) ? 0 : 12, 0, 0};
            const std::vector<SkyState> sky = SkyStatesOn(middle, true);
            std::vector<double> errors;
            if (sky.empty() || !Errors(middle, sky, errors, status))
                return failures + 1;
            for (size_t i = 0; i < sky.size(); ++i) {
                worst[sky[i].body] = std::fmax(worst[sky[i].body], errors[i]);
                failures += errors[i] > DATE_TARGET;
            }
        }
        std::printf("  %d-%d", century, century + 99);
        for (double w : worst)
            std::printf(" %8.1e", w);
        std::printf("\n");
    }
    std::printf("  target   %8.0e for every body on every date\n", DATE_TARGET);
    return failures;
}

int main(int argc, char** argv) {
    std::vector<int> years;
    bool runsOnly = false, middles = false;
    int runMethod = METHOD_GAUSS_RADAU;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--method" && i + 1 < argc && !middles && years.empty()) {
            runMethod = CodeOfName(METHOD_NAMES, argv[++i]);
            if (runMethod >= 0 && MethodOf(runMethod).takesRelativity)
                continue;
            std::fprintf(stderr, "sky_accuracy: --method takes a method that adds the Sun's "
                                 "relativistic term: rk4 or gauss-radau\n");
            return 2;
        }
        if (std::string(argv[i]) == "--runs-only" && !runsOnly && !middles && years.empty()) {
            runsOnly = true;
            continue;
        }
        if (std::string(argv[i]) == "--middles" && argc == 2) {
            middles = true;
            continue;
        }
        char* end = nullptr;
        const long y = std::strtol(argv[i], &end, 10);
        const int last = years.empty() ? 0 : years.back();
        if (!*argv[i] || *end || y <= last || y > 399) {
            std::fprintf(stderr, "usage: sky_accuracy [--runs-only] [--method M] [YEARS...] "
                                 "(whole years, rising, at most 399: the runs end by 2399)\n"
                                 "       sky_accuracy --middles\n");
            return 2;
        }
        years.push_back(static_cast<int>(y));
    }
    if (years.empty())
        years = {1, 10, 100};
    OpenSwissEphemeris();
    int status = 0;
    int failures = 0;
    if (middles)
        failures += CheckMiddles(status);
    else if (!runsOnly)
        failures += CheckDates(status);
    if (!middles && status != SWISS_NO_FILES)
        for (bool asteroids : {false, true})
            failures += CheckRuns(years, asteroids, runMethod, status);
    CloseSwissEphemeris();
    if (status == SWISS_NO_FILES)
        return SWISS_NO_FILES;
    std::printf("\n%s\n", failures ? "some targets missed" : "every target met");
    return failures ? 1 : 0;
}
