// gravity-batch and the classroom: every classic system by its name as the window's menu builds
// it (its units, method, camera and bodies), --check-convergence's figures in the summary
// line: converged for Gauss-Radau's classic systems, not for a fixed pass on the close binary,
// the copy started afresh where merges break the pairing; --orbit's lines, the orbit panel's of
// the final state, and --kepler-law's table with the periods measured over the run.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "batch_fixture.h"
#include "build/classic_systems.h"
#include "core/body_states.h"
#include "core/convergence_check.h"
#include "core/mass_list.h"
#include "core/method_table.h"
#include "core/orbit_text.h"
#include "core/readout_units.h"
#include "core/system_description.h"
#include "core/system_file.h"
#include "core/system_file_schema.h"
#include "core/units.h"

namespace {

std::map<std::string, std::string> Pairs(const std::string& line) {
    std::map<std::string, std::string> pairs;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const size_t eq = word.find('=');
        if (eq != std::string::npos)
            pairs[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return pairs;
}

// The lines printed before the summary line.
std::vector<std::string> LinesBeforeSummary(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("passes=", 0) != 0)
            lines.push_back(line);
    return lines;
}

using BatchClassroom = BatchTest;

TEST_F(BatchClassroom, EveryClassicSystemBuildsByItsName) {
    for (const ClassicSystem& s : CLASSIC_SYSTEMS) {
        BatchOptions o;
        ASSERT_EQ(ParseBatchOptions(
                      3, std::vector<const char*>{"gravity-batch", "--preset", s.name}.data(), o),
                  "")
            << s.name;
        EXPECT_EQ(o.preset, PRESET_CLASSIC) << s.name;
        EXPECT_EQ(o.classic, s.name);

        const std::string path = Path(std::string(s.name) + ".gravity");
        const Result r = Run({"--preset", s.name, "--passes", "0", "--out", path});
        ASSERT_EQ(r.code, EXIT_DONE) << s.name << ": " << r.messages;
        EXPECT_EQ(Pairs(r.out)["method"], MethodOf(s.method).fileName) << s.name;
        SystemDescription d;
        SystemFileError error;
        ASSERT_TRUE(ReadSystemFile(path, 100000, d, error)) << error.Text();
        EXPECT_EQ(d.header.units, s.units) << s.name;
        EXPECT_EQ(d.header.method, s.method) << s.name;
        EXPECT_EQ(d.header.cv, s.camera.cv) << s.name;
        EXPECT_EQ(d.header.scale, s.camera.scale) << s.name;
        EXPECT_EQ(d.run.secondsPerUnit, FindUnitSystem(s.units)->secondsPerUnit) << s.name;
        // The bodies the build makes, named, beside the two text lines.
        MassList list;
        UseClassicUnits(s);
        ASSERT_TRUE(AddClassicSystem(list, s));
        ASSERT_EQ(d.objects.size(), static_cast<size_t>(list.count) + 2) << s.name;
        size_t named = 0;
        for (const SystemObject& obj : d.objects)
            named += !obj.name.empty();
        EXPECT_EQ(named, static_cast<size_t>(list.count)) << s.name;
        ResetUnitsToLoadValues();
    }
    // A method asked for wins over the system's own.
    EXPECT_EQ(Pairs(Run({"--preset", "trojans", "--method", "rk4", "--passes", "1"}).out)["method"],
              "rk4");
}

TEST_F(BatchClassroom, AWrongPresetNamesEveryOne) {
    const Result r = Run({"--preset", "figure-nine"});
    EXPECT_EQ(r.code, EXIT_BAD_ARGUMENTS);
    EXPECT_NE(r.messages.find("--preset takes cluster|solar|j2000|sky|plummer|galaxies|"
                              "figure-eight|trojans|binary-planet|earth-moon|kepler-third-law, "
                              "not 'figure-nine'"),
              std::string::npos)
        << r.messages;
}

// The summary line's convergence: the classic systems under Gauss-Radau converge; the close
// binary at one pass a day with a fixed-step method does not; the cluster's merges start the
// copy afresh, which the restarts count.
TEST_F(BatchClassroom, CheckConvergencePutsItsFigureInTheSummary) {
    struct Case {
        std::vector<std::string> words;
        double below, above; // the figure lies between
    } cases[] = {
        {{"--preset", "figure-eight", "--passes", "730"}, CONVERGED_BELOW, -1.0},
        {{"--preset", "kepler-third-law", "--passes", "730"}, CONVERGED_BELOW, -1.0},
        {{"--preset", "binary-planet", "--passes", "730"}, CONVERGED_BELOW, -1.0},
        {{"--preset", "binary-planet", "--method", "rk4", "--passes", "730"},
         10.0,
         NOT_CONVERGED_ABOVE},
        {{"--preset", "solar", "--method", "leapfrog", "--passes", "365"},
         NOT_CONVERGED_ABOVE,
         CONVERGED_BELOW},
    };
    for (Case& c : cases) {
        c.words.push_back("--check-convergence");
        const Result r = Run(c.words);
        ASSERT_EQ(r.code, EXIT_DONE) << c.words[1] << ": " << r.messages;
        std::map<std::string, std::string> p = Pairs(r.out);
        ASSERT_EQ(p.count("convergence"), 1u) << r.out;
        const double figure = std::stod(p["convergence"]);
        EXPECT_LT(figure, c.below) << c.words[1] << " " << c.words[3];
        EXPECT_GT(figure, c.above) << c.words[1] << " " << c.words[3];
        EXPECT_EQ(p["convergence_restarts"], "0");
        EXPECT_EQ(p["convergence_since"], "0");
        EXPECT_GE(std::stod(p["convergence_seconds"]), 0.0);
    }
    // Without the option the summary has no such key.
    EXPECT_EQ(Pairs(Run({"--preset", "figure-eight", "--passes", "1"}).out).count("convergence"),
              0u);
    // A cluster merges: the copy starts afresh where either copy merged.
    const Result cluster = Run({"--passes", "300", "--check-convergence"});
    ASSERT_EQ(cluster.code, EXIT_DONE) << cluster.messages;
    std::map<std::string, std::string> p = Pairs(cluster.out);
    ASSERT_NE(p["merges"], "0") << "the start-up cluster merges within 300 passes";
    EXPECT_NE(p["convergence_restarts"], "0");
    EXPECT_GT(std::stol(p["convergence_since"]), 0);
}

// Under the tree gravity a run with a fixed-step method goes on the compact arrays, but the
// convergence check's copy, Kepler's law and the orbit's lines read the bodies of the list:
// with any of them the run stays on the list and each says what it does on the exact pairs.
TEST_F(BatchClassroom, TheClassroomsReadoutsWorkUnderTheTreeGravity) {
    const std::vector<std::string> tree = {
        "--preset", "kepler-third-law", "--method", "rk4", "--gravity", "tree", "--passes", "50"};
    struct Case {
        std::vector<std::string> words;
        const char* printed; // the start of the first line before the summary, or none
    } cases[] = {
        {{"--check-convergence"}, nullptr},
        {{"--kepler-law"}, "Sun: "},
        {{"--orbit", "6"}, "Planet at 5 AU about Sun ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        std::vector<std::string> words = tree;
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Result r = Run(words);
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        std::map<std::string, std::string> p = Pairs(r.out);
        EXPECT_EQ(p["gravity"], "tree");
        EXPECT_EQ(p["bodies"], "6");
        const std::vector<std::string> printed = LinesBeforeSummary(r.out);
        if (c.printed) {
            ASSERT_FALSE(printed.empty());
            EXPECT_EQ(printed[0].rfind(c.printed, 0), 0u) << printed[0];
        } else {
            ASSERT_EQ(p.count("convergence"), 1u) << r.out;
            EXPECT_TRUE(std::isfinite(std::stod(p["convergence"]))) << r.out << r.messages;
            EXPECT_EQ(p["convergence_restarts"], "0");
        }
    }
}

// --orbit prints what the orbit panel shows of the body in the final state: the lines are those
// of the state --out writes, each about the body that dominates its motion (a binary for the
// planet of two suns).
TEST_F(BatchClassroom, OrbitPrintsThePanelOfTheBodyAfterTheLastPass) {
    struct Case {
        const char* preset;
        const char* id;
        const char* title; // the first line's start: the body and its reference
    } cases[] = {
        {"earth-moon", "3", "Moon about Earth ("},
        {"kepler-third-law", "6", "Planet at 5 AU about Sun ("},
        {"binary-planet", "3", "Planet about Star A + Star B ("},
        {"binary-planet", "2", "Star B about Star A ("},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.preset) + " " + c.id);
        const std::string path = Path(std::string(c.preset) + "-orbit.gravity");
        const Result r =
            Run({"--preset", c.preset, "--passes", "100", "--orbit", c.id, "--out", path});
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        const std::vector<std::string> printed = LinesBeforeSummary(r.out);
        ASSERT_FALSE(printed.empty());
        EXPECT_EQ(printed[0].rfind(c.title, 0), 0u) << printed[0];
        // The panel's lines of the state written, in its units.
        SystemDescription d;
        SystemFileError error;
        ASSERT_TRUE(ReadSystemFile(path, 100000, d, error)) << error.Text();
        MassList list;
        ApplySystem(d, list);
        BodyStateArrays arrays;
        EXPECT_EQ(printed,
                  OrbitPanelLines(UnitsInForce(), OrbitSubjectOf(list, std::stoi(c.id), arrays)));
        ResetUnitsToLoadValues();
    }
    // An id no body has is refused before the run; a body merged away is said to be gone.
    const Result none = Run({"--preset", "earth-moon", "--orbit", "99"});
    EXPECT_EQ(none.code, EXIT_BAD_ARGUMENTS);
    EXPECT_NE(none.messages.find("--orbit: no body of the system has id 99"), std::string::npos)
        << none.messages;
    EXPECT_EQ(none.out, "");
    const Result merges = Run({"--passes", "300", "--merges"});
    std::smatch absorbed;
    ASSERT_TRUE(std::regex_search(merges.out, absorbed, std::regex("pass \\d+: \\w+ (\\d+) ")))
        << "the start-up cluster merges within 300 passes: " << merges.out;
    const Result gone = Run({"--passes", "300", "--orbit", absorbed[1].str()});
    ASSERT_EQ(gone.code, EXIT_DONE) << gone.messages;
    EXPECT_EQ(LinesBeforeSummary(gone.out),
              std::vector<std::string>{"Orbit: body " + absorbed[1].str() +
                                       " is no longer in the system (absorbed in a merge)"});
}

