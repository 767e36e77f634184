// The point cloud of a large system: the bodies projected in chunks, their light laid in
// bands of rows, the light added onto the frame in one call.
#include "view/point_cloud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/kind_table.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/thread_pool.h"
#include "framework/jex_memdc.h"
#include "platform/api.h"
#include "view/geometry.h"
#include "view/glyphs.h"
#include "view/scene.h"

namespace {

constexpr uint32_t DISC = 0x80000000u;       // in glow: the body is drawn as a disc
constexpr uint32_t STARLIGHT = POINT_COLOUR; // COLORREF
constexpr int CHUNKS_PER_THREAD = 4;
constexpr int BANDS_PER_THREAD = 2;

// colour (COLORREF 0x00bbggrr) at `share` of its strength, as 0x00RRGGBB.
uint32_t Glow(uint32_t colour, double share) {
    const auto channel = [share](uint32_t c) {
        return static_cast<uint32_t>(std::lround(static_cast<double>(c & 0xFFu) * share));
    };
    return (channel(colour) << 16) | (channel(colour >> 8) << 8) | channel(colour >> 16);
}

// p + q channel by channel, each at most 255.
uint32_t AddSaturating(uint32_t p, uint32_t q) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t sum = ((p >> shift) & 0xFFu) + ((q >> shift) & 0xFFu);
        out |= (sum > 0xFFu ? 0xFFu : sum) << shift;
    }
    return out;
}

// Calls f(b, k) for the objects [first, last) of chunk k of n objects in `chunks` chunks.
struct Span {
    size_t first, last;
};
Span ChunkSpan(size_t n, int chunks, int k) {
    return {n * static_cast<size_t>(k) / static_cast<size_t>(chunks),
            n * static_cast<size_t>(k + 1) / static_cast<size_t>(chunks)};
}

} // namespace

bool DrawsPointCloud(const MassList& list) {
    return list.count > POINT_CLOUD_BODIES;
}

void PointCloud::ProjectChunk(void* self, int chunk) {
    PointCloud& c = *static_cast<PointCloud*>(self);
    const Span span = ChunkSpan(c.order.size(), c.chunks, chunk);
    double mass = 0.0;
    int bodies = 0;
    int bad = -1;
    const size_t n = c.order.size();
    for (size_t i = span.first; i < span.last; ++i) {
        Mass& m = *c.order[i];
        c.pixel[i] = -1;
        // The order kept from an earlier frame holds only while every link does.
        if (m.next != (i + 1 < n ? c.order[i + 1] : nullptr))
            c.stale.store(true, std::memory_order_relaxed);
        if (m.IsTextLine())
            continue;
        if (!FindKind(m.kind)) {
            if (bad < 0)
                bad = static_cast<int>(i);
            continue;
        }
        mass += m.mass;
        ++bodies;
        if (TooFarOut(m))
            continue;
        const GlyphPlace place = PlaceGlyph(m);
        if (!place.drawn || place.x < 0 || place.y < 0 || place.x >= c.width || place.y >= c.height)
            continue;
        c.pixel[i] = place.y * c.width + place.x;
    }
    c.chunkMass[static_cast<size_t>(chunk)] = mass;
    c.chunkBodies[static_cast<size_t>(chunk)] = bodies;
    c.chunkBad[static_cast<size_t>(chunk)] = bad;
}

void PointCloud::GlowChunk(void* self, int chunk) {
    PointCloud& c = *static_cast<PointCloud*>(self);
    const Span span = ChunkSpan(c.order.size(), c.chunks, chunk);
    for (size_t i = span.first; i < span.last; ++i) {
        if (c.pixel[i] < 0)
            continue;
        const Mass& m = *c.order[i];
        const double ratio = c.meanMass > 0.0 ? m.mass / c.meanMass : 1.0;
        const uint32_t colour = STARLIGHT;
        if (ratio >= POINT_DISC_MASS)
            c.glow[i] = Glow(colour, 1.0) | DISC;
        else
            c.glow[i] = Glow(colour, std::min(1.0, POINT_LIGHT * std::sqrt(std::max(0.0, ratio))));
    }
}

void PointCloud::LightBand(void* self, int band) {
    PointCloud& c = *static_cast<PointCloud*>(self);
    const int top = c.height * band / c.bands, bottom = c.height * (band + 1) / c.bands;
    const int64_t lo = static_cast<int64_t>(top) * c.width,
                  hi = static_cast<int64_t>(bottom) * c.width;
    std::fill(c.light.begin() + lo, c.light.begin() + hi, 0u);
    const auto add = [&c, lo, hi](int64_t at, uint32_t glow) {
        if (at >= lo && at < hi)
            c.light[static_cast<size_t>(at)] =
                AddSaturating(c.light[static_cast<size_t>(at)], glow);
    };
    for (size_t i = 0; i < c.order.size(); ++i) {
        const int32_t at = c.pixel[i];
        // A disc reaches one row beyond its centre's.
        if (at < lo - c.width || at >= hi + c.width || at < 0)
            continue;
        const uint32_t glow = c.glow[i];
        const uint32_t rgb = glow & 0x00FFFFFFu;
        add(at, rgb);
        if (glow & DISC) {
            const int x = at % c.width;
            if (x > 0)
                add(at - 1, rgb);
            if (x + 1 < c.width)
                add(at + 1, rgb);
            add(at - c.width, rgb);
            add(at + c.width, rgb);
        }
    }
}

void PointCloud::Project(MassList& list, ThreadPool& pool) {
    const bool kept = list.ListOrder(order, seen, true);
    width = static_cast<int>(hMargin + 6);
    height = static_cast<int>(vMargin + 6);
    const size_t n = order.size();
    pixel.resize(n);
    glow.resize(n);
    light.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    chunks = std::max(1, std::min<int>(pool.Threads() * CHUNKS_PER_THREAD, static_cast<int>(n)));
    chunkMass.assign(static_cast<size_t>(chunks), 0.0);
    chunkBodies.assign(static_cast<size_t>(chunks), 0);
    chunkBad.assign(static_cast<size_t>(chunks), -1);
    stale.store(false);
    pool.Run(chunks, &PointCloud::ProjectChunk, this);
    if (stale.load() && kept) {
        // A list changed behind the order kept (its links say so): taken again, projected again.
        list.ListOrder(order, seen, false);
        Project(list, pool);
        return;
    }

    // The mean mass from the chunks' sums in chunk order, so any thread count gives its bits.
    double total = 0.0;
    int bodies = 0;
    for (int k = 0; k < chunks; ++k) {
        total += chunkMass[static_cast<size_t>(k)];
        bodies += chunkBodies[static_cast<size_t>(k)];
        const int bad = chunkBad[static_cast<size_t>(k)];
        if (bad >= 0 && !list.errorFlag) {
            const Mass& m = *order[static_cast<size_t>(bad)];
            list.errorFlag = true;
            std::snprintf(list.errorText, sizeof list.errorText,
                          "Depth sort: body %ld has unknown kind %d", static_cast<long>(m.id),
                          m.kind);
        }
    }
    meanMass = bodies > 0 ? total / bodies : 0.0;
    pool.Run(chunks, &PointCloud::GlowChunk, this);
}

void PointCloud::Lay(JexMemDC& frame, ThreadPool& pool) {
    bands = std::max(1, std::min(pool.Threads() * BANDS_PER_THREAD, height));
    pool.Run(bands, &PointCloud::LightBand, this);
    AddLight(frame.hDC, 0, 0, width, height, light.data());
}
