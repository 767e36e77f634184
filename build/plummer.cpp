// The Plummer star cluster, sampled in the model's own units (G = M = a = 1), then scaled to
// Henon's (energy -1/4) and to the star cluster units.
#include "build/plummer.h"

#include <cmath>

#include "core/fixed_math.h"
#include "core/kind_table.h"
#include "core/seeded_random.h"
#include "core/units.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double MASS_CUT = 0.999;    // of the profile's mass, where it is cut
constexpr double STAR_MASS = 1.0;     // mass units per star
constexpr double MAX_SOFTENING = 0.1; // scale lengths

// The speed over the escape speed, drawn from g(q) = q^2 (1 - q^2)^(7/2) by rejection: g
// stays below 0.1 on [0, 1].
double SpeedFraction(SeededRandom& random) {
    for (;;) {
        const double q = random.Uniform();
        const double w = 1.0 - q * q;
        const double g = q * q * w * w * w * std::sqrt(w);
        if (0.1 * random.Uniform() < g)
            return q;
    }
}

} // namespace

double PlummerRadius(SeededRandom& random, double massCut) {
    // The mass fraction X within r: r = (X^(-2/3) - 1)^(-1/2).
    const double share = massCut * random.UniformOpen();
    const double c = FixedCbrt(share);
    return 1.0 / std::sqrt(1.0 / (c * c) - 1.0);
}

double PlummerHalfMassRadius() {
    return 1.0 / std::sqrt(FixedCbrt(4.0) - 1.0);
}

bool BuildPlummerSphere(int count, uint64_t seed, GeneratedSystem& system) {
    system.Reset(0);
    if (!GeneratedCountAllowed(count))
        return false;
    system.Reset(count);
    SeededRandom random(seed);
    const double radius = BODY_KINDS[KIND_STAR].fillRadius;
    // In the model's units: positions within the profile, each star's speed a fraction of
    // the escape speed sqrt(2) (1 + r^2)^(-1/4) where it is, both directions isotropic.
    for (int i = 0; i < count; ++i) {
        const double r = PlummerRadius(random, MASS_CUT);
        double ux, uy, uz;
        random.Direction(ux, uy, uz);
        const double speed =
            SpeedFraction(random) * std::sqrt(2.0) / std::sqrt(std::sqrt(1.0 + r * r));
        double wx, wy, wz;
        random.Direction(wx, wy, wz);
        system.Add(r * ux, r * uy, r * uz, speed * wx, speed * wy, speed * wz, STAR_MASS, radius,
                   0);
    }
    system.Recentre(0, count, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    // Henon's units: the virial radius is 16 / (3 pi) scale lengths. Then the star cluster
    // units: R_v^3 = t^2 G M for a Henon time of t passes.
    const double g = FindUnitSystem(UNITS_STAR_CLUSTER)->g;
    const double totalMass = STAR_MASS * count;
    const double virialRadius =
        FixedCbrt(PLUMMER_HENON_PASSES * PLUMMER_HENON_PASSES * g * totalMass); // pc
    const double scale = 3.0 * PI / 16.0 * virialRadius;                        // pc
    // Speeds: sqrt(G M / a) in the model's units.
    const double speedUnit = std::sqrt(g * totalMass / scale); // pc per time unit
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        system.x[k] *= scale;
        system.y[k] *= scale;
        system.z[k] *= scale;
        system.vx[k] *= speedUnit;
        system.vy[k] *= speedUnit;
        system.vz[k] *= speedUnit;
    }
    const double halfMass = PlummerHalfMassRadius() * scale;
    const double spacing = halfMass * FixedCbrt(8.0 * PI / (3.0 * count));
    system.softening = spacing < MAX_SOFTENING * scale ? spacing : MAX_SOFTENING * scale;
    system.theta = 0.5;
    return true;
}
