// GeneratedSystem: filling the arrays and moving a part of the system as a whole.
#include "build/generated_system.h"

#include <cstddef>

void GeneratedSystem::Reset(int n) {
    for (std::vector<double>* a : {&x, &y, &z, &vx, &vy, &vz, &mass, &radius}) {
        a->clear();
        a->reserve(static_cast<size_t>(n));
    }
    part.clear();
    part.reserve(static_cast<size_t>(n));
}

void GeneratedSystem::Add(double px, double py, double pz, double qx, double qy, double qz,
                          double m, double r, uint8_t p) {
    x.push_back(px);
    y.push_back(py);
    z.push_back(pz);
    vx.push_back(qx);
    vy.push_back(qy);
    vz.push_back(qz);
    mass.push_back(m);
    radius.push_back(r);
    part.push_back(p);
}

void GeneratedSystem::Recentre(int first, int last, double cx, double cy, double cz, double cvx,
                               double cvy, double cvz) {
    // Sums in body order, so that the same bodies give the same bits.
    double m = 0.0, mx = 0.0, my = 0.0, mz = 0.0, mvx = 0.0, mvy = 0.0, mvz = 0.0;
    for (int i = first; i < last; ++i) {
        const size_t k = static_cast<size_t>(i);
        m += mass[k];
        mx += mass[k] * x[k];
        my += mass[k] * y[k];
        mz += mass[k] * z[k];
        mvx += mass[k] * vx[k];
        mvy += mass[k] * vy[k];
        mvz += mass[k] * vz[k];
    }
    if (!(m > 0.0))
        return;
    const double dx = cx - mx / m, dy = cy - my / m, dz = cz - mz / m;
    const double dvx = cvx - mvx / m, dvy = cvy - mvy / m, dvz = cvz - mvz / m;
    for (int i = first; i < last; ++i) {
        const size_t k = static_cast<size_t>(i);
        x[k] += dx;
        y[k] += dy;
        z[k] += dz;
        vx[k] += dvx;
        vy[k] += dvy;
        vz[k] += dvz;
    }
}
