// gravity-batch's runs, in this process: the presets are the window's systems, 500 + 500
// passes through a file are 1000 straight byte for byte, snapshots are the system at their
// pass, threads and the literal pass change no bit, and every failure has its exit code
// and leaves no file half written.
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <sstream>

#include "batch/batch_run.h"
#include "batch/progress_bar.h"
#include "batch_fixture.h"
#include "build/galaxies.h"
#include "build/generated_system.h"
#include "build/j2000.h"
#include "build/plummer.h"
#include "build/presets.h"
#include "build/sky_system.h"
#include "core/conservation.h"
#include "core/force_error.h"
#include "core/gauss_radau.h"
#include "core/gravity_setting.h"
#include "core/mass_list.h"
#include "core/merge_log.h"
#include "core/relativity.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "core/thread_pool.h"
#include "core/units.h"
#include "core/whole_file.h"

namespace {

// The summary line's pairs; the line must end with one line break.
std::map<std::string, std::string> Pairs(const std::string& line) {
    // find returns the first line break, so its being at size() - 1 rules out a second line as
    // well as a missing break. back() is reached only when the line is not empty.
    EXPECT_TRUE(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1) << line;
    std::map<std::string, std::string> pairs;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // A word splits at its first '=', so a value may hold more of them. A word without one
        // fails the expectation, but the loop goes on: npos + 1 wraps to 0 and the whole word is
        // stored as both key and value.
        const size_t eq = word.find('=');
        EXPECT_NE(eq, std::string::npos) << word;
        pairs[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return pairs;
}

// A failed read is reported but still returns, with whatever the description holds by then, so
// callers check the number of objects before indexing into it.
SystemDescription Read(const std::string& path) {
    SystemDescription d;
    SystemFileError error;
    EXPECT_TRUE(ReadSystemFile(path, 100000, d, error)) << error.Text();
    return d;
}

// A hand-written system file: the format line, `header`, the ten required columns, `rows`.
std::string HandWritten(const std::string& header, const std::string& rows) {
    return "# format = 1\n" + header + "kind,id,mass,radius,x,y,z,vx,vy,vz\n" + rows;
}

// Two bodies within every bound a file holds, touching from the start: the pass pulls
// neither, but their pair energy, G * 4e64 * 4e64 over the touching distance of 1e-208 AU,
// is beyond the largest double.
const char* const TOUCHING_GIANTS = "planet,1,4e64,1e-200,0,0,0,0,0,0\n"
                                    "planet,2,4e64,1e-200,1e-209,0,0,0,0,0\n";

int CountKind(const SystemDescription& d, int kind) {
    int n = 0;
    for (const SystemObject& o : d.objects)
        n += o.kind == kind;
    return n;
}

// With zero passes the output file holds the system as it was built, so it can be compared with
// one built here by the window's own functions.
TEST_F(BatchTest, TheClusterIsTheSystemTheWindowStartsWith) {
    const std::string path = Path("start.gravity");
    const Result r = Run({"--preset", "cluster", "--passes", "0", "--out", path});
    ASSERT_EQ(r.code, EXIT_DONE) << r.messages;

    // The window's start-up: planetary units, the shared builder with its seed.
    ApplyStartupPlanetaryUnits();
    MassList list;
    BuildStartupSystem(list, 336, 1, JexPoint(220, 960, 0));
    // Comparing the whole text covers the header and every object the format writes, so a
    // difference in a field not listed below fails too.
    EXPECT_EQ(Slurp(path),
              FormatSystemText(CaptureSystem(list, DefaultSystem(UNITS_PLANETARY).run)));

    const SystemDescription d = Read(path);
    // 336 bodies and two text lines make 338. New entries go to the head of the list, so the text
    // lines, added last, come first, and the ids run down from 336 to 1.
    ASSERT_EQ(d.objects.size(), 338u);
    EXPECT_EQ(d.objects[0].line, LINE_HINT);
    EXPECT_EQ(d.objects[1].line, LINE_STATUS);
    EXPECT_EQ(d.objects[1].x, 5.0);
    EXPECT_EQ(d.objects[2].id, 336);
    EXPECT_EQ(d.objects.back().id, 1);
    // The four counts add up to the bodies asked for: 1 + 65 + 101 + 169 = 336.
    EXPECT_EQ(CountKind(d, KIND_STAR), 1);
    EXPECT_EQ(CountKind(d, KIND_PLANET), 65);
    EXPECT_EQ(CountKind(d, KIND_SATELLITE), 101);
    EXPECT_EQ(CountKind(d, KIND_DEBRIS), 169);
    // StarCount covers bodies of every kind: it is 336 here although only one of them is a star.
    EXPECT_EQ(d.header.StarCount, 336);
    EXPECT_EQ(d.header.units, UNITS_PLANETARY);
    EXPECT_EQ(d.header.cnv, 1.496e8);
    EXPECT_EQ(d.header.method, METHOD_EULER);

    // Another seed, another cluster; the same seed, the same one.
    const std::string other = Path("other.gravity");
    ASSERT_EQ(Run({"--seed", "2", "--passes", "0", "--out", other}).code, EXIT_DONE);
    EXPECT_NE(Slurp(other), Slurp(path));
    // Neither --preset nor --seed is given, yet the bytes equal those of the first file, so the
    // cluster and its seed are the defaults. The file written with seed 2 is replaced, which also
    // shows that --out overwrites.
    ASSERT_EQ(Run({"--passes", "0", "--out", other}).code, EXIT_DONE);
    EXPECT_EQ(Slurp(other), Slurp(path));
}

TEST_F(BatchTest, SolarIsWhatANewSystemOfNoBodiesBuilds) {
    const std::string path = Path("solar.gravity");
    ASSERT_EQ(Run({"--preset", "solar", "--passes", "0", "--out", path}).code, EXIT_DONE);
    const SystemDescription d = Read(path);
    // Eleven bodies follow the hint and status lines.
    ASSERT_EQ(d.objects.size(), 13u);
    EXPECT_EQ(d.objects[0].line, LINE_HINT);
    EXPECT_EQ(d.objects[1].line, LINE_STATUS);
    EXPECT_EQ(d.objects[2].id, 11); // Pluto leads, the Sun comes last
    EXPECT_EQ(d.objects[2].x, -39.5294);
    EXPECT_EQ(d.objects.back().kind, KIND_STAR);
    EXPECT_EQ(d.objects.back().mass, 332830.0);
    EXPECT_EQ(d.header.StarCount, 11);
    EXPECT_EQ(d.header.tilt, 0.0);
}

TEST_F(BatchTest, J2000IsWhatTheMenuItemBuilds) {
    const std::string path = Path("j2000.gravity");
    ASSERT_EQ(Run({"--preset", "j2000", "--passes", "0", "--out", path}).code, EXIT_DONE);
    ApplyStartupPlanetaryUnits();
    MassList list;
    // StarCount is a global and the run above took place in this process, so it is set back before
    // the bodies are counted again; the header is expected to say 10.
    StarCount = 0;
    AddJ2000System(list);
    // The text lines go in after the bodies because each new entry leads the list, and the file
    // has these two as its first objects.
    AddTextLines(list, JexPoint(320, 984, 0));
    EXPECT_EQ(Slurp(path),
              FormatSystemText(CaptureSystem(list, DefaultSystem(UNITS_PLANETARY).run)));
    const SystemDescription d = Read(path);
    ASSERT_EQ(d.objects.size(), 12u);
    EXPECT_EQ(d.objects[2].id, 10); // Pluto leads, the Sun comes last
    EXPECT_EQ(d.objects.back().kind, KIND_STAR);
    EXPECT_EQ(d.header.units, UNITS_PLANETARY);
    EXPECT_EQ(d.header.StarCount, 10);
}

// The sky preset is the sky on its date, named, in planetary units: on J2000 by default, on the
// date given, with the asteroids when asked for.
TEST_F(BatchTest, SkyIsTheEphemerisSkyOnTheDate) {
    struct Case {
        std::vector<std::string> words;
        SkyDate date;
        bool asteroids;
    };
    const Case cases[] = {
        {{}, SKY_DEFAULT_DATE, false},
        {{"--date", "2027-01-03", "--asteroids"}, {2027, 1, 3, 0, 0, 0}, true},
        {{"--date", "1800-01-01"}, {1800, 1, 1, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(FormatSkyDate(c.date));
        const std::string path = Path("sky.gravity");
        std::vector<std::string> words = {"--preset", "sky", "--passes", "0", "--out", path};
        words.insert(words.end(), c.words.begin(), c.words.end());
        ASSERT_EQ(Run(words).code, EXIT_DONE);
        const SystemDescription d = Read(path);
        const std::vector<SkyState> sky = SkyStatesOn(c.date, c.asteroids);
        ASSERT_EQ(d.objects.size(), sky.size() + 2); // and the two text lines
        EXPECT_EQ(d.header.units, UNITS_PLANETARY);
        EXPECT_EQ(d.header.method, METHOD_GAUSS_RADAU);
        EXPECT_EQ(d.header.relativity, RELATIVITY_SUN);
        EXPECT_EQ(d.header.StarCount, static_cast<int>(sky.size()));
        EXPECT_EQ(d.header.tilt, 0.0);
        // The newest first: the last of the sky's bodies leads, the Sun comes last.
        for (size_t i = 0; i < sky.size(); ++i) {
            const SystemObject& o = d.objects[d.objects.size() - 1 - i];
            EXPECT_EQ(o.id, static_cast<int32_t>(i + 1));
            EXPECT_EQ(o.name, EPHEMERIS_NAMES[i]);
            EXPECT_EQ(o.x, sky[i].state.x) << o.name;
            EXPECT_EQ(o.vy, sky[i].state.vy) << o.name;
            EXPECT_EQ(o.mass, sky[i].mass) << o.name;
        }
    }
}

// The Sun's relativistic term runs with the methods that evaluate inside a pass, rk4 and
// gauss-radau, on the exact pairs; any other method, or the tree gravity, is refused (exit 2)
// whether the term comes from --relativity, the sky preset or a file, and the summary says
// which term ran.
TEST_F(BatchTest, TheRelativisticTermRunsWithRk4AndGaussRadauAndIsRefusedWithTheRest) {
    const std::string sunFile = Path("sun.gravity");
    ASSERT_EQ(Run({"--preset", "sky", "--passes", "0", "--method", "rk4", "--out", sunFile}).code,
              EXIT_DONE);
    struct Case {
        std::vector<std::string> words;
        int code;
        const char* relativity; // the summary's; null when refused
        const char* refusal = "the Sun's relativistic term goes with rk4 or gauss-radau, not ";
    };
    const char* const underTree =
        "the Sun's relativistic term goes with the exact pairs, not the tree: choose --gravity "
        "direct, or --relativity none";
    const Case cases[] = {
        {{"--preset", "sky"}, EXIT_DONE, "sun"},
        {{"--preset", "sky", "--method", "rk4"}, EXIT_DONE, "sun"},
        {{"--preset", "sky", "--relativity", "none"}, EXIT_DONE, "none"},
        {{"--preset", "sky", "--method", "leapfrog"}, EXIT_BAD_ARGUMENTS, nullptr},
        {{"--preset", "sky", "--method", "heun", "--relativity", "none"}, EXIT_DONE, "none"},
        {{"--preset", "j2000"}, EXIT_DONE, "none"},
        {{"--preset", "j2000", "--relativity", "sun"}, EXIT_BAD_ARGUMENTS, nullptr},
        {{"--preset", "j2000", "--relativity", "sun", "--method", "gauss-radau"}, EXIT_DONE, "sun"},
        {{"--relativity", "sun", "--method", "euler"}, EXIT_BAD_ARGUMENTS, nullptr},
        {{sunFile}, EXIT_DONE, "sun"},
        {{sunFile, "--method", "runge-kutta"}, EXIT_BAD_ARGUMENTS, nullptr},
        {{sunFile, "--method", "runge-kutta", "--relativity", "none"}, EXIT_DONE, "none"},
        // The tree's passes leave the term out: refused with the tree from an option, a
        // file or a preset of many bodies, whatever the method.
        {{"--preset", "sky", "--gravity", "tree"}, EXIT_BAD_ARGUMENTS, nullptr, underTree},
        {{sunFile, "--gravity", "tree"}, EXIT_BAD_ARGUMENTS, nullptr, underTree},
        {{"--preset", "plummer", "--count", "50", "--method", "rk4", "--relativity", "sun"},
         EXIT_BAD_ARGUMENTS,
         nullptr,
         underTree},
        {{"--preset", "plummer", "--count", "50", "--method", "rk4", "--relativity", "sun",
          "--gravity", "direct"},
         EXIT_DONE,
         "sun"},
        {{"--preset", "sky", "--gravity", "tree", "--relativity", "none"}, EXIT_DONE, "none"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words)
            line += w + " ";
        SCOPED_TRACE(line);
        std::vector<std::string> words = c.words;
        words.insert(words.end(), {"--passes", "2"});
        const Result r = Run(words);
        ASSERT_EQ(r.code, c.code) << r.messages;
        if (!c.relativity) {
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.messages.find(std::string("gravity-batch: ") + c.refusal),
                      std::string::npos)
                << r.messages;
            EXPECT_NE(r.messages.find("--relativity none"), std::string::npos) << r.messages;
            continue;
        }
        EXPECT_EQ(Pairs(r.out)["relativity"], c.relativity);
    }
}

// The energy error and the Earth-Moon barycentre's offset from its elements, as the
// accuracy table reads them: the figures of one year of each new method.
TEST_F(BatchTest, TheEnergyAndTheEarthMoonOffsetAreReported) {
    struct Case {
        const char* method;
        double energyBelow, offsetBelow; // the targets for a year
    } cases[] = {{"leapfrog", 1e-5, 2e-3}, {"rk4", 1e-7, 2e-4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const Result r =
            Run({"--preset", "j2000", "--passes", "365", "--method", c.method, "--energy"});
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        std::map<std::string, std::string> p = Pairs(r.out);
        EXPECT_EQ(p["bodies"], "10");
        // This is the largest error over the run, so neither tenth below may exceed it. Being
        // above 0 shows that something was measured, and a missing key makes stod throw, which
        // fails the test as well.
        const double largest = std::stod(p["energy_error"]);
        EXPECT_GT(largest, 0.0);
        EXPECT_LT(largest, c.energyBelow);
        EXPECT_LE(std::stod(p["energy_error_first_tenth"]), largest);
        EXPECT_LE(std::stod(p["energy_error_last_tenth"]), largest);
        // An offset of exactly 0 would mean the body was compared with itself, so both ends of the
        // range are checked.
        const double offset = std::stod(p["earth_moon_offset_au"]);
        EXPECT_GT(offset, 0.0);
        EXPECT_LT(offset, c.offsetBelow);
    }
    // Without --energy, and for another system, neither is measured.
    const Result plain = Run({"--preset", "solar", "--passes", "10"});
    ASSERT_EQ(plain.code, EXIT_DONE) << plain.messages;
    EXPECT_EQ(plain.out.find("energy_error"), std::string::npos);
    EXPECT_EQ(plain.out.find("earth_moon"), std::string::npos);
}

// On fewer than ten passes each tenth still holds a pass: the first, and the last.
TEST_F(BatchTest, TheTenthsOfAShortRunHoldAPassEach) {
    auto errors = [this](const char* passes) {
        const Result r = Run({"--preset", "solar", "--passes", passes, "--energy"});
        EXPECT_EQ(r.code, EXIT_DONE) << r.messages;
        EXPECT_EQ(r.messages, "");
        return Pairs(r.out);
    };
    std::map<std::string, std::string> one = errors("1"), two = errors("2"), five = errors("5");
    EXPECT_GT(std::stod(one["energy_error"]), 0.0);
    for (auto* p : {&one, &two, &five})
        EXPECT_EQ((*p)["energy_error_first_tenth"], one["energy_error"]) << "after the first pass";
    EXPECT_EQ(one["energy_error_last_tenth"], one["energy_error"]);
    // The last tenth of two passes is the second: its error is the larger one's or not.
    const double first = std::stod(one["energy_error"]);
    const double largest = std::stod(two["energy_error"]);
    const double last = std::stod(two["energy_error_last_tenth"]);
    EXPECT_GT(last, 0.0);
    EXPECT_TRUE(largest == std::max(first, last)) << largest << " " << first << " " << last;
    EXPECT_GT(std::stod(five["energy_error_last_tenth"]), 0.0);
}

// A readout that could not be computed is "nan", never 0, and one line on standard error
// each says why: no pass run, an energy beyond the range of numbers, no scale.
TEST_F(BatchTest, AReadoutThatCouldNotBeComputedIsNanAndSaysWhy) {
    // An energy beyond the largest double before any pass.
    const std::string touching = Path("touching.gravity");
    std::string why;
    ASSERT_TRUE(
        ReplaceWholeFile(touching, HandWritten("# units = planetary\n", TOUCHING_GIANTS), why))
        << why;
    const Result r = Run({touching, "--passes", "0", "--energy"});
    ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
    std::map<std::string, std::string> p = Pairs(r.out);
    for (const char* key : {"energy_drift", "merge_energy_share", "energy_error",
                            "energy_error_first_tenth", "energy_error_last_tenth"})
        EXPECT_EQ(p[key], "nan") << key;
    EXPECT_NE(r.messages.find("gravity-batch: energy_drift is nan: the total energy left the "
                              "range of numbers\n"),
              std::string::npos)
        << r.messages;
    EXPECT_NE(r.messages.find("gravity-batch: energy_error is nan: no pass was run\n"),
              std::string::npos)
        << r.messages;
    EXPECT_EQ(p["momentum_drift"], "0");
    EXPECT_EQ(r.messages.find("momentum_drift"), std::string::npos) << "it has a value";

    // A G of 1e-300, so the pairs add almost nothing, and one body moving: the kinetic energy
    // gives every drift its scale, and nothing is said.
    const std::string still = Path("still.gravity");
    ASSERT_TRUE(ReplaceWholeFile(still,
                                 HandWritten("# units = user\n# G = 1e-300\n",
                                             "planet,1,1,1e-9,0,0,0,0,0,0\n"
                                             "planet,2,1,1e-9,1,0,0,0,1e-3,0\n"),
                                 why))
        << why;
    const Result s = Run({still, "--passes", "3", "--energy"});
    ASSERT_EQ(s.code, EXIT_DONE) << s.messages;
    p = Pairs(s.out);
    EXPECT_NE(p["energy_drift"], "nan") << "the start has a scale: the kinetic energy";
    EXPECT_EQ(s.messages, "");
}

// The file has to hold everything the next pass depends on. If a method carried a value from one
// pass to the next that was not saved, or a number lost digits on its way through the text, the
// resumed run would part from the straight one.
TEST_F(BatchTest, FiveHundredAndFiveHundredThroughAFileAreAThousandStraightByteForByte) {
    for (const char* m : {"euler", "heun", "leapfrog", "rk4"}) {
        SCOPED_TRACE(m);
        const std::string straight = Path(std::string("straight-") + m + ".gravity");
        const std::string half = Path(std::string("half-") + m + ".gravity");
        const std::string resumed = Path(std::string("resumed-") + m + ".gravity");
        ASSERT_EQ(Run({"--method", m, "--passes", "1000", "--out", straight}).code, EXIT_DONE);
        ASSERT_EQ(Run({"--method", m, "--passes", "500", "--out", half}).code, EXIT_DONE);
        // The method comes from the file.
        ASSERT_EQ(Run({half, "--passes", "500", "--out", resumed}).code, EXIT_DONE);
        // Equal bytes include the counters in the header, so the resumed run must count on from
        // the file.
        EXPECT_EQ(Slurp(resumed), Slurp(straight));
        // Both counters go on from the stored 500 and do not start again: 500 + 500 = 1000.
        EXPECT_EQ(Read(resumed).header.passes, 1000);
        EXPECT_EQ(Read(resumed).run.totalSteps, 1000);
    }
}

// Gauss-Radau's step control is carried through the file: the Solar System at J2000, 200 and
// 200 passes through a file (the method and the tolerance from it) are 400 straight byte for
// byte, and so are snapshots run on from; --epsilon sets the tolerance, which the file keeps
// and which changes the run.
TEST_F(BatchTest, GaussRadauGoesOnFromItsFileByteForByte) {
    const std::string straight = Path("straight.gravity"), half = Path("half.gravity");
    const std::string resumed = Path("resumed.gravity"), dir = Path("snapshots");
    const std::vector<std::string> j2000 = {"--preset",    "j2000",     "--method",
                                            "gauss-radau", "--epsilon", "1e-10"};
    auto with = [&j2000](std::vector<std::string> words) {
        words.insert(words.begin(), j2000.begin(), j2000.end());
        return words;
    };
    ASSERT_EQ(Run(with({"--passes", "400", "--out", straight})).code, EXIT_DONE);
    ASSERT_EQ(
        Run(with({"--passes", "200", "--out", half, "--every", "100", "--out-dir", dir})).code,
        EXIT_DONE);
    ASSERT_EQ(Run({half, "--passes", "200", "--out", resumed}).code, EXIT_DONE);
    EXPECT_EQ(Slurp(resumed), Slurp(straight));
    const SystemDescription d = Read(resumed);
    EXPECT_EQ(d.header.method, METHOD_GAUSS_RADAU);
    EXPECT_EQ(d.header.gaussRadauEpsilon, 1e-10);
    EXPECT_EQ(d.gaussRadau.n, 10);
    const std::string fromSnapshot = Path("from-snapshot.gravity");
    ASSERT_EQ(Run({dir + "/pass-000100.gravity", "--passes", "300", "--out", fromSnapshot}).code,
              EXIT_DONE);
    EXPECT_EQ(Slurp(fromSnapshot), Slurp(straight));
    // Another tolerance, from the command line over the file's: another run (1e-14 gives
    // Mercury steps of less than a day).
    const std::string tighter = Path("tighter.gravity");
    ASSERT_EQ(Run({half, "--passes", "200", "--epsilon", "1e-14", "--out", tighter}).code,
              EXIT_DONE);
    const SystemDescription t = Read(tighter), s = Read(straight);
    EXPECT_EQ(t.header.gaussRadauEpsilon, 1e-14);
    ASSERT_EQ(t.objects.size(), s.objects.size());
    int moved = 0;
    for (size_t i = 0; i < t.objects.size(); ++i)
        moved += t.objects[i].x != s.objects[i].x;
    EXPECT_GT(moved, 0);
}

// A file whose tolerance is out of range is refused with its line, exit code 3.
TEST_F(BatchTest, ABadToleranceInTheFileExitsWithThree) {
    const std::string good = Path("good.gravity");
    ASSERT_EQ(Run({"--preset", "j2000", "--passes", "0", "--out", good}).code, EXIT_DONE);
    std::string text = Slurp(good);
    const std::string key = "# gauss_radau_epsilon = 1e-09\n";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    long line = 1;
    for (size_t i = 0; i < at; ++i)
        line += text[i] == '\n';
    for (const char* value : {"0", "0.5", "-1e-9", "nan", "loose"}) {
        SCOPED_TRACE(value);
        std::string edited = text;
        edited.replace(at, key.size(), std::string("# gauss_radau_epsilon = ") + value + "\n");
        const std::string bad = Path("bad.gravity");
        std::string why;
        ASSERT_TRUE(ReplaceWholeFile(bad, edited, why)) << why;
        const Result r = Run({bad, "--method", "gauss-radau"});
        EXPECT_EQ(r.code, EXIT_BAD_INPUT);
        EXPECT_EQ(r.messages.rfind(bad + ":" + std::to_string(line) + ": gauss_radau_epsilon", 0),
                  0u)
            << r.messages;
    }
}

// Two bodies without radii falling onto each other: the step of Gauss-Radau would vanish in
// pass 2, and the run stops there with exit code 4, names the two bodies and the step, and
// writes the state after pass 1, the carried state with it.
TEST_F(BatchTest, AGaussRadauStepThatWouldVanishStopsWithFour) {
    SystemDescription d = DefaultSystem(UNITS_PLANETARY);
    d.header.method = METHOD_GAUSS_RADAU;
    for (int i = 0; i < 2; ++i) {
        SystemObject o;
        o.kind = KIND_PLANET;
        o.id = i + 1;
        o.mass = 1.0;
        o.radius = 1e-300; // as good as none
        o.x = o.prevX = 1.5e-3 * i;
        o.size = 3.0;
        d.objects.push_back(o);
    }
    d.header.StarCount = 2;
    const std::string fall = Path("fall.gravity"), onePass = Path("one-pass.gravity");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(fall, FormatSystemText(d), why)) << why;
    ASSERT_EQ(Run({fall, "--passes", "1", "--out", onePass}).code, EXIT_DONE);
    ASSERT_EQ(Read(onePass).gaussRadau.n, 2);
    for (const bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal" : "fast");
        const std::string out = Path("out.gravity");
        std::vector<std::string> words = {fall, "--passes", "5", "--out", out};
        if (literal)
            words.push_back("--literal");
        const Result r = Run(words);
        EXPECT_EQ(r.code, EXIT_NOT_FINITE);
        EXPECT_EQ(r.messages.rfind("gravity-batch: step 2: bodies ", 0), 0u) << r.messages;
        EXPECT_NE(r.messages.find(" come so close that the Gauss-Radau step would shrink to "),
                  std::string::npos)
            << r.messages;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Slurp(out), Slurp(onePass));
    }
}

TEST_F(BatchTest, SnapshotsAreTheSystemAtTheirPass) {
    const std::string dir = Path("snapshots");
    const Result r = Run({"--passes", "300", "--every", "100", "--out-dir", dir});
    ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
    // 300 passes with a snapshot every 100 give three files, the last pass included and the
    // starting state left out. The pass number is padded to six digits, so the order of the names
    // is the order of the passes.
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"pass-000100.gravity", "pass-000200.gravity",
                                                    "pass-000300.gravity"}));
    const std::string next = Path("next.gravity");
    // Going on from the snapshot at 100 for 100 passes has to give the one at 200. That holds only
    // if a snapshot is complete enough to resume from and if writing it does not disturb the run
    // that goes on.
    ASSERT_EQ(Run({dir + "/pass-000100.gravity", "--passes", "100", "--out", next}).code,
              EXIT_DONE);
    EXPECT_EQ(Slurp(next), Slurp(dir + "/pass-000200.gravity"));
}

