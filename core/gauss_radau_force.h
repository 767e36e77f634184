// The accelerations a Gauss-Radau pass evaluates at every substep: a force is handed the
// whole system at one instant and adds its acceleration to every body's. The pass's own
// arithmetic never depends on how a force sums, so two forms of a force that give the same
// bits give the same run.
#pragma once

#include <vector>

class GaussRadauForce {
  public:
    virtual ~GaussRadauForce() = default;
    // Adds to a the acceleration of each of the n bodies (su per pass^2) with the bodies at
    // x (su) moving at v (su per pass): arrays of 3n values, coordinate-major (x[c * n + i]
    // is coordinate c of body i). v is null unless UsesVelocities().
    virtual void Add(const double* x, const double* v, double* a) = 0;
    // True when the force depends on the velocities: the pass then finds them at every
    // substep, and its iteration makes them agree with the accelerations.
    virtual bool UsesVelocities() const { return false; }
};

// The pair of Leapfrog and RK4, in its literal form: every body sums the pull of the others
// in array order, starting from what a holds (+0 from the pass),
//   d = |x_j - x_i|; no pull when r_i + r_j > cnv * d or d == 0;
//   a_i += (G m_j) / (d * d * d) * (x_j - x_i),
// one square root and one division per ordered pair, as StageAccelerations sums the list.
class GaussRadauPairForce final : public GaussRadauForce {
  public:
    // n bodies with their masses (system units) and radii (km; null: every radius 0), G and
    // cnv (km per distance unit) as the pass reads them. Copies what it needs.
    void Set(int n, const double* mass, const double* radius, double g, double kmPerUnit);
    void Add(const double* x, const double* v, double* a) override;

  private:
    int n = 0;
    std::vector<double> mg;  // G * mass of each body
    std::vector<double> rad; // km
    double cnv = 1.0;        // km per distance unit
};
