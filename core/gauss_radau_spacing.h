// The Gauss-Radau spacings of the 15th-order method and the constant tables built from
// them at compile time: the substep fractions, the change between the two forms of the
// acceleration polynomial, and the binomials of its extrapolation to the next step.
#pragma once

// Over a step of length dt the acceleration of every coordinate is the polynomial
//   a(h) = a0 + b[0] h + b[1] h^2 + ... + b[6] h^7,          h = t / dt in [0, 1],
// or, in Newton's divided-difference form over the substep fractions h_1 ... h_7,
//   a(h) = a0 + g[0] p1(h) + ... + g[6] p7(h),   p(k+1)(h) = h (h - h_1) ... (h - h_k).
// A new acceleration at substep s changes g[s - 1] alone, and through it b[0 .. s - 1].
inline constexpr int GAUSS_RADAU_SUBSTEPS = 7;

// h_0 = 0 and h_1 ... h_7: the eight points of Radau quadrature on [0, 1] with the start
// included, the roots of (P7(x) + P8(x)) / (1 + x) (P Legendre's polynomials) at x = 2h - 1.
inline constexpr double GAUSS_RADAU_SPACING[GAUSS_RADAU_SUBSTEPS + 1] = {
    0.0,
    0.056262560536922146465652191032311176,
    0.18024069173689236498757994280918178,
    0.3526247171131696373739077701712412,
    0.54715362633055538300144855765234885,
    0.73421017721541053152321060830661,
    0.88532094683909576809035976293248537,
    0.97752061356128750189117450042915494,
};

struct GaussRadauTables {
    // toPower[k][j]: the coefficient of h^(j+1) in p(k+1)(h), so b[j] = sum over k >= j of
    // toPower[k][j] g[k]; toPower[k][k] = 1.
    double toPower[GAUSS_RADAU_SUBSTEPS][GAUSS_RADAU_SUBSTEPS] = {};
    // toNewton[k][j], j >= k: the inverse, g[k] = sum over j >= k of toNewton[k][j] b[j].
    double toNewton[GAUSS_RADAU_SUBSTEPS][GAUSS_RADAU_SUBSTEPS] = {};
    // gap[s][m] = 1 / (h_s - h_m) for m < s: the divisors of the divided differences.
    double gap[GAUSS_RADAU_SUBSTEPS + 1][GAUSS_RADAU_SUBSTEPS + 1] = {};
    // binomial[k][m] = (k choose m), k, m <= 7.
    double binomial[GAUSS_RADAU_SUBSTEPS + 1][GAUSS_RADAU_SUBSTEPS + 1] = {};
};

constexpr GaussRadauTables MakeGaussRadauTables() {
    constexpr int S = GAUSS_RADAU_SUBSTEPS;
    const double* h = GAUSS_RADAU_SPACING;
    GaussRadauTables t;
    // p(k+1)(h) / h = (h - h_1) ... (h - h_k), multiplied out factor by factor.
    for (int k = 0; k < S; ++k) {
        double p[S] = {1.0}; // p[j]: coefficient of h^j of the product so far
        for (int m = 1; m <= k; ++m) {
            for (int j = m; j > 0; --j)
                p[j] = p[j - 1] - h[m] * p[j];
            p[0] = -h[m] * p[0];
        }
        for (int j = 0; j <= k; ++j)
            t.toPower[k][j] = p[j];
    }
    // The inverse: toNewton[k][j] is the complete homogeneous symmetric polynomial of degree
    // j - k in h_1 ... h_(k+1), a sum of positive terms, so no digits cancel. whole[m][d]:
    // that polynomial of degree d in h_1 ... h_m.
    double whole[S + 1][S] = {};
    for (int m = 0; m <= S; ++m) {
        whole[m][0] = 1.0;
        for (int d = 1; d < S; ++d)
            whole[m][d] = m == 0 ? 0.0 : whole[m - 1][d] + h[m] * whole[m][d - 1];
    }
    for (int k = 0; k < S; ++k)
        for (int j = k; j < S; ++j)
            t.toNewton[k][j] = whole[k + 1][j - k];
    for (int s = 1; s <= S; ++s)
        for (int m = 0; m < s; ++m)
            t.gap[s][m] = 1.0 / (h[s] - h[m]);
    for (int k = 0; k <= S; ++k) {
        t.binomial[k][0] = 1.0;
        for (int m = 1; m <= k; ++m)
            t.binomial[k][m] = t.binomial[k - 1][m - 1] + (m < k ? t.binomial[k - 1][m] : 0.0);
    }
    return t;
}

inline constexpr GaussRadauTables GAUSS_RADAU_TABLES = MakeGaussRadauTables();