TEST_F(BatchTest, ThreadCountsAndTheLiteralPassChangeNoBit) {
    const std::string base = Path("all.gravity");
    // The reference run names neither a thread count nor a pass form, so each variant is measured
    // against the defaults.
    ASSERT_EQ(Run({"--passes", "200", "--count", "400", "--out", base}).code, EXIT_DONE);
    const std::vector<std::vector<std::string>> variants = {
        {"--threads", "1"}, {"--threads", "3"}, {"--literal"}};
    for (const auto& v : variants) {
        SCOPED_TRACE(v[0]);
        // The variants share one path and each run replaces the file; the check on the exit code
        // below keeps an older file from being compared in its place.
        const std::string path = Path("variant.gravity");
        std::vector<std::string> words = {"--passes", "200", "--count", "400", "--out", path};
        words.insert(words.end(), v.begin(), v.end());
        const Result r = Run(words);
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        EXPECT_EQ(Slurp(path), Slurp(base));
        // Only the thread variants have a second word; v[1] would be out of range for --literal.
        if (v[0] == "--threads") {
            EXPECT_EQ(Pairs(r.out)["threads"], v[1]);
        }
    }
}

TEST_F(BatchTest, TheSummaryLineCountsWhatRan) {
    const Result r = Run({"--preset", "solar", "--passes", "250", "--method", "heun"});
    ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
    std::map<std::string, std::string> p = Pairs(r.out);
    EXPECT_EQ(p["passes"], "250");
    EXPECT_EQ(p["bodies"], "11");
    EXPECT_EQ(p["method"], "heun");
    // Times differ from machine to machine, so only presence and sign are checked. count comes
    // before p[key] because operator[] would add a missing key and hide that it was absent.
    for (const char* key : {"seconds", "passes_per_s", "threads"}) {
        ASSERT_TRUE(p.count(key)) << key;
        EXPECT_GE(std::stod(p[key]), 0.0) << key;
    }
    EXPECT_GT(std::stod(p["passes_per_s"]), 0.0);
    // No merges and eleven bodies left agree with each other: a merge would have taken one away.
    EXPECT_EQ(p["merges"], "0");
    EXPECT_EQ(p["fast_share"], "1.000");
    EXPECT_EQ(r.messages, "") << "no progress bar off a terminal";
}

