// The settings file and the remembered settings in it: where it is, values checked against
// their ranges, files that are missing, unreadable, no settings file, a later version's or
// unwritable, writes of what changed only, and two programs writing one after the other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/remembered_settings.h"
#include "app/settings_file.h"
#include "core/mass_list.h"
#include "tests/app/settings_fixture.h"

namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
  protected:
    // A settings file of this program's version with these lines after [gravity].
    void WriteSettings(const std::string& lines) { folder.Write("[gravity]\nversion=1\n" + lines); }
    SettingsFile Opened() {
        SettingsFile file(folder.path, report.Stream());
        file.Open();
        return file;
    }
    // The designed start's settings, with one switch ("trails", off by default).
    static RememberedSettings Defaults() {
        RememberedSettings d;
        d.switches[START_AS_I_LEFT_IT] = false;
        d.switches["trails"] = false;
        return d;
    }

    SettingsFolder folder;
    ReportStream report;
};

// Sets (or with nullopt, unsets) an environment variable for the life of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name(name) {
        if (const char* old = std::getenv(name))
            before = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (before)
            setenv(name, before->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char* name;
    std::optional<std::string> before;
};

TEST(SettingsFilePath, FollowsXdgConfigHomeThenHome) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string path;
    } cases[] = {
        {"/cfg", "/home/u", "/cfg/gravity/gravity.ini"},
        {std::nullopt, "/home/u", "/home/u/.config/gravity/gravity.ini"},
        {"", "/home/u", "/home/u/.config/gravity/gravity.ini"},
        {"relative/cfg", "/home/u", "/home/u/.config/gravity/gravity.ini"}, // must be absolute
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, "not/absolute", ""},
        {"/cfg", std::nullopt, "/cfg/gravity/gravity.ini"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
        EXPECT_EQ(SettingsFile::DefaultPath(), c.path)
            << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
    }
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsWithoutAWord) {
    SettingsFile file = Opened();
    EXPECT_EQ(file.Int("start", "period", 1, 100, 50), 50);
    EXPECT_EQ(file.Text("start", "background", 10, "x"), "x");
    file.ReportProblems();
    EXPECT_TRUE(report.Lines().empty());
    EXPECT_FALSE(fs::exists(folder.path)) << "reading makes no file";
}

TEST_F(SettingsFileTest, ValuesOutOfRangeOrNotNumbersGiveTheirDefaultsAndOneLine) {
    struct Case {
        const char* text;
        int expected; // 50: the default
        bool bad;
    } cases[] = {
        {"7", 7, false},    {"100", 100, false}, {"1", 1, false},           {"0", 50, true},
        {"101", 50, true},  {"-3", 50, true},    {"abc", 50, true},         {"5.0", 50, true},
        {"7x", 50, true},   {"", 50, true},      {"99999999999", 50, true}, {"+7", 50, true},
        {"0x10", 50, true},
    };
    for (const Case& c : cases) {
        WriteSettings(std::string("[start]\nperiod=") + c.text +
                      "\nother=" + std::to_string(c.expected) + "\n");
        ReportStream lines;
        SettingsFile file(folder.path, lines.Stream());
        file.Open();
        EXPECT_EQ(file.Int("start", "period", 1, 100, 50), c.expected) << c.text;
        file.ReportProblems();
        const auto said = lines.Lines();
        if (!c.bad) {
            EXPECT_TRUE(said.empty()) << c.text;
            continue;
        }
        ASSERT_EQ(said.size(), 1u) << c.text;
        EXPECT_NE(said[0].find(folder.path), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("start/period"), std::string::npos) << said[0];
        EXPECT_NE(said[0].find("from 1 to 100"), std::string::npos) << said[0];
    }
}

