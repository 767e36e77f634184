// The reference of an orbit: the pullers in one pass over the system, the accelerations of
// the body and its pullers in one more pass each, then the candidates and their disturbances.
#include "core/orbit_reference.h"

#include <cmath>

namespace {

// The body and its pullers: at most this many bodies take part after the first pass.
constexpr int LOCAL = ORBIT_PULLERS + 1;

bool Finite3(const double* a) {
    return std::isfinite(a[0]) && std::isfinite(a[1]) && std::isfinite(a[2]);
}

double Norm(const double a[3]) {
    return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
}

// Adds to acc the acceleration (su per time unit^2) every other body gives body i, with the
// constant g; two bodies at one place pull each other nothing, as in a pass.
void AddAcceleration(const BodyStates& s, size_t i, double g, double acc[3]) {
    const double* ri = s.pos + 3 * i;
    double sum[3] = {};
    for (size_t j = 0; j < s.n; ++j) {
        if (j == i)
            continue;
        const double* rj = s.pos + 3 * j;
        const double d[3] = {rj[0] - ri[0], rj[1] - ri[1], rj[2] - ri[2]};
        const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        if (!(r2 > 0.0))
            continue;
        const double f = s.mass[j] / (r2 * std::sqrt(r2));
        for (int c = 0; c < 3; ++c)
            sum[c] += f * d[c];
    }
    for (int c = 0; c < 3; ++c)
        acc[c] += g * sum[c];
}

// The pullers of body i, hardest first (on equal pulls the lower index first): their
// indices into s, and how many there are.
int FindPullers(const BodyStates& s, size_t i, size_t pullers[ORBIT_PULLERS]) {
    double pulls[ORBIT_PULLERS]; // m_j / r_ij^2: G is common to all
    int count = 0;
    const double* ri = s.pos + 3 * i;
    for (size_t j = 0; j < s.n; ++j) {
        if (j == i)
            continue;
        const double* rj = s.pos + 3 * j;
        const double dx = rj[0] - ri[0], dy = rj[1] - ri[1], dz = rj[2] - ri[2];
        const double pull = s.mass[j] / (dx * dx + dy * dy + dz * dz);
        // A body without mass, at i's own place or with values not finite pulls nothing the
        // rule can use.
        if (!(pull > 0.0) || !std::isfinite(pull))
            continue;
        if (count == ORBIT_PULLERS && !(pull > pulls[count - 1]))
            continue;
        int k = count < ORBIT_PULLERS ? count++ : count - 1;
        for (; k > 0 && pull > pulls[k - 1]; --k) {
            pulls[k] = pulls[k - 1];
            pullers[k] = pullers[k - 1];
        }
        pulls[k] = pull;
        pullers[k] = j;
    }
    return count;
}

// Body i and its pullers, with the accelerations the whole system gives each of them.
struct Local {
    int n = 0;
    size_t index[LOCAL];
    double acc[LOCAL][3] = {};
};

// Fills reference with the candidate made of the local bodies `members` (one or two) and
// its disturbance; false when it gives no two-body motion (no mass, or at i's place).
bool Candidate(const BodyStates& s, const Local& local, const int* members, int count, double g,
               OrbitReference& reference) {
    OrbitReference c;
    double acc[3] = {};
    for (int k = 0; k < count; ++k) {
        const size_t j = local.index[members[k]];
        const double m = s.mass[j];
        c.mass += m;
        for (int d = 0; d < 3; ++d) {
            c.pos[d] += m * s.pos[3 * j + d];
            c.vel[d] += m * s.vel[3 * j + d];
            acc[d] += m * local.acc[members[k]][d];
        }
    }
    if (!(c.mass > 0.0))
        return false;
    for (int d = 0; d < 3; ++d) {
        c.pos[d] /= c.mass;
        c.vel[d] /= c.mass;
        acc[d] /= c.mass;
    }
    const size_t i = local.index[0];
    const double rel[3] = {s.pos[3 * i] - c.pos[0], s.pos[3 * i + 1] - c.pos[1],
                           s.pos[3 * i + 2] - c.pos[2]};
    const double r = Norm(rel);
    const double kepler = g * (s.mass[i] + c.mass) / (r * r); // |K|
    if (!(kepler > 0.0) || !std::isfinite(kepler) || !Finite3(c.vel))
        return false;
    double disturbance[3];
    for (int d = 0; d < 3; ++d)
        disturbance[d] = local.acc[0][d] - acc[d] + kepler * rel[d] / r;
    c.disturbance = Norm(disturbance) / kepler;
    if (!std::isfinite(c.disturbance))
        return false;
    const size_t first = local.index[members[0]];
    const size_t second = count > 1 ? local.index[members[1]] : first;
    const bool firstHeavier =
        s.mass[first] > s.mass[second] || (s.mass[first] == s.mass[second] && first < second);
    c.primary = static_cast<long>(firstHeavier ? first : second);
    c.secondary = count > 1 ? static_cast<long>(firstHeavier ? second : first) : -1;
    reference = c;
    return true;
}

} // namespace

