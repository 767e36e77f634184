// GeneratedSystem: filling the arrays and moving a part of the system as a whole.
#include "build/generated_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>

#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"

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

void AddGeneratedBodies(const GeneratedSystem& s, MassList& list) {
    const int n = s.Count();
    std::vector<std::unique_ptr<Mass>> made;
    made.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        made.push_back(MakeBody(KIND_STAR, JexPoint(s.x[k], s.y[k], s.z[k], true),
                                JexSize(s.vx[k], s.vy[k], s.vz[k], true), s.mass[k],
                                StarCount + 1 + i, s.radius[k]));
    }
    // Add makes each body the new head: the last one goes in first.
    for (int i = n; i-- > 0;)
        list.Add(made[static_cast<size_t>(i)].release());
    StarCount += n;
}

GravitySetting GeneratedGravity(const GeneratedSystem& s) {
    return GravitySetting{GRAVITY_TREE, s.theta, s.softening};
}

GeneratedCamera CameraForGeneratedSystem(const GeneratedSystem& s, double halfHeight) {
    GeneratedCamera camera;
    const int n = s.Count();
    if (n == 0 || !(halfHeight > 0.0))
        return camera;
    // The centre of mass, then the distance from it within which nine bodies in ten lie.
    double m = 0.0, cx = 0.0, cy = 0.0, cz = 0.0;
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        m += s.mass[k];
        cx += s.mass[k] * s.x[k];
        cy += s.mass[k] * s.y[k];
        cz += s.mass[k] * s.z[k];
    }
    if (m > 0.0) {
        cx /= m;
        cy /= m;
        cz /= m;
    }
    std::vector<double> r(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        r[k] = std::hypot(s.x[k] - cx, s.y[k] - cy, s.z[k] - cz);
    }
    const size_t at = static_cast<size_t>(n - 1) * 9 / 10;
    std::nth_element(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(at), r.end());
    const double reach = r[at];
    if (!(reach > 0.0) || !std::isfinite(reach))
        return camera;
    const double fit = halfHeight / reach; // px per distance unit that just fits
    camera.cv = std::max(1.0, std::pow(10.0, std::floor(std::log10(fit))));
    // The view divides by its scale: the smallest power of 2 that brings the reach within.
    float scale = 1.0f / 64.0f;
    while (scale < 64.0f && reach * camera.cv / scale > halfHeight)
        scale *= 2.0f;
    camera.scale = scale;
    return camera;
}
