// Totals of a system from the state its list holds: mass, momentum, centre of mass
// and energy, over the bodies that are not text lines and not condemned (a
// condemned body's mass and momentum already belong to its absorber).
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
    double potential = 0.0; // -G m_i m_j / r over every pair apart (r > 0), same unit
    double Energy() const { return kinetic + potential; }
};

// Sums over the list in list order, with the G in force; O(N^2) for the potential.
SystemTotals MeasureSystem(const MassList& list);
