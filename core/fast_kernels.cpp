// The pair kernels at each SIMD width: one instruction set per target region,
// chosen at run time from what the processor supports.
#include "core/fast_kernels.h"

#include "core/simd_width.h"
#include "core/staged_kernels.h"

#include <cmath>
#include <limits>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

// Every width lives in a namespace of its own inside an unnamed one: nothing
// compiled for a wider instruction set can stand in for a baseline function
// elsewhere in the program.
namespace {

using TrueType = std::true_type;
using FalseType = std::false_type;

namespace scalar {

struct ScalarOps {
    using V = double;
    using M = bool;
    static constexpr int W = 1;
    static V Load(const double* p) { return *p; }
    static void Store(double* p, V v) { *p = v; }
    static V Set(double x) { return x; }
    static V Index(int i0) { return static_cast<double>(i0); }
    static V Add(V a, V b) { return a + b; }
    static V Sub(V a, V b) { return a - b; }
    static V Mul(V a, V b) { return a * b; }
    static V Div(V a, V b) { return a / b; }
    static V Sqrt(V a) { return std::sqrt(a); }
    static V Abs(V a) { return std::fabs(a); }
    static M Gt(V a, V b) { return a > b; }
    static M NotGe(V a, V b) { return !(a >= b); }
    static M Eq(V a, V b) { return a == b; }
    static M Or(M a, M b) { return a || b; }
    static M And(M a, M b) { return a && b; }
    static M AndNot(M a, M b) { return !a && b; }
    static M None() { return false; }
    static bool Any(M m) { return m; }
    static int Bits(M m) { return m ? 1 : 0; }
    static V Select(M m, V a, V b) { return m ? a : b; }
    static V Max(V a, V b) { return a > b ? a : b; }
    static void Transpose(V (&)[1]) {} // one lane: nothing to turn
    static V ZeroWhere(M m, V a) { return m ? 0.0 : a; }
};

#include "core/fast_kernel_body.inc"
#include "core/staged_kernel_body.inc"

} // namespace scalar
} // namespace

bool PullScalar(const PullArrays& a, int first, int last, const int* skipped, int skippedCount) {
    return scalar::PullRange<scalar::ScalarOps>(a, first, last, skipped, skippedCount);
}

void StagedTileScalar(const StagedArrays& a, int blockA, int blockB, double* scratch) {
    scalar::StagedTile<scalar::ScalarOps>(a, blockA, blockB, scratch);
}

void StagedTargetsScalar(const StagedArrays& a, int first, int last) {
    scalar::StagedTargets<scalar::ScalarOps>(a, first, last);
}

#if defined(__x86_64__)

namespace {
namespace sse2 {

struct Sse2Ops {
    using V = __m128d;
    using M = __m128d;
    static constexpr int W = 2;
    static V Load(const double* p) { return _mm_loadu_pd(p); }
    static void Store(double* p, V v) { _mm_storeu_pd(p, v); }
    static V Set(double x) { return _mm_set1_pd(x); }
    static V Index(int i0) { return _mm_setr_pd(i0, i0 + 1.0); }
    static V Add(V a, V b) { return _mm_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm_div_pd(a, b); }
    static V Sqrt(V a) { return _mm_sqrt_pd(a); }
    static V Abs(V a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a); }
    static M Gt(V a, V b) { return _mm_cmpgt_pd(a, b); }
    static M NotGe(V a, V b) { return _mm_cmpnge_pd(a, b); }
    static M Eq(V a, V b) { return _mm_cmpeq_pd(a, b); }
    static M Or(M a, M b) { return _mm_or_pd(a, b); }
    static M And(M a, M b) { return _mm_and_pd(a, b); }
    static M AndNot(M a, M b) { return _mm_andnot_pd(a, b); }
    static M None() { return _mm_setzero_pd(); }
    static bool Any(M m) { return _mm_movemask_pd(m) != 0; }
    static int Bits(M m) { return _mm_movemask_pd(m); }
    static V Select(M m, V a, V b) { return _mm_or_pd(_mm_and_pd(m, a), _mm_andnot_pd(m, b)); }
    static V Max(V a, V b) { return _mm_max_pd(a, b); }
    // m[k][l] becomes m[l][k].
    static void Transpose(V (&m)[2]) {
        const V t = _mm_unpacklo_pd(m[0], m[1]);
        m[1] = _mm_unpackhi_pd(m[0], m[1]);
        m[0] = t;
    }
    static V ZeroWhere(M m, V a) { return _mm_andnot_pd(m, a); }
};

#include "core/fast_kernel_body.inc"
#include "core/staged_kernel_body.inc"

} // namespace sse2
} // namespace

