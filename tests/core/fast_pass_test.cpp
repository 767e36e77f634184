// The fast pass against the literal pass: every double of every object compared
// bit for bit after every pass, at every SIMD width and thread count available.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "build/j2000.h"
#include "build/presets.h"
#include "core/fast_pass.h"
#include "core/gauss_radau_pass.h"
#include "core/relativity.h"
#include "core/simd_width.h"
#include "core/staged_kernels.h"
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
// cube of half-width `spread` AU, moving at up to `speed` AU/day, of the given
// radius except every bigEvery-th body (radius bigRadius km), with text lines
// among them every textEvery bodies; a star at rest at the centre, halfway
// down the list, draws them in so that they fall into it and into each other.
struct Cluster {
    int n;
    double spread;     // AU
    double speed;      // AU/day
    double radius;     // km
    int bigEvery;      // 0: no big body
    double bigRadius;  // km
    int textEvery;     // 0: no text line
    double starMass;   // Earth masses; 0: no star
    double starRadius; // km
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
        const double r = (c.bigEvery && i % c.bigEvery == 0) ? c.bigRadius : c.radius;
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
        if (c.starMass > 0.0 && i == c.n / 2)
            list.Add(new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), c.starMass, c.n + 1,
                              c.starRadius));
    }
}

using Builder = std::function<void(MassList&)>;

// What the literal pass did in a run: the snapshot after every pass, and its merges.
struct Trajectory {
    std::vector<std::vector<double>> states;
    int merges = 0;          // bodies condemned
    int chained = 0;         // of them, merged on through an absorber condemned in the same pass
    int mergingPasses = 0;   // passes with at least one merge
    int mostInOnePass = 0;   // merges
    int removingMerging = 0; // passes that removed bodies and merged others
};

// Called after every literal pass (1, 2, ...) to check that the fixture does what it is for.
using Check = std::function<void(const MassList&, int pass)>;

Trajectory Literal(const Builder& build, int passes, const Check& check = nullptr) {
    MassList list;
    list.fastPath = false;
    build(list);
    Trajectory t;
    for (int k = 0; k < passes; ++k) {
        const int before = list.count;
        list.UpdateAll();
        if (check)
            check(list, k + 1);
        t.states.push_back(Snapshot(list));
        // Bodies condemned now were condemned in this pass: the earlier ones are gone.
        int merges = 0;
        for (const Mass* o = list.head; o; o = o->next) {
            if (!o->condemned)
                continue;
            ++merges;
            if (o->absorber && o->absorber->condemned)
                ++t.chained;
        }
        t.merges += merges;
        t.mergingPasses += merges > 0;
        t.mostInOnePass = std::max(t.mostInOnePass, merges);
        t.removingMerging += merges > 0 && list.count < before;
    }
    EXPECT_EQ(list.fastPasses, 0);
    return t;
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

    // Runs the list on the fast path at every width (one thread) and at the
    // vector widths with two and many threads, comparing each pass with the
    // literal trajectory bit for bit; every pass has to run in the fast form.
    void ExpectSameAsLiteral(const Builder& build, const Trajectory& want) {
        const int passes = static_cast<int>(want.states.size());
        for (int lanes : Widths()) {
            for (int threads : {1, 2, ManyThreads()}) {
                if (lanes == 1 && threads > 1)
                    continue; // the portable kernel is the same code on every thread
                SCOPED_TRACE("method " + std::to_string(method) + ", " + std::to_string(lanes) +
                             " lanes, " + std::to_string(threads) + " threads");
                SetFastPassThreads(threads);
                EXPECT_TRUE(SetFastPassWidth(lanes));
                MassList list;
                build(list);
                for (int k = 0; k < passes; ++k) {
                    list.UpdateAll();
                    if (!SameBytes(Snapshot(list), want.states[static_cast<size_t>(k)])) {
                        ADD_FAILURE() << "differs from the literal pass after pass " << k + 1;
                        return;
                    }
                }
                EXPECT_EQ(list.fastPasses, passes);
            }
        }
    }
};

struct Case {
    const char* name; // also the test's name: letters, digits and underscores
    Cluster cluster;
    int passes;
    double mergingShare; // least share of the passes in which some bodies merge
};

