// Gauss-Radau as a method of the body list: a step that would vanish refuses the pass with
// the list and the carried state as they were, bodies in contact where a step begins do not
// pull in it, a change of the bodies or of G starts the step control afresh, the pass
// length changes the steps and not the path, the tolerance in force is the one used, and
// the list's extra force joins gravity in both forms alike.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build/j2000.h"
#include "build/presets.h"
#include "core/fast_pass.h"
#include "core/gauss_radau_pass.h"
#include "core/relativity.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "core/system_totals.h"
#include "core_fixture.h"

namespace {

class GaussRadauPassTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        ApplyStartupPlanetaryUnits();
        method = METHOD_GAUSS_RADAU;
    }
};

// The Solar System at J2000 in the planetary units at their load values, in list.
void BuildJ2000(MassList& list, bool fast) {
    ResetUnitsToLoadValues();
    ApplyStartupPlanetaryUnits();
    list.fastPath = fast;
    StarCount = 0;
    AddJ2000System(list);
}

// Everything the next pass reads, the carried state included.
std::string Text(const MassList& list) {
    return FormatSystemText(CaptureSystem(list, RunSettings{}));
}

bool SameState(const GaussRadauState& a, const GaussRadauState& b) {
    auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
        return x.size() == y.size() &&
               (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0);
    };
    return a.n == b.n && SameBits(a.step, b.step) && SameBits(a.lastStep, b.lastStep) &&
           same(a.b, b.b) && same(a.e, b.e) && same(a.cx, b.cx) && same(a.cv, b.cv);
}

const Mass* Find(const MassList& list, int32_t id) {
    for (const Mass* o = list.head; o; o = o->next)
        if (!o->IsTextLine() && o->id == id)
            return o;
    return nullptr;
}

// Two planets of an Earth mass at rest 1.5e-3 AU apart on the x axis, which fall straight
// onto each other in a day and a half, with radius r (km) each; a third body far off on an
// orbit of its own, a body absorbed in the first pass and the two text lines.
void AddFall(MassList& list, double r) {
    list.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, r, 0.0, 0.0, 0.0, 1));
    list.Add(MakePlanet(1.5e-3, 0.0, 0.0, 1.0, r, 0.0, 0.0, 0.0, 2));
    list.Add(MakePlanet(3.0, 1.0, 0.5, 2.0, 6000.0, 0.0, 0.002, 0.0, 3));
    list.Add(MakePlanet(3.0 + 1e-6, 1.0, 0.5, 1e-3, 6000.0, 0.0, 0.0, 0.0, 4)); // into body 3
    StarCount = 4;
    AddTextLines(list, JexPoint(320, 984, 0));
}

// Without radii the fall ends where no step can follow it: the pass is refused, the list
// stands bit for bit as before it with the carried state of the last pass, the two bodies
// and the step are named, and the same pass is refused again; in the fast and the literal
// form alike.
TEST_F(GaussRadauPassTest, AStepThatWouldVanishRefusesThePassAndUndoesItAll) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "literal");
        MassList list;
        list.fastPath = fast;
        AddFall(list, 0.0);
        std::string before;
        GaussRadauState carried;
        int refusedAt = 0;
        for (int pass = 1; pass <= 5 && !refusedAt; ++pass) {
            before = Text(list);
            carried = CarriedGaussRadauState(list);
            list.UpdateAll();
            if (list.passRefused)
                refusedAt = pass;
        }
        ASSERT_EQ(refusedAt, 2) << "the fall takes a day and a half";
        EXPECT_EQ(list.refusedFor, PassRefusal::STEP_VANISHED);
        EXPECT_TRUE((list.refusedBody == 1 && list.refusedOther == 2) ||
                    (list.refusedBody == 2 && list.refusedOther == 1))
            << list.refusedBody << ", " << list.refusedOther;
        EXPECT_GT(list.refusedStep, 0.0);
        EXPECT_LT(list.refusedStep, GAUSS_RADAU_SHORTEST_STEP);
        EXPECT_EQ(list.passes, 1);
        EXPECT_EQ(Text(list), before);
        ASSERT_GT(carried.n, 0);
        EXPECT_TRUE(SameState(CarriedGaussRadauState(list), carried));
        const std::string message = PassRefusedMessage(2, list);
        EXPECT_EQ(message.rfind("step 2: bodies ", 0), 0u) << message;
        EXPECT_NE(message.find(" come so close that the Gauss-Radau step would shrink to "),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(" of a pass; the motion is paused"), std::string::npos) << message;

        list.UpdateAll();
        EXPECT_TRUE(list.passRefused);
        EXPECT_EQ(Text(list), before);
        // The refusal names this pass only: a pass that can run runs.
        method = METHOD_RK4;
        list.UpdateAll();
        EXPECT_FALSE(list.passRefused);
        EXPECT_EQ(list.passes, 2);
        method = METHOD_GAUSS_RADAU;
    }
}

