// Names of bodies: what a name may be, the system file's optional name column (exact round
// trips, old files unnamed, bad names refused with their line), and a name kept by the list
// through passes, merges, captures and the snapshot ring.
#include "core/body_name.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/snapshot_ring.h"
#include "core/system_file.h"
#include "core/system_state.h"
#include "core/units.h"
#include "system_fixture.h"

namespace {

using BodyNames = SystemFileTest;

TEST_F(BodyNames, WhatANameMayBe) {
    struct Case {
        const char* what;
        std::string name;
        const char* says; // a part of the problem; "" for a good name
    };
    const Case cases[] = {
        {"unnamed", "", ""},
        {"a word", "Sun", ""},
        {"UTF-8 letters", "\xE1\xBC\xAD\xCE\xBB\xCE\xB9\xCE\xBF\xCF\x82", ""},
        {"inner spaces, quotes, a hash", "#3 \"Halley's\" comet", ""},
        {"32 bytes", std::string(32, 'x'), ""},
        {"32 bytes ending in a 2-byte letter", std::string(30, 'x') + "\xC3\xA9", ""},
        {"33 bytes", std::string(33, 'x'), "is longer than 32 bytes"},
        {"33 bytes with a letter", std::string(31, 'x') + "\xC3\xA9", "is longer than 32 bytes"},
        {"a comma", "Sun, our star", "'Sun, our star' holds a comma"},
        {"a tab", "Sun\tstar", "holds a control character"},
        {"a line break", "Sun\n", "holds a control character"},
        {"DEL", "Sun\x7F", "holds a control character"},
        {"a C1 control", "Sun\xC2\x85", "holds a control character"},
        {"a NUL", std::string("Sun\0x", 5), "is not valid UTF-8"},
        {"broken UTF-8", "caf\xC3(", "is not valid UTF-8"},
        {"a space first", " Sun", "' Sun' begins or ends with a space"},
        {"a space last", "Sun ", "begins or ends with a space"},
        {"only a space", " ", "begins or ends with a space"},
        {"no-break space is a letter",
         "Sun\xC2\xA0"
         "A",
         ""},
    };
    for (const Case& c : cases) {
        const std::string why = BodyNameProblem(c.name);
        if (*c.says == '\0') {
            EXPECT_EQ(why, "") << c.what;
        } else {
            EXPECT_NE(why.find(c.says), std::string::npos) << c.what << ": " << why;
        }
    }
}

// SmallSystemText with a name column, and these names for debris 4, satellite 3, planet 2
// and star 1.
std::string Named(const std::string& debris, const std::string& satellite,
                  const std::string& planet, const std::string& star) {
    std::string text = SmallSystemText();
    const auto append = [&text](const std::string& row, const std::string& field) {
        const size_t at = text.find(row);
        EXPECT_NE(at, std::string::npos) << row;
        text.insert(text.find('\n', at), "," + field);
    };
    append("kind,id,", "name");
    append("text,0,0,0,220", "");
    append("text,0,0,0,5,", "");
    append("debris,4,", debris);
    append("satellite,3,", satellite);
    append("planet,2,", planet);
    append("star,1,", star);
    return text;
}

std::vector<std::string> NamesOf(const SystemDescription& d) {
    std::vector<std::string> names;
    for (const SystemObject& o : d.objects)
        names.push_back(o.name);
    return names;
}

TEST_F(BodyNames, TheNameColumnComesBackExactlyAndOnlyWhenABodyHasAName) {
    const std::string longest = std::string(29, 'x') + "\xE2\x80\x93"; // 32 bytes, an en dash
    Parsed p = Parse(Named("", "Luna \xE2\x98\xBE", longest, "Sun"));
    ASSERT_TRUE(p.ok) << p.error.Text();
    const std::vector<std::string> expected = {"", "", "", "Luna \xE2\x98\xBE", longest, "Sun"};
    EXPECT_EQ(NamesOf(p.d), expected);
    // Written and read again: the same names, the same text.
    const std::string text = FormatSystemText(p.d);
    EXPECT_NE(text.find(",line,name\n"), std::string::npos) << text;
    EXPECT_NE(text.find(",Sun\n"), std::string::npos) << text;
    Parsed again = Parse(text);
    ASSERT_TRUE(again.ok) << again.error.Text();
    EXPECT_EQ(NamesOf(again.d), expected);
    EXPECT_EQ(FormatSystemText(again.d), text);
    // Without names the column is not written: the text is the one written before names.
    Parsed old = Parse(SmallSystemText());
    ASSERT_TRUE(old.ok) << old.error.Text();
    EXPECT_EQ(NamesOf(old.d), std::vector<std::string>(6));
    const std::string unnamed = FormatSystemText(old.d);
    EXPECT_EQ(unnamed.find("name"), std::string::npos) << unnamed;
    EXPECT_NE(unnamed.find(",absorber,line\n"), std::string::npos);
}

TEST_F(BodyNames, NamesAreReadLikeEveryFieldInAnyColumnOrder) {
    // Blanks around a field are not part of it; an empty field is no name.
    Parsed blanks = Parse(Named("", "  Moon ", "\tEarth", ""));
    ASSERT_TRUE(blanks.ok) << blanks.error.Text();
    EXPECT_EQ(NamesOf(blanks.d), (std::vector<std::string>{"", "", "", "Moon", "Earth", ""}));
    // The column first.
    const std::string text = "# format = 1\n# units = planetary\n"
                             "name,kind,id,mass,radius,x,y,z,vx,vy,vz\n"
                             "Sun,star,1,332830,696000,0,0,0,0,0,0\n"
                             ",planet,2,1,6390,1,0,0,0,0.0172,0\n";
    Parsed first = Parse(text);
    ASSERT_TRUE(first.ok) << first.error.Text();
    EXPECT_EQ(NamesOf(first.d), (std::vector<std::string>{"Sun", ""}));
}

TEST_F(BodyNames, BadNamesAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        std::string text;
        long line;
        const char* says;
    };
    // The unnamed text with a name column, `from` replaced by `to`.
    const auto edited = [](const std::string& from, const std::string& to) {
        std::string text = Named("", "", "", "");
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const Case cases[] = {
        {"too long", Named("", "", std::string(33, 'p'), "Sun"), 12, "is longer than 32 bytes"},
        {"a C1 control", Named("", "Moon\xC2\x9F", "", ""), 11, "holds a control character"},
        {"a comma makes a field more", Named("", "", "", "Sun, our star"), 13,
         "19 fields where the column row has 18"},
        {"a text line with a name", edited(",hint,", ",hint,Hint"), 8, "a text line has no name"},
        {"name column twice", edited(",name", ",name,name"), 7, "column 'name' is named twice"},
    };
    for (const Case& c : cases) {
        SystemDescription out = SmallSystem();
        const std::string before = FormatSystemText(out);
        SystemFileError error;
        EXPECT_FALSE(ParseSystemText(c.text, "names.gravity", 10, out, error)) << c.what;
        EXPECT_EQ(error.line, c.line) << c.what << ": " << error.Text();
        EXPECT_NE(error.what.find(c.says), std::string::npos) << c.what << ": " << error.Text();
        EXPECT_EQ(FormatSystemText(out), before) << c.what;
    }
}

TEST_F(BodyNames, ASystemWithABadNameIsNotSavedAndSaysWhichBody) {
    SystemDescription d = SmallSystem();
    d.objects[4].name = " Earth"; // planet 2
    SystemFileError error;
    const std::string path = Folder() + "/named.gravity";
    EXPECT_FALSE(WriteSystemFile(path, d, error));
    EXPECT_NE(error.what.find("not saved: body 2: name ' Earth' begins or ends with a space"),
              std::string::npos)
        << error.Text();
    d.objects[4].name = "Earth";
    ASSERT_TRUE(WriteSystemFile(path, d, error)) << error.Text();
    SystemDescription back;
    ASSERT_TRUE(ReadSystemFile(path, 10, back, error)) << error.Text();
    EXPECT_EQ(back.objects[4].name, "Earth");
}

// Two named bodies that touch, and a third far away: the heavier absorbs the lighter.
std::unique_ptr<MassList> TouchingPair() {
    auto list = std::make_unique<MassList>();
    const struct {
        double x, m;
        int32_t id;
        const char* name;
    } bodies[] = {{0.0, 10.0, 1, "Big"}, {1e-9, 1.0, 2, "Small"}, {5.0, 1.0, 3, "Far"}};
    for (const auto& b : bodies) {
        std::unique_ptr<Mass> m = MakeBody(KIND_PLANET, JexPoint(b.x, 0.0, 0.0, true),
                                           JexSize(0.0, 0.0, 0.0, true), b.m, b.id, 6500.0);
        m->name = b.name;
        list->Add(m.release());
    }
    StarCount = 3;
    return list;
}

std::vector<std::string> NamesInList(const MassList& list) {
    std::vector<std::string> names;
    for (const Mass* m = list.head; m; m = m->next)
        names.push_back(std::to_string(m->id) + ":" + m->name);
    return names;
}

TEST_F(BodyNames, AMergeKeepsTheAbsorbersNameInBothFormsOfThePass) {
    for (bool literal : {false, true}) {
        auto list = TouchingPair();
        for (int pass = 0; pass < 2; ++pass) // condemned in one pass, gone in the next
            literal ? list->UpdateAllLiteral() : list->UpdateAll();
        EXPECT_EQ(NamesInList(*list), (std::vector<std::string>{"3:Far", "1:Big"}))
            << (literal ? "literal pass" : "fast pass");
    }
}

TEST_F(BodyNames, NamesGoThroughCapturesAndTheSnapshotRing) {
    auto list = TouchingPair();
    const RunSettings run = DefaultSystem(UNITS_PLANETARY).run;
    const SystemDescription captured = CaptureSystem(*list, run);
    EXPECT_EQ(NamesOf(captured), (std::vector<std::string>{"Far", "Small", "Big"}));
    MassList copy;
    ApplySystem(captured, copy);
    EXPECT_EQ(NamesInList(copy), NamesInList(*list));

    SnapshotRing ring;
    ring.Record(*list, run);
    list->UpdateAll();
    list->UpdateAll(); // Small has merged into Big and left
    ring.Record(*list, run);
    ASSERT_EQ(NamesInList(*list).size(), 2u);
    const SystemDescription* back = ring.Back(*list);
    ASSERT_NE(back, nullptr);
    RestoreSnapshot(*back, *list);
    EXPECT_EQ(NamesInList(*list), (std::vector<std::string>{"3:Far", "2:Small", "1:Big"}));
}

TEST_F(BodyNames, TheRingCountsTheStorageOfLongNames) {
    SystemDescription d = SmallSystem();
    const size_t unnamed = SnapshotRing::BytesOf(d);
    d.objects[5].name = "Sun"; // held inside the string
    EXPECT_EQ(SnapshotRing::BytesOf(d), unnamed);
    d.objects[4].name = std::string(32, 'x');
    EXPECT_GE(SnapshotRing::BytesOf(d), unnamed + 33);
}

} // namespace
