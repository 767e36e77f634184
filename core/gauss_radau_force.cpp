// The literal pair of a Gauss-Radau pass, with the contacts decided where each step begins.
#include "core/gauss_radau_force.h"

#include <cmath>

void GaussRadauPairForce::Set(int bodies, const double* mass, const double* radius, double g,
                              double kmPerUnit) {
    n = bodies;
    const size_t count = static_cast<size_t>(bodies > 0 ? bodies : 0);
    mg.resize(count);
    rad.assign(count, 0.0);
    for (size_t j = 0; j < count; ++j) {
        // G times mass is formed once per body here, so PullOn has only the division by the cubed
        // distance left for each pair.
        mg[j] = g * mass[j];
        if (radius)
            rad[j] = radius[j];
    }
    cnv = kmPerUnit;
    place.assign(count, -1);
    touching.reserve(count);
    first.reserve(count + 1);
    partners.reserve(4 * count); // more only among bodies that each touch several
    contactsDue = true;
}

// Every ordered pair is tested, so a contact appears in the lists of both bodies. If only bodies 1
// and 3 of four overlap, touching is {1, 3}, partners {3, 1}, first {0, 1, 2} and place {-1, 0,
// -1, 1}.
void GaussRadauPairForce::FindContacts(const double* x, const uint8_t* mayTouch) {
    const double* y = x + n;
    const double* z = y + n;
    for (int i : touching)
        place[static_cast<size_t>(i)] = -1;
    touching.clear();
    first.clear();
    partners.clear();
    for (int i = 0; i < n; ++i) {
        if (mayTouch && !mayTouch[i])
            continue;
        const size_t begin = partners.size();
        for (int j = 0; j < n; ++j) {
            if (j == i || (mayTouch && !mayTouch[j]))
                continue;
            // The skip of StageAccelerations, as the pair finds d.
            const double dx = x[j] - x[i];
            const double dy = y[j] - y[i];
            const double dz = z[j] - z[i];
            // The comparison is strict: bodies that just touch still pull, and two coincident
            // bodies of radius 0 are no contact, which leaves them to the zero-distance test in
            // PullOn.
            if (rad[static_cast<size_t>(i)] + rad[static_cast<size_t>(j)] >
                cnv * std::sqrt(dx * dx + dy * dy + dz * dz))
                partners.push_back(j);
        }
        if (partners.size() > begin) {
            place[static_cast<size_t>(i)] = static_cast<int>(touching.size());
            touching.push_back(i);
            first.push_back(static_cast<int>(begin));
        }
    }
    // This closing entry ends the last body's partners, so PullOn can read first[k + 1] for every
    // k.
    first.push_back(static_cast<int>(partners.size()));
}

void GaussRadauPairForce::PullOn(int i, const double* x, double sum[3]) const {
    const double* y = x + n;
    const double* z = y + n;
    const int k = place[static_cast<size_t>(i)];
    // A body's partners, ascending, are passed over as the loop meets them.
    const int* partner = k >= 0 ? partners.data() + first[static_cast<size_t>(k)] : nullptr;
    const int* partnersEnd = k >= 0 ? partners.data() + first[static_cast<size_t>(k) + 1] : nullptr;
    double ax = 0.0, ay = 0.0, az = 0.0;
    for (int j = 0; j < n; ++j) {
        if (j == i)
            continue;
        // One pointer is enough because j and the partners both ascend. The list stands even if
        // the pair has since moved apart.
        if (partner != partnersEnd && *partner == j) {
            ++partner;
            continue;
        }
        const double dx = x[j] - x[i];
        const double dy = y[j] - y[i];
        const double dz = z[j] - z[i];
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d == 0.0)
            continue;
        // The offsets are not normalised, hence the cube: with mg 8 and dx = d = 2, f is 1 and ax
        // gains 2, which is 8 / 2^2.
        const double f = mg[static_cast<size_t>(j)] / (d * d * d);
        ax += f * dx;
        ay += f * dy;
        az += f * dz;
    }
    sum[0] = ax;
    sum[1] = ay;
    sum[2] = az;
}

void GaussRadauPairForce::Add(const double* x, const double*, double* a) {
    // The contacts must be found before the first PullOn; later calls keep them until StepStarts
    // or Set asks again.
    if (contactsDue) {
        FindContacts(x);
        contactsDue = false;
    }
    for (int i = 0; i < n; ++i) {
        double sum[3];
        PullOn(i, x, sum);
        a[i] += sum[0];
        a[n + i] += sum[1];
        a[2 * n + i] += sum[2];
    }
}
