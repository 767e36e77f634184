// Totals of a system from the state its list holds: mass, momentum, centre of mass
// and energy, over the bodies that are not text lines and not condemned (a
// condemned body's mass and momentum already belong to its absorber). The same sums as
// the conservation readout's (core/conservation.h), which makes them.
#pragma once

class MassList;

struct SystemTotals {
    int bodies = 0;    // bodies counted
    double mass = 0.0; // system mass units
    double px = 0.0;   // momentum, mass units * su per time unit
    double py = 0.0;
    double pz = 0.0;
    double cx = 0.0; // centre of mass, su
    double cy = 0.0;
    double cz = 0.0;
    double kinetic = 0.0;   // sum of m v^2 / 2, mass units * su^2 per time unit^2
    double potential = 0.0; // PairPotential over every pair, same unit: -G m_i m_j / r, with r
                            // no smaller than the touching distance
    double Energy() const { return kinetic + potential; }
};

// Sums over the list, with the G in force; O(N^2) for the potential, on the fast pass's pool.
SystemTotals MeasureSystem(const MassList& list);
