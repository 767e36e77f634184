// Kepler's third law table: a row's figures from a and T, which bodies have a row (those
// whose orbit is about the most massive star alone, and bound), and the systems without a
// star.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "build/j2000.h"
#include "build/kepler.h"
#include "core/kepler_law.h"
#include "core/kinds.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct Bodies {
    std::vector<double> pos, vel, mass;
    std::vector<int> kinds;
    void Add(int kind, double m, const OrbitState& s) {
        pos.insert(pos.end(), {s.x, s.y, s.z});
        vel.insert(vel.end(), {s.vx, s.vy, s.vz});
        mass.push_back(m);
        kinds.push_back(kind);
    }
    BodyStates View() const {
        return {mass.size(), pos.data(), vel.data(), mass.data(), kinds.data()};
    }
};

// The law's figures: the Earth's sidereal year with the Gaussian constant gives the Sun's
// G M, once the Earth's own share is taken off.
TEST(KeplerLaw, ARowGivesTheStarsGmFromAAndT) {
    const double k2 = GAUSSIAN_K * GAUSSIAN_K; // AU^3 / day^2
    struct Case {
        double a, m, g; // AU, mass, G
    } cases[] = {{1.0, 0.0, 1.0}, {1.0, 3e-6, 1.0}, {5.2, 1e-3, 2.5}, {0.39, 1.7e-7, 1e-3}};
    for (const Case& c : cases) {
        const double gmTotal = k2 + c.g * c.m;
        const double period = 2.0 * PI * std::sqrt(c.a * c.a * c.a / gmTotal);
        const KeplerLawRow row = KeplerLawRowOf(3, c.a, period, c.m, c.g);
        EXPECT_EQ(row.body, 3u);
        EXPECT_EQ(row.a, c.a);
        EXPECT_EQ(row.period, period);
        EXPECT_NEAR(row.a3OverT2, gmTotal / (4.0 * PI * PI), 1e-15 * gmTotal);
        EXPECT_NEAR(row.gmTotal, gmTotal, 1e-14 * gmTotal);
        EXPECT_NEAR(row.gm, k2, 1e-13 * k2) << c.a;
    }
    // 365.2568983 days, the sidereal year that k was chosen for (2 pi / k).
    EXPECT_NEAR(KeplerLawRowOf(0, 1.0, 365.2568983, 0.0, 1.0).gm, k2, 1e-9 * k2);
}

// A star with bodies about it and others that are not: the rows are the bound orbits about
// the star alone, in index order; a moon about a planet, a body on its way out, a star
// passing by and its planet have none.
TEST(KeplerLaw, RowsAreTheBoundOrbitsAboutTheMostMassiveStar) {
    const double g = 1.0, sun = 1.0, other = 0.5;
    Bodies b;
    b.Add(KIND_PLANET, 2e-3, StateFromElements({40.0, 0.1, 0.0, 0.0, 0.0, 0.0}, g * sun)); // 0
    b.Add(KIND_STAR, sun, OrbitState{});                                                   // 1
    const OrbitState inner = StateFromElements({1.0, 0.2, 5.0, 10.0, 20.0, 30.0}, g * sun);
    b.Add(KIND_PLANET, 1e-4, inner); // 2
    const OrbitState m = StateFromElements({0.01, 0.0, 0.0, 0.0, 0.0, 0.0}, g * 1e-4);
    b.Add(KIND_SATELLITE, 1e-9,
          OrbitState{inner.x + m.x, inner.y + m.y, inner.z + m.z, inner.vx + m.vx, inner.vy + m.vy,
                     inner.vz + m.vz}); // 3: about planet 2
    OrbitState away = StateFromElements({2.0, 0.0, 0.0, 0.0, 0.0, 90.0}, g * sun);
    away.vx *= 1.5, away.vy *= 1.5;  // faster than escape
    b.Add(KIND_DEBRIS, 1e-12, away); // 4
    // 5: a star passing far off, far faster than the Sun's escape speed, with its planet (6)
    b.Add(KIND_STAR, other, OrbitState{400.0, 0.0, 0.0, 0.0, 1.0, 0.0});
    OrbitState far = StateFromElements({1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, g * other);
    far.x += 400.0;
    far.vy += 1.0;
    b.Add(KIND_PLANET, 1e-4, far);
    const KeplerLawTable table = KeplerLaw(b.View(), g);
    EXPECT_EQ(table.star, 1);
    EXPECT_EQ(table.gm, g * sun);
    ASSERT_EQ(table.rows.size(), 2u);
    EXPECT_EQ(table.rows[0].body, 0u);
    EXPECT_EQ(table.rows[1].body, 2u);
    EXPECT_NEAR(table.rows[1].a, 1.0, 1e-3); // the moon disturbs it a little
    for (const KeplerLawRow& row : table.rows)
        EXPECT_NEAR(row.gm, table.gm, 1e-3 * table.gm) << row.body;
}

TEST(KeplerLaw, ASystemWithoutAStarHasNoTable) {
    Bodies b;
    b.Add(KIND_PLANET, 1.0, OrbitState{});
    b.Add(KIND_SATELLITE, 1e-3, StateFromElements({1.0, 0.0, 0.0, 0.0, 0.0, 0.0}, 1.0));
    KeplerLawTable table = KeplerLaw(b.View(), 1.0);
    EXPECT_EQ(table.star, -1);
    EXPECT_TRUE(table.rows.empty());
    BodyStates noKinds = b.View();
    b.kinds[0] = KIND_STAR;
    noKinds.kinds = nullptr; // kinds unknown: no star can be told
    table = KeplerLaw(noKinds, 1.0);
    EXPECT_EQ(table.star, -1);
    EXPECT_TRUE(table.rows.empty());
}

} // namespace
