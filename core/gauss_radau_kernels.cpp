// Gauss-Radau's kernels at each SIMD width: the same loops compiled once per instruction set,
// chosen at run time from what the processor supports.
#include "core/gauss_radau_kernels.h"

#include <bit>
#include <cstdint>

#include "core/gauss_radau_spacing.h"
#include "core/simd_width.h"

// A loop none of whose iterations reads what another writes: the compiler may vectorise it
// without proving that the rows of one array do not overlap.
#if defined(__clang__)
#define INDEPENDENT _Pragma("clang loop vectorize(assume_safety)")
#else
#define INDEPENDENT _Pragma("GCC ivdep")
#endif

namespace {

constexpr int S = GAUSS_RADAU_SUBSTEPS;
constexpr const GaussRadauTables& T = GAUSS_RADAU_TABLES;

// 1 / ((k + 2)(k + 3)) and 1 / (k + 2): the weights of b[k] in the position and velocity
// polynomials, the twice and once integrated acceleration.
constexpr double POSITION_WEIGHT[S] = {1.0 / 6,  1.0 / 12, 1.0 / 20, 1.0 / 30,
                                       1.0 / 42, 1.0 / 56, 1.0 / 72};
constexpr double VELOCITY_WEIGHT[S] = {1.0 / 2, 1.0 / 3, 1.0 / 4, 1.0 / 5,
                                       1.0 / 6, 1.0 / 7, 1.0 / 8};

// Every width in a namespace of its own, so that nothing compiled for a wider instruction set
// stands in for a baseline function.
namespace baseline {
#include "core/gauss_radau_kernel_body.inc"
} // namespace baseline

} // namespace

#if defined(__x86_64__)

#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif
namespace {
namespace avx2 {
#include "core/gauss_radau_kernel_body.inc"
} // namespace avx2
} // namespace
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#endif
namespace {
namespace avx512 {
#include "core/gauss_radau_kernel_body.inc"
} // namespace avx512
} // namespace
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

#endif // __x86_64__

const GaussRadauKernels& GaussRadauKernelsOf(int lanes) {
#if defined(__x86_64__)
    if (lanes == 8 && ProcessorRunsLanes(8))
        return avx512::KERNELS;
    if (lanes == 4 && ProcessorRunsLanes(4))
        return avx2::KERNELS;
#else
    (void)lanes;
#endif
    return baseline::KERNELS; // 1 and 2 lanes: the baseline's own vectors
}
