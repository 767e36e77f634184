// The orbit panel's lines.
#include "core/orbit_text.h"

#include <cmath>
#include <cstdio>

#include "core/body_states.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/units.h"

namespace {

constexpr const char* DASH = "\xE2\x80\x94";   // an em dash, in UTF-8
constexpr const char* DEGREE = "\xC2\xB0";     // °
constexpr const char* OMEGA_NODE = "\xCE\xA9"; // Ω
constexpr const char* OMEGA_PERI = "\xCF\x89"; // ω
constexpr const char* EPSILON = "\xCE\xB5";    // ε

std::string Angle(double degrees, bool defined) {
    if (!defined)
        return DASH;
    char text[32];
    std::snprintf(text, sizeof text, "%.4f%s", degrees, DEGREE);
    return text;
}

const char* ShapeName(const OsculatingOrbit& o) {
    if (o.radial)
        return o.shape == OrbitShape::ELLIPSE ? "falls straight, bound" : "falls straight, unbound";
    switch (o.shape) {
    case OrbitShape::PARABOLA:
        return "parabola";
    case OrbitShape::HYPERBOLA:
        return "hyperbola";
    default:
        return o.circular ? "circle" : "ellipse";
    }
}

} // namespace

std::string BodyLabel(const Mass& body) {
    if (!body.name.empty())
        return body.name;
    const BodyKind* kind = FindKind(body.kind);
    return std::string(kind ? kind->name : "body") + " " + std::to_string(body.id);
}

OrbitPanelSubject OrbitSubjectOf(const MassList& list, int32_t picked, BodyStateArrays& arrays) {
    OrbitPanelSubject subject;
    CollectBodyStates(list, arrays);
    const long index = picked ? arrays.IndexOfId(picked) : -1;
    if (index < 0)
        return subject;
    subject.body = BodyLabel(*arrays.bodies[static_cast<size_t>(index)]);
    PickedOrbit p;
    if (OrbitOfBody(arrays.View(), static_cast<size_t>(index), G, p)) {
        subject.hasOrbit = true;
        subject.orbit = p.orbit;
        subject.reference = BodyLabel(*arrays.bodies[static_cast<size_t>(p.reference.primary)]);
        if (p.reference.secondary >= 0)
            subject.reference +=
                " + " + BodyLabel(*arrays.bodies[static_cast<size_t>(p.reference.secondary)]);
    }
    return subject;
}

std::vector<std::string> OrbitPanelLines(const ReadoutUnits& u, const OrbitPanelSubject& s) {
    std::vector<std::string> lines;
    if (s.body.empty()) {
        lines.push_back("Orbit: click a body to pick it");
        return lines;
    }
    if (!s.hasOrbit) {
        lines.push_back("Orbit of " + s.body);
        lines.push_back("no body dominates its motion");
        return lines;
    }
    const OsculatingOrbit& o = s.orbit;
    lines.push_back(s.body + " about " + s.reference + " (" + ShapeName(o) + ")");
    lines.push_back("a  " + LengthText(u, o.a));
    char text[96];
    std::snprintf(text, sizeof text, "e  %.6f     i  %s", o.e, Angle(o.i, !o.radial).c_str());
    lines.push_back(text);
    lines.push_back(std::string(OMEGA_NODE) + "  " + Angle(o.node, !o.radial && !o.equatorial) +
                    "     " + OMEGA_PERI + "  " + Angle(o.argPeri, !o.radial && !o.circular));
    lines.push_back("T  " + DurationText(u, o.period));
    lines.push_back(std::string(EPSILON) + "  " + SpecificEnergyText(u, o.energy));
    if (const std::string units = SystemUnitsText(u); !units.empty())
        lines.push_back(units);
    return lines;
}
