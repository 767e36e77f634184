// The fast form of a Leapfrog or RK4 pass: the survivors gathered into arrays, their
// accelerations summed by the SIMD kernels of core/staged_kernels.h over the thread
// pool, each method's stages on the arrays with the literal form's own arithmetic
// (core/staged_steps.h). The results are StagedPassLiteral's, bit for bit.
#pragma once

#include <cstdint>
#include <vector>

#include "core/staged_kernels.h"

class Mass;
class MassList;
class ThreadPool;

class StagedFastPass {
  public:
    // Runs one whole pass of list with method m (METHOD_LEAPFROG or METHOD_RK4) and
    // returns true; or returns false with nothing changed when the pass needs the
    // literal form: an object not owned by list, of a class or kind the fast form does
    // not know, or no memory for the arrays.
    //
    // Leapfrog's accelerations at the end of a pass are the next pass's accelerations
    // at its start: they are kept, with the touched flags found with them, and used
    // when the survivors' positions, G * masses and radii, their number and cnv are
    // bit for bit those they were computed from. A merge, a removal, a new body or a
    // change of units makes a fresh evaluation; either way the values are the same.
    bool Run(MassList& list, int m);

  private:
    // Checks that the fast form applies, sorts the objects into survivors and bodies
    // awaiting removal, sizes every array and fills the survivors' positions, G * masses
    // and radii. Nothing of the list changes; false if the pass needs the literal form.
    bool Gather(MassList& list);
    // True when the kept accelerations hold for the survivors just gathered.
    bool KeptStillHolds() const;
    // Flags the survivors that a body awaiting removal may touch.
    void FlagTouchingRemovals();
    // After merges: the survivors that are left, with their new masses.
    void DropCondemned();
    // The survivors' velocities, as the collision walk left them.
    void TakeVelocities();
    // The accelerations of every survivor with the survivors at (x, y, z), on the
    // pool; with box, the touched flags too.
    void Evaluate(const double* x, const double* y, const double* z, bool box);
    void Leapfrog();
    void Rk4();
    // Writes each survivor's velocity and next position (sx, sy, sz).
    void WriteBack();
    static void RunBlock(void* self, int block);

    std::vector<Mass*> bodies;   // the survivors, in list order
    std::vector<Mass*> removals; // bodies condemned in the previous pass, still linked
    double g = 0.0;              // G of this pass
    double kmPerUnit = 0.0;      // cnv of this pass
    int n = 0;                   // survivors
    // The survivors' arrays, padded past n: positions at the start of the pass (su),
    // G * mass, radius (km), velocity (su per time unit), the accelerations of the last
    // evaluation (su per time unit^2) and its touched flags.
    std::vector<double> px, py, pz, mg, rad, vx, vy, vz, ax, ay, az;
    std::vector<uint8_t> touched;
    // Positions of the next evaluation (Leapfrog: the new positions; RK4: each stage's,
    // then the new ones), RK4's stage velocities and its weighted sums of the rates.
    std::vector<double> sx, sy, sz, svx, svy, svz, wx, wy, wz, wax, way, waz;
    // Kept at the end of the last Leapfrog pass: the inputs of its last evaluation and
    // what that evaluation gave.
    std::vector<double> keptX, keptY, keptZ, keptMg, keptRad, keptAx, keptAy, keptAz;
    std::vector<uint8_t> keptTouched;
    double keptCnv = 0.0;
    int keptN = -1; // -1: nothing kept

    StagedArrays arrays{};
    StagedKernel kernel = nullptr;
    ThreadPool* pool = nullptr;
    int width = 1;     // SIMD lanes of the kernel
    int blockSize = 0; // targets per block of an evaluation, a multiple of width
    int blocks = 0;    // blocks of an evaluation
};