// Dense clusters merge in most passes (the radii are hundreds of times the
// bodies' own); apart, nothing touches. Runge-Kutta and Relativistic compute
// exactly as Euler, so their cases are short.
const Case CASES[] = {
    {"Merging336", {336, 2.0, 1e-3, 3e6, 7, 3e7, 60, 3e5, 1.5e7}, 300, 0.6},
    {"Merging1440", {1440, 1.5, 1e-3, 2e6, 9, 2e7, 400, 3e5, 1.5e7}, 30, 0.8},
    {"Apart336WithTextLines", {336, 2.0, 1e-3, 5000.0, 0, 0.0, 50, 0.0, 0.0}, 200, 0.0},
    {"Apart1440WithTextLines", {1440, 3.0, 1e-3, 5000.0, 0, 0.0, 400, 0.0, 0.0}, 12, 0.0},
    {"Merging336Short", {336, 2.0, 1e-3, 3e6, 7, 3e7, 60, 3e5, 1.5e7}, 60, 0.3},
};

class FastPassCase : public FastPassTest,
                     public ::testing::WithParamInterface<std::tuple<int, int>> {};

// The codes of the methods that compute as themselves (true) or as another (false) and
// whose pass takes `form`: a new row joins the cases of its form.
std::vector<int> Methods(bool own, const PassForm* form) {
    std::vector<int> codes;
    for (const MethodRow& row : MethodRows())
        if ((row.computesAs == row.code) == own && row.form == form)
            codes.push_back(row.code);
    return codes;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
    std::string method; // the status name, letters and digits only
    for (const char* c = MethodOf(std::get<1>(info.param)).statusName; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            method += *c;
    return std::string(CASES[std::get<0>(info.param)].name) + "_" + method;
}

} // namespace

TEST_P(FastPassCase, BitIdenticalToTheLiteralPass) {
    const Case& c = CASES[std::get<0>(GetParam())];
    method = std::get<1>(GetParam());
    SCOPED_TRACE(c.name);
    const Builder build = [&](MassList& list) { Fill(list, c.cluster, 11); };
    const Trajectory want = Literal(build, c.passes);
    if (c.mergingShare > 0.0) {
        EXPECT_GE(want.mergingPasses, c.mergingShare * c.passes);
        EXPECT_GT(want.chained, 0);
        EXPECT_GT(want.removingMerging, 0);
    } else {
        EXPECT_EQ(want.merges, 0);
    }
    ExpectSameAsLiteral(build, want);
}

