// The colliding galaxies: each galaxy drawn in its own frame (disc in the x-y plane), its
// velocities from its own pull, then turned and set on the parabolic orbit, in the star
// cluster units.
#include "build/galaxies.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "build/plummer.h"
#include "core/fixed_math.h"
#include "core/gravity_tree.h"
#include "core/kind_table.h"
#include "core/seeded_random.h"
#include "core/thread_pool.h"
#include "core/units.h"

namespace {

constexpr double PI = 3.14159265358979323846;
// The exponential disc's half-mass radius over its scale length: (1 + x) e^-x = 1/2.
constexpr double DISC_HALF_MASS = 1.6783469900166612;
constexpr double MAX_SOFTENING = 0.1; // disc scale lengths
// Disc bodies per ring over which the circular speed is averaged, and most rings.
constexpr int BODIES_PER_RING = 256;
constexpr int MAX_RINGS = 64;

// The Jeans equation's radial dispersion of a Plummer part in the galaxy's mass, on a grid
// even in log r.
class JeansTable {
  public:
    JeansTable(const GalaxyModel& m, double partScale) {
        const double lo = FixedLog(R_MIN), hi = FixedLog(R_MAX);
        step = (hi - lo) / (POINTS - 1);
        logMin = lo;
        sigma2.assign(POINTS, 0.0);
        // rho(s) G M(s) / s^2 integrated from the outside in (in ln s: ds = s d ln s).
        std::vector<double> integrand(POINTS), density(POINTS);
        for (int k = 0; k < POINTS; ++k) {
            const double s = FixedExp(lo + k * step);
            const double u = 1.0 + s * s / (partScale * partScale);
            density[k] = 1.0 / (u * u * std::sqrt(u));
            integrand[k] = density[k] * EnclosedMass(m, s) / (s * s) * s;
        }
        double sum = 0.0;
        for (int k = POINTS - 1; k >= 0; --k) {
            if (k < POINTS - 1)
                sum += 0.5 * (integrand[k] + integrand[k + 1]) * step;
            sigma2[k] = sum / density[k];
        }
    }

    // The dispersion squared at radius r.
    double At(double r) const {
        if (!(r > R_MIN))
            return sigma2.front();
        const double place = (FixedLog(r) - logMin) / step;
        if (!(place < POINTS - 1))
            return sigma2.back();
        const int k = static_cast<int>(place);
        const double f = place - k;
        return sigma2[k] * (1.0 - f) + sigma2[k + 1] * f;
    }

    // The galaxy's mass within r, the disc's taken as if spherical.
    static double EnclosedMass(const GalaxyModel& m, double r) {
        auto plummer = [r](double mass, double a) {
            const double u = r * r + a * a;
            return mass * r * r * r / (u * std::sqrt(u));
        };
        const double x = r / m.discScale;
        return plummer(m.haloMass, m.haloScale) + plummer(m.bulgeMass, m.bulgeScale) +
               m.discMass * (1.0 - (1.0 + x) * FixedExp(-x));
    }