TEST_F(SettingsFileTest, EveryProblemOfAFileGoesIntoOneLineOfPrintableText) {
    // A value Qt reads with a line break in it, and two more bad ones.
    WriteSettings("[start]\nperiod=\"1\\n2\"\nlayout=sideways\nmaximized=2\n");
    SettingsFile file = Opened();
    file.Int("start", "period", 1, 100, 50);
    EXPECT_EQ(file.Choice("start", "layout", {"startup", "hires"}, 0), 0);
    EXPECT_TRUE(file.Flag("start", "maximized", true));
    file.Refuse("start", "background", "cannot be loaded as a picture");
    file.ReportProblems();
    file.ReportProblems(); // said once
    const auto said = report.Lines();
    ASSERT_EQ(said.size(), 1u);
    for (const char* part :
         {"start/period = 1?2", "start/layout = sideways is none of startup, hires",
          "start/maximized", "start/background cannot be loaded"})
        EXPECT_NE(said[0].find(part), std::string::npos) << part << " in " << said[0];
}

TEST_F(SettingsFileTest, FilesThatHoldNoSettingsAreSetAsideAndANewOneIsWritten) {
    const std::string cases[] = {
        std::string("[gravity]\nversion=1\n\0\x7f binary", 26), // NUL bytes
        "[gravity\nversion=1\n",                                // malformed
        "[other]\nkey=value\n",                                 // no version
        "[gravity]\nversion=abc\n",                             // a version that is no number
    };
    for (const std::string& bytes : cases) {
        folder.Write(bytes);
        fs::remove(folder.path + ".bad");
        ReportStream lines;
        SettingsFile file(folder.path, lines.Stream());
        file.Open();
        EXPECT_EQ(file.Int("start", "period", 1, 100, 50), 50);
        file.ReportProblems();
        const auto said = lines.Lines();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find("set aside as " + folder.path + ".bad"), std::string::npos)
            << said[0];
        EXPECT_EQ(folder.Bytes(folder.path + ".bad"), bytes) << "nothing lost";
        EXPECT_FALSE(fs::exists(folder.path));
        file.Write("start", "period", "70", "50");
        EXPECT_EQ(folder.Value("gravity", "version"), "1");
        EXPECT_EQ(folder.Value("start", "period"), "70");
        EXPECT_TRUE(lines.Lines().size() == 1u) << "the write went through";
    }
}

TEST_F(SettingsFileTest, ALaterVersionsFileIsReadAsDefaultsAndLeftAlone) {
    const std::string bytes = "[gravity]\nversion=2\n[start]\nperiod=70\n";
    folder.Write(bytes);
    SettingsFile file = Opened();
    EXPECT_EQ(file.Int("start", "period", 1, 100, 50), 50);
    file.Write("start", "period", "80", "50");
    file.ReportProblems();
    ASSERT_EQ(report.Lines().size(), 1u);
    EXPECT_NE(report.Lines()[0].find("later version"), std::string::npos);
    EXPECT_EQ(folder.Bytes(folder.path), bytes);
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadOrWrittenIsReportedOnceEach) {
    fs::create_directories(folder.path); // a folder where the file should be
    SettingsFile file = Opened();
    EXPECT_EQ(file.Int("start", "period", 1, 100, 50), 50);
    file.ReportProblems();
    ASSERT_EQ(report.Lines().size(), 1u);
    EXPECT_NE(report.Lines()[0].find("cannot be read"), std::string::npos) << report.Lines()[0];
    file.Write("start", "period", "70", "50");
    file.Write("start", "passes", "3", "1");
    file.Write("folders", "bmp", "/x", "");
    ASSERT_EQ(report.Lines().size(), 2u) << "one line for the failed writes";
    EXPECT_NE(report.Lines()[1].find("cannot write the settings to " + folder.path),
              std::string::npos)
        << report.Lines()[1];
}

TEST_F(SettingsFileTest, AFolderThatCannotBeMadeIsReportedOnce) {
    folder.Write(""); // make the folder
    fs::remove(folder.path);
    std::ofstream(fs::path(folder.path).parent_path() / "blocker") << "a file";
    SettingsFile file((fs::path(folder.path).parent_path() / "blocker" / "gravity.ini").string(),
                      report.Stream());
    file.Open();
    file.ReportProblems();
    EXPECT_TRUE(report.Lines().empty()) << "missing, as far as reading goes";
    file.Write("start", "period", "70", "50");
    file.Write("start", "passes", "3", "1");
    ASSERT_EQ(report.Lines().size(), 1u);
    EXPECT_NE(report.Lines()[0].find("not writable"), std::string::npos) << report.Lines()[0];
}

