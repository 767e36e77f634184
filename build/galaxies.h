// Two disc galaxies on a parabolic encounter: each a rotating exponential disc in a Plummer
// bulge and a Plummer halo, drawn from a seed.
#pragma once

#include <cstdint>

#include "build/generated_system.h"

class ThreadPool;

// The parts of a galaxy; a body's part code is GALAXY_PARTS * galaxy + part (galaxy 0 or 1).
enum GalaxyPart : uint8_t { GALAXY_DISC = 0, GALAXY_BULGE = 1, GALAXY_HALO = 2 };
inline constexpr int GALAXY_PARTS = 3;

// The galaxies in their own units (G = 1, the disc's mass and scale length 1), and the scale
// of those units in the star cluster units.
struct GalaxyModel {
    double discMass = 1.0;
    double discScale = 1.0;  // scale length of the surface density exp(-R / R_d)
    double discHeight = 0.1; // z0 of the vertical sech^2(z / z0)
    double discCut = 6.0;    // no disc body beyond this radius
    double bulgeMass = 0.25; // Plummer sphere
    double bulgeScale = 0.4;
    double haloMass = 4.0; // Plummer sphere
    double haloScale = 4.0;
    double sphereCut = 0.99;  // share of a sphere's mass within which its bodies lie
    double pericentre = 2.5;  // of the parabolic orbit of the two centres
    double separation = 12.0; // of the centres at the start
    // The second disc's normal turned about the x axis by the angle of this cosine (its sine
    // is positive), from the first's, which is the orbit's.
    double tiltCosine = 0.6;
    double lengthUnit = 100.0; // pc per model length
    double massUnit = 5e8;     // mass units (3.978e30 kg) per model mass
};

// Fills `system` with the two galaxies of `model`: count bodies, half to each (the first takes
// the odd one), of which half are halo, a tenth bulge and the rest disc, a part's mass shared
// equally among its bodies (the mass of a part without bodies goes to the disc). Each disc
// turns at the circular speed its galaxy's own pull gives it (measured with the tree, averaged
// over rings), less the asymmetric drift of its random motions: vertical dispersion
// sqrt(pi G Sigma z0), radial twice that, tangential the radial over sqrt 2. Bulge and halo
// bodies move isotropically with the dispersion of the Jeans equation in the galaxy's mass.
// The centres start `separation` apart on the parabolic orbit of two point masses that come
// within `pericentre`, about their common centre of mass at rest at the origin. The
// softening is the mean spacing of the disc bodies within the disc's half-mass radius (in
// a slab 2 z0 thick), at most a tenth of the scale length; theta 0.5. The same count, seed
// and model give the same bits on every build and thread count. False, with the system
// emptied, for a count outside 2 .. 10^6.
bool BuildCollidingGalaxies(int count, uint64_t seed, const GalaxyModel& model,
                            GeneratedSystem& system, ThreadPool& pool);