bool FindOrbitReference(const BodyStates& s, size_t body, double g, OrbitReference& reference,
                        const double* accelerations) {
    if (body >= s.n || !Finite3(s.pos + 3 * body) || !Finite3(s.vel + 3 * body) ||
        !std::isfinite(s.mass[body]) || !std::isfinite(g))
        return false;
    size_t pullers[ORBIT_PULLERS];
    const int count = FindPullers(s, body, pullers);
    Local local;
    local.index[local.n++] = body;
    for (int k = 0; k < count; ++k)
        local.index[local.n++] = pullers[k];
    for (int k = 0; k < local.n; ++k) {
        if (accelerations == nullptr) {
            AddAcceleration(s, local.index[k], g, local.acc[k]);
            continue;
        }
        for (int c = 0; c < 3; ++c)
            local.acc[k][c] = accelerations[3 * local.index[k] + c];
    }

    const double m = s.mass[body];
    int candidates[ORBIT_PULLERS];
    int c = 0;
    for (int k = 1; k < local.n; ++k)
        if (s.mass[local.index[k]] >= ORBIT_BINARY_RATIO * m)
            candidates[c++] = k;

    bool found = false;
    OrbitReference best, tried;
    auto consider = [&](const int* members, int count) {
        if (Candidate(s, local, members, count, g, tried) &&
            (!found || tried.disturbance < best.disturbance)) {
            best = tried;
            found = true;
        }
    };
    for (int a = 0; a < c; ++a) {
        consider(&candidates[a], 1);
        for (int b = a + 1; b < c; ++b) {
            const double ma = s.mass[local.index[candidates[a]]];
            const double mb = s.mass[local.index[candidates[b]]];
            if (std::fmin(ma, mb) >= ORBIT_BINARY_RATIO * std::fmax(ma, mb)) {
                const int pair[2] = {candidates[a], candidates[b]};
                consider(pair, 2);
            }
        }
    }
    if (found)
        reference = best;
    return found;
}

void SystemAccelerations(const BodyStates& s, double g, std::vector<double>& acc) {
    acc.assign(3 * s.n, 0.0);
    for (size_t i = 0; i < s.n; ++i) {
        const double* ri = s.pos + 3 * i;
        for (size_t j = i + 1; j < s.n; ++j) {
            const double* rj = s.pos + 3 * j;
            const double d[3] = {rj[0] - ri[0], rj[1] - ri[1], rj[2] - ri[2]};
            const double r2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
            if (!(r2 > 0.0))
                continue;
            const double f = g / (r2 * std::sqrt(r2));
            for (int c = 0; c < 3; ++c) {
                acc[3 * i + c] += s.mass[j] * f * d[c];
                acc[3 * j + c] -= s.mass[i] * f * d[c];
            }
        }
    }
}

bool OrbitOfBody(const BodyStates& s, size_t body, double g, PickedOrbit& picked,
                 const double* accelerations) {
    OrbitReference reference;
    if (!FindOrbitReference(s, body, g, reference, accelerations))
        return false;
    const double* r = s.pos + 3 * body;
    const double* v = s.vel + 3 * body;
    const double rel[3] = {r[0] - reference.pos[0], r[1] - reference.pos[1],
                           r[2] - reference.pos[2]};
    const double vrel[3] = {v[0] - reference.vel[0], v[1] - reference.vel[1],
                            v[2] - reference.vel[2]};
    OsculatingOrbit orbit;
    if (!OrbitFromState(rel, vrel, g * (s.mass[body] + reference.mass), orbit))
        return false;
    picked.reference = reference;
    picked.orbit = orbit;
    return true;
}