bool PullSse2(const PullArrays& a, int first, int last, const int* skipped, int skippedCount) {
    return sse2::PullRange<sse2::Sse2Ops>(a, first, last, skipped, skippedCount);
}

void StagedTileSse2(const StagedArrays& a, int blockA, int blockB, double* scratch) {
    sse2::StagedTile<sse2::Sse2Ops>(a, blockA, blockB, scratch);
}

void StagedTargetsSse2(const StagedArrays& a, int first, int last) {
    sse2::StagedTargets<sse2::Sse2Ops>(a, first, last);
}

#pragma GCC push_options
#pragma GCC target("avx2")
#ifdef __clang__
// clang does not apply the GCC target pragma to member functions: give every function of
// the region the target itself.
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#endif

namespace {
namespace avx2 {

struct Avx2Ops {
    using V = __m256d;
    using M = __m256d;
    static constexpr int W = 4;
    static V Load(const double* p) { return _mm256_loadu_pd(p); }
    static void Store(double* p, V v) { _mm256_storeu_pd(p, v); }
    static V Set(double x) { return _mm256_set1_pd(x); }
    static V Index(int i0) { return _mm256_setr_pd(i0, i0 + 1.0, i0 + 2.0, i0 + 3.0); }
    static V Add(V a, V b) { return _mm256_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm256_div_pd(a, b); }
    static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
    static V Abs(V a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
    static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
    static M NotGe(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_NGE_UQ); }
    static M Eq(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_EQ_OQ); }
    static M Or(M a, M b) { return _mm256_or_pd(a, b); }
    static M And(M a, M b) { return _mm256_and_pd(a, b); }
    static M AndNot(M a, M b) { return _mm256_andnot_pd(a, b); }
    static M None() { return _mm256_setzero_pd(); }
    static bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
    static int Bits(M m) { return _mm256_movemask_pd(m); }
    static V Select(M m, V a, V b) { return _mm256_blendv_pd(b, a, m); }
    static V Max(V a, V b) { return _mm256_max_pd(a, b); }
    // m[k][l] becomes m[l][k].
    static void Transpose(V (&m)[4]) {
        const V t0 = _mm256_unpacklo_pd(m[0], m[1]); // m00 m10 m02 m12
        const V t1 = _mm256_unpackhi_pd(m[0], m[1]); // m01 m11 m03 m13
        const V t2 = _mm256_unpacklo_pd(m[2], m[3]); // m20 m30 m22 m32
        const V t3 = _mm256_unpackhi_pd(m[2], m[3]); // m21 m31 m23 m33
        m[0] = _mm256_permute2f128_pd(t0, t2, 0x20);
        m[1] = _mm256_permute2f128_pd(t1, t3, 0x20);
        m[2] = _mm256_permute2f128_pd(t0, t2, 0x31);
        m[3] = _mm256_permute2f128_pd(t1, t3, 0x31);
    }
    static V ZeroWhere(M m, V a) { return _mm256_andnot_pd(m, a); }
};

#include "core/fast_kernel_body.inc"
#include "core/staged_kernel_body.inc"

} // namespace avx2
} // namespace

bool PullAvx2(const PullArrays& a, int first, int last, const int* skipped, int skippedCount) {
    return avx2::PullRange<avx2::Avx2Ops>(a, first, last, skipped, skippedCount);
}

void StagedTileAvx2(const StagedArrays& a, int blockA, int blockB, double* scratch) {
    avx2::StagedTile<avx2::Avx2Ops>(a, blockA, blockB, scratch);
}

void StagedTargetsAvx2(const StagedArrays& a, int first, int last) {
    avx2::StagedTargets<avx2::Avx2Ops>(a, first, last);
}

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

#pragma GCC push_options
#pragma GCC target("avx512f")
#ifdef __clang__
// clang does not apply the GCC target pragma to member functions: give every function of
// the region the target itself.
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#endif

