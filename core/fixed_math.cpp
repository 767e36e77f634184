// FixedLog, FixedExp, FixedCbrt: series and Newton steps in a fixed number of basic
// operations. frexp and ldexp only take apart and rebuild a double, exactly.
#include "core/fixed_math.h"

#include <cmath>
#include <limits>

namespace {

// ln 2 in two parts: LN2_HI has its low bits clear, so k * LN2_HI is exact for |k| < 2^11.
constexpr double LN2_HI = 6.93147180369123816490e-01;
constexpr double LN2_LO = 1.90821492927058770002e-10;
constexpr double SQRT_HALF = 0.70710678118654752440;

} // namespace

double FixedLog(double x) {
    if (!(x > 0.0))
        return x == 0.0 ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::quiet_NaN();
    if (x == std::numeric_limits<double>::infinity())
        return x;
    int e = 0;
    double m = std::frexp(x, &e); // x = m 2^e, m in [1/2, 1)
    if (m < SQRT_HALF) {
        m *= 2.0;
        --e;
    }
    // ln m = 2 atanh(z), z = (m - 1) / (m + 1), |z| < 0.172: the odd series to z^27.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double sum = 1.0 / 27.0;
    for (int k = 25; k >= 1; k -= 2)
        sum = 1.0 / k + z2 * sum;
    const double lnM = 2.0 * z * sum;
    return e * LN2_HI + (e * LN2_LO + lnM);
}

double FixedExp(double x) {
    if (x != x)
        return x;
    if (x > 709.782712893384)
        return std::numeric_limits<double>::infinity();
    if (x < -745.2)
        return 0.0;
    // x = k ln 2 + r, |r| <= ln 2 / 2; e^r by its Taylor series to r^20.
    const double k = std::floor(x / (LN2_HI + LN2_LO) + 0.5);
    const double r = (x - k * LN2_HI) - k * LN2_LO;
    double sum = 1.0;
    for (int n = 20; n >= 1; --n)
        sum = 1.0 + r * sum / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double FixedCbrt(double x) {
    if (x == 0.0 || x != x || x == std::numeric_limits<double>::infinity() ||
        x == -std::numeric_limits<double>::infinity())
        return x;
    const bool negative = x < 0.0;
    int e = 0;
    double m = std::frexp(negative ? -x : x, &e); // m in [1/2, 1)
    // Make the exponent a multiple of 3: m in [1/8, 1).
    int rem = e % 3;
    if (rem > 0)
        rem -= 3;
    m = std::ldexp(m, rem);
    e -= rem;
    // Newton's steps on y^3 = m from a linear first guess; seven steps reach full precision
    // from anywhere in [1/8, 1), and the last is a correction of the last bit or so.
    double y = 0.45 + 0.6 * m;
    for (int i = 0; i < 7; ++i)
        y = y - (y * y * y - m) / (3.0 * y * y);
    const double r = std::ldexp(y, e / 3);
    return negative ? -r : r;
}
