// JexMemDC: the memory context, the bitmap it displaced and what its destruction releases.
#include "framework/jex_memdc.h"
#include "framework_fixture.h"

namespace {

class FrameworkMemDC : public FrameworkTest {
  protected:
    void SetUp() override {
        reference = CreateCompatibleDC(nullptr);
        bitmap = CreateCompatibleBitmap(reference, 8, 6);
    }
    void TearDown() override {
        DeleteObject(bitmap);
        DeleteDC(reference);
        FrameworkTest::TearDown();
    }
    // Whether `b` can go into a new context: a bitmap sits in one context at a time.
    static bool Selectable(HBITMAP b) {
        HDC probe = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(probe, b);
        if (old)
            SelectObject(probe, old);
        DeleteDC(probe);
        return old != nullptr;
    }
    HDC reference = nullptr;
    HBITMAP bitmap = nullptr;
};

TEST_F(FrameworkMemDC, ConstructionMakesACompatibleContextWithNoSavedBitmap) {
    JexMemDC memory(nullptr, reference);
    EXPECT_NE(memory.hDC, nullptr);
    EXPECT_EQ(memory.hOrgBitmap, nullptr);
    // A new memory context holds a one-pixel bitmap.
    EXPECT_NE(TestGetPixel(memory.hDC, 0, 0), CLR_INVALID);
    EXPECT_EQ(TestGetPixel(memory.hDC, 1, 0), CLR_INVALID);
}

TEST_F(FrameworkMemDC, NullBitmapChangesNothing) {
    JexMemDC memory(nullptr, reference);
    memory.SaveOrgBM(nullptr);
    EXPECT_EQ(memory.hOrgBitmap, nullptr);
    EXPECT_EQ(TestGetPixel(memory.hDC, 1, 0), CLR_INVALID) << "still the one-pixel bitmap";
}

TEST_F(FrameworkMemDC, SaveOrgBMSelectsTheBitmapAndKeepsTheDisplacedOne) {
    JexMemDC memory(nullptr, reference);
    memory.SaveOrgBM(bitmap);
    EXPECT_NE(memory.hOrgBitmap, nullptr);
    EXPECT_NE(memory.hOrgBitmap, bitmap);
    EXPECT_NE(TestGetPixel(memory.hDC, 7, 5), CLR_INVALID) << "draws into the 8 x 6 bitmap";
    EXPECT_FALSE(Selectable(bitmap)) << "the bitmap is in the context";
}

TEST_F(FrameworkMemDC, DestructionPutsTheOldBitmapBackDeletesTheContextAndKeepsTheBitmap) {
    HDC context = nullptr;
    {
        JexMemDC memory(nullptr, reference);
        memory.SaveOrgBM(bitmap);
        context = memory.hDC;
    }
    EXPECT_FALSE(DeleteDC(context)) << "the context is gone";
    int width = 0, height = 0;
    ASSERT_TRUE(TestGetBitmapSize(bitmap, &width, &height)) << "the bitmap lives";
    EXPECT_EQ(width, 8);
    EXPECT_EQ(height, 6);
    EXPECT_TRUE(Selectable(bitmap)) << "and is free to go into another context";
}

} // namespace
