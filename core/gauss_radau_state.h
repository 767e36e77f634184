// What a Gauss-Radau run carries from one pass to the next: the step it would take next,
// the acceleration polynomial of its last step (the next step's prediction starts from it)
// and the parts of the positions and velocities that their doubles could not hold. Plain
// numbers: a copy, saved and restored, continues the run exactly as the run never stopped.
#pragma once

#include <cstddef>
#include <vector>

struct GaussRadauState {
    int n = 0;              // bodies the values belong to; 0: nothing kept, a fresh start
    double step = 1.0;      // passes: the step the control chose for the next step, (0, 1]
    double lastStep = 0.0;  // passes: the last step taken, which b and e describe; 0: none
    std::vector<double> b;  // 7 * 3n: the last step's acceleration coefficients, b[k * 3n + i]
                            // (i = c * n + body), su per pass^2
    std::vector<double> e;  // 7 * 3n: the prediction that step started from, same layout
    std::vector<double> cx; // 3n: compensation of the positions (what they lack), su
    std::vector<double> cv; // 3n: compensation of the velocities, su per pass

    // Room for the values of up to `bodies` bodies: Reset and a pass's update then allocate
    // nothing. Throws std::bad_alloc without the memory.
    void Reserve(int bodies) {
        const size_t values = 3 * static_cast<size_t>(bodies > 0 ? bodies : 0);
        b.reserve(7 * values);
        e.reserve(7 * values);
        cx.reserve(values);
        cv.reserve(values);
    }

    // Forgets everything: the next pass starts afresh with `bodies` bodies, its first step
    // a trial of a whole pass.
    void Reset(int bodies) {
        const size_t values = 3 * static_cast<size_t>(bodies > 0 ? bodies : 0);
        n = bodies;
        step = 1.0;
        lastStep = 0.0;
        b.assign(7 * values, 0.0);
        e.assign(7 * values, 0.0);
        cx.assign(values, 0.0);
        cv.assign(values, 0.0);
    }
};
