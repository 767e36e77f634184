// The accelerations a Gauss-Radau pass evaluates at every substep: a force is handed the
// whole system at one instant and adds its acceleration to every body's. The pass's own
// arithmetic never depends on how a force sums, so two forms of a force that give the same
// bits give the same run.
#pragma once

#include <cstdint>
#include <vector>

class Mass;

class GaussRadauForce {
  public:
    virtual ~GaussRadauForce() = default;
    // Adds to a the acceleration of each of the n bodies (su per pass^2) with the bodies at
    // x (su) moving at v (su per pass): arrays of 3n values, coordinate-major (x[c * n + i]
    // is coordinate c of body i). v is null unless UsesVelocities(). Between two StepStarts
    // the acceleration is a function of x and v alone: the pass takes it again, without an
    // Add, for positions and velocities whose bits it has already evaluated in the step.
    virtual void Add(const double* x, const double* v, double* a) = 0;
    // True when the force depends on the velocities: the pass then finds them at every
    // substep, and its iteration makes them agree with the accelerations.
    virtual bool UsesVelocities() const { return false; }
    // The next Add is at the start of a step (a step taken again shorter keeps its start):
    // a force whose form depends on where a step begins decides it there.
    virtual void StepStarts() {}
};

// The pair of Leapfrog and RK4, in its literal form: every body sums the pull of the others
// in array order, from +0,
//   d = |x_j - x_i|; no pull when d == 0 or the two are in contact;
//   sum += (G m_j) / (d * d * d) * (x_j - x_i),
// one square root and one division per ordered pair, as StageAccelerations sums the list,
// and adds the sum to a. (The pass hands a as +0, so a becomes the sum itself.)
//
// Two bodies are in contact over a step when they overlap where it begins, r_i + r_j > cnv * d
// there (the skip of StageAccelerations, which the evaluation at the step's start applies as
// it stands). A pull that switched off or on inside a step, as two bodies meet or part, would
// be a jump that no step, however short, could follow; between two steps it is a change of
// the force that the next step starts from.
class GaussRadauPairForce final : public GaussRadauForce {
  public:
    // n bodies with their masses (system units) and radii (km; null: every radius 0), G and
    // cnv (km per distance unit) as the pass reads them. Copies what it needs; the next Add
    // decides the contacts.
    void Set(int n, const double* mass, const double* radius, double g, double kmPerUnit);
    void StepStarts() override { contactsDue = true; }
    void Add(const double* x, const double* v, double* a) override;

    // The pairs in contact with the bodies at x (3n values, coordinate-major), for the
    // evaluations that follow; with mayTouch only the pairs of bodies it flags are examined
    // (its flag may be clear only for a body that overlaps none).
    void FindContacts(const double* x, const uint8_t* mayTouch = nullptr);
    // The bodies in contact with another, in array order.
    const std::vector<int>& Touching() const { return touching; }
    // The pull of the others on body i with the bodies at x, summed as Add sums it.
    void PullOn(int i, const double* x, double sum[3]) const;

  private:
    int n = 0;
    std::vector<double> mg;  // G * mass of each body
    std::vector<double> rad; // km
    double cnv = 1.0;        // km per distance unit
    bool contactsDue = true; // the next Add finds the contacts
    // Of each body in contact: its partners, ascending, in partners[first[k] .. first[k+1])
    // for touching[k]; of every body, its place in touching or -1.
    std::vector<int> touching, first, partners, place;
};

// A force a list adds to gravity in its Gauss-Radau passes (MassList::gaussRadauExtra): the
// arrays it is handed hold the bodies the pass advances, whose objects it is shown first.
class GaussRadauListForce : public GaussRadauForce {
  public:
    // Before every pass: the n bodies of the arrays in their order (the bodies that are
    // neither text lines nor condemned, in list order) and G in force.
    virtual void Prepare(const Mass* const* bodies, int n, double g) = 0;
};
