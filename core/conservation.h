// The conserved quantities of a body list (total energy, momentum and angular momentum
// about the centre of mass) in the system units the pass uses, and their drift since a
// reference state, with the share of the energy change that merges took apart from the
// integration error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/merge_log.h"

class GravityTree;
class Mass;
class MassList;

// Energy of one pair as the pass sees it: -G m_a m_b / d, with d no smaller than the
// distance at which the two touch ((radius_a + radius_b) km / cnv), where the pass stops
// exerting any force. So the exact motion under the pass's forces keeps the total constant.
// 0 for a pair that the pass skips altogether (coincident, radii summing to 0 or less).
double PairPotential(const Mass& a, const Mass& b);

// What counts: bodies, not text lines, and not the bodies condemned in the last pass (their
// mass has gone to their absorber already; they leave at the start of the next pass).
bool CountsInTotals(const Mass& o);

struct ConservedTotals {
    int bodies = 0;         // bodies counted
    double mass = 0.0;      // system mass units
    double kinetic = 0.0;   // sum of m v^2 / 2, mass * (distance / time unit)^2
    double potential = 0.0; // sum of PairPotential over the pairs, same unit
    double energy = 0.0;    // kinetic + potential
    double px = 0.0;        // momentum, mass * distance / time unit
    double py = 0.0;
    double pz = 0.0;
    double momentumSum = 0.0; // sum of m |v|, the scale of the momentum drift
    double cx = 0.0;          // centre of mass, system distance units
    double cy = 0.0;
    double cz = 0.0;
    double lx = 0.0; // angular momentum about the centre of mass,
    double ly = 0.0; // mass * distance^2 / time unit
    double lz = 0.0;
    // Sum of m |r| |v| about the centre of mass and its motion: the most angular momentum the
    // motions could hold, the scale of the drift from a start without any.
    double angularSum = 0.0;
};

// Bodies held as arrays (core/compact_system.h), n entries in the order of a list: positions
// (su), velocities (su per time unit), masses and radii (km); those skip flags are counted
// in no total (null: every one counts), as the list's text lines and condemned bodies are not.
struct CountedArrays {
    const double *x, *y, *z, *vx, *vy, *vz, *mass, *radius;
    const uint8_t* skip;
    size_t n;
};

// Sums over a list, the pair sum spread over the fast pass's thread pool. The result does not
// depend on the number of threads (each body's row is summed alone, the rows in list order).
// Keeps its arrays from one call to the next, so a measurement allocates nothing once they fit.
// With the tree gravity in force (core/gravity_setting.h) the potential is the tree's, with
// its opening angle and softening: the energy the passes integrate, in N log N rather than N^2.
class ConservationMeter {
  public:
    ConservationMeter();
    ~ConservationMeter();
    ConservationMeter(ConservationMeter&&) noexcept;
    ConservationMeter& operator=(ConservationMeter&&) noexcept;

    ConservedTotals Measure(const MassList& list);
    // The same sums, bit for bit, over bodies held as arrays in the order of the list they
    // stand for.
    ConservedTotals Measure(const CountedArrays& bodies);
    // Gives back the memory of its arrays and its tree (the next measurement takes it again).
    void Release();

    // The counted bodies as the potential energy is summed from them: positions (system
    // units), masses, touching radii (radius / cnv, system units).
    struct BodyArrays {
        const double* x;
        const double* y;
        const double* z;
        const double* m;
        const double* t;
        int n;
    };
    // The potential energy of the bodies (the sum of PairPotential over their pairs, with
    // the G in force), for a meter that takes it from elsewhere than the direct sum over
    // every pair: an estimate in less than O(N^2) time, whose error is then the readout's.
    using PotentialFn = double (*)(const BodyArrays& bodies);
    // Null (the default): the direct sum, on the fast pass's pool.
    void SetPotential(PotentialFn fn) { potential = fn; }

  private:
    template <class Bodies> ConservedTotals MeasureBodies(const Bodies& bodies);
    static void SumRows(void* self, int block);
    // The tree's potential energy of the counted bodies; NaN without memory for the tree.
    double TreePotential();
    // The sum of PairPotential over every pair of the gathered bodies.
    double DirectPotential();
    PotentialFn potential = nullptr;

    // Positions, masses and touching radii (radius / cnv) of the counted bodies, system units;
    // each body's row of the pair sum; their radii in km, for the tree.
    std::vector<double> x, y, z, m, t, rowSum, km;
    std::unique_ptr<GravityTree> tree; // made by the first measurement with the tree
    int n = 0;                         // bodies counted
    int blocks = 1;                    // of the pair sum on the pool
};

// Drift since the reference: relative values, NaN where the reference gives no scale.
struct ConservationDrift {
    // (E - E0 - merges) / |E0|: the integration error, without what merges took.
    double energy = 0.0;
    // Sum of the merges' energy changes since the reference / |E0|.
    double mergeShare = 0.0;
    double momentum = 0.0; // |P - P0| / sum of m |v| now
    // |L - L0| / |L0|; from an L0 of 0, |L| over the sum of m |r| |v| now (0 while nothing
    // moves about the centre of mass).
    double angularMomentum = 0.0;
    int64_t merges = 0; // merges since the reference
    int64_t passes = 0; // passes since the reference
};

// The readout of the window's conservation line, its energy plot and gravity-batch's
// summary: one reference, one measurement per call.
// What the readout reads of a system: its sums now, its pass count and its merge log, and
// which system it is (never dereferenced): a body list, or the arrays that stand for one.
struct SystemReading {
    ConservedTotals totals;
    int64_t passes = 0;
    const std::vector<MergeRecord>* merges = nullptr;
    const void* system = nullptr;
};

class ConservationReadout {
  public:
    // The same for a system read elsewhere.
    void Reset(const SystemReading& reading);
    const ConservationDrift& Update(const SystemReading& reading);
    // The reference is now: the system was built, opened or rewound.
    void Reset(const MassList& list);
    // Measures the list and its drift since the reference. A list that has been replaced or
    // emptied (fewer passes or merges than the reference) is taken as the new reference.
    const ConservationDrift& Update(const MassList& list);

    // Where the potential energy comes from (ConservationMeter::SetPotential).
    void SetPotential(ConservationMeter::PotentialFn fn) { meter.SetPotential(fn); }

    bool HasReference() const { return referenced; }
    const ConservedTotals& Reference() const { return start; }
    const ConservedTotals& Now() const { return now; }
    const ConservationDrift& Drift() const { return drift; }

  private:
    ConservationMeter meter;
    bool referenced = false;
    const void* list = nullptr; // the system of the reference, never dereferenced
    ConservedTotals start;
    ConservedTotals now;
    ConservationDrift drift;
    int64_t startPass = 0;    // list.passes at the reference
    size_t startMerge = 0;    // merges already logged at the reference
    size_t summedMerges = 0;  // merges whose energy is in mergeEnergy
    double mergeEnergy = 0.0; // sum of their energy changes
};