// The start-up cluster's coincident bodies merge in its first passes.
TEST_F(BatchTest, TheSummaryLineCountsMergesAndFastPasses) {
    struct Case {
        bool literal;
        const char* fastShare;
    };
    // The share is that of passes run in the fast form: all 20 give 1.000, and with --literal none
    // do, which gives 0.000.
    for (const Case& c : {Case{false, "1.000"}, Case{true, "0.000"}}) {
        std::vector<std::string> words = {"--count", "336", "--passes", "20"};
        if (c.literal)
            words.push_back("--literal");
        const Result r = Run(words);
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        std::map<std::string, std::string> p = Pairs(r.out);
        EXPECT_GT(std::stoi(p["merges"]), 0) << r.out;
        // Each merge turns two bodies into one, so the merges equal the bodies lost: 3 merges
        // would leave 333 of 336.
        EXPECT_EQ(std::stoi(p["merges"]), 336 - std::stoi(p["bodies"])) << r.out;
        EXPECT_EQ(p["fast_share"], c.fastShare) << r.out;
    }
}

TEST_F(BatchTest, TheProgressBarIsDrawnOnATerminalOnlyAndClearedAtTheEnd) {
    // The second argument has the run treat its messages as going to a terminal; without it the
    // bar is not drawn at all.
    const Result shown = Run({"--passes", "20", "--count", "50"}, true);
    ASSERT_EQ(shown.code, EXIT_DONE);
    EXPECT_NE(shown.messages.find("\r[##############################] 100%"), std::string::npos)
        << shown.messages;
    // Ending on a carriage return puts the cursor back at the start of the line, so whatever is
    // printed next does not begin behind the bar.
    EXPECT_EQ(shown.messages.back(), '\r') << "the bar's line is cleared";
    // --quiet wins over the terminal.
    const Result quiet = Run({"--passes", "20", "--count", "50", "--quiet"}, true);
    EXPECT_EQ(quiet.messages, "");

    // Before the first pass there is no rate to work out, so the speed and the time left are
    // omitted.
    EXPECT_EQ(ProgressBar::Text(0, 200, 0.0), "[------------------------------] 0%");
    // 50 of 200 is 25%. Of 30 cells that is 7.5, cut to 7. 50 passes in 2 s are 25.0 per second,
    // and the 150 still to run take 6 s.
    EXPECT_EQ(ProgressBar::Text(50, 200, 2.0),
              "[#######-----------------------] 25%  25.0 passes/s  6 s left");
    // Percentage and cells are cut, not rounded: 99.95% shows as 99% and 29.985 cells as 29, so
    // the bar is not full while a pass remains.
    EXPECT_EQ(ProgressBar::Text(1999, 2000, 1999.0),
              "[#############################-] 99%  1.0 passes/s  1 s left");
    // 200 passes in 0.5 s are 400 per second, printed without the decimal that 25.0 has.
    EXPECT_EQ(ProgressBar::Text(200, 200, 0.5),
              "[##############################] 100%  400 passes/s  0 s left");
}

