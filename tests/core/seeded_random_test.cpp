// The seeded generator: the same numbers from the same seed, the shapes of its draws; and the
// logarithm, exponential and cube root of fixed arithmetic against the library's.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/fixed_math.h"
#include "core/seeded_random.h"

namespace {

TEST(SeededRandom, SameSeedSameNumbers) {
    SeededRandom a(12345), b(12345), c(12346), zero(0);
    int differ = 0, zeros = 0;
    for (int i = 0; i < 1000; ++i) {
        const uint64_t x = a.Next();
        ASSERT_EQ(x, b.Next());
        differ += x != c.Next() ? 1 : 0;
        zeros += zero.Next() == 0 ? 1 : 0;
    }
    EXPECT_EQ(differ, 1000);
    EXPECT_LT(zeros, 2); // the seed 0 starts a full sequence too
}

TEST(SeededRandom, DrawsHaveTheirDistributions) {
    SeededRandom r(99);
    constexpr int N = 200000;
    double sum = 0.0, sum2 = 0.0, nsum = 0.0, nsum2 = 0.0, nsum4 = 0.0;
    double dx = 0.0, dy = 0.0, dz = 0.0;
    double open = 1.0;
    for (int i = 0; i < N; ++i) {
        const double u = r.Uniform();
        ASSERT_TRUE(u >= 0.0 && u < 1.0);
        sum += u;
        sum2 += u * u;
        const double o = r.UniformOpen();
        ASSERT_TRUE(o > 0.0 && o < 1.0);
        open = std::min(open, o);
        const double g = r.Normal();
        nsum += g;
        nsum2 += g * g;
        nsum4 += g * g * g * g;
        double x, y, z;
        r.Direction(x, y, z);
        ASSERT_NEAR(x * x + y * y + z * z, 1.0, 1e-15);
        dx += x;
        dy += y;
        dz += z * z;
    }
    EXPECT_NEAR(sum / N, 0.5, 0.003);
    EXPECT_NEAR(sum2 / N - 0.25, 1.0 / 12.0, 0.002);
    EXPECT_NEAR(nsum / N, 0.0, 0.01);
    EXPECT_NEAR(nsum2 / N, 1.0, 0.01);
    EXPECT_NEAR(nsum4 / N, 3.0, 0.06); // the normal's fourth moment
    EXPECT_NEAR(dx / N, 0.0, 0.005);
    EXPECT_NEAR(dy / N, 0.0, 0.005);
    EXPECT_NEAR(dz / N, 1.0 / 3.0, 0.005); // isotropic: each axis carries a third
}

TEST(SeededRandom, BelowIsUniformOverItsRange) {
    SeededRandom r(5);
    for (uint64_t n : {1ull, 2ull, 7ull, 1000ull}) {
        std::vector<int> counts(n);
        const int draws = 20000 * static_cast<int>(n < 10 ? n : 10);
        for (int i = 0; i < draws; ++i) {
            const uint64_t k = r.Below(n);
            ASSERT_LT(k, n);
            ++counts[k];
        }
        if (n <= 7) {
            for (int c : counts)
                EXPECT_NEAR(c, draws / static_cast<double>(n), 0.05 * draws / n) << n;
        }
    }
    EXPECT_EQ(r.Below(0), 0u);
}

// Within a few units in the last place of the library's (correctly rounded or nearly).
void ExpectUlps(double got, double want, double ulps, const char* what, double x) {
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << what << "(" << x << ")";
        return;
    }
    if (std::isinf(want) || want == 0.0) {
        EXPECT_EQ(got, want) << what << "(" << x << ")";
        return;
    }
    const double ulp = std::fabs(std::nextafter(want, 0.0) - want);
    EXPECT_LE(std::fabs(got - want), ulps * ulp) << what << "(" << x << ") = " << got;
}

TEST(FixedMath, AgreesWithTheLibrary) {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> xs = {1.0,
                              2.0,
                              0.5,
                              3.0,
                              10.0,
                              1e-300,
                              5e-324,
                              1e300,
                              1.7976931348623157e308,
                              0.70710678118654752,
                              1.41421356237,
                              0.9999999999,
                              1.0000000001};
    for (double x = 1e-12; x < 1e12; x *= 1.37)
        xs.push_back(x);
    for (double x : xs) {
        ExpectUlps(FixedLog(x), std::log(x), 4, "FixedLog", x);
        ExpectUlps(FixedCbrt(x), std::cbrt(x), 2, "FixedCbrt", x);
        ExpectUlps(FixedCbrt(-x), std::cbrt(-x), 2, "FixedCbrt", -x);
    }
    for (double x = -700.0; x < 700.0; x += 3.7)
        ExpectUlps(FixedExp(x), std::exp(x), 4, "FixedExp", x);
    for (double x : {0.0, 1e-10, -1e-10, 0.5, -0.5, 1.0, -1.0, 0.3465, -0.3467})
        ExpectUlps(FixedExp(x), std::exp(x), 2, "FixedExp", x);
    EXPECT_EQ(FixedLog(0.0), -inf);
    EXPECT_TRUE(std::isnan(FixedLog(-1.0)));
    EXPECT_EQ(FixedLog(inf), inf);
    EXPECT_EQ(FixedExp(800.0), inf);
    EXPECT_EQ(FixedExp(-800.0), 0.0);
    EXPECT_TRUE(std::isnan(FixedExp(std::nan(""))));
    EXPECT_EQ(FixedCbrt(0.0), 0.0);
    EXPECT_EQ(FixedCbrt(-inf), -inf);
    EXPECT_EQ(FixedCbrt(27.0), 3.0);
    EXPECT_EQ(FixedCbrt(-8.0), -2.0);
}

} // namespace
