// precession: Mercury's perihelion over a Julian century, the Sun and Mercury alone, with and
// without the Sun's relativistic term (RK4 at a small fixed step); prints the difference.
//   precession [DAYS [STEP]]    defaults: 36525 days, steps of 0.01 day
// Exit status 0 when the difference is 43" +- 1" a century, 1 otherwise, 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/precession/perihelion.h"

int main(int argc, char** argv) {
    double days = 36525.0, step = 0.01;
    char* end = nullptr;
    if (argc > 3 || (argc > 1 && !((days = std::strtod(argv[1], &end)) > 0.0 && !*end)) ||
        (argc > 2 && !((step = std::strtod(argv[2], &end)) > 0.0 && !*end))) {
        std::fprintf(stderr, "usage: precession [DAYS [STEP]] (both positive, in days)\n");
        return 2;
    }
    const RelativisticAdvance a = MeasureRelativisticAdvance(days, step);
    if (a.orbits < 2) {
        std::fprintf(stderr, "precession: fewer than two perihelion passages in %g days\n", days);
        return 2;
    }
    std::printf("Sun and Mercury, RK4 at %g day over %g days: %d perihelion passages, "
                "period %.4f days\n",
                step, days, a.orbits, a.periodDays);
    std::printf("without the term the perihelion turned %.2e\"/century (integrator and the "
                "Sun's reflex)\n",
                a.newtonianPerCentury);
    std::printf("the relativistic term adds %.5f\" an orbit, %.3f\" a Julian century\n",
                a.arcsecPerOrbit, a.arcsecPerCentury);
    return std::fabs(a.arcsecPerCentury - 43.0) <= 1.0 ? 0 : 1;
}
