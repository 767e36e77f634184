// classic-checks: each classic system's defining property over a long run, the runs too
// long for the unit tests; prints the figures.
//   classic-checks [YEARS]    default 1000: the Trojans' and the binary's runs; the
//                             figure eight runs 10 periods, the Moon 10 years, the planets 12
// Exit status 0 when every property holds, 1 otherwise, 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/classic_checks/checks.h"

int main(int argc, char** argv) {
    double years = 1000.0;
    char* end = nullptr;
    if (argc > 2 || (argc > 1 && !((years = std::strtod(argv[1], &end)) > 0.0 && !*end))) {
        std::fprintf(stderr, "usage: classic-checks [YEARS] (positive)\n");
        return 2;
    }
    bool good = true;
    const double back = FigureEightReturn(10);
    const bool eightOk = back >= 0.0 && back < 1e-6;
    std::printf("figure-eight: after 10 periods (3650 passes) the stars are within %.3g of "
                "their start (unit: the solution's length) %s\n",
                back, eightOk ? "ok" : "FAILED");
    good = good && eightOk;

    const TrojanWatch t = WatchTrojans(years);
    const bool trojansOk = t.ok && t.left == 0;
    std::printf("trojans: %g years (%ld passes): %d of 40 left their side, widest swing %.2f "
                "deg from L4/L5, distance from the Sun %.4f .. %.4f AU %s\n",
                years, t.passes, t.left, t.widest, t.nearest, t.farthest,
                trojansOk ? "ok" : "FAILED");
    good = good && trojansOk;

    const CircumbinaryWatch c = WatchCircumbinary(years);
    const bool binaryOk = c.ok && c.nearest >= 0.55 && c.farthest <= 0.90;
    std::printf("binary-planet: %g years (%ld passes): the planet %.4f .. %.4f AU from the "
                "stars' centre of mass, round it in %.2f days %s\n",
                years, c.passes, c.nearest, c.farthest, c.period, binaryOk ? "ok" : "FAILED");
    good = good && binaryOk;

    const MonthWatch m = WatchMonth(10.0);
    const bool monthOk = m.ok && m.earthIsReference && std::fabs(m.mean / 27.32 - 1.0) < 1e-3;
    std::printf("earth-moon: 10 years (%ld passes): %d sidereal months of %.4f days on average "
                "(%.3f .. %.3f), %+.4f %% from 27.32 %s\n",
                m.passes, m.months, m.mean, m.shortest, m.longest, 100.0 * (m.mean / 27.32 - 1.0),
                monthOk ? "ok" : "FAILED");
    good = good && monthOk;

    const KeplerWatch k = WatchKeplerLaw(12.0);
    const bool keplerOk = k.ok && k.rows == 5 && k.timed == 5 && k.worst < 1e-6;
    std::printf("kepler-third-law: 12 years (%ld passes): %d planets timed, G M of the Sun "
                "from a and the measured T within %.2e (from the elements %.2e) %s\n",
                k.passes, k.timed, k.worst, k.elements, keplerOk ? "ok" : "FAILED");
    good = good && keplerOk;
    return good ? 0 : 1;
}