INSTANTIATE_TEST_SUITE_P(EulerAndHeun, FastPassCase,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::ValuesIn(Methods(true, &PER_BODY_PASS))),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(LeapfrogAndRk4, FastPassCase,
                         ::testing::Combine(::testing::Range(0, 4),
                                            ::testing::ValuesIn(Methods(true, &STAGED_PASS))),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(RungeKuttaAndRelativistic, FastPassCase,
                         ::testing::Combine(::testing::Values(4),
                                            ::testing::ValuesIn(Methods(false, &PER_BODY_PASS))),
                         CaseName);

// Every method's form has cases above or below (Gauss-Radau's, whose passes cost more).
TEST(FastPassForms, EveryMethodTakesAFormWithCases) {
    for (const MethodRow& row : MethodRows()) {
        SCOPED_TRACE(row.statusName);
        EXPECT_TRUE(row.form == &PER_BODY_PASS || row.form == &STAGED_PASS ||
                    row.form == &GAUSS_RADAU_PASS);
    }
}

namespace {

// Gauss-Radau's cases: a triple, the Solar System at J2000 (both on the caller's thread
// alone, below GAUSS_RADAU_POOL_OBJECTS), the clusters of 336 and 1440 bodies apart and
// merging, and the start-up cluster, whose coincident bodies are in contact as the pass
// begins and part inside it. Fewer passes than the other methods take: a pass of Gauss-Radau
// takes 15 evaluations and more.
struct GaussRadauCase {
    const char* name;
    Builder build;
    int passes;
    double mergingShare; // least share of the passes in which some bodies merge
};

void AddTriple(MassList& list) {
    // Three stars at rest at the corners of a 3-4-5 triangle (AU), which fall together.
    const double m[3] = {3e5, 4e5, 5e5};                            // Earth masses
    const double p[3][2] = {{1.0, 3.0}, {-2.0, -1.0}, {1.0, -1.0}}; // AU
    for (int i = 0; i < 3; ++i)
        list.Add(new Star(JexPoint(p[i][0], p[i][1], 0.0, true), JexSize(), m[i], i + 1, 1000.0));
}

const GaussRadauCase GAUSS_RADAU_CASES[] = {
    {"Triple3", AddTriple, 400, 0.0},
    {"SolarSystemJ2000_10", [](MassList& list) { AddJ2000System(list); }, 200, 0.0},
    {"Apart336WithTextLines", [](MassList& list) { Fill(list, CASES[2].cluster, 11); }, 20, 0.0},
    {"Merging336", [](MassList& list) { Fill(list, CASES[0].cluster, 11); }, 20, 0.3},
    {"StartupCluster336",
     [](MassList& list) { BuildStartupSystem(list, 336, 1, JexPoint(220, 960, 0)); }, 2, 0.0},
    // Spread wider than the other methods' case, so that its steps are whole passes.
    {"Apart1440WithTextLines",
     [](MassList& list) {
         Fill(list, {1440, 300.0, 1e-3, 5000.0, 0, 0.0, 400, 0.0, 0.0}, 11);
     },
     3, 0.0},
    {"Merging1440", [](MassList& list) { Fill(list, CASES[1].cluster, 11); }, 4, 0.5},
};

class GaussRadauFastPass : public FastPassTest, public ::testing::WithParamInterface<size_t> {};

std::string GaussRadauCaseName(const ::testing::TestParamInfo<size_t>& info) {
    return GAUSS_RADAU_CASES[info.param].name;
}

} // namespace

TEST_P(GaussRadauFastPass, BitIdenticalToTheLiteralPass) {
    const GaussRadauCase& c = GAUSS_RADAU_CASES[GetParam()];
    method = METHOD_GAUSS_RADAU;
    ApplyStartupPlanetaryUnits();
    const Builder build = [&](MassList& list) {
        StarCount = 0;
        c.build(list);
    };
    const Trajectory want = Literal(build, c.passes, [](const MassList& list, int pass) {
        ASSERT_FALSE(list.passRefused) << "pass " << pass << " was refused";
    });
    if (c.mergingShare > 0.0) {
        EXPECT_GE(want.mergingPasses, c.mergingShare * c.passes);
        EXPECT_GT(want.removingMerging, 0);
    } else if (std::string(c.name).find("Startup") == std::string::npos) {
        EXPECT_EQ(want.merges, 0);
    }
    ExpectSameAsLiteral(build, want);
}

INSTANTIATE_TEST_SUITE_P(GaussRadau, GaussRadauFastPass,
                         ::testing::Range<size_t>(0, std::size(GAUSS_RADAU_CASES)),
                         GaussRadauCaseName);

// The Sun's relativistic term in the passes that evaluate at intermediate states: RK4's fast
// form and Gauss-Radau's stay the literal passes', bit for bit, on the Solar System and on a
// merging cluster of stars (whose most massive star changes as they merge), and the term
// changes their trajectories. The other methods take no term: the same passes either way.
TEST_F(FastPassTest, TheSunsRelativisticTermKeepsEveryFastFormTheLiteralPass) {
    ApplyStartupPlanetaryUnits();
    const Builder solar = [](MassList& list) {
        StarCount = 0;
        AddJ2000System(list);
    };
    const Builder merging = [](MassList& list) { Fill(list, CASES[0].cluster, 11); };
    struct RelativityCase {
        const char* name;
        int method;
        const Builder* build;
        int passes;
    };
    const RelativityCase cases[] = {
        {"RK4, Solar System", METHOD_RK4, &solar, 200},
        {"RK4, merging cluster", METHOD_RK4, &merging, 60},
        {"Gauss-Radau, Solar System", METHOD_GAUSS_RADAU, &solar, 100},
        {"Gauss-Radau, merging cluster", METHOD_GAUSS_RADAU, &merging, 10},
    };
    for (const RelativityCase& c : cases) {
        SCOPED_TRACE(c.name);
        method = c.method;
        relativity = RELATIVITY_NONE;
        const Trajectory newtonian = Literal(*c.build, c.passes);
        relativity = RELATIVITY_SUN;
        const Trajectory want = Literal(*c.build, c.passes);
        EXPECT_FALSE(SameBytes(want.states.back(), newtonian.states.back()))
            << "the term changes the passes";
        ExpectSameAsLiteral(*c.build, want);
    }
    for (const MethodRow& row : MethodRows()) {
        if (row.takesRelativity)
            continue;
        SCOPED_TRACE(row.statusName);
        method = row.code;
        relativity = RELATIVITY_NONE;
        const Trajectory newtonian = Literal(solar, 20);
        relativity = RELATIVITY_SUN;
        const Trajectory same = Literal(solar, 20);
        EXPECT_TRUE(SameBytes(same.states.back(), newtonian.states.back()));
    }
}

namespace {

// Bodies merge when their boxes overlap: with radii of 1000 km, neighbours
// STEP apart (1496 km) touch and bodies two steps apart (2992 km) do not.
constexpr double STEP = 1e-5; // AU
constexpr double R = 1000.0;  // km

const Mass* Find(const MassList& list, int32_t id) {
    for (const Mass* o = list.head; o; o = o->next)
        if (o->id == id && !o->IsTextLine())
            return o;
    return nullptr;
}

int Condemned(const MassList& list) {
    int n = 0;
    for (const Mass* o = list.head; o; o = o->next)
        n += o->condemned;
    return n;
}

// Position of the object in list order (0 = head), or -1.
int Place(const MassList& list, const Mass* m) {
    int k = 0;
    for (const Mass* o = list.head; o; o = o->next, ++k)
        if (o == m)
            return k;
    return -1;
}

// Adds the objects so that the list holds them in the given order from the head.
void AddInOrder(MassList& list, std::initializer_list<Mass*> headFirst) {
    std::vector<Mass*> v(headFirst);
    for (auto it = v.rbegin(); it != v.rend(); ++it)
        list.Add(*it);
}

Message* Text(int x) {
    return new Message(JexPoint(x, 5, 0), 40);
}

struct Scenario {
    const char* name;
    Builder build;
    int passes;
    Check check; // what the literal pass must show, so the fixture tests what it is for
};

const Scenario SCENARIOS[] = {
    // A, B, C, D in a row, each half the mass of the one before: B merges into A,
    // C into B and D into C, and both later merges travel on to A, which took its
    // step before any of them. The next pass removes the three.
    {"ChainOfThreeMergesInOnePass",
     [](MassList& list) {
         AddInOrder(list, {MakePlanet(0.5, 0.2, 0.0, 3e-6, R, 0.0, 1e-4, 0.0, 10),
                           MakePlanet(0.0, 0.0, 0.0, 8e-6, R, 1e-6, 0.0, 0.0, 1),
                           MakePlanet(STEP, 0.0, 0.0, 4e-6, R, 0.0, 2e-6, 0.0, 2), Text(40),
                           MakePlanet(2 * STEP, 0.0, 0.0, 2e-6, R, 0.0, 0.0, 3e-6, 3),
                           MakePlanet(3 * STEP, 0.0, 0.0, 1e-6, R, -1e-6, 0.0, 0.0, 4),
                           MakePlanet(-0.3, 0.1, 0.2, 5e-6, R, 0.0, 0.0, -1e-4, 11)});
     },
     4,
     [](const MassList& list, int pass) {
         if (pass == 1) {
             EXPECT_EQ(Condemned(list), 3);
             EXPECT_EQ(Find(list, 3)->absorber, Find(list, 2));
             EXPECT_EQ(Find(list, 4)->absorber, Find(list, 3));
             EXPECT_DOUBLE_EQ(Find(list, 1)->mass, 15e-6);
         } else if (pass == 2) {
             EXPECT_EQ(list.count, 4);
         }
     }},
    // B touches A, which comes later in the list and is heavier: X and Y take
    // their steps with A's mass before the merge, A and Z after it, and A starts
    // its own step from the merged velocity.
    {"MergeIntoABodyLaterInTheList",
     [](MassList& list) {
         AddInOrder(list, {MakePlanet(0.4, -0.1, 0.0, 2e-6, R, 0.0, 1e-4, 0.0, 20),
                           MakePlanet(0.0, 0.3, 0.1, 4e-6, R, 1e-4, 0.0, 0.0, 21),
                           MakePlanet(STEP, STEP, 0.0, 1e-6, R, 0.0, -3e-6, 0.0, 1),
                           MakePlanet(0.0, 0.0, 0.0, 6e-6, R, 2e-6, 0.0, 0.0, 2), Text(60),
                           MakePlanet(-0.2, -0.2, 0.3, 3e-6, R, 0.0, 0.0, 1e-4, 22)});
     },
     3,
     [](const MassList& list, int pass) {
         if (pass != 1)
             return;
         const Mass* b = Find(list, 1);
         ASSERT_TRUE(b->condemned);
         EXPECT_EQ(b->absorber, Find(list, 2));
         EXPECT_GT(Place(list, b->absorber), Place(list, b));
         EXPECT_EQ(Condemned(list), 1);
     }},
    // P merged into H in the first pass; in the second the walk removes P, which
    // the bodies before it (H among them, still touching it) still feel and
    // those after it do not, while E and F, which met in the first pass's move,
    // merge: E into F, which comes after the removal.
    {"RemovalsAndNewMergesInOnePass",
     [](MassList& list) {
         AddInOrder(list, {MakePlanet(0.1, 0.4, 0.0, 2e-6, R, 0.0, 0.0, 1e-4, 30),
                           MakePlanet(0.3, 0.0, 0.0, 5e-6, R, 0.0, 1e-6, 0.0, 1),
                           MakePlanet(-0.4, 0.0, 0.0, 2e-6, R, 0.0, 0.0, 0.0, 2), Text(80),
                           MakePlanet(0.3 + STEP, 0.0, 0.0, 1e-6, R, 0.0, 0.0, 0.0, 3),
                           MakePlanet(-0.4 + 3 * STEP, 0.0, 0.0, 3e-6, R, -2.1e-5, 0.0, 0.0, 4),
                           MakePlanet(0.0, -0.3, -0.2, 4e-6, R, 1e-4, 0.0, 0.0, 31)});
     },
     4,
     [](const MassList& list, int pass) {
         if (pass == 1) {
             EXPECT_EQ(Condemned(list), 1);
             EXPECT_TRUE(Find(list, 3)->condemned);
         } else if (pass == 2) {
             EXPECT_EQ(Find(list, 3), nullptr);
             EXPECT_EQ(Condemned(list), 1);
             ASSERT_TRUE(Find(list, 2)->condemned);
             EXPECT_EQ(Find(list, 2)->absorber, Find(list, 4));
         }
     }},
    // Two touching bodies of equal mass: the one nearer the head is absorbed; the
    // other finds a condemned partner of its own mass and stays.
    {"EqualMassesMergeIntoTheLaterOne",
     [](MassList& list) {
         AddInOrder(list, {MakePlanet(STEP, 0.0, STEP, 2e-6, R, 0.0, 1e-6, 0.0, 1), Text(20),
                           MakePlanet(0.0, 0.0, 0.0, 2e-6, R, -1e-6, 0.0, 0.0, 2),
                           MakePlanet(0.2, 0.2, 0.2, 1e-6, R, 0.0, 0.0, 0.0, 3)});
     },
     3,
     [](const MassList& list, int pass) {
         if (pass == 1) {
             EXPECT_TRUE(Find(list, 1)->condemned);
             EXPECT_FALSE(Find(list, 2)->condemned);
         }
     }},
};

class FastPassScenario : public FastPassTest, public ::testing::WithParamInterface<size_t> {};

std::string ScenarioName(const ::testing::TestParamInfo<size_t>& info) {
    return SCENARIOS[info.param].name;
}

} // namespace

TEST_P(FastPassScenario, BitIdenticalToTheLiteralPass) {
    const Scenario& s = SCENARIOS[GetParam()];
    for (const MethodRow& row : MethodRows()) {
        if (row.computesAs != row.code)
            continue; // the same passes as another row's
        const int m = row.code;
        method = m;
        SCOPED_TRACE(m);
        const Trajectory want = Literal(s.build, s.passes, s.check);
        ExpectSameAsLiteral(s.build, want);
    }
}

INSTANTIATE_TEST_SUITE_P(Merges, FastPassScenario,
                         ::testing::Range<size_t>(0, std::size(SCENARIOS)), ScenarioName);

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

// The fast form keeps the list's order from pass to pass; whatever changes the
// list between passes, the next pass follows the list as it is. Two light bodies
// of equal mass near the head meet in the fourth pass, and which of them is
// absorbed depends on their order.
TEST_F(FastPassTest, ChangesBetweenPassesAreFollowed) {
    struct Change {
        const char* name;
        std::function<void(MassList&)> apply;
        bool meet; // the two light bodies are still there to meet
    };
    const Change changes[] = {
        {"second and third objects relinked by hand",
         [](MassList& list) {
             Mass* a = list.head->next;
             Mass* b = a->next;
             a->next = b->next;
             b->next = a;
             list.head->next = b;
         },
         true},
        {"a body added", [](MassList& list) { list.Add(MakePlanet(0.1, 0.1, 0.1, 2.0, 10.0)); },
         true},
        {"emptied and refilled",
         [](MassList& list) {
             list.DeleteAll();
             Fill(list, {40, 1.0, 1e-3, 3e6, 0, 0.0, 7, 0.0, 0.0}, 5);
         },
         false},
        {"a body condemned by hand",
         [](MassList& list) {
             list.head->next->condemned = true;
             list.head->next->absorber = list.head;
         },
         false},
        // What Leapfrog's kept accelerations were computed from, changed on the first
        // body of the cluster (after the three bodies at the head).
        {"a body moved by hand",
         [](MassList& list) { list.head->next->next->next->pos.fy += 1e-3; }, true},
        {"a mass changed by hand", [](MassList& list) { list.head->next->next->next->mass *= 3.0; },
         true},
        {"a radius changed by hand, so that the body touches others",
         [](MassList& list) { list.head->next->next->next->radius = 5e7; }, false},
        {"G changed", [](MassList&) { G = 3e-9; }, true},
        {"cnv changed, so that the bodies touch", [](MassList&) { cnv = 1e4; }, false},
    };
    for (const Change& c : changes)
        for (int m : {METHOD_EULER, METHOD_LEAPFROG, METHOD_GAUSS_RADAU}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(m);
            method = m;
            ResetUnitsToLoadValues();
            for (int threads : {1, ManyThreads()}) {
                SetFastPassThreads(threads);
                MassList literal, fast;
                literal.fastPath = false;
                for (MassList* l : {&literal, &fast}) {
                    Fill(*l, {300, 1.0, 1e-3, 3e6, 0, 0.0, 50, 0.0, 0.0}, 3);
                    AddInOrder(*l,
                               {MakePlanet(-0.5, 0.5, 0.5, 1.0, R, 0.0, 0.0, 0.0, 500),
                                MakePlanet(0.5 + 4 * STEP, 0.5, 0.5, 1e-9, R, -STEP, 0.0, 0.0, 501),
                                MakePlanet(0.5, 0.5, 0.5, 1e-9, R, 0.0, 0.0, 0.0, 502)});
                }
                for (int k = 0; k < 5; ++k) {
                    if (k == 2) {
                        c.apply(literal);
                        c.apply(fast);
                    }
                    literal.UpdateAll();
                    fast.UpdateAll();
                    ASSERT_TRUE(SameBytes(Snapshot(fast), Snapshot(literal)))
                        << "after pass " << k + 1;
                    if (k == 3 && c.meet) {
                        // The meeting happened, and its outcome depends on the order.
                        const Mass* first =
                            Find(literal, 501)->condemned ? Find(literal, 501) : Find(literal, 502);
                        ASSERT_TRUE(first->condemned);
                        EXPECT_LT(Place(literal, first), Place(literal, first->absorber));
                    }
                }
                EXPECT_EQ(fast.fastPasses, 5);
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

// The one check of the processor's widths decides which kernels exist, for both fast forms.
TEST_F(FastPassTest, TheKernelsOfAWidthExistExactlyWhenTheProcessorRunsIt) {
    for (int lanes = -1; lanes <= 2 * WIDEST_KERNEL_LANES; ++lanes) {
        SCOPED_TRACE(lanes);
        const bool runs = ProcessorRunsLanes(lanes);
        EXPECT_EQ(KernelForWidth(lanes) != nullptr, runs);
        const StagedKernels staged = StagedKernelsForWidth(lanes);
        EXPECT_EQ(staged.tile != nullptr && staged.targets != nullptr, runs);
        EXPECT_EQ(FastPassWidthSupported(lanes), runs);
        if (lanes > WidestLanes()) {
            EXPECT_FALSE(runs);
        }
    }
    EXPECT_TRUE(ProcessorRunsLanes(1));
    EXPECT_TRUE(ProcessorRunsLanes(WidestLanes()));
    EXPECT_EQ(FastPassWidth(), WidestLanes());
}

// A list keeps one state for each form of pass, shared by the form's methods (the fast
// pass's order of the list, Leapfrog's kept accelerations): a method switched before every
// pass, within a form and across the forms, leaves every fast pass the literal one.
TEST_F(FastPassTest, AMethodSwitchedBeforeEveryPassStaysBitIdentical) {
    const Cluster merging = CASES[0].cluster;
    const std::vector<int> orders[] = {
        {METHOD_EULER, METHOD_HEUN},
        {METHOD_LEAPFROG, METHOD_RK4},
        {METHOD_LEAPFROG, METHOD_EULER, METHOD_RK4, METHOD_HEUN, METHOD_LEAPFROG},
        {METHOD_GAUSS_RADAU, METHOD_LEAPFROG, METHOD_GAUSS_RADAU, METHOD_EULER},
    };
    constexpr int PASSES = 40;
    for (const std::vector<int>& order : orders) {
        auto run = [&](bool fast) {
            MassList list;
            list.fastPath = fast;
            Fill(list, merging, 11);
            std::vector<std::vector<double>> states;
            for (int k = 0; k < PASSES; ++k) {
                method = order[static_cast<size_t>(k) % order.size()];
                list.UpdateAll();
                states.push_back(Snapshot(list));
            }
            EXPECT_EQ(list.fastPasses, fast ? PASSES : 0);
            return states;
        };
        const std::vector<std::vector<double>> want = run(false);
        for (int threads : {1, ManyThreads()}) {
            SCOPED_TRACE(std::to_string(order.size()) + " methods in turn, " +
                         std::to_string(threads) + " threads");
            SetFastPassThreads(threads);
            const std::vector<std::vector<double>> got = run(true);
            for (int k = 0; k < PASSES; ++k)
                ASSERT_TRUE(SameBytes(got[static_cast<size_t>(k)], want[static_cast<size_t>(k)]))
                    << "differs from the literal pass after pass " << k + 1;
        }
    }
}

// A list long enough that many threads share Leapfrog's and RK4's rows of tiles (eight
// rows of 32 bodies a thread and more) instead of blocks of targets: the rows on every
// thread give each target its sources in list order.
TEST_F(FastPassTest, RowsOfTilesOnManyThreadsStayBitIdentical) {
    const int threads = ManyThreads() > 5 ? ManyThreads() : 5;
    const Cluster wide = {
        8 * threads * STAGED_TILE_LARGE + 40, 40.0, 1e-3, 5000.0, 0, 0.0, 0, 3e5, 1.5e7};
    for (int m : {METHOD_LEAPFROG, METHOD_RK4}) {
        method = m;
        SCOPED_TRACE(MethodOf(m).statusName);
        const Builder build = [&](MassList& list) { Fill(list, wide, 5); };
        const Trajectory want = Literal(build, 2);
        SetFastPassThreads(threads);
        MassList list;
        build(list);
        for (int k = 0; k < 2; ++k) {
            list.UpdateAll();
            ASSERT_TRUE(SameBytes(Snapshot(list), want.states[static_cast<size_t>(k)]))
                << "differs from the literal pass after pass " << k + 1;
        }
        EXPECT_EQ(list.fastPasses, 2);
    }
}

TEST_F(FastPassTest, ThreadSeamSizesThePool) {
    for (int threads : {1, 2, 5}) {
        SetFastPassThreads(threads);
        EXPECT_EQ(FastPassThreads(), threads);
    }
}
