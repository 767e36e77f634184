// The point cloud of a large system: each body where its glyph would stand, its light by the
// rule of its mass, the sums saturating, the same picture for any number of threads, and the
// design's glyphs up to the threshold.
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "core/fast_pass.h"
#include "core/kinds.h"
#include "core/thread_pool.h"
#include "view/point_cloud.h"
#include "view/scene.h"
#include "view_fixture.h"

namespace {

using PointCloudTest = ViewTest;

Mass* AddStar(MassList& list, int id, double x, double y, double z, double mass = 1.0) {
    Mass* body = new Star(JexPoint(x, y, z, true), JexSize(), mass, id, 1.0);
    list.Add(body);
    return body;
}

// The light of a share of POINT_COLOUR, as a COLORREF over black.
COLORREF LightOf(double share) {
    const auto channel = [share](int shift) {
        return static_cast<int>(std::lround(((POINT_COLOUR >> shift) & 0xFFu) * share));
    };
    return RGB(channel(0), channel(8), channel(16));
}

// A system of `bodies` stars of mass 1 in a fixed pseudo-random cloud within the scene.
void FillCloud(MassList& list, int bodies, unsigned seed) {
    uint64_t state = seed * 2654435761u + 1;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int i = 0; i < bodies; ++i)
        AddStar(list, i + 1, 8.0 * next() - 4.0, 5.0 * next() - 2.5, 2.0 * next() - 1.0);
}

std::vector<COLORREF> Pixels(const Frame& frame) {
    std::vector<COLORREF> p;
    p.reserve(static_cast<size_t>(FRAME_WIDTH) * FRAME_HEIGHT);
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (int x = 0; x < FRAME_WIDTH; ++x)
            p.push_back(frame.At(x, y));
    return p;
}

// A lone body of the mean mass is one pixel at its glyph's place with POINT_LIGHT of the
// light; bodies at one place add up to white; a body of POINT_DISC_MASS times the mean is a
// disc of five pixels at full light; a body out of the view is drawn nowhere.
TEST_F(PointCloudTest, EachBodyIsLightAtItsGlyphsPlaceByItsMass) {
    MassList list;
    // 5000 bodies in all: a crowd of 4990 at one place, then the ones looked at. The mean mass
    // is that of the crowd's bodies (the heavy one moves it by little, and its share is taken
    // with the mean as the cloud takes it).
    for (int i = 0; i < 4990; ++i)
        AddStar(list, i + 1, -2.0, 1.0, 0.0);
    Mass* lone = AddStar(list, 4991, 1.0, -1.0, 0.0);
    Mass* heavy = AddStar(list, 4992, 2.5, 1.5, 0.0, 100.0);
    Mass* far = AddStar(list, 4993, 1e6, 0.0, 0.0);
    for (int i = 0; i < 7; ++i)
        AddStar(list, 4994 + i, 3.0, -2.0 + 0.5 * i, 0.0);
    ASSERT_TRUE(DrawsPointCloud(list));
    const double mean = (4990.0 + 1.0 + 100.0 + 1.0 + 7.0) / 5000.0;

    Frame frame;
    PointCloud cloud;
    ThreadPool pool(3);
    cloud.Project(list, pool);
    cloud.Lay(frame.mem, pool);
    EXPECT_FALSE(list.errorFlag);

    const GlyphPlace at = PlaceGlyph(*lone);
    ASSERT_TRUE(at.drawn);
    EXPECT_EQ(frame.At(at.x, at.y), LightOf(POINT_LIGHT * std::sqrt(1.0 / mean)));
    EXPECT_EQ(frame.At(at.x + 1, at.y), CLEAR);
    const GlyphPlace h = PlaceGlyph(*heavy);
    ASSERT_TRUE(h.drawn);
    for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        EXPECT_EQ(frame.At(h.x + dx, h.y + dy), LightOf(1.0)) << dx << " " << dy;
    EXPECT_EQ(frame.At(h.x + 1, h.y + 1), CLEAR);
    EXPECT_FALSE(PlaceGlyph(*far).drawn);
    // The crowd: 4990 bodies on one pixel, white.
    Mass* member = nullptr;
    for (Mass* m = list.head; m; m = m->next)
        if (m->id == 1)
            member = m;
    ASSERT_NE(member, nullptr);
    const GlyphPlace c = PlaceGlyph(*member);
    EXPECT_EQ(frame.At(c.x, c.y), RGB(255, 255, 255));
    // Lit pixels: the crowd's, the lone body's, the disc's five and the seven in a column.
    EXPECT_EQ(frame.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT), 1 + 1 + 5 + 7);
}

