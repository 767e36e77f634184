// The fast pass against the literal pass: every double of every object compared
// bit for bit after every pass, at every SIMD width and thread count available.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/fast_pass.h"
#include "core_fixture.h"

namespace {

// What a pass may change or read, object by object in list order, as doubles.
std::vector<double> Snapshot(const MassList& list) {
    std::vector<double> s;
    for (const Mass* o = list.head; o; o = o->next) {
        for (const JexPoint* p : {&o->pos, &o->prevPos, &o->nextPos}) {
            s.insert(s.end(), {p->fx, p->fy, p->fz});
            s.insert(s.end(), {double(p->x), double(p->y), double(p->z)});
        }
        s.insert(s.end(),
                 {o->vel.fx, o->vel.fy, o->vel.fz, o->mass, o->size, o->radius, double(o->id),
                  o->condemned ? 1.0 : 0.0, o->absorber ? double(o->absorber->id) : -1.0});
    }
    s.insert(s.end(), {double(list.count), double(list.passes)});
    return s;
}

bool SameBytes(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A reproducible cluster in planetary units: n bodies of all four kinds in a
// cube of half-width `spread` AU, moving at up to `speed` AU/day, radius 5000 km
// except every bigEvery-th body (radius bigRadius km, so that some pairs touch
// now and then), with text lines among them every textEvery bodies.
struct Cluster {
    int n;
    double spread;    // AU
    double speed;     // AU/day
    int bigEvery;     // 0: no big body
    double bigRadius; // km
    int textEvery;    // 0: no text line
};

void Fill(MassList& list, const Cluster& c, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> coord(-c.spread, c.spread);
    std::uniform_real_distribution<double> v(-c.speed, c.speed);
    std::uniform_real_distribution<double> m(0.05, 8.0);
    for (int i = 0; i < c.n; ++i) {
        const JexPoint p(coord(gen), coord(gen), coord(gen), true);
        const JexSize s(v(gen), v(gen), v(gen), true);
        const double mass = m(gen);
        const double r = (c.bigEvery && i % c.bigEvery == 0) ? c.bigRadius : 5000.0;
        const int32_t id = i + 1;
        switch (i % 4) {
        case 0:
            list.Add(new Star(p, s, mass, id, r));
            break;
        case 1:
            list.Add(new Planet(p, s, mass, id, r));
            break;
        case 2:
            list.Add(new Satellite(p, s, mass, id, r));
            break;
        default:
            list.Add(new Debris(p, s, mass, id, r));
            break;
        }
        if (c.textEvery && i % c.textEvery == 0)
            list.Add(new Message(JexPoint(5 + i, 5, 0), 40));
    }
}

// The literal trajectory: the snapshot after every pass.
std::vector<std::vector<double>> Literal(const Cluster& c, unsigned seed, int passes) {
    MassList list;
    list.fastPath = false;
    Fill(list, c, seed);
    std::vector<std::vector<double>> states;
    for (int k = 0; k < passes; ++k) {
        list.UpdateAll();
        states.push_back(Snapshot(list));
    }
    EXPECT_EQ(list.fastPasses, 0);
    return states;
}

std::vector<int> Widths() {
    std::vector<int> w;
    for (int lanes : {1, 2, 4, 8})
        if (FastPassWidthSupported(lanes))
            w.push_back(lanes);
    return w;
}

int ManyThreads() {
    const int hw = static_cast<int>(std::thread::hardware_concurrency());
    return hw > 4 ? hw : 4;
}

class FastPassTest : public CoreTest {
  protected:
    void TearDown() override {
        SetFastPassWidth(0);
        SetFastPassThreads(0);
        CoreTest::TearDown();
    }

    // Runs the cluster on the fast path at every width (one thread) and at the
    // vector widths with two and many threads, comparing each pass with the
    // literal trajectory; returns the fewest fast passes any run took.
    int ExpectSameAsLiteral(const Cluster& c, int passes, unsigned seed) {
        const auto want = Literal(c, seed, passes);
        int fewestFast = passes;
        for (int lanes : Widths()) {
            for (int threads : {1, 2, ManyThreads()}) {
                if (lanes == 1 && threads > 1)
                    continue; // the portable kernel is the same code on every thread
                SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(lanes) +
                             " lanes, " + std::to_string(threads) + " threads");
                SetFastPassThreads(threads);
                EXPECT_TRUE(SetFastPassWidth(lanes));
                MassList list;
                Fill(list, c, seed);
                for (int k = 0; k < passes; ++k) {
                    list.UpdateAll();
                    if (!SameBytes(Snapshot(list), want[static_cast<size_t>(k)])) {
                        ADD_FAILURE() << "differs from the literal pass after pass " << k + 1;
                        return 0;
                    }
                }
                if (list.fastPasses < fewestFast)
                    fewestFast = list.fastPasses;
            }
        }
        return fewestFast;
    }
};

struct Case {
    const char* name; // also the test's name: letters, digits and underscores
    Cluster cluster;
    int passes;
    bool collisions; // some passes (not all) have to fall back to the literal form
};

// Runge-Kutta and Relativistic compute exactly as Euler, so their cases are short.
const Case CASES[] = {
    {"Apart336WithTextLines", {336, 2.0, 1e-3, 0, 0.0, 50}, 200, false},
    {"Collisions336", {336, 1.0, 2e-3, 5, 1.5e7, 60}, 300, true},
    {"Apart1440WithTextLines", {1440, 3.0, 1e-3, 0, 0.0, 400}, 12, false},
    {"Collisions1440", {1440, 1.5, 2e-3, 9, 1.2e7, 400}, 12, true},
    {"Collisions336Short", {336, 1.0, 2e-3, 5, 1.5e7, 60}, 40, true},
};

class FastPassCase : public FastPassTest,
                     public ::testing::WithParamInterface<std::tuple<int, int>> {};

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    static const char* const METHODS[] = {"Euler", "Heun", "RungeKutta", "Relativistic"};
    return std::string(CASES[std::get<0>(info.param)].name) + "_" +
           METHODS[std::get<1>(info.param)];
}

} // namespace