// A push on the first body of the arrays while it is armed: 1000 AU a day per pass, far
// beyond the speed of light after one pass.
class Push final : public GaussRadauListForce {
  public:
    void Prepare(const Mass* const*, int, double) override {}
    void Add(const double*, const double*, double* a) override { a[0] += armed ? 1e3 : 0.0; }
    bool armed = false;
};

// A pass Gauss-Radau completes but the guard refuses (a body beyond the speed of light) is
// undone with the state the method carried into it: the list and the state stand as before,
// and the run goes on from there as the run that never made the refused pass.
TEST_F(GaussRadauPassTest, APassTheGuardUndoesTakesTheCarriedStateBackWithIt) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "literal");
        MassList straight, list;
        for (MassList* l : {&straight, &list}) {
            BuildJ2000(*l, fast);
            l->gaussRadauExtra = std::make_unique<Push>();
            for (int k = 0; k < 3; ++k)
                l->UpdateAll();
        }
        const std::string before = Text(list);
        const GaussRadauState carried = CarriedGaussRadauState(list);
        ASSERT_GT(carried.n, 0);
        static_cast<Push&>(*list.gaussRadauExtra).armed = true;
        list.UpdateAll();
        ASSERT_TRUE(list.passRefused);
        EXPECT_EQ(list.refusedFor, PassRefusal::OUT_OF_RANGE);
        EXPECT_EQ(list.refusedBody, list.head->id);
        EXPECT_EQ(Text(list), before);
        EXPECT_TRUE(SameState(CarriedGaussRadauState(list), carried));
        static_cast<Push&>(*list.gaussRadauExtra).armed = false;
        for (MassList* l : {&straight, &list})
            for (int k = 0; k < 3; ++k)
                l->UpdateAll();
        EXPECT_EQ(Text(list), Text(straight));
    }
}

// Bodies in contact (overlapping) where a step begins do not pull each other in it, and every
// other pair pulls all through it: two bodies at one place that the walk leaves both (each
// first meets a lighter one), parting, and two falling onto each other with radii, run pass
// after pass (a pull switched off or on inside a step, no step could follow), and the falling
// ones merge.
TEST_F(GaussRadauPassTest, BodiesInContactWhereAStepBeginsDoNotPullInIt) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast" : "literal");
        {
            // P first meets the crumb, which it absorbs, and Q first meets P, lighter than
            // itself: both stay, in contact within 13000 km, beyond which a pass takes them.
            MassList list;
            list.fastPath = fast;
            list.Add(MakePlanet(0.0, 0.0, 0.0, 2.0, 6500.0, 5e-5, 0.0, 0.0, 2));  // Q
            list.Add(MakePlanet(0.0, 0.0, 0.0, 1e-6, 6500.0, 0.0, 0.0, 0.0, 3));  // the crumb
            list.Add(MakePlanet(0.0, 0.0, 0.0, 1.0, 6500.0, -5e-5, 0.0, 0.0, 1)); // P
            list.UpdateAll();
            ASSERT_FALSE(list.passRefused);
            ASSERT_TRUE(Find(list, 3)->condemned);
            ASSERT_FALSE(Find(list, 1)->condemned);
            ASSERT_FALSE(Find(list, 2)->condemned);
            // Nothing pulled: one step, the whole pass, at the speeds they had.
            for (int32_t id : {1, 2}) {
                const Mass& b = *Find(list, id);
                EXPECT_EQ(b.pos.fx, b.vel.fx) << id;
                EXPECT_EQ(b.vel.fx, id == 2 ? 5e-5 : -5e-5 / (1.0 + 1e-6)) << id;
            }
            list.UpdateAll();
            ASSERT_FALSE(list.passRefused);
            EXPECT_NE(Find(list, 2)->vel.fx, 5e-5) << "apart, they pull each other";
        }
        // The fall of the first test, with radii: the bodies meet inside a pass, go through
        // each other (the pull off from the first step that begins with them in contact) and
        // part again, pass after pass; with radii as large as their fall in a pass, a pass
        // begins with them in contact and they merge.
        for (const double r : {6500.0, 1e5}) {
            SCOPED_TRACE(std::to_string(r) + " km");
            MassList list;
            list.fastPath = fast;
            AddFall(list, r);
            auto merged = [&list] {
                const Mass* a = Find(list, 1);
                const Mass* b = Find(list, 2);
                return !a || !b || a->condemned || b->condemned;
            };
            for (int pass = 1; pass <= 10 && !merged(); ++pass) {
                list.UpdateAll();
                ASSERT_FALSE(list.passRefused) << "pass " << pass;
            }
            if (r > 1e4) {
                EXPECT_TRUE(merged());
            }
        }
    }
}