TEST_F(BatchTest, ABadInputFileExitsWithThreeAndNamesItsLine) {
    const std::string good = Path("good.gravity");
    ASSERT_EQ(Run({"--count", "20", "--passes", "0", "--out", good}).code, EXIT_DONE);
    std::string text = Slurp(good);
    // The line break in the pattern ties the match to the start of a row; row is therefore the
    // index of the break before it, not of its first letter.
    const size_t row = text.find("\nsatellite,");
    ASSERT_NE(row, std::string::npos);
    // Mass is the third field, so the search passes the comma after the kind and stops at the one
    // after the second field.
    const size_t mass = text.find(',', text.find(',', row + 1) + 1);
    // The new word goes in front of the old value, which then starts at mass + 4 and is erased up
    // to the next comma. With mass = 10 and the value 1.5, the old digits move to 14 to 16, the
    // comma to 17, and 17 - 10 - 4 = 3 characters go.
    text.insert(mass + 1, "nan");
    text.erase(mass + 4, text.find(',', mass + 4) - mass - 4);
    const std::string bad = Path("bad.gravity");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(bad, text, why)) << why;
    long line = 1;
    for (size_t i = 0; i <= row; ++i)
        line += text[i] == '\n';

    const std::string out = Path("never.gravity");
    const Result r = Run({bad, "--out", out});
    EXPECT_EQ(r.code, EXIT_BAD_INPUT);
    // The message is compared whole: path, line and reason, and nothing after them.
    EXPECT_EQ(r.messages, bad + ":" + std::to_string(line) + ": mass is not a finite number\n");
    EXPECT_EQ(r.out, "");
    // The folder holds just the two files made by the test, so the refused run left neither its
    // output nor a temporary file behind.
    EXPECT_EQ(Names(Path("")), (std::vector<std::string>{"bad.gravity", "good.gravity"}));

    // A file that cannot be opened has the same exit code, but no line to name.
    const Result missing = Run({Path("missing.gravity")});
    EXPECT_EQ(missing.code, EXIT_BAD_INPUT);
    EXPECT_NE(missing.messages.find("missing.gravity: cannot open the file"), std::string::npos);
}