TEST_F(SettingsFileTest, OnlyWhatDiffersFromTheFileIsWritten) {
    WriteSettings("[start]\nperiod=70\n");
    SettingsFile file = Opened();
    ASSERT_EQ(file.Int("start", "period", 1, 100, 50), 70);
    EXPECT_EQ(file.Int("start", "passes", 1, 100, 1), 1); // missing
    fs::remove(folder.path);                              // a write now would make the file anew
    file.Write("start", "period", "70", "50");            // as the file holds it
    file.Write("start", "passes", "1", "1");              // missing, and the default
    EXPECT_FALSE(fs::exists(folder.path));
    file.Write("start", "passes", "4", "1");
    EXPECT_EQ(folder.Value("gravity", "version"), "1");
    EXPECT_EQ(folder.Value("start", "passes"), "4");
    EXPECT_EQ(folder.Value("start", "period"), "<none>");
}

TEST_F(SettingsFileTest, ABadValueIsWrittenAgainEvenAsItsDefault) {
    WriteSettings("[start]\nperiod=0\n");
    SettingsFile file = Opened();
    ASSERT_EQ(file.Int("start", "period", 1, 100, 50), 50);
    file.Write("start", "period", "50", "50");
    EXPECT_EQ(folder.Value("start", "period"), "50");
}

TEST_F(SettingsFileTest, RememberedSettingsComeBackAsWritten) {
    RememberedSettings now = Defaults();
    now.folders = {{"bmp", "/home/u/Pictures"}, {"gravity", "/data/systems dir"}};
    now.switches[START_AS_I_LEFT_IT] = true;
    now.switches["trails"] = true;
    now.maximized = false;
    now.hasPlace = true;
    now.place = RECT{-20, 35, 780, 635};
    now.layout = LAYOUT_LOWRES;
    now.background = "/home/u/Pictures/sky, night.bmp";
    now.method = METHOD_HEUN;
    now.timerPeriod = 120;
    now.passesPerTick = 7;
    {
        SettingsFile file = Opened();
        WriteRememberedSettings(file, now, Defaults());
    }
    SettingsFile file = Opened();
    const RememberedSettings back = ReadRememberedSettings(file, Defaults());
    file.ReportProblems();
    EXPECT_TRUE(report.Lines().empty());
    EXPECT_EQ(back.folders, now.folders);
    EXPECT_EQ(back.switches, now.switches);
    EXPECT_EQ(back.maximized, now.maximized);
    EXPECT_TRUE(back.hasPlace);
    EXPECT_EQ(back.place.left, -20);
    EXPECT_EQ(back.place.top, 35);
    EXPECT_EQ(back.place.right, 780);
    EXPECT_EQ(back.place.bottom, 635);
    EXPECT_EQ(back.layout, LAYOUT_LOWRES);
    EXPECT_EQ(back.background, now.background);
    EXPECT_EQ(back.method, METHOD_HEUN);
    EXPECT_EQ(back.timerPeriod, 120);
    EXPECT_EQ(back.passesPerTick, 7);
}

TEST_F(SettingsFileTest, WithStartAsILeftItOffOnlyTheAlwaysRememberedAreKept) {
    WriteSettings("[switches]\nstart_as_i_left_it=1\n[start]\nmethod=1\nperiod=70\n"
                  "[folders]\nbmp=/pics\n");
    RememberedSettings now = Defaults();
    now.folders = {{"bmp", "/pics"}};
    {
        SettingsFile file = Opened();
        ReadRememberedSettings(file, Defaults());
        WriteRememberedSettings(file, now, Defaults()); // the switch turned off
    }
    EXPECT_EQ(folder.Value("switches", START_AS_I_LEFT_IT), "0");
    EXPECT_EQ(folder.Value("start", "method"), "<none>");
    EXPECT_EQ(folder.Value("start", "period"), "<none>");
    EXPECT_EQ(folder.Value("folders", "bmp"), "/pics");
    // And with the switch off, what a [start] section holds is not read.
    WriteSettings("[switches]\nstart_as_i_left_it=0\n[start]\nmethod=1\nperiod=70\n");
    SettingsFile file = Opened();
    const RememberedSettings back = ReadRememberedSettings(file, Defaults());
    EXPECT_EQ(back.method, METHOD_EULER);
    EXPECT_EQ(back.timerPeriod, 50);
}