// The start-up cluster, whose bodies often share a place (a coincident pair pulls nothing,
// overlapping ones merge or part), runs with Gauss-Radau without a refused pass.
TEST_F(GaussRadauPassTest, TheStartUpClusterRuns) {
    MassList list;
    BuildStartupSystem(list, 336, 1, JexPoint(220, 960, 0));
    for (int pass = 1; pass <= 30; ++pass) {
        list.UpdateAll();
        ASSERT_FALSE(list.passRefused) << PassRefusedMessage(pass, list);
    }
    EXPECT_FALSE(list.merges.empty());
}

// What the next pass continues from belongs to the bodies as the last pass left them: after
// a mass, radius, position or velocity changed by hand, a body added, G or the units
// changed, the pass is the one the same system without a carried state takes; and so is a
// pass in which two bodies merge. Without a change, the carried state is what makes the
// pass what it is.
TEST_F(GaussRadauPassTest, AChangeOfTheBodiesOrOfGStartsTheStepControlAfresh) {
    struct Change {
        const char* name;
        std::function<void(MassList&)> apply;
        bool afresh; // the pass after the change starts afresh
    };
    const Change changes[] = {
        {"nothing", [](MassList&) {}, false},
        {"a mass", [](MassList& l) { l.head->next->next->mass *= 2.0; }, true},
        {"a radius", [](MassList& l) { l.head->next->next->radius *= 2.0; }, true},
        {"a position", [](MassList& l) { l.head->next->next->pos.fy += 1e-9; }, true},
        {"a velocity", [](MassList& l) { l.head->next->next->vel.fy += 1e-12; }, true},
        {"a body added",
         [](MassList& l) { l.Add(MakePlanet(9.0, 9.0, 0.0, 1e-6, 1.0, 0, 0, 0, 91)); }, true},
        {"G", [](MassList&) { G *= 1.000001; }, true},
        {"the units", [](MassList&) { cnv *= 2.0; }, true},
    };
    auto same = [](MassList& list, const SystemDescription& d, int passes, bool fast) {
        // The same bodies, opened from their description without the carried state.
        SystemDescription bare = d;
        bare.gaussRadau = GaussRadauState{};
        MassList opened;
        opened.fastPath = fast;
        ApplySystem(bare, opened);
        for (MassList* l : {&list, &opened})
            for (int k = 0; k < passes; ++k) {
                l->UpdateAll();
                EXPECT_FALSE(l->passRefused);
            }
        return Text(list) == Text(opened);
    };
    for (const bool fast : {true, false}) {
        for (const Change& c : changes) {
            SCOPED_TRACE(std::string(c.name) + (fast ? ", fast" : ", literal"));
            MassList list;
            BuildJ2000(list, fast);
            for (int k = 0; k < 5; ++k)
                list.UpdateAll();
            c.apply(list);
            const SystemDescription d = CaptureSystem(list, RunSettings{});
            EXPECT_EQ(d.gaussRadau.n == 0, c.afresh) << "what a capture carries";
            EXPECT_EQ(same(list, d, 3, fast), c.afresh);
        }
        SCOPED_TRACE(std::string("a merge") + (fast ? ", fast" : ", literal"));
        // A body of 2e6 km closing on the Earth at 0.004 AU a day merges with it in a pass
        // some days on; the state carried into that pass is set aside.
        MassList list;
        BuildJ2000(list, fast);
        const Mass* earth = Find(list, 4);
        ASSERT_NE(earth, nullptr);
        list.Add(MakePlanet(earth->pos.fx + 0.04, earth->pos.fy, earth->pos.fz, 1e-3, 2e6,
                            earth->vel.fx - 0.004, earth->vel.fy, earth->vel.fz, 11));
        SystemDescription before;
        int passes = 0;
        while (passes < 20 && list.merges.empty()) {
            before = CaptureSystem(list, RunSettings{});
            list.UpdateAll();
            ++passes;
        }
        ASSERT_EQ(list.merges.size(), 1u);
        ASSERT_GT(passes, 3);
        EXPECT_GT(before.gaussRadau.n, 0) << "a state was carried into the merging pass";
        // The list made the merging pass; the same bodies without a state make it alike.
        SystemDescription bare = before;
        bare.gaussRadau = GaussRadauState{};
        MassList opened;
        opened.fastPath = fast;
        ApplySystem(bare, opened);
        opened.UpdateAll();
        EXPECT_EQ(Text(list), Text(opened));
    }
}

