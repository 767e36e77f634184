// How far the gravity tree's accelerations are from the exact sum over all bodies: the
// relative error |a_tree - a_exact| / |a_exact| over every body or a random sample.
#pragma once

#include <cstdint>
#include <vector>

#include "core/gravity_tree.h"

class ThreadPool;

struct ForceErrorSummary {
    int bodies = 0;      // bodies compared
    double median = 0.0; // of the relative errors, by nearest rank
    double p99 = 0.0;    // 99th percentile, by nearest rank
    double max = 0.0;
};

// The exact accelerations of the bodies targets[0, count) (indices into bodies), each from
// every other body with the tree's pair (softening and the overlap rule), into ax[0, count)
// ... . False when the settings are refused.
bool ExactAccelerations(const TreeBodies& bodies, const TreeSettings& settings, const int* targets,
                        int count, double* ax, double* ay, double* az, ThreadPool& pool);

// Median, 99th percentile and largest of the errors (nearest rank: the smallest value at
// least that share of the errors do not exceed). A NaN counts as +inf. Reorders errors.
ForceErrorSummary SummariseErrors(std::vector<double>& errors);

// The relative error of the tree built with the settings against the exact sum, over every
// body (sample 0 or at least the count) or over `sample` distinct bodies drawn from the
// seed. A body whose exact acceleration is 0 has error 0 if the tree gives 0 too, else
// +inf. False when the tree cannot be built (TreeSettingsProblem, memory).
bool MeasureForceError(const TreeBodies& bodies, const TreeSettings& settings, int sample,
                       uint64_t seed, ThreadPool& pool, ForceErrorSummary& summary);