namespace {
namespace avx512 {

struct Avx512Ops {
    using V = __m512d;
    using M = __mmask8;
    static constexpr int W = 8;
    static V Load(const double* p) { return _mm512_loadu_pd(p); }
    static void Store(double* p, V v) { _mm512_storeu_pd(p, v); }
    static V Set(double x) { return _mm512_set1_pd(x); }
    static V Index(int i0) {
        return _mm512_setr_pd(i0, i0 + 1.0, i0 + 2.0, i0 + 3.0, i0 + 4.0, i0 + 5.0, i0 + 6.0,
                              i0 + 7.0);
    }
    static V Add(V a, V b) { return _mm512_add_pd(a, b); }
    static V Sub(V a, V b) { return _mm512_sub_pd(a, b); }
    static V Mul(V a, V b) { return _mm512_mul_pd(a, b); }
    static V Div(V a, V b) { return _mm512_div_pd(a, b); }
    // All lanes masked in: the same square roots, without the undefined pass-through
    // operand that makes GCC 12 warn.
    static V Sqrt(V a) { return _mm512_mask_sqrt_pd(a, 0xFF, a); }
    static V Abs(V a) { return _mm512_abs_pd(a); }
    static M Gt(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_GT_OQ); }
    static M NotGe(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_NGE_UQ); }
    static M Eq(V a, V b) { return _mm512_cmp_pd_mask(a, b, _CMP_EQ_OQ); }
    static M Or(M a, M b) { return static_cast<M>(a | b); }
    static M And(M a, M b) { return static_cast<M>(a & b); }
    static M AndNot(M a, M b) { return static_cast<M>(~a & b); }
    static M None() { return 0; }
    static bool Any(M m) { return m != 0; }
    static int Bits(M m) { return m; }
    static V Select(M m, V a, V b) { return _mm512_mask_blend_pd(m, b, a); }
    // All lanes masked in, as for Sqrt.
    static V Max(V a, V b) { return _mm512_mask_max_pd(a, 0xFF, a, b); }
    // m[k][l] becomes m[l][k]: pairs, then pairs of pairs, then halves swapped across.
    static void Transpose(V (&m)[8]) {
        V t[8];
        for (int k = 0; k < 8; k += 2) {
            t[k] = _mm512_unpacklo_pd(m[k], m[k + 1]);     // m[k][0] m[k+1][0] m[k][2] ...
            t[k + 1] = _mm512_unpackhi_pd(m[k], m[k + 1]); // m[k][1] m[k+1][1] m[k][3] ...
        }
        // Then the 128-bit lanes of rows k and k + 2, for each half of four rows.
        V u[8];
        for (int k = 0; k < 8; k += 4) {
            for (int h = 0; h < 2; ++h) {
                u[k + h] = _mm512_shuffle_f64x2(t[k + h], t[k + h + 2], 0x88);     // 0 2 | 0 2
                u[k + h + 2] = _mm512_shuffle_f64x2(t[k + h], t[k + h + 2], 0xDD); // 1 3 | 1 3
            }
        }
        // The last step joins the 256-bit halves of rows 0-3 with those of rows 4-7.
        for (int h = 0; h < 4; ++h) {
            m[h] = _mm512_shuffle_f64x2(u[h], u[h + 4], 0x88);
            m[h + 4] = _mm512_shuffle_f64x2(u[h], u[h + 4], 0xDD);
        }
    }
    static V ZeroWhere(M m, V a) { return _mm512_maskz_mov_pd(static_cast<M>(~m), a); }
};

#include "core/fast_kernel_body.inc"
#include "core/staged_kernel_body.inc"

} // namespace avx512
} // namespace

bool PullAvx512(const PullArrays& a, int first, int last, const int* skipped, int skippedCount) {
    return avx512::PullRange<avx512::Avx512Ops>(a, first, last, skipped, skippedCount);
}

void StagedTileAvx512(const StagedArrays& a, int blockA, int blockB, double* scratch) {
    avx512::StagedTile<avx512::Avx512Ops>(a, blockA, blockB, scratch);
}

void StagedTargetsAvx512(const StagedArrays& a, int first, int last) {
    avx512::StagedTargets<avx512::Avx512Ops>(a, first, last);
}

#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC pop_options

#endif // __x86_64__

PullKernel KernelForWidth(int lanes) {
    if (!ProcessorRunsLanes(lanes))
        return nullptr;
    switch (lanes) {
    case 1:
        return &PullScalar;
#if defined(__x86_64__)
    case 2:
        return &PullSse2;
    case 4:
        return &PullAvx2;
    case 8:
        return &PullAvx512;
#endif
    default:
        return nullptr;
    }
}

StagedKernels StagedKernelsForWidth(int lanes) {
    if (!ProcessorRunsLanes(lanes))
        return {};
    switch (lanes) {
#if defined(__x86_64__)
    case 2:
        return {&StagedTileSse2, &StagedTargetsSse2};
    case 4:
        return {&StagedTileAvx2, &StagedTargetsAvx2};
    case 8:
        return {&StagedTileAvx512, &StagedTargetsAvx512};
#endif
    default:
        return {&StagedTileScalar, &StagedTargetsScalar};
    }
}