// --kepler-law prints Kepler's law table after the last pass, each planet's period measured by
// its turns over the run once it has made one: with the kepler-third-law system after twelve
// years every planet gives the Sun's G M within 1e-6.
TEST_F(BatchClassroom, KeplerLawPrintsTheTableWithThePeriodsMeasuredOverTheRun) {
    const std::regex row("^Planet at (\\d) AU: .*\\(([-+0-9.e]+)\\)$");
    struct Case {
        const char* passes;
        int measured; // rows with a measured period
    } cases[] = {{"4383", 5}, {"200", 0}, {"400", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.passes);
        const Result r =
            Run({"--preset", "kepler-third-law", "--passes", c.passes, "--kepler-law"});
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        const std::vector<std::string> lines = LinesBeforeSummary(r.out);
        ASSERT_EQ(lines.size(), 7u) << r.out;
        EXPECT_EQ(lines[0].rfind("Sun: G·M = ", 0), 0u) << lines[0];
        int rows = 0, measured = 0;
        for (const std::string& line : lines) {
            std::smatch m;
            if (!std::regex_match(line, m, row))
                continue;
            EXPECT_EQ(std::stoi(m[1].str()), ++rows) << "in the order the bodies were made";
            EXPECT_LT(std::fabs(std::stod(m[2].str())), 1e-6) << line;
            measured += std::regex_search(line, std::regex(", measured [0-9.]+ d"));
        }
        EXPECT_EQ(rows, 5);
        EXPECT_EQ(measured, c.measured);
    }
}

} // namespace
