// The framework's reset of its process-wide values to the values at load.
#include <cstring>
#include <vector>

#include "framework_fixture.h"

namespace {

// Read while the program loads, before any test runs: the values at load.
struct LoadValues {
    Jex_WinObject* window = ModlPtr;
    int counters[4] = {i1, i2, i3, i4};
    std::vector<PALETTEENTRY> palette{ape, ape + JEX_PALETTE_ENTRIES};
};
const LoadValues AT_LOAD;

// The window object's start-up sets the one window object, the four counters and the palette's
// copy; the reset puts each back as the program had it at load.
TEST_F(FrameworkTest, ResetPutsTheWindowObjectTheCountersAndThePaletteCopyBack) {
    TestWindow window;
    ASSERT_TRUE(window.Start());
    ASSERT_EQ(ModlPtr, &window);
    const int counters[4] = {i1, i2, i3, i4};
    ASSERT_NE(std::memcmp(counters, AT_LOAD.counters, sizeof counters), 0);
    ASSERT_NE(std::memcmp(ape, AT_LOAD.palette.data(), sizeof ape), 0);

    ResetFrameworkToLoadValues();
    EXPECT_EQ(ModlPtr, AT_LOAD.window);
    EXPECT_EQ(i1, AT_LOAD.counters[0]);
    EXPECT_EQ(i2, AT_LOAD.counters[1]);
    EXPECT_EQ(i3, AT_LOAD.counters[2]);
    EXPECT_EQ(i4, AT_LOAD.counters[3]);
    for (int i = 0; i < JEX_PALETTE_ENTRIES; ++i)
        EXPECT_EQ(std::memcmp(&ape[i], &AT_LOAD.palette[i], sizeof ape[i]), 0) << "entry " << i;
    DestroyWindow(window.hWnd);
}

} // namespace
