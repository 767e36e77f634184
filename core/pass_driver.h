// Where the targets of a pass's evaluations are summed. By default every target is summed in
// this process. A driver set here splits them over processes that hold the same system and
// run the same passes (gravity-batch-mpi, batch/mpi/): each sums a contiguous block of the
// targets, then the blocks are exchanged, so that every process ends the evaluation with every
// target's results. Every target's sum is made by the same operations in the same order
// wherever it is made, so the results are those of one process, bit for bit.
#pragma once

#include <cstdint>
#include <vector>

// Block boundaries inside a range fall on multiples of this many objects, so that a block
// starts on a whole vector of every SIMD width.
inline constexpr int PASS_DRIVER_ALIGN = 8;

// The results of an evaluation, one entry per target: three doubles (the sums, or the new
// velocities) and, when flags is not null, a touched flag.
struct TargetResults {
    double* values[3];
    uint8_t* flags;
};

class PassDriver {
  public:
    virtual ~PassDriver() = default;
    // This process's place among them, 0 .. Parts() - 1.
    virtual int Part() const = 0;
    virtual int Parts() const = 0;
    // How [first, last) is split between the processes, the same in each: Parts() + 1
    // boundaries, process p's block [bounds[p], bounds[p + 1]), the inner ones multiples of
    // PASS_DRIVER_ALIGN, in proportion to the processes' threads. Valid until the next call.
    virtual const std::vector<int>& Split(int first, int last) = 0;
    // The threads of every process together, the same number in each: what a pass that
    // sizes its work by its threads counts instead of its own, so that every process takes
    // the same steps.
    virtual int Threads() = 0;
    // After every process p has made the entries [bounds[p], bounds[p + 1]) of results: the
    // other processes' entries copied into this one's. The bounds are Split's, or any others
    // that every process passes alike.
    virtual void Exchange(const std::vector<int>& bounds, const TargetResults& results) = 0;
};

// Process-wide, set from the thread that runs passes before the first one; null (the
// default): every target is summed here.
void SetPassDriver(PassDriver* driver);
PassDriver* CurrentPassDriver();
