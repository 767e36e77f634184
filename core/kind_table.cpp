// The kinds' glyph size rule, the column choice of the reference masses and the random
// proposals of new bodies.
#include "core/kind_table.h"

#include <cstdlib>

#include "core/units.h"

namespace {

// Divisor 1 .. 1000, drawn afresh for every value.
int DrawDivisor() {
    return std::rand() % 1000 + 1;
}

} // namespace

double KindSize(int kind, double m) {
    const BodyKind* k = FindKind(kind);
    if (!k)
        return 0.0;
    if (m <= k->size.lowerMass)
        return k->size.small;
    if (m > k->size.upperMass)
        return k->size.big;
    return k->size.middle;
}

int MassColumn(int sysUnits) {
    switch (sysUnits) {
    case UNITS_STAR_CLUSTER:
        return 0;
    case UNITS_PLANETARY:
        return 1;
    case UNITS_LUNAR:
        return 2;
    default:
        return 3; // the user system, and any other code: kilograms
    }
}

double ReferenceMass(int kind, int sysUnits) {
    const BodyKind* k = FindKind(kind);
    return k ? k->referenceMass[MassColumn(sysUnits)] : 0.0;
}

double RandomMassFactor() {
    return 10.0 / DrawDivisor() + 0.899;
}

double RandomCoordinate() {
    const int numerator = std::rand() % 5 - 2;
    const int k = DrawDivisor();
    return numerator / static_cast<double>(k) * 1000.0;
}

double RandomVelocity() {
    const int numerator = std::rand() % 3 - 1;
    const int k = DrawDivisor();
    return numerator * 1.25 / k;
}

double RandomMass(int kind, int sysUnits) {
    const double factor = RandomMassFactor();
    return factor * ReferenceMass(kind, sysUnits);
}
