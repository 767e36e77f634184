// Logarithm, exponential and cube root from +, -, *, / and exact scalings by powers of two
// alone: the same bits on every standard library (whose own functions may differ in the
// last place), for the presets that must be the same from the same seed everywhere. Each
// is within a few units in the last place of the true value.
#pragma once

// Natural logarithm: -inf at 0, NaN below 0 or for NaN, +inf at +inf.
double FixedLog(double x);
// e^x: 0 far below, +inf far above, NaN for NaN.
double FixedExp(double x);
// The real cube root, of either sign; 0, infinities and NaN as given.
double FixedCbrt(double x);