// One day a pass or ten (G times 100, velocities times 10) is the same motion: through the
// body list, the planets end within 1e-10 AU of each other after 720 days.
TEST_F(GaussRadauPassTest, ThePassLengthChangesTheStepsNotThePath) {
    auto build = [](MassList& list, double days) {
        BuildJ2000(list, true);
        G *= days * days;
        for (Mass* b = list.head; b; b = b->next)
            b->vel = JexPoint(b->vel.fx * days, b->vel.fy * days, b->vel.fz * days, true);
    };
    MassList tenDays;
    build(tenDays, 10.0);
    for (int k = 0; k < 72; ++k)
        tenDays.UpdateAll();
    MassList daily;
    build(daily, 1.0);
    for (int k = 0; k < 720; ++k)
        daily.UpdateAll();
    for (const Mass* a = daily.head; a; a = a->next) {
        const Mass* b = Find(tenDays, a->id);
        ASSERT_NE(b, nullptr);
        const double off =
            std::hypot(a->pos.fx - b->pos.fx, a->pos.fy - b->pos.fy, a->pos.fz - b->pos.fz);
        EXPECT_LT(off, 1e-10) << "body " << a->id;
    }
}

// The tolerance in force is the one the pass uses: on an orbit of eccentricity 0.9 the
// energy keeps to 1e-13 at the default and drifts far more at the loosest tolerance.
TEST_F(GaussRadauPassTest, TheToleranceInForceIsUsed) {
    auto energyError = [](double epsilon) {
        gaussRadauEpsilon = epsilon;
        MassList list;
        const double gm = 0.04 / G, e = 0.9;
        list.Add(new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), gm, 1, 1.0));
        const double apo = 1.0 + e, speed = std::sqrt(0.04 * (1.0 - e) / apo);
        list.Add(new Planet(JexPoint(apo, 0.0, 0.0, true), JexSize(0.0, speed, 0.0, true),
                            1e-9 * gm, 2, 1.0));
        const double e0 = MeasureSystem(list).Energy();
        double largest = 0.0;
        for (int k = 0; k < 100; ++k) {
            list.UpdateAll();
            largest = std::fmax(largest, std::fabs(MeasureSystem(list).Energy() / e0 - 1.0));
        }
        return largest;
    };
    const double tight = energyError(GAUSS_RADAU_EPSILON);
    const double loose = energyError(GAUSS_RADAU_EPSILON_MAX);
    EXPECT_LT(tight, 1e-13);
    EXPECT_GT(loose, 1000.0 * tight);
}