// A body at 1.7e308 units per pass leaves the range of numbers in pass 2: the run stops
// there with exit code 4, names the step and the body, and writes the state after pass 1,
// in the fast and the literal form alike.
TEST_F(BatchTest, APassLeavingTheRangeOfNumbersStopsWithFourAndWritesTheLastFiniteState) {
    // Body 2 at 173 AU a day, pulled on by a body of 9e19 a million AU ahead: 173.08 after
    // the first pass, past the speed of light (173.145 AU a day) in the second.
    const std::string runaway = Path("runaway.gravity");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(runaway,
                                 "# format = 1\n# units = planetary\n"
                                 "kind,id,mass,radius,x,y,z,vx,vy,vz\n"
                                 "planet,1,9e19,1,1e6,0,0,0,0,0\n"
                                 "planet,2,1,1,0,0,0,173,0,0\n",
                                 why))
        << why;
    const std::string onePass = Path("one-pass.gravity");
    ASSERT_EQ(Run({runaway, "--passes", "1", "--out", onePass}).code, EXIT_DONE);
    const std::string expected =
        "gravity-batch: step 2: body 2 would leave the range of numbers; the motion is paused\n";
    for (const bool literal : {false, true}) {
        SCOPED_TRACE(literal ? "literal" : "fast");
        const std::string out = Path(literal ? "literal.gravity" : "fast.gravity");
        const std::string dir = Path(literal ? "literal-snapshots" : "fast-snapshots");
        std::vector<std::string> words = {runaway,   "--passes", "10",        "--out", out,
                                          "--every", "1",        "--out-dir", dir};
        if (literal)
            words.push_back("--literal");
        const Result r = Run(words);
        EXPECT_EQ(r.code, EXIT_NOT_FINITE);
        EXPECT_EQ(r.messages, expected);
        EXPECT_EQ(r.out, "") << "no summary line for a run that stopped";
        EXPECT_EQ(Slurp(out), Slurp(onePass)) << "the last finite state";
        EXPECT_EQ(Read(out).run.totalSteps, 1);
        EXPECT_EQ(Names(dir), std::vector<std::string>{"pass-000001.gravity"});
    }
}