TEST_P(FastPassCase, BitIdenticalToTheLiteralPass) {
    const Case& c = CASES[std::get<0>(GetParam())];
    method = std::get<1>(GetParam());
    SCOPED_TRACE(c.name);
    const int fast = ExpectSameAsLiteral(c.cluster, c.passes, 11);
    if (c.collisions) {
        EXPECT_GT(fast, 0);
        EXPECT_LT(fast, c.passes);
    } else {
        EXPECT_EQ(fast, c.passes);
    }
}

INSTANTIATE_TEST_SUITE_P(EulerAndHeun, FastPassCase,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::Values(METHOD_EULER, METHOD_HEUN)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(RungeKuttaAndRelativistic, FastPassCase,
                         ::testing::Combine(::testing::Values(4),
                                            ::testing::Values(METHOD_RUNGE_KUTTA,
                                                              METHOD_RELATIVISTIC)),
                         CaseName);

// A pass with a touching pair, and the next one (the absorbed body still waits
// for removal), run the literal form; the pass after that is fast again.
TEST_F(FastPassTest, CollisionAndRemovalPassesFallBackToTheLiteralForm) {
    auto build = [](MassList& list) {
        list.Add(MakePlanet(0.0, 0.0, 0.0, 3.0, 1000.0, 0.0, 0.0, 0.0, 1));
        list.Add(MakePlanet(1e-5, 1e-5, 1e-5, 1.0, 500.0, 0.0, 0.0, 0.0, 2)); // touches body 1
        list.Add(MakePlanet(0.5, -0.25, 0.1, 2.0, 500.0, 0.0, 1e-4, 0.0, 3));
        list.Add(new Message(JexPoint(5, 5, 0), 40));
    };
    MassList literal, fast;
    literal.fastPath = false;
    build(literal);
    build(fast);
    const int fastAfter[] = {0, 0, 1, 2, 3};
    for (int k = 0; k < 5; ++k) {
        literal.UpdateAll();
        fast.UpdateAll();
        EXPECT_EQ(fast.fastPasses, fastAfter[k]) << "after pass " << k + 1;
        EXPECT_TRUE(SameBytes(Snapshot(fast), Snapshot(literal))) << "after pass " << k + 1;
    }
    EXPECT_EQ(fast.count, 3);
}

// Pairs the literal loop skips add nothing at all: a velocity of -0.0 stays
// -0.0 (adding +0.0 would make it +0.0), while a text line that is not skipped
// adds its signed zero.
TEST_F(FastPassTest, SkippedPairsLeaveNegativeZeroVelocities) {
    struct Skip {
        const char* name;
        bool withText;  // a text line joins the body
        int textX;      // px, also system units: the text line's place on the x axis
        double radius;  // km, of the body at the origin
        bool signStays; // vel.fx keeps its negative sign
    };
    const Skip cases[] = {
        {"alone with its own pair only", false, 0, 1000.0, true},
        {"text line inside the radius", true, 1, 1e9, true},
        {"text line outside the radius, ahead", true, 1, 1000.0, false},
        {"text line outside the radius, behind", true, -1, 1000.0, true},
    };
    for (const Skip& c : cases) {
        SCOPED_TRACE(c.name);
        for (int lanes : Widths()) {
            SetFastPassWidth(lanes);
            auto build = [&](MassList& list) {
                list.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, c.radius, -0.0, -0.0, -0.0, 1));
                if (c.withText)
                    list.Add(new Message(JexPoint(c.textX, 0, 0), 40));
            };
            MassList literal, fast;
            literal.fastPath = false;
            build(literal);
            build(fast);
            literal.UpdateAll();
            fast.UpdateAll();
            ASSERT_EQ(fast.fastPasses, 1);
            Mass* body = fast.head->IsTextLine() ? fast.head->next : fast.head;
            EXPECT_EQ(std::signbit(body->vel.fx), c.signStays) << lanes << " lanes";
            EXPECT_TRUE(SameBytes(Snapshot(fast), Snapshot(literal))) << lanes << " lanes";
        }
    }
}

