// The per-body arithmetic of Leapfrog and RK4, shared by their literal and fast
// forms so that both round every step the same way. One pass is one time unit:
// each step is a whole or half time unit (h = 1).
#pragma once

#include <cstddef>

// Half a step of y at rate k: y + k / 2 (Leapfrog's kicks, RK4's half stages).
inline double HalfStep(double y, double k) {
    return y + k * 0.5;
}

// A whole step of y at rate k: y + k (Leapfrog's drift, RK4's last stage).
inline double WholeStep(double y, double k) {
    return y + k;
}

// RK4's weighted sum of the stage rates k1 + 2 k2 + 2 k3 + k4, built stage by stage
// from left to right: the sum starts as k1, then each later stage adds weight * k.
inline double Weigh(double sum, double k, double weight) {
    return sum + weight * k;
}

// RK4's step of y from the full weighted sum of its rates: y + sum / 6.
inline double Rk4Step(double y, double sum) {
    return y + sum / 6.0;
}

// The arrays of RK4's stages over n bodies, one array a coordinate: the start (positions
// x, velocities v, the accelerations a there), the state of the stage under way (s, sv)
// and the weighted sums of the rates (w for the positions, wa for the velocities). The
// stages write a through their evaluation, s, sv, w and wa, and leave the pass's end in
// s (positions) and v (velocities).
struct Rk4Arrays {
    const double *x, *y, *z;
    double *vx, *vy, *vz;
    const double *ax, *ay, *az;
    double *sx, *sy, *sz, *svx, *svy, *svz;
    double *wx, *wy, *wz, *wax, *way, *waz;
    std::size_t n;
};

// RK4's four stages over the arrays, the rates of each body summed as the literal pass sums
// them. evaluate() puts in a the accelerations at the stage's state (s, sv); at the call, a
// holds those of the start.
template <class Evaluate> void Rk4Stages(const Rk4Arrays& r, Evaluate evaluate) {
    for (std::size_t i = 0; i < r.n; ++i) {
        r.wx[i] = r.vx[i], r.wy[i] = r.vy[i], r.wz[i] = r.vz[i];
        r.wax[i] = r.ax[i], r.way[i] = r.ay[i], r.waz[i] = r.az[i];
        r.sx[i] = HalfStep(r.x[i], r.vx[i]);
        r.sy[i] = HalfStep(r.y[i], r.vy[i]);
        r.sz[i] = HalfStep(r.z[i], r.vz[i]);
        r.svx[i] = HalfStep(r.vx[i], r.ax[i]);
        r.svy[i] = HalfStep(r.vy[i], r.ay[i]);
        r.svz[i] = HalfStep(r.vz[i], r.az[i]);
    }
    // The two middle stages: half a step, then a whole step from the start.
    for (bool half : {true, false}) {
        evaluate();
        const auto step = [half](double v, double k) {
            return half ? HalfStep(v, k) : WholeStep(v, k);
        };
        for (std::size_t i = 0; i < r.n; ++i) {
            r.wx[i] = Weigh(r.wx[i], r.svx[i], 2.0);
            r.wy[i] = Weigh(r.wy[i], r.svy[i], 2.0);
            r.wz[i] = Weigh(r.wz[i], r.svz[i], 2.0);
            r.wax[i] = Weigh(r.wax[i], r.ax[i], 2.0);
            r.way[i] = Weigh(r.way[i], r.ay[i], 2.0);
            r.waz[i] = Weigh(r.waz[i], r.az[i], 2.0);
            r.sx[i] = step(r.x[i], r.svx[i]);
            r.sy[i] = step(r.y[i], r.svy[i]);
            r.sz[i] = step(r.z[i], r.svz[i]);
            r.svx[i] = step(r.vx[i], r.ax[i]);
            r.svy[i] = step(r.vy[i], r.ay[i]);
            r.svz[i] = step(r.vz[i], r.az[i]);
        }
    }
    evaluate();
    for (std::size_t i = 0; i < r.n; ++i) {
        r.wx[i] = Weigh(r.wx[i], r.svx[i], 1.0);
        r.wy[i] = Weigh(r.wy[i], r.svy[i], 1.0);
        r.wz[i] = Weigh(r.wz[i], r.svz[i], 1.0);
        r.wax[i] = Weigh(r.wax[i], r.ax[i], 1.0);
        r.way[i] = Weigh(r.way[i], r.ay[i], 1.0);
        r.waz[i] = Weigh(r.waz[i], r.az[i], 1.0);
        r.sx[i] = Rk4Step(r.x[i], r.wx[i]);
        r.sy[i] = Rk4Step(r.y[i], r.wy[i]);
        r.sz[i] = Rk4Step(r.z[i], r.wz[i]);
        r.vx[i] = Rk4Step(r.vx[i], r.wax[i]);
        r.vy[i] = Rk4Step(r.vy[i], r.way[i]);
        r.vz[i] = Rk4Step(r.vz[i], r.waz[i]);
    }
}