// A drag on every body, in proportion to its velocity, as the list's extra force.
class Drag final : public GaussRadauListForce {
  public:
    explicit Drag(double k) : k(k) {}
    void Prepare(const Mass* const*, int bodies, double) override {
        n = bodies;
        ++prepared;
    }
    void Add(const double*, const double* v, double* a) override {
        for (int i = 0; i < 3 * n; ++i)
            a[i] -= k * v[i];
    }
    bool UsesVelocities() const override { return true; }
    double k; // per pass
    int n = 0;
    int prepared = 0;
};

// The list's extra force joins gravity, velocities and all, in the fast form as in the
// literal one to the bit: a body alone slows as exp(-k t), and the Solar System with the same
// drag runs alike in both forms.
TEST_F(GaussRadauPassTest, TheListsExtraForceJoinsGravityInBothForms) {
    MassList alone;
    alone.Add(MakePlanet(1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.01, 0.0, 1));
    alone.gaussRadauExtra = std::make_unique<Drag>(0.05);
    for (int k = 0; k < 20; ++k)
        alone.UpdateAll();
    EXPECT_NEAR(alone.head->vel.fy, 0.01 * std::exp(-0.05 * 20), 1e-16);
    EXPECT_NEAR(alone.head->pos.fy, 0.01 * (1.0 - std::exp(-0.05 * 20)) / 0.05, 1e-14);
    EXPECT_EQ(static_cast<Drag&>(*alone.gaussRadauExtra).prepared, 20);

    std::string texts[2];
    for (const bool fast : {true, false}) {
        MassList list;
        BuildJ2000(list, fast);
        list.gaussRadauExtra = std::make_unique<Drag>(1e-4);
        for (int k = 0; k < 50; ++k)
            list.UpdateAll();
        EXPECT_EQ(list.fastPasses, fast ? 50 : 0);
        texts[fast] = Text(list);
    }
    EXPECT_EQ(texts[0], texts[1]);
}

} // namespace