TEST_F(FastPassTest, LiteralSwitchAndUnknownObjectsNeverTakeTheFastForm) {
    struct Custom : Planet {
        Custom() : Planet(JexPoint(0.5, 0.0, 0.0, true), JexSize(), 1.0, 9, 10.0) {}
    };
    MassList off;
    off.fastPath = false;
    off.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, 10.0));
    off.Add(MakePlanet(1.0, 0.0, 0.0, 1.0, 10.0));
    MassList custom;
    custom.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, 10.0));
    custom.Add(new Custom);
    MassList foreignPoll;
    foreignPoll.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, 10.0));
    foreignPoll.Add(MakePlanet(1.0, 0.0, 0.0, 1.0, 10.0));
    foreignPoll.head->pollFns[METHOD_EULER] = &MassList::GravityPollHeun;
    MassList empty;
    for (MassList* l : {&off, &custom, &foreignPoll, &empty}) {
        l->UpdateAll();
        EXPECT_EQ(l->fastPasses, 0);
        EXPECT_EQ(l->passes, 1);
    }
}

TEST_F(FastPassTest, WidthSeamRefusesWidthsItCannotRun) {
    ASSERT_TRUE(SetFastPassWidth(1));
    EXPECT_FALSE(SetFastPassWidth(3));
    EXPECT_FALSE(SetFastPassWidth(16));
    EXPECT_EQ(FastPassWidth(), 1);
    ASSERT_TRUE(SetFastPassWidth(0));
    EXPECT_EQ(FastPassWidth(), Widths().back());
#if defined(__x86_64__)
    EXPECT_GE(FastPassWidth(), 2); // SSE2 is always there
#endif
}

TEST_F(FastPassTest, ThreadSeamSizesThePool) {
    for (int threads : {1, 2, 5}) {
        SetFastPassThreads(threads);
        EXPECT_EQ(FastPassThreads(), threads);
    }
}