  private:
    static constexpr int POINTS = 1200;
    static constexpr double R_MIN = 1e-3;
    static constexpr double R_MAX = 1e3;
    double logMin = 0.0, step = 0.0;
    std::vector<double> sigma2;
};

// The speed of escape from the galaxy's mass at r, the disc's taken as if spherical: only
// a cap on the drawn speeds.
double EscapeSpeed(const GalaxyModel& m, double r) {
    const double x = r / m.discScale;
    const double disc = r > 0.0 ? m.discMass * (1.0 - FixedExp(-x)) / r : m.discMass;
    const double phi = m.haloMass / std::sqrt(r * r + m.haloScale * m.haloScale) +
                       m.bulgeMass / std::sqrt(r * r + m.bulgeScale * m.bulgeScale) + disc;
    return std::sqrt(2.0 * phi);
}

// How many bodies of each part a galaxy of n bodies has.
struct PartCounts {
    int disc, bulge, halo;
};

PartCounts CountsOf(int n) {
    PartCounts c;
    c.halo = n / 2;
    c.bulge = n / 10;
    c.disc = n - c.halo - c.bulge;
    return c;
}

// One galaxy of n bodies in its own frame, in model units, appended to `s` with part codes
// from `code`: positions and the bulge's and halo's velocities; the disc's velocities after.
void DrawGalaxy(const GalaxyModel& m, int n, uint8_t code, SeededRandom& random,
                GeneratedSystem& s) {
    const PartCounts c = CountsOf(n);
    // A part without bodies hands its mass to the disc, which has at least one.
    const double bulgeMass = c.bulge > 0 ? m.bulgeMass : 0.0;
    const double haloMass = c.halo > 0 ? m.haloMass : 0.0;
    const double discMass = m.discMass + (m.bulgeMass - bulgeMass) + (m.haloMass - haloMass);
    for (int i = 0; i < c.disc; ++i) {
        // Radius: the exponential disc's R e^(-R) is the sum of two exponential draws.
        double r;
        do {
            r = -m.discScale * FixedLog(random.UniformOpen() * random.UniformOpen());
        } while (!(r <= m.discCut * m.discScale));
        double ux, uy;
        random.PlaneDirection(ux, uy);
        // Height: z0 atanh(t), t uniform on (-1, 1), is sech^2 distributed.
        double z;
        do {
            const double t = 2.0 * random.UniformOpen() - 1.0;
            z = m.discHeight * 0.5 * FixedLog((1.0 + t) / (1.0 - t));
        } while (!(std::fabs(z) <= 6.0 * m.discHeight));
        s.Add(r * ux, r * uy, z, 0.0, 0.0, 0.0, discMass / c.disc, 0.0,
              static_cast<uint8_t>(code + GALAXY_DISC));
    }
    struct Sphere {
        int count;
        double mass, scale;
        GalaxyPart part;
    };
    for (const Sphere& sphere : {Sphere{c.bulge, bulgeMass, m.bulgeScale, GALAXY_BULGE},
                                 Sphere{c.halo, haloMass, m.haloScale, GALAXY_HALO}}) {
        if (sphere.count == 0)
            continue;
        const JeansTable jeans(m, sphere.scale);
        for (int i = 0; i < sphere.count; ++i) {
            const double r = sphere.scale * PlummerRadius(random, m.sphereCut);
            double ux, uy, uz;
            random.Direction(ux, uy, uz);
            const double sigma = std::sqrt(jeans.At(r));
            const double cap = 0.95 * EscapeSpeed(m, r);
            double wx, wy, wz;
            do {
                wx = sigma * random.Normal();
                wy = sigma * random.Normal();
                wz = sigma * random.Normal();
            } while (!(wx * wx + wy * wy + wz * wz < cap * cap));
            s.Add(r * ux, r * uy, r * uz, wx, wy, wz, sphere.mass / sphere.count, 0.0,
                  static_cast<uint8_t>(code + sphere.part));
        }
    }
}

// The disc's velocities: the circular speed from the galaxy's own pull on the disc bodies
// [first, first + discs), measured with the tree and averaged over rings of equal counts.
void SetDiscVelocities(const GalaxyModel& m, int first, int discs, int last, double softening,
                       SeededRandom& random, GeneratedSystem& s, ThreadPool& pool) {
    const int n = last - first;
    std::vector<double> zeros(static_cast<size_t>(n), 0.0);
    TreeBodies bodies;
    bodies.x = s.x.data() + first;
    bodies.y = s.y.data() + first;
    bodies.z = s.z.data() + first;
    bodies.mass = s.mass.data() + first;
    bodies.radius = zeros.data();
    bodies.count = n;
    TreeSettings settings;
    settings.g = 1.0;
    settings.theta = 0.5;
    settings.softening = softening;
    GravityTree tree;
    std::vector<double> ax(static_cast<size_t>(n)), ay(ax), az(ax);
    if (tree.Build(bodies, settings, pool))
        tree.Accelerations(ax.data(), ay.data(), az.data(), pool);
    // R times the inward pull, ring by ring from the centre out (ties by body order).
    std::vector<int> byRadius(static_cast<size_t>(discs));
    std::iota(byRadius.begin(), byRadius.end(), 0);
    auto radiusOf = [&](int i) {
        const size_t k = static_cast<size_t>(first + i);
        return std::sqrt(s.x[k] * s.x[k] + s.y[k] * s.y[k]);
    };
    std::vector<double> radii(static_cast<size_t>(discs));
    for (int i = 0; i < discs; ++i)
        radii[static_cast<size_t>(i)] = radiusOf(i);
    std::stable_sort(byRadius.begin(), byRadius.end(), [&](int a, int b) {
        return radii[static_cast<size_t>(a)] < radii[static_cast<size_t>(b)];
    });
    const int rings = std::max(1, std::min(MAX_RINGS, discs / BODIES_PER_RING));
    std::vector<double> ringRadius(static_cast<size_t>(rings)), ringSpeed2(ringRadius);
    for (int q = 0; q < rings; ++q) {
        const int lo = static_cast<int>(static_cast<long long>(discs) * q / rings);
        const int hi = static_cast<int>(static_cast<long long>(discs) * (q + 1) / rings);
        double sumR = 0.0, sumV2 = 0.0;
        for (int j = lo; j < hi; ++j) {
            const int i = byRadius[static_cast<size_t>(j)];
            const double r = radii[static_cast<size_t>(i)];
            const size_t k = static_cast<size_t>(first + i);
            const double inward =
                r > 0.0
                    ? -(ax[static_cast<size_t>(i)] * s.x[k] + ay[static_cast<size_t>(i)] * s.y[k]) /
                          r
                    : 0.0;
            sumR += r;
            sumV2 += r * inward;
        }
        ringRadius[static_cast<size_t>(q)] = sumR / (hi - lo);
        ringSpeed2[static_cast<size_t>(q)] = sumV2 / (hi - lo);
    }
    // Between ring centres linearly; inside the first as a solid body, beyond the last as
    // about a point mass.
    auto circular2 = [&](double r) {
        const double r0 = ringRadius.front(), rn = ringRadius.back();
        if (r <= r0)
            return r0 > 0.0 ? ringSpeed2.front() * (r / r0) * (r / r0) : 0.0;
        if (r >= rn)
            return ringSpeed2.back() * rn / r;
        int q = 0;
        while (ringRadius[static_cast<size_t>(q + 1)] < r)
            ++q;
        const double a = ringRadius[static_cast<size_t>(q)];
        const double b = ringRadius[static_cast<size_t>(q + 1)];
        const double f = b > a ? (r - a) / (b - a) : 0.0;
        return ringSpeed2[static_cast<size_t>(q)] * (1.0 - f) +
               ringSpeed2[static_cast<size_t>(q + 1)] * f;
    };
    for (int i = 0; i < discs; ++i) {
        const size_t k = static_cast<size_t>(first + i);
        const double r = radii[static_cast<size_t>(i)];
        const double x = r / m.discScale;
        const double sigma = m.discMass / (2.0 * PI * m.discScale * m.discScale) * FixedExp(-x);
        const double sz = std::sqrt(PI * sigma * m.discHeight);
        const double v2 = std::max(0.0, circular2(r));
        const double sr = std::min(2.0 * sz, 0.3 * std::sqrt(v2));
        const double sphi = sr / std::sqrt(2.0);
        // The asymmetric drift of an exponential disc whose sigma_R^2 falls as Sigma does:
        // sigma_R^2 (sigma_phi^2 / sigma_R^2 - 1 + 2 R / R_d).
        const double drift = sr * sr * (0.5 - 1.0 + 2.0 * x);
        const double mean = std::sqrt(std::max(0.0, v2 - drift));
        const double vr = sr * random.Normal();
        const double vphi = mean + sphi * random.Normal();
        const double vz = sz * random.Normal();
        const double cx = r > 0.0 ? s.x[k] / r : 1.0, cy = r > 0.0 ? s.y[k] / r : 0.0;
        s.vx[k] = vr * cx - vphi * cy;
        s.vy[k] = vr * cy + vphi * cx;
        s.vz[k] = vz;
    }
}

} // namespace

