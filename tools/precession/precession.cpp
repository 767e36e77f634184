// precession: Mercury's perihelion over a Julian century, the Sun and Mercury alone, with and
// without the Sun's relativistic term; prints the difference.
//   precession [DAYS [STEP]]              RK4 on the two bodies' arrays at a small fixed step
//                                         (defaults: 36525 days, steps of 0.01 day)
//   precession --passes METHOD [DAYS]     the program's own passes, one day each, as
//                                         gravity-batch runs them, with rk4 or gauss-radau
// Exit status 0 when the difference is 43" +- 1" a century, 1 otherwise, 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/method_table.h"
#include "core/system_file_schema.h"
#include "tools/precession/perihelion.h"

namespace {

bool Positive(const char* text, double& v) {
    char* end = nullptr;
    v = std::strtod(text, &end);
    return v > 0.0 && !*end;
}

int Usage() {
    std::fprintf(stderr, "usage: precession [DAYS [STEP]] (both positive, in days)\n"
                         "       precession --passes rk4|gauss-radau [DAYS]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    double days = 36525.0, step = 0.01;
    int passesMethod = -1;
    RelativisticAdvance a;
    if (argc > 1 && std::strcmp(argv[1], "--passes") == 0) {
        if (argc < 3 || argc > 4 || (argc == 4 && !Positive(argv[3], days)))
            return Usage();
        passesMethod = CodeOfName(METHOD_NAMES, argv[2]);
        if (passesMethod < 0 || !MethodOf(passesMethod).takesRelativity)
            return Usage();
        a = MeasureRelativisticAdvanceInPasses(std::lround(days), passesMethod);
    } else {
        if (argc > 3 || (argc > 1 && !Positive(argv[1], days)) ||
            (argc > 2 && !Positive(argv[2], step)))
            return Usage();
        a = MeasureRelativisticAdvance(days, step);
    }
    if (a.orbits < 2) {
        std::fprintf(stderr, "precession: fewer than two perihelion passages in %g days\n", days);
        return 2;
    }
    if (passesMethod >= 0)
        std::printf("Sun and Mercury, %s through the program's passes of one day over %g days: "
                    "%d perihelion passages, period %.4f days\n",
                    MethodOf(passesMethod).fileName, days, a.orbits, a.periodDays);
    else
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