TEST_F(SettingsFileTest, EveryMethodIsAcceptedAndNothingBeyond) {
    for (int m = -1; m <= METHOD_COUNT; ++m) {
        WriteSettings("[switches]\nstart_as_i_left_it=1\n[start]\nmethod=" + std::to_string(m) +
                      "\n");
        SettingsFile file = Opened();
        const RememberedSettings back = ReadRememberedSettings(file, Defaults());
        const bool valid = m >= 0 && m < METHOD_COUNT;
        EXPECT_EQ(back.method, valid ? m : METHOD_EULER) << m;
    }
}

TEST_F(SettingsFileTest, BadRememberedValuesGiveTheDesignedOnesAndTheRestStays) {
    WriteSettings("[switches]\nstart_as_i_left_it=1\ntrails=yes\n"
                  "[folders]\nbmp=relative/pics\ngravity=/systems\nBad-Kind=/x\n"
                  "[start]\nx=10\ny=20\nwidth=0\nheight=300\nlayout=hires\n"
                  "background=sky.bmp\nmethod=1\nperiod=-5\npasses=3\n");
    SettingsFile file = Opened();
    const RememberedSettings back = ReadRememberedSettings(file, Defaults());
    EXPECT_FALSE(back.switches.at("trails"));
    EXPECT_EQ(back.folders, (std::map<std::string, std::string>{{"gravity", "/systems"}}));
    EXPECT_FALSE(back.hasPlace) << "a place needs all four values";
    EXPECT_EQ(back.layout, LAYOUT_HIRES);
    EXPECT_EQ(back.background, "");
    EXPECT_EQ(back.method, METHOD_HEUN);
    EXPECT_EQ(back.timerPeriod, 50);
    EXPECT_EQ(back.passesPerTick, 3);
    file.ReportProblems();
    const auto said = report.Lines();
    ASSERT_EQ(said.size(), 1u);
    for (const char* key :
         {"switches/trails", "folders/bmp", "start/width", "start/background", "start/period"})
        EXPECT_NE(said[0].find(key), std::string::npos) << key << " in " << said[0];
}

TEST_F(SettingsFileTest, TwoProgramsOneAfterTheOtherKeepAWholeFileWithBothChanges) {
    WriteSettings("[switches]\nstart_as_i_left_it=1\n[start]\nmethod=0\nperiod=50\n");
    // Both start before either ends.
    SettingsFile first = Opened(), second = Opened();
    RememberedSettings a = ReadRememberedSettings(first, Defaults());
    RememberedSettings b = ReadRememberedSettings(second, Defaults());
    a.method = METHOD_HEUN; // changed by the first only
    a.folders["bmp"] = "/a";
    b.timerPeriod = 200; // changed by the second only
    b.folders["gravity"] = "/b";
    a.passesPerTick = 2; // changed by both: the later one wins
    b.passesPerTick = 9;
    WriteRememberedSettings(first, a, Defaults());
    WriteRememberedSettings(second, b, Defaults());
    SettingsFile third = Opened();
    const RememberedSettings back = ReadRememberedSettings(third, Defaults());
    third.ReportProblems();
    EXPECT_TRUE(report.Lines().empty()) << report.Lines()[0];
    EXPECT_EQ(back.method, METHOD_HEUN);
    EXPECT_EQ(back.timerPeriod, 200);
    EXPECT_EQ(back.passesPerTick, 9);
    EXPECT_EQ(back.folders, (std::map<std::string, std::string>{{"bmp", "/a"}, {"gravity", "/b"}}));
    EXPECT_FALSE(fs::exists(folder.path + ".lock")) << "no lock left behind";
}

