// A system saved after N passes and opened again continues bit for bit as the list that
// was never saved: with Euler, Heun and Gauss-Radau (whose carried step, polynomial and
// compensations the file holds), with bodies absorbed in the pass before the save
// (condemned, waiting for removal, still pulling the bodies ahead of them) and along
// merge chains.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "build/j2000.h"
#include "build/presets.h"
#include "core/gauss_radau.h"
#include "core/gauss_radau_pass.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "system_fixture.h"

namespace {

// Three touching bodies that merge along a chain in the first pass: the list holds
// B (mass 2), A (mass 3), C (mass 1); B goes into A, then C into B, which passes it on
// to A. A fourth body far off pulls them all.
std::unique_ptr<MassList> BuildChain() {
    ApplyStartupPlanetaryUnits();
    auto list = std::make_unique<MassList>();
    const double touching = 1e-6; // AU, well inside the radii
    StarCount = 0;
    list->Add(new Star(JexPoint(3.0, 1.0, 0.0, true), JexSize(0.0, -0.001, 0.0, true), 9000.0,
                       ++StarCount, 500000.0));
    list->Add(new Planet(JexPoint(0.0, 0.0, 0.0, true), JexSize(), 1.0, ++StarCount, 7000.0));
    list->Add(new Planet(JexPoint(touching, 0.0, 0.0, true), JexSize(), 3.0, ++StarCount, 7000.0));
    list->Add(new Planet(JexPoint(0.0, touching, 0.0, true), JexSize(), 2.0, ++StarCount, 7000.0));
    AddTextLines(*list, JexPoint(220, 960, 0));
    return list;
}

void Step(MassList& list, RunSettings& run, int passes) {
    for (int i = 0; i < passes; ++i) {
        list.UpdateAll();
        ++run.totalSteps;
    }
}

int Condemned(const MassList& list) {
    int n = 0;
    for (const Mass* b = list.head; b; b = b->next)
        n += b->condemned;
    return n;
}

int Chained(const MassList& list) {
    int n = 0;
    for (const Mass* b = list.head; b; b = b->next)
        n += b->condemned && b->absorber && b->absorber->condemned;
    return n;
}

class SystemExactness : public SystemFileTest {
  protected:
    // list saved to a file and opened into a new list; the process-wide values are
    // scrambled in between, so that only the file can bring them back.
    std::unique_ptr<MassList> SaveAndOpen(const MassList& list, RunSettings& run) {
        const std::string path = Folder() + "/saved.gravity";
        SystemFileError error;
        EXPECT_TRUE(WriteSystemFile(path, CaptureSystem(list, run), error)) << error.Text();
        SelectUnitSystem(UNITS_LUNAR);
        ApplyDerivedUnits(1.0, 2.0, 3.0);
        cv = 1000.0;
        method = 3 - method;
        gaussRadauEpsilon = 1e-3;
        StarCount = 1;
        SystemDescription d;
        EXPECT_TRUE(ReadSystemFile(path, 100000, d, error)) << error.Text();
        auto opened = std::make_unique<MassList>();
        ApplySystem(d, *opened);
        run = d.run;
        return opened;
    }
};

TEST_F(SystemExactness, ThousandPassesStraightEqualFiveHundredSavedOpenedAndFiveHundredMore) {
    struct Case {
        const char* name;
        int method;
        double epsilon; // Gauss-Radau's tolerance, which the file carries too
    } cases[] = {{"Euler", METHOD_EULER, GAUSS_RADAU_EPSILON},
                 {"Heun", METHOD_HEUN, GAUSS_RADAU_EPSILON},
                 {"Gauss-Radau", METHOD_GAUSS_RADAU, 1e-11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        method = c.method;
        gaussRadauEpsilon = c.epsilon;
        auto straight = BuildCrowd(CROWD);
        RunSettings straightRun = DefaultSystem(UNITS_PLANETARY).run;
        Step(*straight, straightRun, 1000);
        const std::string expected = FormatSystemText(CaptureSystem(*straight, straightRun));

        method = c.method;
        auto first = BuildCrowd(CROWD);
        RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
        Step(*first, run, 500);
        std::unique_ptr<MassList> opened = SaveAndOpen(*first, run);
        EXPECT_EQ(method, c.method);
        EXPECT_EQ(gaussRadauEpsilon, c.epsilon);
        Step(*opened, run, 500);
        EXPECT_EQ(FormatSystemText(CaptureSystem(*opened, run)), expected);
        EXPECT_EQ(opened->passes, 1000);
        EXPECT_LT(opened->count, CROWD.bodies + 2) << "nothing merged: the crowd is too thin";
    }
}

// Every pass that ends with an absorbed body still in the list is a save point: the
// file carries the condemned flag, the absorber and the body's mass, which the next pass
// still feels before it removes the body, and the chains of absorbers that the removal
// re-points.
TEST_F(SystemExactness, SavesWithMergesInFlightContinueExactly) {
    struct Case {
        const char* name;
        std::unique_ptr<MassList> (*build)();
        int last;        // passes of the whole run
        int saveEvery;   // a save point at the first pass with a merge in flight after each
        size_t atLeast;  // save points the run must offer
        bool wantsChain; // one of them holds a merge chain
    } cases[] = {
        {"crowd", [] { return BuildCrowd(CROWD); }, 700, 100, 7, false},
        {"chain", BuildChain, 60, 1000, 1, true},
    };
    for (const Case& c : cases) {
        for (int m : {METHOD_EULER, METHOD_HEUN, METHOD_GAUSS_RADAU}) {
            SCOPED_TRACE(std::string(c.name) + ", " + MethodOf(m).statusName);
            method = m;
            auto straight = c.build();
            RunSettings straightRun = DefaultSystem(UNITS_PLANETARY).run;
            std::vector<int> savePoints;
            bool chain = false;
            while (straight->passes < c.last) {
                Step(*straight, straightRun, 1);
                if (Condemned(*straight) > 0 &&
                    (savePoints.empty() ||
                     straight->passes / c.saveEvery > savePoints.back() / c.saveEvery)) {
                    savePoints.push_back(straight->passes);
                    chain = chain || Chained(*straight) > 0;
                }
            }
            const std::string expected = FormatSystemText(CaptureSystem(*straight, straightRun));
            ASSERT_GE(savePoints.size(), c.atLeast) << "too few merges to test";
            EXPECT_TRUE(chain || !c.wantsChain) << "no merge chain at a save point";

            for (int at : savePoints) {
                SCOPED_TRACE("saved after pass " + std::to_string(at));
                method = m;
                auto list = c.build();
                RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
                Step(*list, run, at);
                ASSERT_GT(Condemned(*list), 0);
                std::unique_ptr<MassList> opened = SaveAndOpen(*list, run);
                ASSERT_EQ(Condemned(*opened), Condemned(*list));
                ASSERT_EQ(Chained(*opened), Chained(*list));
                Step(*opened, run, c.last - at);
                EXPECT_EQ(FormatSystemText(CaptureSystem(*opened, run)), expected);
            }
        }
    }
}

// Gauss-Radau on systems whose step control carries its step and polynomial from pass to
// pass: saved at every tenth pass and opened again, the run goes on bit for bit as the run
// never saved; the same file without its state lines opens and runs too, afresh, and so
// differs from it.
TEST_F(SystemExactness, GaussRadauGoesOnFromItsFileAsTheRunNeverSaved) {
    struct Case {
        const char* name;
        std::unique_ptr<MassList> (*build)();
        int last; // passes of the whole run
    } cases[] = {
        {"Solar System at J2000",
         [] {
             ApplyStartupPlanetaryUnits();
             auto list = std::make_unique<MassList>();
             StarCount = 0;
             AddJ2000System(*list);
             AddTextLines(*list, JexPoint(320, 984, 0));
             return list;
         },
         60},
        {"two bodies on an orbit of eccentricity 0.99, many steps a pass",
         [] {
             ApplyStartupPlanetaryUnits();
             auto list = std::make_unique<MassList>();
             // A period of 31.4 passes: dozens of steps a pass about the pericentre.
             const double gm = 0.04 / G, a = 1.0, e = 0.99;
             list->Add(new Star(JexPoint(0.0, 0.0, 0.0, true), JexSize(), gm, 1, 1.0));
             const double apo = a * (1.0 + e), speed = std::sqrt(0.04 * (1.0 - e) / apo);
             list->Add(new Planet(JexPoint(apo, 0.0, 0.0, true), JexSize(0.0, speed, 0.0, true),
                                  1e-9 * gm, 2, 1.0));
             StarCount = 2;
             return list;
         },
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        method = METHOD_GAUSS_RADAU;
        auto straight = c.build();
        RunSettings straightRun = DefaultSystem(UNITS_PLANETARY).run;
        Step(*straight, straightRun, c.last);
        const std::string expected = FormatSystemText(CaptureSystem(*straight, straightRun));
        ASSERT_NE(expected.find("# gauss_radau_state = "), std::string::npos);
        for (int at = 10; at < c.last; at += 10) {
            SCOPED_TRACE("saved after pass " + std::to_string(at));
            method = METHOD_GAUSS_RADAU;
            auto list = c.build();
            RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
            Step(*list, run, at);
            ASSERT_GT(CarriedGaussRadauState(*list).n, 0);
            std::unique_ptr<MassList> opened = SaveAndOpen(*list, run);
            EXPECT_EQ(method, METHOD_GAUSS_RADAU);
            Step(*opened, run, c.last - at);
            EXPECT_EQ(FormatSystemText(CaptureSystem(*opened, run)), expected);
        }
        // Without its state lines the file opens as a fresh start.
        method = METHOD_GAUSS_RADAU;
        auto list = c.build();
        RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
        Step(*list, run, c.last / 2);
        std::string text = FormatSystemText(CaptureSystem(*list, run));
        std::string bare;
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find('\n', at) + 1;
            const std::string line = text.substr(at, end - at);
            if (line.rfind("# gauss_radau_", 0) != 0 || line.rfind("# gauss_radau_epsilon", 0) == 0)
                bare += line;
            at = end;
        }
        SystemDescription d;
        SystemFileError error;
        ASSERT_TRUE(ParseSystemText(bare, "bare.gravity", 100, d, error)) << error.Text();
        EXPECT_EQ(d.gaussRadau.n, 0);
        auto fresh = std::make_unique<MassList>();
        ApplySystem(d, *fresh);
        EXPECT_EQ(CarriedGaussRadauState(*fresh).n, 0);
        Step(*fresh, run, c.last - c.last / 2);
        EXPECT_FALSE(fresh->passRefused);
        EXPECT_NE(FormatSystemText(CaptureSystem(*fresh, run)), expected);
    }
}

} // namespace
