// The group sums of the gravity tree at each SIMD width: one body of code
// (core/tree_kernel_body.inc) on GCC's vector types, compiled once per instruction set in a
// target region of its own; the widths are picked by a plain check of the processor (an
// ifunc resolver runs before a sanitizer's runtime is ready).
#include "core/tree_kernels.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#define TREE_INLINE __attribute__((always_inline)) inline

// The vectors are passed between inlined functions of one width only; the ABI note about
// vectors wider than the baseline's registers does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

// Each width in a namespace of its own inside an unnamed one: nothing compiled for a wider
// instruction set can stand in for a baseline function elsewhere.
namespace {

namespace portable {

// Two lanes: SSE2's registers on x86-64, pairs of scalars elsewhere.
using V = double __attribute__((vector_size(16)));
using M = long long __attribute__((vector_size(16)));

TREE_INLINE V Sqrt(V v) {
    for (int l = 0; l < 2; ++l)
        v[l] = std::sqrt(v[l]);
    return v;
}

#include "core/tree_kernel_body.inc"

} // namespace portable
} // namespace

#if defined(__x86_64__)

#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
// clang does not apply the GCC target pragma to every function of the region: give each the
// target itself.
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif
namespace {
namespace avx2 {

using V = double __attribute__((vector_size(32)));
using M = long long __attribute__((vector_size(32)));

TREE_INLINE V Sqrt(V v) {
    return reinterpret_cast<V>(_mm256_sqrt_pd(reinterpret_cast<__m256d>(v)));
}

#include "core/tree_kernel_body.inc"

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

using V = double __attribute__((vector_size(64)));
using M = long long __attribute__((vector_size(64)));

TREE_INLINE V Sqrt(V v) {
    // All lanes masked in: the same square roots, without the undefined pass-through
    // operand that makes GCC 12 warn.
    const __m512d a = reinterpret_cast<__m512d>(v);
    return reinterpret_cast<V>(_mm512_mask_sqrt_pd(a, 0xFF, a));
}

#include "core/tree_kernel_body.inc"

} // namespace avx512
} // namespace
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

#endif // __x86_64__

#undef TREE_INLINE

TreeKernels TreeKernelsForWidth(int lanes) {
    switch (lanes) {
    case 2: // the baseline: SSE2 on x86-64
        return {&portable::Accelerate, &portable::Potential, &portable::Exact};
#if defined(__x86_64__)
    case 4:
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx2"))
            return {&avx2::Accelerate, &avx2::Potential, &avx2::Exact};
        return {};
    case 8:
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f"))
            return {&avx512::Accelerate, &avx512::Potential, &avx512::Exact};
        return {};
#endif
    default:
        return {};
    }
}

TreeKernels BestTreeKernels() {
    for (int lanes : {8, 4})
        if (const TreeKernels k = TreeKernelsForWidth(lanes); k.accelerate)
            return k;
    return TreeKernelsForWidth(2);
}

namespace {

// The kernels in use and the width asked for (0: the widest).
struct KernelChoice {
    TreeKernels kernels = BestTreeKernels();
    int lanes = 0;
};

KernelChoice& Choice() {
    static KernelChoice choice;
    return choice;
}

} // namespace

const TreeKernels& TreeKernelsInUse() {
    return Choice().kernels;
}

bool SetTreeSimdWidth(int lanes) {
    const TreeKernels k = lanes == 0 ? BestTreeKernels() : TreeKernelsForWidth(lanes);
    if (!k.accelerate)
        return false;
    Choice().kernels = k;
    Choice().lanes = lanes;
    return true;
}

int TreeSimdWidth() {
    return Choice().lanes;
}
