// The per-body arithmetic of Leapfrog and RK4, shared by their literal and fast
// forms so that both round every step the same way. One pass is one time unit:
// each step is a whole or half time unit (h = 1).
#pragma once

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
