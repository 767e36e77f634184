// gravity-batch's command line: every option read, every bad one refused with a reason,
// the combinations that make no sense refused, and a manual that lists every option.
#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/gravity_setting.h"
#include "core/mass_list.h"

namespace {

// Parses the words as if typed after the program's name.
std::string ParseWords(std::vector<const char*> words, BatchOptions& o) {
    words.insert(words.begin(), "gravity-batch");
    return ParseBatchOptions(static_cast<int>(words.size()), words.data(), o);
}

TEST(BatchOptions, DefaultsAreTheStartUpClusterForAThousandPasses) {
    BatchOptions o;
    EXPECT_EQ(ParseWords({}, o), "");
    EXPECT_EQ(o.preset, PRESET_NONE);
    EXPECT_TRUE(o.file.empty());
    EXPECT_EQ(o.count, 336);
    EXPECT_EQ(o.seed, 1);
    EXPECT_EQ(o.passes, 1000);
    EXPECT_EQ(o.method, -1);
    EXPECT_EQ(o.epsilon, 0.0) << "the file's tolerance, else the default";
    EXPECT_EQ(o.threads, 0);
    EXPECT_FALSE(o.literal);
    EXPECT_FALSE(o.quiet);
    EXPECT_FALSE(o.energy);
    EXPECT_TRUE(o.out.empty());
    EXPECT_EQ(o.every, 0);
}

TEST(BatchOptions, EveryOptionIsRead) {
    BatchOptions o;
    ASSERT_EQ(ParseWords({"--preset", "cluster",   "--count=50", "--seed",    "7",
                          "--passes", "20",        "--method",   "heun",      "--threads",
                          "3",        "--literal", "--out",      "a.gravity", "--every",
                          "5",        "--out-dir", "snaps",      "--quiet",   "--energy"},
                         o),
              "");
    EXPECT_EQ(o.preset, PRESET_CLUSTER);
    EXPECT_EQ(o.count, 50);
    EXPECT_EQ(o.seed, 7);
    EXPECT_EQ(o.passes, 20);
    EXPECT_EQ(o.method, METHOD_HEUN);
    EXPECT_EQ(o.threads, 3);
    EXPECT_TRUE(o.literal);
    EXPECT_EQ(o.out, "a.gravity");
    EXPECT_EQ(o.every, 5);
    EXPECT_EQ(o.outDir, "snaps");
    EXPECT_TRUE(o.quiet);
    EXPECT_TRUE(o.energy);

    BatchOptions f;
    ASSERT_EQ(ParseWords({"saved.gravity", "--method", "runge-kutta"}, f), "");
    EXPECT_EQ(f.file, "saved.gravity");
    EXPECT_EQ(f.method, METHOD_RUNGE_KUTTA);
    BatchOptions s;
    ASSERT_EQ(ParseWords({"--preset", "solar", "--method", "relativistic"}, s), "");
    EXPECT_EQ(s.preset, PRESET_SOLAR);
    EXPECT_EQ(s.method, METHOD_RELATIVISTIC);
    // The sky on its default date, J2000, or on the date given, with or without asteroids.
    struct SkyCase {
        std::vector<const char*> words;
        SkyDate date;
        bool asteroids;
    };
    const SkyCase skies[] = {
        {{"--preset", "sky"}, {2000, 1, 1, 12, 0, 0}, false},
        {{"--preset", "sky", "--date", "2027-01-03", "--asteroids"}, {2027, 1, 3, 0, 0, 0}, true},
        {{"--asteroids", "--date=1800-01-01T00:00:01", "--preset=sky"},
         {1800, 1, 1, 0, 0, 1},
         true},
        {{"--preset", "sky", "--date", "2399-12-31T23:59"}, {2399, 12, 31, 23, 59, 0}, false},
    };
    for (const SkyCase& c : skies) {
        BatchOptions k;
        ASSERT_EQ(ParseWords(c.words, k), "") << c.words.back();
        EXPECT_EQ(k.preset, PRESET_SKY);
        EXPECT_EQ(FormatSkyDate(k.date), FormatSkyDate(c.date));
        EXPECT_EQ(k.asteroids, c.asteroids);
    }
    for (auto [name, code] :
         {std::pair{"leapfrog", METHOD_LEAPFROG}, std::pair{"rk4", METHOD_RK4}}) {
        BatchOptions j;
        ASSERT_EQ(ParseWords({"--preset", "j2000", "--method", name}, j), "");
        EXPECT_EQ(j.preset, PRESET_J2000);
        EXPECT_EQ(j.method, code);
    }
}

// The presets of many bodies, their counts and seeds, the gravity and the force error.
TEST(BatchOptions, ManyBodiesAndTheGravityAreRead) {
    BatchOptions o;
    ASSERT_EQ(ParseWords({"--preset", "plummer", "--count", "1000000", "--seed", "9", "--gravity",
                          "tree", "--theta", "0.3", "--softening=0.25", "--force-error"},
                         o),
              "");
    EXPECT_EQ(o.preset, PRESET_PLUMMER);
    EXPECT_EQ(o.count, 1000000);
    EXPECT_EQ(o.seed, 9);
    EXPECT_EQ(o.gravity, GRAVITY_TREE);
    EXPECT_EQ(o.theta, 0.3);
    EXPECT_EQ(o.softening, 0.25);
    EXPECT_TRUE(o.forceError);
    EXPECT_EQ(o.forceErrorSample, 0);

    BatchOptions g;
    ASSERT_EQ(ParseWords({"--preset", "galaxies", "--count", "2", "--force-error-sample", "500",
                          "--gravity", "direct", "--theta", "0", "--softening", "0"},
                         g),
              "");
    EXPECT_EQ(g.preset, PRESET_GALAXIES);
    EXPECT_EQ(g.count, 2);
    EXPECT_TRUE(g.forceError) << "a sample asks for the measurement";
    EXPECT_EQ(g.forceErrorSample, 500);
    EXPECT_EQ(g.gravity, GRAVITY_DIRECT);
    EXPECT_EQ(g.theta, 0.0);
    EXPECT_EQ(g.softening, 0.0);
    EXPECT_EQ(ParseWords({"--theta", "1.5"}, g), "");

    BatchOptions none;
    ASSERT_EQ(ParseWords({"a.gravity"}, none), "");
    EXPECT_EQ(none.gravity, -1);
    EXPECT_FALSE(none.theta);
    EXPECT_FALSE(none.softening);
    EXPECT_FALSE(none.forceError);
}

// --epsilon takes Gauss-Radau's tolerance in (0, 0.01], written as a system file writes
// numbers, whatever the method.
TEST(BatchOptions, TheToleranceIsReadAsTheFileReadsNumbers) {
    const std::pair<const char*, double> accepted[] = {
        {"1e-9", 1e-9},   {"0.01", 0.01},     {"+1e-12", 1e-12},
        {"3e-16", 3e-16}, {"5e-324", 5e-324}, {"0.0099999", 0.0099999}};
    for (const auto& [text, value] : accepted) {
        SCOPED_TRACE(text);
        BatchOptions o;
        ASSERT_EQ(ParseWords({"--preset", "j2000", "--method", "rk4", "--epsilon", text}, o), "");
        EXPECT_EQ(o.epsilon, value);
    }
    BatchOptions inlined;
    ASSERT_EQ(ParseWords({"--epsilon=2e-10"}, inlined), "");
    EXPECT_EQ(inlined.epsilon, 2e-10);
}

TEST(BatchOptions, BadArgumentsAreRefusedWithTheirReason) {
    struct Case {
        std::vector<const char*> words;
        const char* says;
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-x"}, "unknown option -x"},
        {{"--preset", "galaxy"},
         "--preset takes cluster|solar|j2000|sky|plummer|galaxies, not 'galaxy'"},
        {{"--preset"}, "--preset needs a value (cluster|solar|j2000|sky|plummer|galaxies)"},
        {{"--count", "0"}, "--count takes a whole number from 1 to 1000000, not '0'"},
        {{"--count", "100001"}, "--count takes a whole number from 1 to 100000 for the cluster"},
        {{"--count", "1000001"}, "--count takes a whole number from 1 to 1000000, not '1000001'"},
        {{"--preset", "plummer", "--count", "1"},
         "--count takes a whole number from 2 to 1000000 for the plummer preset, not 1"},
        {{"--preset", "galaxies", "--count", "1"},
         "--count takes a whole number from 2 to 1000000 for the galaxies preset, not 1"},
        {{"--preset", "plummer", "--count", "2000000"}, "from 1 to 1000000, not '2000000'"},
        {{"--preset", "plummer", "--count", "many"}, "not 'many'"},
        {{"--gravity", "fmm"}, "--gravity takes direct|tree, not 'fmm'"},
        {{"--gravity"}, "--gravity needs a value (direct|tree)"},
        {{"--theta", "2"}, "--theta: theta 2 is not between 0 and 1.5"},
        {{"--theta", "-0.5"}, "--theta: theta -0.5 is not between 0 and 1.5"},
        {{"--theta", "nan"}, "--theta: theta is not a number"},
        {{"--theta", "wide"}, "--theta takes a number, not 'wide'"},
        {{"--theta", "0.5x"}, "--theta takes a number, not '0.5x'"},
        {{"--theta="}, "--theta takes a number, not ''"},
        {{"--softening", "-1"}, "--softening: softening -1 is negative"},
        {{"--softening", "inf"}, "--softening: softening is not a finite number"},
        {{"--softening", "soft"}, "--softening takes a number, not 'soft'"},
        {{"--force-error=1"}, "--force-error takes no value"},
        {{"--force-error-sample", "0"},
         "--force-error-sample takes a whole number from 1 to 1000000, not '0'"},
        {{"--force-error-sample", "ten"}, "not 'ten'"},
        {{"--count", "12abc"}, "not '12abc'"},
        {{"--passes", "-1"}, "--passes takes a whole number from 0"},
        {{"--passes", "99999999999999999999"}, "--passes takes a whole number"},
        {{"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295"},
        {{"--threads", "0"}, "--threads takes a whole number from 1 to 256"},
        {{"--threads", "257"}, "--threads takes a whole number from 1 to 256, not '257'"},
        {{"--threads", "4096"}, "--threads takes a whole number from 1 to 256, not '4096'"},
        {{"--method", "leap"},
         "--method takes euler|heun|runge-kutta|relativistic|leapfrog|rk4|gauss-radau, not 'leap'"},
        {{"--energy=1"}, "--energy takes no value"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--out="}, "--out takes a file name"},
        {{"--passes", "5", "--passes", "6"}, "--passes is given twice"},
        {{"a.gravity", "b.gravity"}, "one FILE at most"},
        {{"a.gravity", "--preset", "cluster"}, "a FILE and --preset exclude each other"},
        {{"a.gravity", "--count", "10"},
         "--count goes with the cluster, plummer and galaxies presets only"},
        {{"--preset", "solar", "--seed", "3"},
         "--seed goes with the cluster, plummer and galaxies presets only"},
        {{"--preset", "j2000", "--count", "3"},
         "--count goes with the cluster, plummer and galaxies presets only"},
        {{"--preset", "sky", "--count", "3"},
         "--count goes with the cluster, plummer and galaxies presets only"},
        {{"--date", "2000-01-01"}, "--date goes with --preset sky only"},
        {{"--preset", "j2000", "--asteroids"}, "--asteroids goes with --preset sky only"},
        {{"--preset", "sky", "--date"}, "--date needs a value (YYYY-MM-DD[THH:MM[:SS]])"},
        {{"--preset", "sky", "--date", "1799-12-31"},
         "--date: '1799-12-31' is outside the ephemeris: dates run from 1800-01-01 to "
         "2399-12-31"},
        {{"--preset", "sky", "--date=2400-01-01T00:00"}, "--date: '2400-01-01T00:00' is outside"},
        {{"--preset", "sky", "--date", "2001-02-29"},
         "--date: '2001-02-29' is not a date: February 2001 has 28 days"},
        {{"--preset", "sky", "--date", "2000-01-01 12:00"},
         "--date: '2000-01-01 12:00' is not a date: write YYYY-MM-DD"},
        {{"--preset", "sky", "--asteroids=yes"}, "--asteroids takes no value"},
        {{"--relativity", "gr"}, "--relativity takes sun|none, not 'gr'"},
        {{"--relativity", "Sun"}, "--relativity takes sun|none, not 'Sun'"},
        {{"--relativity"}, "--relativity needs a value (sun|none)"},
        {{"--epsilon", "0"}, "--epsilon takes a number above 0 and at most 0.01, not '0'"},
        {{"--epsilon", "-1e-9"}, "--epsilon takes a number above 0 and at most 0.01, not '-1e-9'"},
        {{"--epsilon", "0.0100000001"}, "--epsilon takes a number above 0 and at most 0.01"},
        {{"--epsilon", "1"}, "--epsilon takes a number above 0 and at most 0.01, not '1'"},
        {{"--epsilon", "nan"}, "--epsilon takes a number above 0 and at most 0.01, not 'nan'"},
        {{"--epsilon", "inf"}, "--epsilon takes a number above 0 and at most 0.01, not 'inf'"},
        {{"--epsilon", "tight"}, "--epsilon takes a number above 0 and at most 0.01, not 'tight'"},
        {{"--epsilon", "1e-9x"}, "not '1e-9x'"},
        {{"--epsilon="}, "--epsilon takes a number above 0 and at most 0.01, not ''"},
        {{"--epsilon"}, "--epsilon needs a value (E)"},
        {{"--every", "10"}, "--every goes with --out-dir, --video or --frames"},
        {{"--out-dir", "d"}, "--every and --out-dir go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.front());
        BatchOptions o;
        const std::string why = ParseWords(c.words, o);
        EXPECT_NE(why.find(c.says), std::string::npos) << why;
    }
}

// --method takes every method of the table by its file name; its usage shows them all, and
// its help says which compute as another and what the described ones are.
TEST(BatchOptions, MethodTakesEveryMethodByItsFileName) {
    std::string value, help;
    for (const BatchOptionText& t : BatchOptionTexts())
        if (std::string(t.name) == "--method")
            value = t.value, help = t.help;
    for (const MethodRow& row : MethodRows()) {
        SCOPED_TRACE(row.fileName);
        BatchOptions o;
        ASSERT_EQ(ParseWords({"--method", row.fileName}, o), "");
        EXPECT_EQ(o.method, row.code);
        EXPECT_NE(value.find(row.fileName), std::string::npos) << value;
        if (row.about) {
            EXPECT_NE(help.find(std::string(row.fileName) + " is " + row.about), std::string::npos)
                << help;
        }
        if (row.computesAs != row.code) {
            EXPECT_NE(help.find(row.fileName), std::string::npos) << help;
            EXPECT_NE(help.find(std::string(" as ") + MethodOf(row.computesAs).fileName + " does"),
                      std::string::npos)
                << help;
        }
    }
}

TEST(BatchOptions, HelpNeedsNothingElse) {
    BatchOptions o;
    EXPECT_EQ(ParseWords({"--every", "3", "--help"}, o), "");
    EXPECT_TRUE(o.help);
}

TEST(BatchOptions, UsageAndManualNameEveryOption) {
    const std::string usage = BatchUsage();
    const std::string manual = BatchManual();
    EXPECT_EQ(usage.rfind("usage: gravity-batch [FILE] [--preset "
                          "cluster|solar|j2000|sky|plummer|galaxies] "
                          "[--date YYYY-MM-DD[THH:MM[:SS]]] [--asteroids] [--count N]",
                          0),
              0u)
        << usage;
    for (const char* option : {"--preset",      "--date",
                               "--asteroids",   "--count",
                               "--seed",        "--passes",
                               "--method",      "--epsilon",
                               "--relativity",  "--gravity",
                               "--theta",       "--softening",
                               "--force-error", "--force-error-sample",
                               "--threads",     "--literal",
                               "--out",         "--every",
                               "--out-dir",     "--quiet",
                               "--energy",      "--help"}) {
        EXPECT_NE(usage.find(std::string("[") + option), std::string::npos) << option;
        EXPECT_NE(manual.find(std::string("\n       ") + option), std::string::npos) << option;
    }
    for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "OPTIONS\n", "OUTPUT\n",
                                "EXIT STATUS\n", "EXAMPLES\n"})
        EXPECT_NE(manual.find(section), std::string::npos) << section;
    size_t start = 0;
    while (start < manual.size()) {
        const size_t end = manual.find('\n', start);
        EXPECT_LE(end - start, 80u) << manual.substr(start, end - start);
        start = end + 1;
    }
}

// The installed manual page (scdoc source) says of every option what --help says.
TEST(BatchOptions, TheInstalledManualPageDescribesEveryOptionAsHelpDoes) {
    std::ifstream file(GRAVITY_BATCH_MANUAL_PAGE);
    ASSERT_TRUE(file) << GRAVITY_BATCH_MANUAL_PAGE;
    std::stringstream bytes;
    bytes << file.rdbuf();
    // Without the bold and italic marks and with every run of blanks one space.
    std::string page;
    for (char c : bytes.str()) {
        if (c == '*' || c == '_')
            continue;
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (page.empty() || page.back() == ' '))
            continue;
        page += blank ? ' ' : c;
    }
    for (const BatchOptionText& t : BatchOptionTexts()) {
        SCOPED_TRACE(t.name);
        const std::string heading =
            std::string(" ") + t.name + (t.value ? std::string(" ") + t.value : "") + " ";
        EXPECT_NE(page.find(heading), std::string::npos) << heading;
        EXPECT_NE(page.find(t.help), std::string::npos) << t.help;
        EXPECT_NE(BatchManual().find(t.name), std::string::npos);
    }
}

} // namespace
