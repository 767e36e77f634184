// The bodies of a fast pass gathered into arrays, one per field, as the SIMD kernels of
// both fast forms read them: the storage, the loading of one body, the padding after the
// last one, and the checks that decide whether a fast form may take an object at all.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/fast_kernels.h"
#include "core/kind_table.h"
#include "core/mass.h"

// Storage aligned to cache lines: blocks of 8, 16 or 32 doubles that different threads write
// then never share a line.
template <class T> struct CacheLineAllocator {
    using value_type = T;
    static constexpr std::align_val_t ALIGN{64};
    CacheLineAllocator() = default;
    template <class U> CacheLineAllocator(const CacheLineAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), ALIGN)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, ALIGN); }
    template <class U> bool operator==(const CacheLineAllocator<U>&) const { return true; }
};

using AlignedDoubles = std::vector<double, CacheLineAllocator<double>>;
using AlignedFlags = std::vector<uint8_t, CacheLineAllocator<uint8_t>>;

// What every pair kernel reads of a body: entry i of each array is one body (or padding).
// A fast form keeps one between passes, so a pass allocates nothing once the arrays fit.
struct GatheredBodies {
    // Every array holds `entries` values (the bodies and the padding after them).
    void Resize(size_t entries);

    // Entry i becomes body o, with G = g. The first product of every pair, G * mass, is
    // taken here once per body: as o.mass * g, which is g * o.mass to the bit (G is never a
    // NaN, so at most one factor is).
    void Load(size_t i, const Mass& o, double g) {
        px[i] = o.pos.fx;
        py[i] = o.pos.fy;
        pz[i] = o.pos.fz;
        StoreIfChanged(mg[i], o.mass * g);
        StoreIfChanged(rad[i], o.radius);
        vx[i] = o.vel.fx;
        vy[i] = o.vel.fy;
        vz[i] = o.vel.fz;
    }

    // Writes v into slot unless the slot holds the same bits already. Every thread of a pass
    // reads every body's mass and radius, and they rarely change: a store of the same value
    // would still take the cache line away from every other core.
    static void StoreIfChanged(double& slot, double v) {
        uint64_t held, given;
        std::memcpy(&held, &slot, sizeof held);
        std::memcpy(&given, &v, sizeof given);
        if (held != given)
            slot = v;
    }
    // Entries [from, to) become padding: at the origin, of no mass and no radius, at rest.
    void Pad(size_t from, size_t to);

    AlignedDoubles px, py, pz; // position, system units
    AlignedDoubles mg;         // G * mass
    AlignedDoubles rad;        // km, radius
    AlignedDoubles vx, vy, vz; // velocity, system units per time unit
};

// True when o is of a class whose step the fast forms reproduce: Mass, the four kinds and
// the text line.
bool FastFormKnowsType(const Mass& o);

// True when the fast forms reproduce o's part of a pass of list: o is list's, of a class
// they know, and a text line or of a kind the collision search accepts (an unknown kind is
// the literal pass's to report).
inline bool FastFormTakes(const Mass& o, const MassList& list) {
    return o.owner == &list && FastFormKnowsType(o) && (o.IsTextLine() || FindKind(o.kind));
}

// The bounds of SCREENED_* (core/fast_kernels.h) for one body's radius, one position and
// the km per distance unit of a pass: within all three, a pass may screen its box tests.
inline bool ScreenableRadius(double r) {
    return r == 0.0 || (r >= SCREENED_MIN_RADIUS && r <= SCREENED_MAX_RADIUS);
}
inline bool ScreenablePosition(double x, double y, double z) {
    return std::fabs(x) <= SCREENED_MAX_COORDINATE && std::fabs(y) <= SCREENED_MAX_COORDINATE &&
           std::fabs(z) <= SCREENED_MAX_COORDINATE;
}
inline bool ScreenableCnv(double kmPerUnit) {
    return kmPerUnit >= SCREENED_MIN_CNV && kmPerUnit <= SCREENED_MAX_CNV;
}