// A file of magnitudes no dialog takes is refused with its line; a merge whose record would
// hold an energy beyond the largest double stops the run like any pass out of range, and the
// state before it is written.
TEST_F(BatchTest, AFileNeverRunsIntoASystemThatCannotBeSaved) {
    const std::string head =
        "# format = 1\n# units = planetary\nkind,id,mass,radius,x,y,z,vx,vy,vz\n";
    struct Case {
        const char* rows;
        const char* says;
    } refused[] = {
        {"planet,1,1e200,4e7,0,0,0,0,0,0\nplanet,2,1e200,4e7,0.001,0,0,0,0,0\n",
         "huge.gravity:4: mass 1e+200 is larger than 1e+65"},
        {"planet,1,1,1,0,0,0,1e160,0,0\n", "huge.gravity:4: vx 1e+160 is faster than light"},
    };
    const std::string huge = Path("huge.gravity");
    std::string why;
    for (const Case& c : refused) {
        SCOPED_TRACE(c.rows);
        ASSERT_TRUE(ReplaceWholeFile(huge, head + c.rows, why)) << why;
        const Result r = Run({huge, "--passes", "3", "--out", Path("never.gravity")});
        EXPECT_EQ(r.code, EXIT_BAD_INPUT);
        EXPECT_NE(r.messages.find(c.says), std::string::npos) << r.messages;
        EXPECT_FALSE(std::filesystem::exists(Path("never.gravity")));
    }
    // The pair energy the merge of two touching giants takes out is beyond the largest double.
    const std::string touching = Path("touching.gravity");
    ASSERT_TRUE(ReplaceWholeFile(touching, head + TOUCHING_GIANTS, why)) << why;
    const std::string out = Path("last.gravity");
    const Result r = Run({touching, "--passes", "3", "--out", out});
    EXPECT_EQ(r.code, EXIT_NOT_FINITE) << r.messages;
    EXPECT_NE(r.messages.find("step 1: body "), std::string::npos) << r.messages;
    const SystemDescription last = Read(out);
    EXPECT_EQ(last.header.passes, 0);
    EXPECT_TRUE(last.merges.empty());
    EXPECT_EQ(FormatSystemText(last), FormatSystemText(Read(touching)));
}

TEST_F(BatchTest, AnOutputThatCannotBeWrittenExitsWithOneAndLeavesNothing) {
    // The folder none does not exist and is not made for the output file.
    const Result r = Run({"--passes", "5", "--count", "20", "--out", Path("none/x.gravity")});
    EXPECT_EQ(r.code, EXIT_RUN_FAILED);
    EXPECT_NE(r.messages.find("none/x.gravity: cannot create a file in its folder"),
              std::string::npos)
        << r.messages;
    EXPECT_EQ(r.out, "");

    const std::string blocker = Path("blocker");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(blocker, "a file, not a folder\n", why)) << why;
    // A plain file stands where the snapshot folder should go, so the folder cannot be made.
    const Result d = Run({"--passes", "5", "--count", "20", "--every", "1", "--out-dir", blocker});
    EXPECT_EQ(d.code, EXIT_RUN_FAILED);
    EXPECT_NE(d.messages.find("cannot make the folder"), std::string::npos) << d.messages;
    // After both failures only the blocker is there: no output, no temporary file.
    EXPECT_EQ(Names(Path("")), std::vector<std::string>{"blocker"});
}

// --out and the snapshots replace regular files only: a device, a pipe or a folder in their
// place stays as it is, and the run exits with 1; a link to a file is written through.
TEST_F(BatchTest, OutputsThatAreNoRegularFileAreLeftAloneAndLinksAreWrittenThrough) {
    const std::string pipe = Path("pipe.gravity");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = Path("device.gravity");
    const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    std::filesystem::create_directory(Path("folder.gravity"));
    for (const std::string& target : {pipe, device, Path("folder.gravity")}) {
        if (target == device && !haveDevice)
            continue;
        SCOPED_TRACE(target);
        const auto type = std::filesystem::symlink_status(target).type();
        const Result r = Run({"--passes", "2", "--count", "5", "--out", target});
        EXPECT_EQ(r.code, EXIT_RUN_FAILED);
        EXPECT_NE(r.messages.find(target + ": is "), std::string::npos) << r.messages;
        EXPECT_NE(r.messages.find("not replaced"), std::string::npos) << r.messages;
        EXPECT_EQ(std::filesystem::symlink_status(target).type(), type);
        EXPECT_EQ(r.out, "");
    }
    // A snapshot's name taken by a pipe: the run stops there with 1.
    const std::string dir = Path("snaps");
    std::filesystem::create_directory(dir);
    ASSERT_EQ(mkfifo((dir + "/pass-000002.gravity").c_str(), 0600), 0);
    const Result s = Run({"--passes", "4", "--count", "5", "--every", "1", "--out-dir", dir});
    EXPECT_EQ(s.code, EXIT_RUN_FAILED);
    EXPECT_NE(s.messages.find("pass-000002.gravity: is not a regular file"), std::string::npos)
        << s.messages;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"pass-000001.gravity", "pass-000002.gravity"}));
    EXPECT_TRUE(std::filesystem::is_fifo(dir + "/pass-000002.gravity"));

    const std::string real = Path("real.gravity");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(real, "old\n", why)) << why;
    std::filesystem::create_symlink("real.gravity", Path("link.gravity"));
    ASSERT_EQ(Run({"--passes", "2", "--count", "5", "--out", Path("link.gravity")}).code,
              EXIT_DONE);
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.gravity")));
    EXPECT_EQ(Read(real).header.passes, 2);
}

