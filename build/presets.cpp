// The random cluster and the approximate Solar System.
#include "build/presets.h"

#include <cstdlib>
#include <memory>

#include "core/kind_table.h"
#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/vectors.h"

namespace {

// Makes a body of kind `kind` and hands it to the list.
void AddBody(MassList& list, int kind, const JexPoint& pos, const JexSize& vel, double mass,
             int32_t id, double radius) {
    if (std::unique_ptr<Mass> body = MakeBody(kind, pos, vel, mass, id, radius))
        list.Add(body.release());
}

// One random body of the given kind with the next ID. The draws come in a fixed order:
// position z, y, x, velocity z, y, x, then the mass factor.
void AddRandomBody(MassList& list, int kind) {
    const int32_t id = ++StarCount;
    const double pz = RandomCoordinate();
    const double py = RandomCoordinate();
    const double px = RandomCoordinate();
    const double vz = RandomVelocity();
    const double vy = RandomVelocity();
    const double vx = RandomVelocity();
    const double mass = RandomMass(kind, sysUnits);
    AddBody(list, kind, JexPoint(px, py, pz, true), JexSize(vx, vy, vz, true), mass, id,
            BODY_KINDS[kind].fillRadius);
}

// One row of the Solar System table, in planetary units.
struct PresetBody {
    int kind;
    double x, y, z;    // AU
    double vx, vy, vz; // AU per day
    double mass;       // Earth masses
    double radius;     // km
};

// Sun, Mercury, Venus, Earth, Moon, Mars, Jupiter, Saturn, Uranus, Neptune, Pluto.
constexpr PresetBody SOLAR_SYSTEM[] = {
    {KIND_STAR, 0.005, 0.003, 0, 0, 5.465241e-06, 0, 332830.0, 696000.0},
    {KIND_PLANET, 0.3921, 0.003, 0, 0, 0.0274423, 0.003371435, 0.055271, 2442.0},
    {KIND_PLANET, 0.005, 0.7263, 0, -0.02020375, 0, -0.0009315815, 0.81476, 6070.0},
    {KIND_PLANET, 1.005, 0.003, 0, 0, 0.0171846, 0, 1.0, 6390.0},
    {KIND_SATELLITE, 1.005, 0.000430481, 0, 0.0005907004, 0.0171846, 1.590547e-05, 0.012298,
     1737.4},
    {KIND_PLANET, 0.005, -1.5207, 0, 0.01392865, 0, 0.0004498927, 0.10745, 3440.0},
    {KIND_PLANET, -5.2028, 0, 0, 0, -0.007543002, -0.0001722284, 317.94, 71600.0},
    {KIND_PLANET, 9.5438, 0.003, 0, 0, 0.005564978, 0.0002418045, 95.181, 60330.0},
    {KIND_PLANET, -19.1914, 0, 0, 0, 0.004073328, 5.502932e-05, 14.535, 25559.0},
    {KIND_PLANET, -30.0611, 0, 0, 0, 0.003136566, 9.714584e-05, 17.135, 25000.0},
    {KIND_PLANET, -39.5294, 0, 0, 0, -0.002614317, -0.0008066671, 0.002125, 1140.0},
};

// Where the status line stands, px in the frame.
const JexPoint STATUS_LINE_AT(5, 5, 0);

} // namespace

void FillRandomSystem(MassList& list, int massCount) {
    if (StarCount == 0) {
        const int32_t id = ++StarCount;
        const double mass = RandomMass(KIND_STAR, sysUnits);
        AddBody(list, KIND_STAR, JexPoint(0.0, 0.0, 0.0, true), JexSize(0.0, 0.0, 0.0, true), mass,
                id, BODY_KINDS[KIND_STAR].fillRadius);
    }
    // The kind follows the ID, not the count of random bodies, so a system that
    // already holds hand-made bodies continues past the thresholds they reached.
    for (int i = StarCount + 1; i <= massCount; ++i) {
        if (i < massCount / 5)
            AddRandomBody(list, KIND_PLANET);
        else if (i < massCount / 2)
            AddRandomBody(list, KIND_SATELLITE);
        else
            AddRandomBody(list, KIND_DEBRIS);
    }
}

void AddSolarSystem(MassList& list) {
    for (const PresetBody& b : SOLAR_SYSTEM) {
        const int32_t id = ++StarCount;
        AddBody(list, b.kind, JexPoint(b.x, b.y, b.z, true), JexSize(b.vx, b.vy, b.vz, true),
                b.mass, id, b.radius);
    }
}

void AddTextLines(MassList& list, const JexPoint& hint) {
    auto status = std::make_unique<Message>(STATUS_LINE_AT, MESSAGE_TEXT_BYTES);
    auto line = std::make_unique<Message>(hint, MESSAGE_TEXT_BYTES);
    msgDisplay = status.get();
    list.Add(status.release());
    msgStatus = line.get();
    list.Add(line.release());
}

void PlaceTextLines(MassList& list, const JexPoint& hint) {
    // Both are made before either is added, so a failed allocation adds nothing.
    auto status =
        msgDisplay ? nullptr : std::make_unique<Message>(STATUS_LINE_AT, MESSAGE_TEXT_BYTES);
    auto line = msgStatus ? nullptr : std::make_unique<Message>(hint, MESSAGE_TEXT_BYTES);
    if (status) {
        msgDisplay = status.get();
        list.Add(status.release());
    }
    if (line) {
        msgStatus = line.get();
        list.Add(line.release());
    }
    msgDisplay->pos = STATUS_LINE_AT;
    msgStatus->pos = hint;
}

void BuildStartupSystem(MassList& list, int bodies, unsigned seed, const JexPoint& hint) {
    pageBase = 1;
    std::srand(seed);
    StarCount = 0;
    FillRandomSystem(list, bodies);
    AddTextLines(list, hint);
}
