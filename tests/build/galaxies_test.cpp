// The colliding galaxies: each disc's rotation curve is the circular speed of its mass model
// (exponential disc, Plummer bulge and halo), the parts hold their masses, the second disc is
// tilted, and the centres start on a parabolic orbit with the pericentre asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "build/galaxies.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

double G() {
    return FindUnitSystem(UNITS_STAR_CLUSTER)->g;
}

struct Vec {
    double x = 0.0, y = 0.0, z = 0.0;
};

double Dot(const Vec& a, const Vec& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec Cross(const Vec& a, const Vec& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A galaxy's centre, motion and mass from its bodies.
struct Centre {
    Vec at, moving;
    double mass = 0.0;
};

Centre CentreOf(const GeneratedSystem& s, int galaxy) {
    Centre c;
    for (int i = 0; i < s.Count(); ++i) {
        if (s.part[i] / GALAXY_PARTS != galaxy)
            continue;
        c.mass += s.mass[i];
        c.at.x += s.mass[i] * s.x[i];
        c.at.y += s.mass[i] * s.y[i];
        c.at.z += s.mass[i] * s.z[i];
        c.moving.x += s.mass[i] * s.vx[i];
        c.moving.y += s.mass[i] * s.vy[i];
        c.moving.z += s.mass[i] * s.vz[i];
    }
    for (double* v : {&c.at.x, &c.at.y, &c.at.z, &c.moving.x, &c.moving.y, &c.moving.z})
        *v /= c.mass;
    return c;
}

// The circular speed^2 in the plane of the model at radius R (model units): the thin
// exponential disc's (Freeman's, with Bessel functions) and the two Plummer spheres'.
double ModelSpeed2(const GalaxyModel& m, double R) {
    const double y = R / (2.0 * m.discScale);
    const double sigma0 = m.discMass / (2.0 * M_PI * m.discScale * m.discScale);
    const double disc = 4.0 * M_PI * sigma0 * m.discScale * y * y *
                        (std::cyl_bessel_i(0, y) * std::cyl_bessel_k(0, y) -
                         std::cyl_bessel_i(1, y) * std::cyl_bessel_k(1, y));
    auto plummer = [R](double mass, double a) {
        return mass * R * R / std::pow(R * R + a * a, 1.5);
    };
    return disc + plummer(m.bulgeMass, m.bulgeScale) + plummer(m.haloMass, m.haloScale);
}

class CollidingGalaxies : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ThreadPool pool(ThreadPool::DefaultThreads());
        system = new GeneratedSystem;
        ASSERT_TRUE(BuildCollidingGalaxies(100000, 77, GalaxyModel{}, *system, pool));
    }
    static void TearDownTestSuite() {
        delete system;
        system = nullptr;
    }
    static GeneratedSystem* system;
};

GeneratedSystem* CollidingGalaxies::system = nullptr;

TEST_F(CollidingGalaxies, EachDiscTurnsAtItsCircularSpeed) {
    const GeneratedSystem& s = *system;
    const GalaxyModel m;
    const double speedUnit =
        m.lengthUnit / std::sqrt(std::pow(m.lengthUnit, 3) / (G() * m.massUnit));
    const Vec normals[2] = {{0.0, 0.0, 1.0},
                            {0.0, -std::sqrt(1.0 - m.tiltCosine * m.tiltCosine), m.tiltCosine}};
    for (int g = 0; g < 2; ++g) {
        const Centre c = CentreOf(s, g);
        // The disc's spin: its angular momentum about the centre lies along the normal.
        Vec spin;
        constexpr int RINGS = 8;
        double sumV[RINGS] = {}, sumV2[RINGS] = {}, sumR[RINGS] = {}, sumVr2[RINGS] = {};
        int count[RINGS] = {};
        const Vec n = normals[g];
        for (int i = 0; i < s.Count(); ++i) {
            if (s.part[i] != GALAXY_PARTS * g + GALAXY_DISC)
                continue;
            const Vec r = {s.x[i] - c.at.x, s.y[i] - c.at.y, s.z[i] - c.at.z};
            const Vec v = {s.vx[i] - c.moving.x, s.vy[i] - c.moving.y, s.vz[i] - c.moving.z};
            const Vec l = Cross(r, v);
            spin.x += s.mass[i] * l.x;
            spin.y += s.mass[i] * l.y;
            spin.z += s.mass[i] * l.z;
            // In the disc's plane: R, and the speeds along and across the ring.
            const double h = Dot(r, n);
            const Vec inPlane = {r.x - h * n.x, r.y - h * n.y, r.z - h * n.z};
            const double R = std::sqrt(Dot(inPlane, inPlane)) / m.lengthUnit;
            const int ring = static_cast<int>(R * 2.0) - 1; // rings of half a scale length
            if (ring < 0 || ring >= RINGS)
                continue;
            const Vec along = Cross(n, inPlane);
            const double vphi = Dot(v, along) / std::sqrt(Dot(along, along)) / speedUnit;
            const double vr = Dot(v, inPlane) / std::sqrt(Dot(inPlane, inPlane)) / speedUnit;
            sumR[ring] += R;
            sumV[ring] += vphi;
            sumV2[ring] += vphi * vphi;
            sumVr2[ring] += vr * vr;
            ++count[ring];
        }
        const double spinSize = std::sqrt(Dot(spin, spin));
        EXPECT_GT(Dot(spin, n) / spinSize, 0.999) << "galaxy " << g;
        for (int q = 0; q < RINGS; ++q) {
            ASSERT_GT(count[q], 500) << "galaxy " << g << " ring " << q;
            const double R = sumR[q] / count[q];
            const double mean = sumV[q] / count[q];
            const double sigmaR2 = sumVr2[q] / count[q];
            // The circular speed from the streaming speed and the asymmetric drift of an
            // exponential disc with sigma_phi^2 = sigma_R^2 / 2 and sigma_R^2 falling as the
            // surface density.
            const double circular = std::sqrt(mean * mean + sigmaR2 * (2.0 * R - 0.5));
            // The thin disc of the formula pulls up to 5% harder than one z0 = R_d / 10 thick
            // within 2.5 R_d; farther out the two agree to 1 or 2%.
            const double model = std::sqrt(ModelSpeed2(m, R));
            EXPECT_NEAR(circular / model, 1.0, R < 2.5 ? 0.06 : 0.03)
                << "galaxy " << g << " at R = " << R;
            // A cool disc: rotation dominates its random motions.
            EXPECT_LT(std::sqrt(sigmaR2), 0.35 * mean) << "galaxy " << g << " at R = " << R;
        }
    }
}

