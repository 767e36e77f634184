// Kepler's law table with the periods measured by the bodies' turns about the star.
#include "core/kepler_law_watch.h"

#include <algorithm>
#include <optional>

#include "core/kepler_law.h"
#include "core/kepler_law_text.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/units.h"

namespace {

// The position of body b relative to a (both in the list), su; and its velocity, su per time
// unit.
void Relative(const Mass& b, const Mass& a, double r[3], double v[3]) {
    r[0] = b.pos.fx - a.pos.fx, r[1] = b.pos.fy - a.pos.fy, r[2] = b.pos.fz - a.pos.fz;
    if (v)
        v[0] = b.vel.fx - a.vel.fx, v[1] = b.vel.fy - a.vel.fy, v[2] = b.vel.fz - a.vel.fz;
}

} // namespace

void KeplerLawWatch::Restart() {
    clocks.clear();
    starId = 0;
}

void KeplerLawWatch::AfterPass(const MassList& list) {
    if (clocks.empty())
        return;
    const Mass* star = nullptr;
    for (const Mass* o = list.head; o && !star; o = o->next)
        if (!o->IsTextLine() && o->id == starId && !o->condemned)
            star = o;
    if (!star) {
        clocks.clear(); // the star merged: the table finds the next one
        return;
    }
    const double t = static_cast<double>(list.passes);
    for (const Mass* o = list.head; o; o = o->next) {
        if (o->IsTextLine() || o == star)
            continue;
        const auto it = clocks.find(o->id);
        if (it == clocks.end())
            continue;
        double r[3];
        Relative(*o, *star, r, nullptr);
        it->second.Sample(t, r);
    }
}

std::vector<std::string> KeplerLawWatch::Lines(const MassList& list) {
    CollectBodyStates(list, arrays);
    const KeplerLawTable table = KeplerLaw(arrays.View(), G);
    const Mass* star = table.star >= 0 ? arrays.bodies[static_cast<size_t>(table.star)] : nullptr;
    if (!star || star->id != starId)
        clocks.clear(); // another star: every turn is counted about the new one
    starId = star ? star->id : 0;
    std::vector<KeplerLawEntry> entries;
    const double t = static_cast<double>(list.passes);
    // The rows in the order the bodies were made (by id), as the data pages list them.
    std::vector<KeplerLawRow> rows = table.rows;
    std::sort(rows.begin(), rows.end(), [&](const KeplerLawRow& a, const KeplerLawRow& b) {
        return arrays.bodies[a.body]->id < arrays.bodies[b.body]->id;
    });
    for (const KeplerLawRow& row : rows) {
        const Mass& body = *arrays.bodies[row.body];
        KeplerLawEntry e;
        e.body = BodyLabel(body);
        e.elements = row;
        auto it = clocks.find(body.id);
        if (it == clocks.end()) {
            // Its turns are counted from now.
            double r[3], v[3];
            Relative(body, *star, r, v);
            OrbitClock clock;
            if (clock.Start(t, r, v))
                clocks.emplace(body.id, clock);
        } else if (const std::optional<double> period = it->second.MeanPeriod()) {
            e.timed = KeplerLawRowOf(row.body, row.a, *period, body.mass, G);
            e.turns = it->second.Turns();
        }
        entries.push_back(std::move(e));
    }
    return KeplerLawLines(UnitsInForce(), table, star ? BodyLabel(*star) : "", entries);
}
