// The bodies of a large system drawn as points of light, in place of the glyphs a system of
// the design's sizes gets: above POINT_CLOUD_BODIES bodies the scene draws each body where its
// glyph would stand (the same projection and the same limits) as one pixel of starlight
// (POINT_COLOUR, a warm white: a hundred thousand glyph colours would read as noise), at the
// light
//
//     light = POINT_LIGHT * sqrt(m / mean mass of the system's bodies), at most 1,
//
// and a body of at least POINT_DISC_MASS times the mean mass as a small disc (a pixel and its
// four neighbours) at full light. Lights add channel by channel and saturate at white, which
// makes the sum the same in any order: the bodies are projected and their light laid on the
// thread pool, and the picture is the same for any number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class JexMemDC;
class Mass;
class MassList;
class ThreadPool;

inline constexpr int POINT_CLOUD_BODIES = 4096; // more bodies than this: the point cloud
inline constexpr double POINT_LIGHT = 0.35;     // share of its colour a body of mean mass adds
inline constexpr double POINT_DISC_MASS = 8.0;  // times the mean mass: drawn as a disc
inline constexpr uint32_t POINT_COLOUR = 0x00E0F0FFu; // COLORREF 0x00bbggrr of the light

// True when the scene draws list's bodies as the point cloud (by the count of its objects,
// text lines included, so that the choice costs nothing).
bool DrawsPointCloud(const MassList& list);

class PointCloud {
  public:
    // Projects every body of list (Mass::Perspective, as its glyph does) and finds its light,
    // on the pool's threads. A body of a kind that names none is drawn nowhere and reported in
    // list.errorFlag, as the depth sort reports it.
    void Project(MassList& list, ThreadPool& pool);
    // Adds the light of the bodies projected onto frame's scene area.
    void Lay(JexMemDC& frame, ThreadPool& pool);

  private:
    static void ProjectChunk(void* self, int chunk);
    static void GlowChunk(void* self, int chunk);
    static void LightBand(void* self, int band);

    std::vector<Mass*> order; // the list's objects, kept while the list does not change
    uint64_t seen = 0;
    std::vector<int32_t> pixel;  // per object: index into light, -1 when not drawn
    std::vector<uint32_t> glow;  // per object: 0x00RRGGBB it adds (bit 31: a disc)
    std::vector<uint32_t> light; // the scene area's logical pixels, row after row
    std::vector<double> chunkMass;
    std::vector<int> chunkBodies, chunkBad;
    int width = 0, height = 0; // px, of the scene area
    int chunks = 0, bands = 0;
    double meanMass = 0.0;
    std::atomic<bool> stale{false}; // a link of the list is not the order's: take it again
};
