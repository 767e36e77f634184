// Tests of the colour table, its run-time replacements and the 608 pens and brushes.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "view_fixture.h"

namespace {

// Read while the program loads, before any test runs: the table and the text colours at load.
struct LoadColours {
    std::vector<uint32_t> table{shade, shade + SHADE_COUNT};
    uint32_t fore = forecolor, back = backdrop;
};
const LoadColours AT_LOAD;

TEST(ColourTable, FixedTableHoldsItsGivenValues) {
    const uint32_t first[16] = {0x7CB9E8, 0xC9FFE5, 0xB284BE, 0x5D8AA8, 0x00308F, 0x72A0C1,
                                0xA32638, 0xF0F8FF, 0xE32636, 0xC46210, 0xEFDECD, 0xE52B50,
                                0x3B7A57, 0xFFBF00, 0xFF7E00, 0xFF033E};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(shadeInitial[i], first[i]) << "entry " << i;
    EXPECT_EQ(shadeInitial[33], 0x87A96Bu);
    EXPECT_EQ(shadeInitial[607], 0x317873u);
    const uint32_t grey[12] = {0x404040, 0x505050, 0x606060, 0x707070, 0x808080, 0x909090,
                               0xA0A0A0, 0xB0B0B0, 0xC0C0C0, 0xD0D0D0, 0xE0E0E0, 0xFFFFFF};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(shadeInitial[608 + i], grey[i]) << "entry " << 608 + i;
}

TEST(ColourTable, BodyColoursHold560DistinctValuesWithTheTopByteClear) {
    std::set<uint32_t> distinct(shadeInitial, shadeInitial + BODY_COLOURS);
    EXPECT_EQ(distinct.size(), 560u);
    for (int i = 0; i < SHADE_COUNT; ++i)
        EXPECT_EQ(shadeInitial[i] >> 24, 0u) << "entry " << i;
}

TEST(ColourTable, TextColours) {
    EXPECT_EQ(forecolor, 0xFFFFFFu);
    EXPECT_EQ(backdrop, 0x380000u);
    EXPECT_EQ(GetBValue(backdrop), 56);
}

// The reset gives back the table and the text colours the program had at load, which are the
// fixed table's, whatever the set-up and a run changed.
TEST(ColourTable, ResetPutsTheTableAndTheTextColoursBackToTheirValuesAtLoad) {
    EXPECT_TRUE(std::equal(AT_LOAD.table.begin(), AT_LOAD.table.end(), shadeInitial));
    SetRunTimeColours();
    shade[607] = 0x010203;
    forecolor = 0x123456;
    backdrop = 0x654321;
    ResetColoursToLoadValues();
    for (int i = 0; i < SHADE_COUNT; ++i)
        EXPECT_EQ(shade[i], AT_LOAD.table[i]) << "entry " << i;
    EXPECT_EQ(forecolor, AT_LOAD.fore);
    EXPECT_EQ(backdrop, AT_LOAD.back);
    SetRunTimeColours(); // as the set-up leaves it: the view tests' pens have these colours
}

TEST(ColourTable, RunTimeColoursReplaceOnlyTheirEntries) {
    SetRunTimeColours();
    struct Case {
        int id;
        COLORREF colour;
    };
    const Case cases[] = {{0, 0xFF8000},  {1, 0xB0FFFF},  {2, 0x4040F0}, {3, 0x80F040},
                          {4, 0x80F0B0},  {5, 0x80F0FF},  {6, 0x2020C0}, {44, 0x00FF00},
                          {45, 0x0000FF}, {46, 0x00C0C0}, {47, 0xFFFF00}};
    std::set<int> replaced;
    for (const Case& c : cases) {
        EXPECT_EQ(shade[c.id], c.colour) << "entry " << c.id;
        replaced.insert(c.id);
    }
    for (int i = 0; i < SHADE_COUNT; ++i) {
        if (!replaced.count(i)) {
            EXPECT_EQ(shade[i], shadeInitial[i]) << "entry " << i;
        }
    }
    // The Sun (ID 1) pale yellow, Mars (ID 6) dark red, as drawn.
    EXPECT_EQ(RGB(0xFF, 0xFF, 0xB0), shade[1]);
    EXPECT_EQ(RGB(0xC0, 0x20, 0x20), shade[6]);
}

TEST(ColourTable, ColourIndexWrapsEvery608) {
    struct Case {
        int id, index;
    };
    const Case cases[] = {{1, 1}, {607, 607}, {608, 0}, {609, 1}, {1216, 0}, {-1, 607}};
    for (const Case& c : cases)
        EXPECT_EQ(ColourIndex(c.id), c.index) << "id " << c.id;
}

// ---- Pens and brushes ------------------------------------------------------------------

class PensAndBrushes : public ViewTest {
  protected:
    void TearDown() override {
        // Leave the real objects behind for the other tests.
        DeletePensAndBrushes();
        CreatePensAndBrushes();
        TestClearMessageBoxLog();
        ViewTest::TearDown();
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& r : TestMessageBoxLog()) {
            EXPECT_EQ(r.caption, "Creating GDI ");
            EXPECT_EQ(r.owner, nullptr);
            texts.push_back(r.text);
        }
        return texts;
    }
};