// A pass that stops at the list's deadline between two of its steps is undone and not
// counted, and the next passes go on from where it stopped to the bits of the run that never
// stopped: with a deadline already past every pass stops after each of its steps but its
// last. Cases: the fall with radii (a merge in the first walk, contacts that change from
// step to step, text lines), the Solar System at ten days a pass with the Sun's relativistic
// term (velocity-dependent), and a small start-up cluster (merges, a fresh start's trial).
// While a pass is unfinished the system a capture takes (snapshots, files) is that of the
// last whole pass, which resumes exactly too; a change of a body makes the pass start afresh.
TEST_F(GaussRadauPassTest, APassStoppedAtItsDeadlineGoesOnToTheSameBits) {
    struct Case {
        const char* name;
        std::function<void(MassList&)> build;
        int passes;
        bool literalToo = true; // the literal form of a large system takes long
    };
    const Case cases[] = {
        {"the fall with radii", [](MassList& l) { AddFall(l, 6500.0); }, 4},
        {"the Solar System, ten days a pass, the Sun's term",
         [](MassList& l) {
             AddJ2000System(l);
             G *= 100.0;
             for (Mass* b = l.head; b; b = b->next)
                 b->vel = JexPoint(b->vel.fx * 10.0, b->vel.fy * 10.0, b->vel.fz * 10.0, true);
             relativity = RELATIVITY_SUN;
         },
         6},
        {"a start-up cluster",
         [](MassList& l) { BuildStartupSystem(l, 336, 1, JexPoint(220, 960, 0)); }, 3, false},
    };
    const auto pastDeadline = std::chrono::steady_clock::time_point::min();
    for (const bool fast : {true, false}) {
        for (const Case& c : cases) {
            if (!fast && !c.literalToo)
                continue;
            SCOPED_TRACE(std::string(c.name) + (fast ? ", fast" : ", literal"));
            auto make = [&c, fast](MassList& l) {
                ResetUnitsToLoadValues();
                ApplyStartupPlanetaryUnits();
                relativity = RELATIVITY_NONE;
                StarCount = 0;
                l.fastPath = fast;
                c.build(l);
            };
            MassList straight;
            make(straight);
            std::vector<std::string> whole; // the text after each whole pass
            for (int k = 0; k < c.passes; ++k) {
                straight.UpdateAll();
                ASSERT_FALSE(straight.passRefused) << "pass " << k + 1;
                whole.push_back(Text(straight));
            }

            MassList sliced;
            make(sliced);
            sliced.passDeadline = pastDeadline;
            int stops = 0;
            SystemDescription midway; // captured while a pass is unfinished
            int midwayPasses = -1;
            std::string before = Text(sliced); // where the pass under way began
            bool stoppedThisPass = false;
            while (sliced.passes < c.passes && stops < 10000) {
                const int64_t passes = sliced.passes;
                sliced.UpdateAll();
                ASSERT_FALSE(sliced.passRefused);
                if (sliced.passUnfinished) {
                    ++stops;
                    EXPECT_EQ(sliced.passes, passes);
                    // (The text of a large system is long: looked at once a pass.)
                    if (!stoppedThisPass)
                        EXPECT_EQ(Text(sliced), before) << "the list stands between two passes";
                    stoppedThisPass = true;
                    if (midwayPasses < 0) {
                        midway = CaptureSystem(sliced, RunSettings{});
                        midwayPasses = static_cast<int>(passes);
                    }
                } else {
                    before = Text(sliced);
                    ASSERT_EQ(before, whole[static_cast<size_t>(passes)]) << "pass " << passes + 1;
                    stoppedThisPass = false;
                }
            }
            EXPECT_EQ(sliced.passes, c.passes);
            ASSERT_GT(stops, 0) << "no pass stopped";

            // What a snapshot or a file takes of a system with a pass unfinished: the last
            // whole pass, which goes on as the straight run.
            ASSERT_GE(midwayPasses, 0);
            MassList opened;
            opened.fastPath = fast;
            ApplySystem(midway, opened);
            for (int k = midwayPasses; k < c.passes; ++k)
                opened.UpdateAll();
            EXPECT_EQ(Text(opened), whole.back());
        }
    }
    relativity = RELATIVITY_NONE;
}

// A change of the bodies while a pass is unfinished drops it: the pass is that of the
// changed system run from the start, as the change would make it without any stop.
TEST_F(GaussRadauPassTest, AChangeWhileAPassIsUnfinishedStartsThePassAfresh) {
    struct Change {
        const char* name;
        std::function<void(MassList&)> apply;
    };
    const Change changes[] = {
        {"a velocity", [](MassList& l) { l.head->next->next->vel.fy += 1e-9; }},
        {"a mass", [](MassList& l) { l.head->next->next->mass *= 2.0; }},
        {"G", [](MassList&) { G *= 1.000001; }},
        {"the Sun's term", [](MassList&) { relativity = RELATIVITY_SUN; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        MassList list, expected;
        for (MassList* l : {&list, &expected}) {
            ResetUnitsToLoadValues();
            ApplyStartupPlanetaryUnits();
            relativity = RELATIVITY_NONE;
            StarCount = 0;
            AddFall(*l, 6500.0);
        }
        list.passDeadline = std::chrono::steady_clock::time_point::min();
        list.UpdateAll();
        ASSERT_TRUE(list.passUnfinished);
        // The same change on both; G and the term are process-wide, changed once.
        c.apply(list);
        if (&c != &changes[2] && &c != &changes[3])
            c.apply(expected);
        list.passDeadline = std::chrono::steady_clock::time_point::max();
        list.UpdateAll();
        expected.UpdateAll();
        ASSERT_FALSE(list.passUnfinished);
        // The text lines' roles (hint, status) go with the list built last: compared without.
        auto withoutRoles = [](std::string text) {
            for (const std::string role : {",hint\n", ",status\n"})
                for (size_t at; (at = text.find(role)) != std::string::npos;)
                    text.replace(at, role.size(), ",\n");
            return text;
        };
        EXPECT_EQ(withoutRoles(Text(list)), withoutRoles(Text(expected)));
        relativity = RELATIVITY_NONE;
    }
}
