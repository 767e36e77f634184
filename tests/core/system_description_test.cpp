// A description put in force and taken back: the list in order with its text lines, its
// merges in flight and its camera, the process-wide values, and the check that keeps a
// system the reader would refuse from being written.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "core/kind_table.h"
#include "core/kinds.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"
#include "core/whole_file.h"
#include "system_fixture.h"
#include "view/geometry.h"

namespace {

using SystemDescriptionTest = SystemFileTest;

// Fills the list and the process-wide values with settings that differ from the description's, so
// a value ApplySystem fails to set shows up as a leftover. The old planet 77 and the old text line
// have to be gone afterwards.
TEST_F(SystemDescriptionTest, ApplyReplacesTheListAndPutsEveryValueInForce) {
    MassList list;
    list.Add(new Planet(JexPoint(9.0, 9.0, 9.0, true), JexSize(), 1.0, 77, 10.0));
    msgDisplay = new Message(JexPoint(1, 1, 0), MESSAGE_TEXT_BYTES);
    list.Add(msgDisplay);
    list.scale = 8.0f;
    list.doubleScale = true;
    list.errorFlag = true;
    hMargin = 700;
    vMargin = 500;

    SystemDescription d = SmallSystem();
    d.header.cv = 1000.0;
    d.header.scale = 0.25f;
    d.header.tilt = -3.0;
    d.header.LRCount = 120.0f;
    d.header.pageBase = 49;
    ApplySystem(d, list);

    // Two text lines and four bodies make the 6; if the old planet or text line had stayed, the
    // count would be higher.
    EXPECT_EQ(list.count, 6);
    EXPECT_EQ(list.passes, 7);
    EXPECT_EQ(list.scale, 0.25f);
    EXPECT_EQ(list.tilt, -3.0);
    EXPECT_FALSE(list.doubleScale);
    EXPECT_FALSE(list.errorFlag);
    // The steps are worked out from the margins in force, not read from the description: 700 * 20
    // / 1000 = 14 and 500 * 30 / 1000 = 15 in whole numbers.
    EXPECT_EQ(list.hStep, 700 * 20 / 1000);
    EXPECT_EQ(list.vStep, 500 * 30 / 1000);
    EXPECT_EQ(LRCount, 120.0f);
    EXPECT_EQ(method, METHOD_HEUN);
    EXPECT_EQ(StarCount, 4);
    EXPECT_EQ(pageBase, 49);
    EXPECT_EQ(cv, 1000.0);
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_EQ(cnv, 1.496e8);

    // In list order: hint, status, debris 4, satellite 3, planet 2, star 1.
    Mass* o = list.head;
    ASSERT_TRUE(o && o->IsTextLine());
    // The row whose line is hint becomes msgStatus and the row whose line is status becomes
    // msgDisplay, so the words in the file and the names of the pointers differ.
    EXPECT_EQ(o, msgStatus);
    EXPECT_EQ(o->pos.x, 220);
    EXPECT_EQ(o->pos.y, 960);
    o = o->next;
    ASSERT_TRUE(o && o->IsTextLine());
    EXPECT_EQ(o, msgDisplay);
    EXPECT_EQ(o->pos.x, 5);
    EXPECT_STREQ(msgDisplay->text, "initial");
    EXPECT_EQ(msgDisplay->textSize, MESSAGE_TEXT_BYTES);
    Mass* debris = o->next;
    ASSERT_TRUE(debris);
    EXPECT_EQ(debris->kind, KIND_DEBRIS);
    EXPECT_EQ(debris->id, 4);
    EXPECT_TRUE(debris->condemned);
    EXPECT_EQ(debris->prevPos.fy, 0.49);
    // The description holds no next position, so a body starts with nextPos equal to its position.
    EXPECT_EQ(debris->nextPos.fx, debris->pos.fx);
    EXPECT_EQ(debris->maxDrawSize, BODY_KINDS[KIND_DEBRIS].maxDrawSize);
    Mass* satellite = debris->next;
    ASSERT_TRUE(satellite);
    EXPECT_EQ(satellite->kind, KIND_SATELLITE);
    EXPECT_EQ(satellite->size, 2.0);
    EXPECT_EQ(satellite->vel.fy, -0.002);
    Mass* planet = satellite->next;
    ASSERT_TRUE(planet);
    EXPECT_EQ(planet->id, 2);
    EXPECT_EQ(planet->size, 3.0) << "the file's size, not the kind's";
    // The description names the absorber by its id, 2, and the debris stands ahead of planet 2 in
    // the list, so the pointer can be set once that later body exists.
    EXPECT_EQ(debris->absorber, planet);
    Mass* star = planet->next;
    ASSERT_TRUE(star);
    EXPECT_EQ(star->kind, KIND_STAR);
    EXPECT_EQ(star->mass, 332830.0);
    EXPECT_EQ(star->radius, 696000.0);
    EXPECT_EQ(star->next, nullptr);
    for (Mass* m = list.head; m; m = m->next)
        EXPECT_EQ(m->owner, &list);
}

TEST_F(SystemDescriptionTest, WhatIsAppliedIsWhatIsCaptured) {
    const SystemDescription d = SmallSystem();
    MassList list;
    ApplySystem(d, list);
    // The run settings are passed back in because the list does not carry them; comparing the
    // formatted texts then covers both in one go.
    EXPECT_EQ(FormatSystemText(CaptureSystem(list, d.run)), FormatSystemText(d));
}

TEST_F(SystemDescriptionTest, ASystemWithoutTextLinesLeavesNone) {
    Parsed p = Parse("# format = 1\n# units = planetary\nkind,id,mass,radius,x,y,z,vx,vy,vz\n"
                     "star,1,1,1000,0,0,0,0,0,0\n");
    ASSERT_TRUE(p.ok) << p.error.Text();
    MassList list;
    msgDisplay = new Message(JexPoint(5, 5, 0), MESSAGE_TEXT_BYTES);
    list.Add(msgDisplay);
    ApplySystem(p.d, list);
    // Both pointers have to be cleared along with the old list; one left as it was would point to
    // a line that is no longer in the list.
    EXPECT_EQ(msgDisplay, nullptr);
    EXPECT_EQ(msgStatus, nullptr);
    EXPECT_EQ(list.count, 1);
}

// The writer refuses what the reader would refuse, so a save never makes a file that
// cannot be opened; the file that was there stays, and no temporary file is left.
TEST_F(SystemDescriptionTest, ASystemTheReaderWouldRefuseIsNotWritten) {
    struct Case {
        const char* name;
        void (*spoil)(MassList& list);
        const char* says;
    } cases[] = {
        {"position not finite", [](MassList& l) { l.head->next->next->pos.fx = NAN; },
         "body 4: x is not a finite number"},
        {"radius zero", [](MassList& l) { l.head->next->next->next->radius = 0.0; },
         "body 3: radius is not positive"},
        {"a third text line",
         [](MassList& l) { l.Add(new Message(JexPoint(1, 1, 0), MESSAGE_TEXT_BYTES)); },
         "text line 1 of the list: a text line names its line"},
        {"ids repeated", [](MassList& l) { l.head->next->next->next->id = 2; },
         "body 2: id 2 is used by an earlier body"},
    };
    const std::string path = WriteText("kept.gravity", "the old file\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemDescription d = SmallSystem();
        MassList list;
        ApplySystem(d, list);
        c.spoil(list);
        SystemFileError error;
        EXPECT_FALSE(WriteSystemFile(path, CaptureSystem(list, d.run), error));
        EXPECT_NE(error.what.find(c.says), std::string::npos) << error.Text();
        std::string bytes, why;
        ASSERT_TRUE(ReadWholeFile(path, 100, bytes, why)) << why;
        EXPECT_EQ(bytes, "the old file\n");
    }
    // The four refused saves share one folder, so this one count after the loop catches a file
    // left by whichever of them.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1) << "a temporary file was left behind";
}

// A method index outside 0..3 (which the program treats as Euler) or an unknown unit
// code is reported, not written as a number the reader would refuse.
TEST_F(SystemDescriptionTest, CheckNamesTheHeaderKeyConcerned) {
    struct Case {
        void (*spoil)(SystemDescription& d);
        const char* key;
    } cases[] = {
        {[](SystemDescription& d) { d.header.method = 7; }, "method"},
        {[](SystemDescription& d) { d.header.units = 9; }, "units"},
        {[](SystemDescription& d) { d.header.cnvs = -1.0; }, "cnvs"},
        {[](SystemDescription& d) { d.run.loopsPerTick = 0; }, "loopsPerTick"},
        {[](SystemDescription& d) { d.header.zCount = INFINITY; }, "zCount"},
        {[](SystemDescription& d) { d.header.pageBase = 0; }, "pageBase"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SystemDescription d = SmallSystem();
        c.spoil(d);
        std::optional<SystemProblem> p = CheckSystem(d);
        ASSERT_TRUE(p);
        // -1 stands for the header and run keys, which belong to no object of the list.
        EXPECT_EQ(p->object, -1);
        EXPECT_STREQ(p->key, c.key);
    }
    // The unspoilt description passes, so the problems above come from the one changed value.
    EXPECT_FALSE(CheckSystem(SmallSystem()));
}

} // namespace