TEST_F(PensAndBrushes, EveryIndexGetsASolidPenAndBrushInItsColour) {
    DeletePensAndBrushes();
    CreatePensAndBrushes();
    EXPECT_TRUE(TestMessageBoxLog().empty());
    for (int i = 0; i < BODY_COLOURS; ++i) {
        ASSERT_NE(pen[i], nullptr) << i;
        ASSERT_NE(brush[i], nullptr) << i;
        LOGPEN lp{};
        ASSERT_EQ(GetObjectA(pen[i], sizeof lp, &lp), static_cast<int>(sizeof lp));
        EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(lp.lopnWidth.x, 0);
        EXPECT_EQ(lp.lopnColor, shade[i]);
        LOGBRUSH lb{};
        ASSERT_EQ(GetObjectA(brush[i], sizeof lb, &lb), 12);
        EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_SOLID));
        EXPECT_EQ(lb.lbColor, shade[i]);
        EXPECT_EQ(kb[i].lbStyle, static_cast<UINT>(BS_SOLID));
        EXPECT_EQ(kb[i].lbColor, shade[i]);
    }
}

TEST_F(PensAndBrushes, DeletingLeavesNoHandles) {
    DeletePensAndBrushes();
    for (int i = 0; i < BODY_COLOURS; ++i) {
        EXPECT_EQ(pen[i], nullptr);
        EXPECT_EQ(brush[i], nullptr);
    }
}

// Makers that fail at one index, chosen through the colour they are asked for.
COLORREF failingColour = 0;
HPEN PenFailingAt(int style, int width, COLORREF colour) {
    return colour == failingColour ? nullptr : CreatePen(style, width, colour);
}
HBRUSH SolidBrushFailingAt(COLORREF colour) {
    return colour == failingColour ? nullptr : CreateSolidBrush(colour);
}
HBRUSH HatchedBrushAt(COLORREF colour) {
    if (colour != failingColour)
        return CreateSolidBrush(colour);
    const LOGBRUSH hatched{BS_HATCHED, colour, 0};
    return CreateBrushIndirect(&hatched);
}
HBRUSH BrushIndirectFailing(const LOGBRUSH*) {
    return nullptr;
}

TEST_F(PensAndBrushes, MissingPenGivesOneMessageAndCreationCompletes) {
    failingColour = shade[5];
    DrawingObjectMakers makers;
    makers.createPen = PenFailingAt;
    DeletePensAndBrushes();
    CreatePensAndBrushes(makers);
    EXPECT_EQ(Texts(), std::vector<std::string>{"pen or brush creation failed at index [5]"});
    EXPECT_EQ(pen[5], nullptr);
    EXPECT_NE(pen[607], nullptr);
    EXPECT_NE(brush[5], nullptr);
}

TEST_F(PensAndBrushes, MissingBrushGivesTwoMessagesAndCreationCompletes) {
    failingColour = shade[300];
    DrawingObjectMakers makers;
    makers.createSolidBrush = SolidBrushFailingAt;
    DeletePensAndBrushes();
    CreatePensAndBrushes(makers);
    const std::vector<std::string> expected = {"pen or brush creation failed at index [300]",
                                               "GetObject failed"};
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(brush[300], nullptr);
    EXPECT_NE(brush[607], nullptr);
}

TEST_F(PensAndBrushes, BrushOfAnotherStyleIsReported) {
    failingColour = shade[77];
    DrawingObjectMakers makers;
    makers.createSolidBrush = HatchedBrushAt;
    DeletePensAndBrushes();
    CreatePensAndBrushes(makers);
    EXPECT_EQ(Texts(), std::vector<std::string>{"not .lbStyle = BS_SOLID brush[77]"});
    EXPECT_EQ(kb[77].lbStyle, static_cast<UINT>(BS_HATCHED));
}

TEST_F(PensAndBrushes, IndexZeroIsNotTested) {
    DrawingObjectMakers makers;
    makers.createBrushIndirect = BrushIndirectFailing;
    DeletePensAndBrushes();
    CreatePensAndBrushes(makers);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(brush[0], nullptr);
    EXPECT_NE(brush[1], nullptr);
}

} // namespace