TEST_F(BatchTest, PassesBeyondThePassCounterAreRefused) {
    const std::string near = Path("near.gravity");
    ASSERT_EQ(Run({"--count", "5", "--passes", "0", "--out", near}).code, EXIT_DONE);
    std::string text = Slurp(near);
    const size_t at = text.find("# passes = 0\n");
    ASSERT_NE(at, std::string::npos);
    const int64_t most = std::numeric_limits<decltype(MassList::passes)>::max();
    text.replace(at, 13, "# passes = " + std::to_string(most - 5) + "\n");
    std::string why;
    ASSERT_TRUE(ReplaceWholeFile(near, text, why)) << why;
    const Result r = Run({near, "--passes", "10"});
    EXPECT_EQ(r.code, EXIT_BAD_ARGUMENTS);
    EXPECT_NE(r.messages.find("at most 5 more"), std::string::npos) << r.messages;
    EXPECT_EQ(Run({near, "--passes", "5"}).code, EXIT_DONE);

    // The step count since the build is a count of its own, bounded alike.
    const std::string stepsNear = Path("steps-near.gravity");
    ASSERT_EQ(Run({"--count", "5", "--passes", "0", "--out", stepsNear}).code, EXIT_DONE);
    text = Slurp(stepsNear);
    const size_t steps = text.find("# totalSteps = 0\n");
    ASSERT_NE(steps, std::string::npos);
    text.replace(steps, 17, "# totalSteps = " + std::to_string(most - 3) + "\n");
    ASSERT_TRUE(ReplaceWholeFile(stepsNear, text, why)) << why;
    const Result s = Run({stepsNear, "--passes", "4"});
    EXPECT_EQ(s.code, EXIT_BAD_ARGUMENTS);
    EXPECT_NE(s.messages.find("step count is " + std::to_string(most - 3) + "; at most 3 more"),
              std::string::npos)
        << s.messages;
    const std::string full = Path("full.gravity");
    EXPECT_EQ(Run({stepsNear, "--passes", "3", "--out", full}).code, EXIT_DONE);
    EXPECT_EQ(Read(full).run.totalSteps, most);
}

// The drift keys are the window's readout over the same passes, to the last bit, whichever
// pass form and threads ran them; --merges prints the log the output file keeps.
TEST_F(BatchTest, TheSummaryCarriesTheConservationReadoutAndMergesPrintsTheLog) {
    ApplyStartupPlanetaryUnits();
    MassList list;
    BuildStartupSystem(list, 336, 1, JexPoint(220, 960, 0));
    ConservationReadout readout;
    // The starting values have to be taken before the first pass, since the drift is measured
    // against them.
    readout.Reset(list);
    for (int i = 0; i < 300; ++i)
        list.UpdateAll();
    const ConservationDrift& drift = readout.Update(list);
    // Without a merge the comparisons of merge counts and of the log below would hold for empty
    // data and prove nothing.
    ASSERT_GT(drift.merges, 0) << "the cluster merges nothing in these passes";
    // from_chars leaves v alone when it cannot parse, so a missing or broken value stays NaN. NaN
    // equals nothing, and the exact comparison then fails. A value passes only if it was printed
    // with enough digits to read back as the same double.
    auto bits = [](const std::string& text) {
        double v = std::nan("");
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    // Only the first of the three runs writes this file; the merge log is read from it further
    // down.
    const std::string path = Path("merged.gravity");
    const std::vector<std::vector<std::string>> runs = {
        {"--preset", "cluster", "--passes", "300", "--out", path},
        {"--preset", "cluster", "--passes", "300", "--literal"},
        {"--preset", "cluster", "--passes", "300", "--threads", "3"}};
    for (const auto& words : runs) {
        SCOPED_TRACE(words.back());
        const Result r = Run(words);
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        std::map<std::string, std::string> pairs = Pairs(r.out);
        EXPECT_EQ(bits(pairs["energy_drift"]), drift.energy);
        EXPECT_EQ(bits(pairs["merge_energy_share"]), drift.mergeShare);
        EXPECT_EQ(bits(pairs["momentum_drift"]), drift.momentum);
        EXPECT_EQ(bits(pairs["angular_momentum_drift"]), drift.angularMomentum);
        EXPECT_EQ(pairs["merges"], std::to_string(drift.merges));
    }

    // The merge log: the file's, and on to the passes run after opening it.
    const SystemDescription saved = Read(path);
    // The run and the list stepped here made the same merges, so their logs are equally long.
    ASSERT_EQ(saved.merges.size(), list.merges.size());
    const Result more = Run({path, "--passes", "100", "--merges"});
    ASSERT_EQ(more.code, EXIT_DONE) << more.messages;
    std::vector<std::string> lines;
    std::istringstream text(more.out);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Each merge has one line and the summary comes last. The check has to stop the test when it
    // fails, because the loop below indexes lines by the saved merges.
    ASSERT_GE(lines.size(), saved.merges.size() + 1);
    // Merges from before the file was saved are printed first, in their stored order.
    for (size_t i = 0; i < saved.merges.size(); ++i) {
        char want[MERGE_LINE_CHARS];
        FormatMergeRecord(saved.merges[i], want, sizeof want);
        EXPECT_EQ(lines[i], want);
    }
    // getline took the line break away, and Pairs insists on one.
    const std::map<std::string, std::string> summary = Pairs(lines.back() + "\n");
    // The summary counts the merges of this run only, while the log holds the old ones too. With
    // 12 lines and 8 saved merges it would say 12 - 1 - 8 = 3.
    EXPECT_EQ(summary.at("merges"), std::to_string(lines.size() - 1 - saved.merges.size()));
    EXPECT_EQ(summary.at("passes"), "100");
    // A lone body keeps its angular momentum about itself, 0: no drift, although 0 gives
    // the drift no scale.
    const Result still = Run({"--preset", "cluster", "--count", "1", "--passes", "3"});
    EXPECT_EQ(Pairs(still.out).at("angular_momentum_drift"), "0");
}

} // namespace

namespace {

// The system a generated preset's run of 0 passes writes, read back.
SystemDescription Generated(int code, const std::string& messages, const std::string& path) {
    EXPECT_EQ(code, EXIT_DONE) << messages;
    return Read(path);
}

} // namespace