// The picture is the same for 1, 2 and 15 threads, and again on the next frame.
TEST_F(PointCloudTest, TheSamePictureForAnyNumberOfThreads) {
    MassList list;
    FillCloud(list, 20000, 5);
    for (int i = 0; i < 50; ++i)
        AddStar(list, 30000 + i, 0.1 * i - 2.0, 0.05 * i, 0.0, 40.0); // discs among the points
    std::vector<COLORREF> first;
    PointCloud cloud;
    for (int threads : {1, 2, 15, 15}) {
        SCOPED_TRACE(threads);
        Frame frame;
        ThreadPool pool(threads);
        cloud.Project(list, pool);
        cloud.Lay(frame.mem, pool);
        const std::vector<COLORREF> now = Pixels(frame);
        if (first.empty()) {
            first = now;
            EXPECT_GT(frame.Painted(0, 0, FRAME_WIDTH, FRAME_HEIGHT), 10000);
        } else {
            EXPECT_TRUE(now == first);
        }
    }
}

// Up to POINT_CLOUD_BODIES objects the scene draws the design's glyphs; one more and it draws
// the point cloud, on the fast pass's threads, with the panels, axes and data lines as before.
TEST_F(PointCloudTest, TheDesignsGlyphsUpToTheThresholdAndPointsBeyond) {
    for (int objects : {POINT_CLOUD_BODIES, POINT_CLOUD_BODIES + 1}) {
        SCOPED_TRACE(objects);
        MassList list;
        // All but one far behind the camera's limit, so that only the one shows.
        for (int i = 1; i < objects; ++i)
            AddStar(list, i + 100, 0.0, 0.0, -1e5);
        Mass* shown = AddStar(list, 1, -2.0, 1.2, 0.0);
        Frame frame;
        list.DrawAll(frame.mem);
        EXPECT_FALSE(list.errorFlag);
        const GlyphPlace at = PlaceGlyph(*shown);
        ASSERT_TRUE(at.drawn);
        const COLORREF glyph = shade[ColourIndex(1)];
        if (objects <= POINT_CLOUD_BODIES) {
            EXPECT_EQ(frame.At(at.x, at.y), glyph);
            EXPECT_EQ(frame.At(at.x + 1, at.y), glyph) << "a glyph is wider than a pixel";
        } else {
            EXPECT_EQ(frame.At(at.x, at.y), LightOf(POINT_LIGHT));
            EXPECT_EQ(frame.At(at.x + 1, at.y), CLEAR);
        }
        // Body 1's data line is written either way.
        EXPECT_GT(frame.Painted(static_cast<int>(hMargin) + 10, 0, FRAME_WIDTH, 30), 0);
    }
}

// A body of a kind that names none is reported as the depth sort reports it, and nothing is
// drawn.
TEST_F(PointCloudTest, AnUnknownKindIsReportedAsTheSortReportsIt) {
    MassList list;
    FillCloud(list, POINT_CLOUD_BODIES + 10, 2);
    for (Mass* m = list.head; m; m = m->next)
        if (m->id == 77)
            m->kind = 9;
    Frame frame;
    list.DrawAll(frame.mem);
    EXPECT_TRUE(list.errorFlag);
    EXPECT_STREQ(list.errorText, "Depth sort: body 77 has unknown kind 9");
    ASSERT_EQ(TestMessageBoxLog().size(), 1u);
    EXPECT_EQ(TestMessageBoxLog()[0].text, list.errorText);
}

} // namespace
