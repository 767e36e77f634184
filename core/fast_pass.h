// The fast form of a pass of MassList::UpdateAll: gathered arrays, pair sums
// vectorised across bodies and spread over a thread pool, bit-identical to the
// literal sequential pass.
#pragma once

#include <vector>

class Mass;
class MassList;

// One pass over a list, when the pass allows it. Every body's new velocity is
// the sum over the other objects in list order, with each lane doing exactly
// the literal operations in the same order (no contraction, no reassociation),
// so positions, velocities and masses come out bit for bit as in the literal pass.
class FastPass {
  public:
    // Runs one whole pass of list (steps, moves, counts the pass) and returns
    // true; or returns false with nothing changed when the pass needs the literal
    // form: a body condemned in the previous pass still waits for removal, some
    // pair touches (the box test of the collision search), an object is not one
    // of the known kinds or not owned by list, or the arrays cannot be allocated.
    bool Run(MassList& list);

  private:
    // Checks that the fast form applies and fills the arrays; false if not.
    bool Gather(MassList& list, int m);
    // Adds the pair sums to the gathered velocities; false if a pair touches.
    bool Sum(int m);

    std::vector<Mass*> objects; // the list in order, text lines included
    // Sources (every object) and targets (padded to whole vectors): current and
    // previous positions (system units), mass * G, radius (km), collision radius
    // (km; -inf for text lines and padding, which never touch) and velocity.
    std::vector<double> px, py, pz, qx, qy, qz, mg, rad, crad, vx, vy, vz;
};

// Seams for tests and benchmarks; process-wide, set from the thread that runs passes.

// SIMD lanes of a kernel: 1 (portable), 2 (SSE2), 4 (AVX2), 8 (AVX-512).
// True when this build and processor can run the kernel of that width.
bool FastPassWidthSupported(int lanes);
// Forces the kernel width (0 = the widest supported, the default). Returns false
// and changes nothing when the width is not supported.
bool SetFastPassWidth(int lanes);
int FastPassWidth();

// Threads of the fast pass, the caller's included (0 = the default: GRAVITY_THREADS
// or the hardware threads; 1 = no pool). Replaces the pool when the count changes.
void SetFastPassThreads(int threads);
int FastPassThreads();