// The plummer and galaxies presets are the generators' systems, body for body and bit for
// bit, in the star cluster units with the tree gravity and the generator's softening; the
// gravity options override what the preset chose.
TEST_F(BatchTest, ThePresetsOfManyBodiesAreTheGeneratorsSystemsWithTheTreeOn) {
    struct Case {
        const char* preset;
        int count;
        uint64_t seed;
    } cases[] = {{"plummer", 500, 3}, {"galaxies", 400, 1}, {"plummer", 2, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        GeneratedSystem want;
        if (std::string(c.preset) == "plummer") {
            ASSERT_TRUE(BuildPlummerSphere(c.count, c.seed, want));
        } else {
            ThreadPool pool(3);
            ASSERT_TRUE(BuildCollidingGalaxies(c.count, c.seed, GalaxyModel{}, want, pool));
        }
        const std::string path = Path(std::string(c.preset) + ".gravity");
        const Result r = Run({"--preset", c.preset, "--count", std::to_string(c.count), "--seed",
                              std::to_string(c.seed), "--passes", "0", "--out", path});
        const SystemDescription d = Generated(r.code, r.messages, path);
        EXPECT_EQ(d.header.units, UNITS_STAR_CLUSTER);
        EXPECT_EQ(d.header.gravity, (GravitySetting{GRAVITY_TREE, 0.5, want.softening}));
        EXPECT_GT(want.softening, 0.0);
        EXPECT_EQ(CountKind(d, KIND_STAR), c.count);
        EXPECT_EQ(d.header.StarCount, c.count);
        int body = 0;
        for (const SystemObject& o : d.objects) {
            if (o.kind == KIND_TEXT)
                continue;
            const size_t k = static_cast<size_t>(body++);
            ASSERT_LT(k, want.x.size());
            EXPECT_EQ(o.id, body);
            EXPECT_TRUE(o.x == want.x[k] && o.y == want.y[k] && o.z == want.z[k]) << o.id;
            EXPECT_TRUE(o.vx == want.vx[k] && o.vy == want.vy[k] && o.vz == want.vz[k]) << o.id;
            EXPECT_EQ(o.mass, want.mass[k]);
            EXPECT_EQ(o.radius, want.radius[k]);
        }
        EXPECT_EQ(body, c.count);
    }
    const std::string direct = Path("direct.gravity");
    const Result r = Run({"--preset", "plummer", "--count", "300", "--passes", "0", "--gravity",
                          "direct", "--theta", "0.25", "--out", direct});
    const SystemDescription d = Generated(r.code, r.messages, direct);
    GeneratedSystem want;
    ASSERT_TRUE(BuildPlummerSphere(300, 1, want));
    EXPECT_EQ(d.header.gravity, (GravitySetting{GRAVITY_DIRECT, 0.25, want.softening}));
    const std::string soft = Path("soft.gravity");
    const Result unsoftened = Run({"--preset", "plummer", "--count", "300", "--passes", "0",
                                   "--softening", "0", "--out", soft});
    EXPECT_EQ(Generated(unsoftened.code, unsoftened.messages, soft).header.gravity,
              (GravitySetting{GRAVITY_TREE, 0.5, 0.0}));
}

// The summary names the gravity, with the tree its settings, and --force-error the error of
// the tree against the exact sum, which is MeasureForceError's over the same bodies.
TEST_F(BatchTest, TheSummaryNamesTheGravityAndTheForceError) {
    std::map<std::string, std::string> p = Pairs(Run({"--count", "30", "--passes", "1"}).out);
    EXPECT_EQ(p["gravity"], "direct");
    EXPECT_EQ(p.count("theta"), 0u);
    EXPECT_EQ(p.count("force_error_median"), 0u);

    GeneratedSystem s;
    ASSERT_TRUE(BuildPlummerSphere(3000, 4, s));
    const TreeBodies bodies{s.x.data(),    s.y.data(),      s.z.data(),
                            s.mass.data(), s.radius.data(), s.Count()};
    const UnitSystem* units = FindUnitSystem(UNITS_STAR_CLUSTER);
    const double g = units->g, kmPerUnit = units->metresPerUnit / 1000.0;
    struct Case {
        std::vector<std::string> words;
        double theta;
        int sample;
        const char* gravity;
    } cases[] = {
        {{"--force-error"}, 0.5, 0, "tree"},
        {{"--force-error-sample", "200", "--theta", "0.8"}, 0.8, 200, "tree"},
        {{"--force-error", "--gravity", "direct", "--theta", "0.3"}, 0.3, 0, "direct"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + std::to_string(c.theta));
        std::vector<std::string> words = {"--preset", "plummer", "--count",  "3000",
                                          "--seed",   "4",       "--passes", "0"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Result r = Run(words);
        ASSERT_EQ(r.code, EXIT_DONE) << r.messages;
        p = Pairs(r.out);
        ThreadPool pool(2);
        ForceErrorSummary want;
        ASSERT_TRUE(MeasureForceError(bodies, TreeSettings{g, c.theta, s.softening, kmPerUnit},
                                      c.sample, 4, pool, want));
        EXPECT_EQ(p["force_error_bodies"], std::to_string(c.sample ? c.sample : 3000));
        const auto near = [](const std::string& text, double v) {
            return std::fabs(std::stod(text) - v) <= 1e-3 * v;
        };
        EXPECT_TRUE(near(p["force_error_median"], want.median)) << p["force_error_median"];
        EXPECT_TRUE(near(p["force_error_p99"], want.p99)) << p["force_error_p99"];
        EXPECT_TRUE(near(p["force_error_max"], want.max)) << p["force_error_max"];
        EXPECT_LT(want.median, want.p99);
        EXPECT_LT(want.median, 2e-3);
        EXPECT_EQ(p["gravity"], c.gravity);
    }
    // theta 0 sums every pair: the tree's error is the rounding of another order.
    p = Pairs(Run({"--preset", "plummer", "--count", "500", "--passes", "0", "--theta", "0",
                   "--force-error"})
                  .out);
    EXPECT_LT(std::stod(p["force_error_max"]), 1e-12);
    EXPECT_EQ(p["theta"], "0");
}

// A file whose gravity setting is bad is refused with its line, and nothing is written.
TEST_F(BatchTest, AFileWithABadGravitySettingExitsWithThreeAndNamesItsLine) {
    const struct {
        const char* header;
        const char* says;
    } cases[] = {
        {"# gravity = tree\n# theta = 1.6\n", ":3: theta 1.6 is not between 0 and 1.5"},
        {"# gravity = tree\n# softening = -2\n", ":3: softening -2 is negative"},
        {"# gravity = barnes-hut\n", ":2: gravity 'barnes-hut' is not one of direct, tree"},
        {"# theta = wide\n", ":2: theta 'wide' is not a number"},
    };
    std::string why;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string file = Path("bad.gravity");
        ASSERT_TRUE(ReplaceWholeFile(file,
                                     HandWritten(std::string(c.header) + "# units = planetary\n",
                                                 "star,1,1,1000,0,0,0,0,0,0\n"),
                                     why))
            << why;
        const Result r = Run({file, "--out", Path("never.gravity")});
        EXPECT_EQ(r.code, EXIT_BAD_INPUT);
        EXPECT_NE(r.messages.find(file + c.says), std::string::npos) << r.messages;
        EXPECT_FALSE(std::filesystem::exists(Path("never.gravity")));
    }
}