TEST_F(CollidingGalaxies, PartsHoldTheirMassesAndCounts) {
    const GeneratedSystem& s = *system;
    const GalaxyModel m;
    double mass[2][GALAXY_PARTS] = {};
    int count[2][GALAXY_PARTS] = {};
    for (int i = 0; i < s.Count(); ++i) {
        mass[s.part[i] / GALAXY_PARTS][s.part[i] % GALAXY_PARTS] += s.mass[i];
        ++count[s.part[i] / GALAXY_PARTS][s.part[i] % GALAXY_PARTS];
    }
    const double expected[GALAXY_PARTS] = {m.discMass, m.bulgeMass, m.haloMass};
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(count[g][GALAXY_HALO], 25000);
        EXPECT_EQ(count[g][GALAXY_BULGE], 5000);
        EXPECT_EQ(count[g][GALAXY_DISC], 20000);
        for (int p = 0; p < GALAXY_PARTS; ++p)
            EXPECT_NEAR(mass[g][p] / m.massUnit, expected[p], 1e-9 * expected[p]);
    }
}

TEST_F(CollidingGalaxies, CentresStartOnTheParabolicOrbit) {
    const GeneratedSystem& s = *system;
    const GalaxyModel m;
    const Centre a = CentreOf(s, 0), b = CentreOf(s, 1);
    const Vec r = {b.at.x - a.at.x, b.at.y - a.at.y, b.at.z - a.at.z};
    const Vec v = {b.moving.x - a.moving.x, b.moving.y - a.moving.y, b.moving.z - a.moving.z};
    const double mu = G() * (a.mass + b.mass);
    const double d = std::sqrt(Dot(r, r));
    EXPECT_NEAR(d / m.lengthUnit, m.separation, 1e-9 * m.separation);
    // Parabolic: the energy of the relative orbit is 0; its pericentre h^2 / (2 mu).
    const double energy = 0.5 * Dot(v, v) - mu / d;
    EXPECT_NEAR(energy / (mu / d), 0.0, 1e-9);
    const Vec h = Cross(r, v);
    EXPECT_NEAR(Dot(h, h) / (2.0 * mu) / m.lengthUnit, m.pericentre, 1e-9 * m.pericentre);
    EXPECT_LT(Dot(r, v), 0.0); // approaching
    // The common centre of mass at rest at the origin.
    EXPECT_NEAR((a.mass * a.at.x + b.mass * b.at.x) / m.lengthUnit, 0.0, 1e-6 * a.mass);
    EXPECT_NEAR(a.mass * a.moving.y + b.mass * b.moving.y, 0.0,
                1e-9 * a.mass * std::sqrt(Dot(v, v)));
    // The softening from the disc's spacing.
    EXPECT_GT(s.softening, 0.0);
    EXPECT_LT(s.softening, 0.1 * m.lengthUnit);
}

TEST(CollidingGalaxiesBuild, SameBitsForAnyThreadsAndCountsFromTwo) {
    ThreadPool one(1), many(ThreadPool::DefaultThreads());
    GeneratedSystem a, b;
    ASSERT_TRUE(BuildCollidingGalaxies(6001, 3, GalaxyModel{}, a, one));
    ASSERT_TRUE(BuildCollidingGalaxies(6001, 3, GalaxyModel{}, b, many));
    ASSERT_EQ(a.Count(), 6001);
    EXPECT_EQ(std::memcmp(a.vx.data(), b.vx.data(), a.vx.size() * sizeof(double)), 0);
    EXPECT_EQ(std::memcmp(a.y.data(), b.y.data(), a.y.size() * sizeof(double)), 0);
    // Two bodies: one per galaxy, each carrying its galaxy's whole mass, on the orbit.
    ASSERT_TRUE(BuildCollidingGalaxies(2, 1, GalaxyModel{}, a, one));
    ASSERT_EQ(a.Count(), 2);
    const GalaxyModel m;
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(a.mass[i] / m.massUnit, m.discMass + m.bulgeMass + m.haloMass, 1e-9);
    EXPECT_NEAR(a.x[0] + a.x[1], 0.0, 1e-9);
    for (int n : {1, 0, 1000001})
        EXPECT_FALSE(BuildCollidingGalaxies(n, 1, GalaxyModel{}, a, one)) << n;
    EXPECT_EQ(a.Count(), 0);
}

} // namespace
