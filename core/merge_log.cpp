// The merge of one body into another, recorded with the energy it changed, and the text of a
// record.
#include "core/merge_log.h"

#include <cstdio>

#include "core/conservation.h"
#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"

namespace {

double Kinetic(const Mass& o) {
    return 0.5 * o.mass * (o.vel.fx * o.vel.fx + o.vel.fy * o.vel.fy + o.vel.fz * o.vel.fz);
}

// The part of the list's total energy that involves the absorbed body b or the target a:
// their kinetic energies and their pair energies with every other counted body and with each
// other. Everything else in the total is the same before and after the merge, so the
// difference of this part across Hit is the merge's whole change of the total. b counts only
// before the merge (its flag says condemned already); a counts unless it is condemned too
// (a merge chain with no live end keeps its direct target).
double MergeTerms(const MassList& list, const Mass& b, bool bCounts, const Mass& a) {
    const bool aCounts = CountsInTotals(a);
    double sum = 0.0;
    if (bCounts)
        sum += Kinetic(b);
    if (aCounts)
        sum += Kinetic(a);
    for (const Mass* o = list.head; o; o = o->next) {
        if (o == &a || o == &b || !CountsInTotals(*o))
            continue;
        if (bCounts)
            sum += PairPotential(b, *o);
        if (aCounts)
            sum += PairPotential(a, *o);
    }
    if (aCounts && bCounts)
        sum += PairPotential(a, b);
    return sum;
}

} // namespace

void MassList::Merge(Mass& absorbed, Mass& target) {
    const double before = MergeTerms(*this, absorbed, true, target);
    target.Hit(absorbed.mass, absorbed.vel.fx, absorbed.vel.fy, absorbed.vel.fz);
    const double after = MergeTerms(*this, absorbed, false, target);

    MergeRecord r;
    r.pass = passes + 1;
    r.absorbedId = absorbed.id;
    r.absorbedKind = absorbed.kind;
    r.absorbedMass = absorbed.mass;
    r.absorberId = target.id;
    r.absorberKind = target.kind;
    r.absorberMass = target.mass;
    r.x = absorbed.pos.fx;
    r.y = absorbed.pos.fy;
    r.z = absorbed.pos.fz;
    r.energy = after - before;
    merges.push_back(r);
}

int FormatMergeRecord(const MergeRecord& r, char* text, size_t size) {
    if (!text || size == 0)
        return 0;
    const BodyKind* absorbed = FindKind(r.absorbedKind);
    const BodyKind* absorber = FindKind(r.absorberKind);
    const int n = std::snprintf(
        text, size, "pass %lld: %s %ld (%.9g su) into %s %ld (%.9g su) at (%.6g, %.6g, %.6g)",
        static_cast<long long>(r.pass), absorbed ? absorbed->name : "body",
        static_cast<long>(r.absorbedId), r.absorbedMass, absorber ? absorber->name : "body",
        static_cast<long>(r.absorberId), r.absorberMass, r.x, r.y, r.z);
    if (n < 0) {
        text[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(n) < size ? n : static_cast<int>(size - 1);
}
