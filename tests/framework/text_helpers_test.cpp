// The window object's text helpers: the double-NUL copy, the number test and the rounding.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "framework/jex_winobject.h"

namespace {

// The helpers need no window: an object that is never run.
class FrameworkHelpers : public ::testing::Test {
  protected:
    // Built in the derived-class form; Run and Start are never called on it.
    Jex_WinObject object{"helpers", "", "FrameworkHelpers"};
};

TEST_F(FrameworkHelpers, DoubleNulCopyTakesTheBuiltInListWithItsClosingPair) {
    // The '#' filling makes any byte written beyond the list visible.
    std::vector<char> destination(JEX_FILTER_BYTES, '#');
    object.dNullStrCpy(destination.data(), JEX_BUILT_IN_FILTERS);
    const size_t listBytes = sizeof JEX_BUILT_IN_FILTERS; // pairs and both closing NULs
    EXPECT_EQ(std::memcmp(destination.data(), JEX_BUILT_IN_FILTERS, listBytes), 0);
    EXPECT_EQ(destination[listBytes - 2], '\0');
    EXPECT_EQ(destination[listBytes - 1], '\0');
    EXPECT_EQ(destination[listBytes], '#') << "nothing is written after the closing pair";
    EXPECT_STREQ(destination.data(), "All (*.*)");
    // "All (*.*)" is nine characters and a NUL, so its pattern starts at byte 10.
    EXPECT_STREQ(destination.data() + 10, "*.*");
}

TEST_F(FrameworkHelpers, DoubleNulCopyWithoutClosingPairWritesExactly520Bytes) {
    // Single NULs between runs of letters, never two in a row.
    std::vector<char> source(700);
    // Six letters and one NUL repeat: bytes 0 to 5 are a to f, byte 6 is NUL, byte 7 is a again.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = i % 7 == 6 ? '\0' : char('a' + i % 7);
    std::vector<char> destination(700, '#');
    object.dNullStrCpy(destination.data(), source.data());
    // With no closing pair to stop at, the size limit ends the copy: 518 bytes come from the
    // source and the last two are forced to NUL.
    EXPECT_EQ(std::memcmp(destination.data(), source.data(), JEX_FILTER_BYTES - 2), 0);
    EXPECT_EQ(destination[JEX_FILTER_BYTES - 2], '\0');
    EXPECT_EQ(destination[JEX_FILTER_BYTES - 1], '\0');
    for (size_t i = JEX_FILTER_BYTES; i < destination.size(); ++i)
        ASSERT_EQ(destination[i], '#') << "byte " << i << " written";
}

TEST_F(FrameworkHelpers, IsANumberAcceptsOnlyDigitsAndPoints) {
    struct Case {
        const char* text;
        int expected;
    };
    // The test looks at characters, not at whether they form a value, so ".." passes while "-1"
    // and "1e5" fail. Bytes from 0x80 up are negative where char is signed and must still be
    // refused. Empty and null texts give 0.
    const Case cases[] = {
        {"", 0},   {"-1", 0}, {"3.14", 1}, {"..", 1},   {"0123456789", 1}, {"1e5", 0},
        {"+2", 0}, {" 1", 0}, {"1 ", 0},   {"\x80", 0}, {"12\xb9", 0},     {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.IsANumber(c.text), c.expected) << (c.text ? c.text : "(null)");
}

TEST_F(FrameworkHelpers, IsANumberOfAnIntegerTellsWhetherItIsNotNegative) {
    EXPECT_EQ(object.IsANumber(0), 1);
    EXPECT_EQ(object.IsANumber(17), 1);
    EXPECT_EQ(object.IsANumber(INT_MAX), 1);
    EXPECT_EQ(object.IsANumber(-1), 0);
    EXPECT_EQ(object.IsANumber(INT_MIN), 0);
}

TEST_F(FrameworkHelpers, RoundGoesHalfUpAndCutsNegativesTowardZero) {
    struct Case {
        double value;
        unsigned digits;
        double expected;
    };
    // 1.25 to one digit scales to 12.5, goes up to 13 and returns as 1.3. Negatives just lose
    // their fraction, so -2.6 and -2.4 both give -2.
    const Case cases[] = {
        {1.25, 1, 1.3},   {2.5, 0, 3.0}, {-2.6, 0, -2.0}, {-2.4, 0, -2.0}, {2.49, 0, 2.0},
        {0.125, 2, 0.13}, {7.0, 3, 7.0}, {0.0, 5, 0.0},   {-0.5, 0, 0.0},  {9.99, 1, 10.0},
    };
    // Results such as 1.3 have no exact binary form, so the comparison allows a few units in the
    // last place.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(object.round(c.value, c.digits), c.expected)
            << c.value << " to " << c.digits << " digits";
}

TEST_F(FrameworkHelpers, RoundFinerThanADoubleLeavesTheValue) {
    // A scale past the largest double would give infinity; the value cannot change there.
    EXPECT_DOUBLE_EQ(object.round(1.5, 400), 1.5);
    // The largest digit count an unsigned can hold, with a negative value: the cutting toward zero
    // must not show here either.
    EXPECT_DOUBLE_EQ(object.round(-3.25, UINT_MAX), -3.25);
}

} // namespace