bool BuildCollidingGalaxies(int count, uint64_t seed, const GalaxyModel& m, GeneratedSystem& system,
                            ThreadPool& pool) {
    system.Reset(0);
    if (!GeneratedCountAllowed(count))
        return false;
    system.Reset(count);
    SeededRandom random(seed);
    const int sizes[2] = {count - count / 2, count / 2};
    const PartCounts discs = CountsOf(sizes[0]);
    // The softening from the first disc's mean spacing (the larger, when the count is odd).
    const double slab =
        PI * DISC_HALF_MASS * DISC_HALF_MASS * m.discScale * m.discScale * 2.0 * m.discHeight;
    const double spacing = FixedCbrt(slab / (0.5 * discs.disc));
    const double softening = std::min(spacing, MAX_SOFTENING * m.discScale);
    // The orbit: the relative position and velocity of two point masses on the parabola
    // r = p / (1 + cos f), p = 2 pericentre, approaching.
    const double total = 2.0 * (m.discMass + m.bulgeMass + m.haloMass);
    const double p = 2.0 * m.pericentre;
    const double cosF = std::max(-1.0, p / m.separation - 1.0);
    const double sinF = -std::sqrt(1.0 - cosF * cosF);
    const double speed = std::sqrt(total / p);
    const double rel[3] = {m.separation * cosF, m.separation * sinF, 0.0};
    const double vr = speed * sinF, vt = speed * (1.0 + cosF);
    const double vel[3] = {vr * cosF - vt * sinF, vr * sinF + vt * cosF, 0.0};
    const double sinTilt = std::sqrt(std::max(0.0, 1.0 - m.tiltCosine * m.tiltCosine));
    int first = 0;
    for (int g = 0; g < 2; ++g) {
        DrawGalaxy(m, sizes[g], static_cast<uint8_t>(GALAXY_PARTS * g), random, system);
        const int last = system.Count();
        const PartCounts c = CountsOf(sizes[g]);
        system.Recentre(first, last, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        SetDiscVelocities(m, first, c.disc, last, softening, random, system, pool);
        system.Recentre(first, last, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
        // The second galaxy turned about the x axis: y' = c y - s z, z' = s y + c z.
        if (g == 1) {
            for (int i = first; i < last; ++i) {
                const size_t k = static_cast<size_t>(i);
                const double y = system.y[k], z = system.z[k];
                system.y[k] = m.tiltCosine * y - sinTilt * z;
                system.z[k] = sinTilt * y + m.tiltCosine * z;
                const double vy = system.vy[k], vz = system.vz[k];
                system.vy[k] = m.tiltCosine * vy - sinTilt * vz;
                system.vz[k] = sinTilt * vy + m.tiltCosine * vz;
            }
        }
        // Equal masses: each centre half the relative vector from the common centre.
        const double side = g == 0 ? -0.5 : 0.5;
        system.Recentre(first, last, side * rel[0], side * rel[1], side * rel[2], side * vel[0],
                        side * vel[1], side * vel[2]);
        first = last;
    }
    // To the star cluster units: the time unit is sqrt(L^3 / (G M)) passes.
    const double g = FindUnitSystem(UNITS_STAR_CLUSTER)->g;
    const double timeUnit =
        std::sqrt(m.lengthUnit * m.lengthUnit * m.lengthUnit / (g * m.massUnit)); // passes
    const double speedUnit = m.lengthUnit / timeUnit;                             // pc per pass
    const double radius = BODY_KINDS[KIND_STAR].fillRadius;
    for (int i = 0; i < system.Count(); ++i) {
        const size_t k = static_cast<size_t>(i);
        system.x[k] *= m.lengthUnit;
        system.y[k] *= m.lengthUnit;
        system.z[k] *= m.lengthUnit;
        system.vx[k] *= speedUnit;
        system.vy[k] *= speedUnit;
        system.vz[k] *= speedUnit;
        system.mass[k] *= m.massUnit;
        system.radius[k] = radius;
    }
    system.softening = softening * m.lengthUnit;
    system.theta = 0.5;
    return true;
}