// A section whose name holds "/" or "\\" is read by the profile calls as a step into another
// section: its values are set aside as bad ones are, the end removes it, the write succeeds
// and says nothing, and the next run finds a clean file.
TEST_F(SettingsFileTest, SectionsWithSlashesAreSetAsideAndTheEndWritesAllTheSame) {
    struct Case {
        const char* lines; // after [gravity] version=1
        const char* named; // the section set aside, as the report names it (null: not named)
    } cases[] = {
        {"[start/x]\ny=1\n[start]\nz=1\n[folders]\nbmp=relative\n", "[start/x]"},
        {"[start/switches]\nstart_as_i_left_it=1\ntrails=yes\n[folders]\nbmp=relative\n"
         "[start]\nx=1\n",
         "[start/switches]"},
        {"[switches\\trails]\nq=1\n[switches]\ntrails=abc\n", "[switches/trails]"},
        {"[folders/bmp]\nx=1\n[folders]\nbmp=relative\n", "[folders/bmp]"},
        // A bad value whose key sorts after the name of the section set aside below its own.
        {"[folders/t]\ni=t\n[folders]\ny=0\n", "[folders/t]"},
        {"[start/x/y]\nz=1\n[switches]\nstart_as_i_left_it=1\n[start]\nperiod=0\n", "[start/x/y]"},
        {"[start]\nx\\y=1\n", "[start/x]"},
        // A quote left open, which the profile calls read to the end of the file.
        {"[switches]\nstart_as_i_left_it=1\n[fstart/x]\nbmp=relative\nk=My Pictures, old\"[t\n"
         "rsat]\nd=/x\n[st;art]\ny\xbd"
         "0\n",
         "[fstart/x]"},
        // A name of bytes that are no UTF-8 after a "/", which the first reading takes for no
        // section at all and the profile calls' writing spells as one below another: the end
        // takes it away all the same.
        {"[/wi\xa4\xa4\xf7\xff\x7f\xa4start/y\xa4\xa4]\nsta1rt=1\ntrails=yes\n[folders]\nbmp=x\n",
         nullptr},
        // Bytes that are no UTF-8 in the name.
        {"[start/sw\xe5\xe0\xa4\xa4\xa4]\nk=1\n[folders]\nbmp=x\n", "[start/sw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        WriteSettings(c.lines);
        ReportStream first;
        {
            SettingsFile file(folder.path, first.Stream());
            file.Open();
            const RememberedSettings r = ReadRememberedSettings(file, Defaults());
            file.ReportProblems();
            WriteRememberedSettings(file, r, Defaults());
        }
        const auto said = first.Lines();
        ASSERT_EQ(said.size(), 1u) << "one line of problems, no failed write";
        const std::string after = folder.Bytes(folder.path);
        if (c.named) {
            EXPECT_NE(said[0].find(c.named), std::string::npos) << said[0];
            EXPECT_NE(said[0].find("] is no section of this program"), std::string::npos)
                << said[0];
            EXPECT_EQ(after.find(c.named), std::string::npos) << after;
        }
        EXPECT_EQ(folder.Value("gravity", "version"), "1");
        ReportStream again;
        SettingsFile next(folder.path, again.Stream());
        next.Open();
        ReadRememberedSettings(next, Defaults());
        next.ReportProblems();
        EXPECT_TRUE(again.Lines().empty()) << again.Lines()[0] << "\n" << after;
    }
}

// A file set aside gets a new one at the end, even from a run that changes nothing.
TEST_F(SettingsFileTest, AFileSetAsideIsFollowedByANewOneEvenWhenNothingChanged) {
    folder.Write("[gravity\nversion=1\n");
    {
        SettingsFile file(folder.path, report.Stream());
        file.Open();
        const RememberedSettings r = ReadRememberedSettings(file, Defaults());
        file.ReportProblems();
        WriteRememberedSettings(file, r, Defaults());
    }
    EXPECT_EQ(folder.Bytes(folder.path + ".bad"), "[gravity\nversion=1\n");
    EXPECT_EQ(folder.Value("gravity", "version"), "1");
    ReportStream again;
    SettingsFile next(folder.path, again.Stream());
    next.Open();
    next.ReportProblems();
    EXPECT_TRUE(again.Lines().empty());
}

} // namespace
