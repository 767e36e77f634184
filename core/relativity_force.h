// The Sun's relativistic term as a force of a Gauss-Radau pass: the term of AddStarRelativity,
// with its arithmetic (AddStarTerm), over the coordinate-major arrays the pass hands its
// forces, on arrays of its own or on the bodies of a list's pass.
#pragma once

#include <vector>

#include "core/gauss_radau_force.h"

class StarRelativityForce final : public GaussRadauForce {
  public:
    // n bodies with their masses (system units), the index of the star whose field it is
    // (-1: none, and the force adds nothing), G and c (distance units per pass) as the pass
    // reads them. Copies what it needs.
    void Set(int n, const double* masses, long star, double g, double c);
    void Add(const double* x, const double* v, double* a) override;
    bool UsesVelocities() const override { return true; }

  private:
    int n = 0;
    long star = -1;
    double gm = 0.0;    // G times the star's mass, as AddStarRelativity takes it
    double light = 1.0; // c
};

// The term in a list's Gauss-Radau passes (relativity RELATIVITY_SUN): the star is the most
// massive star of the bodies it is shown (MostMassiveStar's rule), c the speed of light in the
// units in force (LightSpeedInUnits), one time unit a pass; then, when given, another force
// of the list's (MassList::gaussRadauExtra), which its caller prepares itself.
class SunRelativityListForce final : public GaussRadauListForce {
  public:
    void Prepare(const Mass* const* bodies, int n, double g) override;
    void Add(const double* x, const double* v, double* a) override;
    bool UsesVelocities() const override { return true; }
    void StepStarts() override;
    GaussRadauForce* then = nullptr; // added after the term; null: nothing

  private:
    StarRelativityForce term;
    std::vector<int> kinds;
    std::vector<double> masses;
};
