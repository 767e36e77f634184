// The constants dialog: its number screens, and the dialog driven on the real main window.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "app/constants_dialog.h"
#include "app/number_text.h"

namespace {

TEST(ValidEDigits, PassesOnAnyNumberCharacter) {
  struct Case {
    const char* text;
    bool valid;
  } cases[] = {
      {"", false},     {"...", false},   {"9", true},     {"1e5", true},
      {"abc-def", true}, {"abc", false}, {"/ .", false},  {"x+", true},
      {"E", true},     {"nan", false},   {"-nan", true},
  };
  for (const Case& c : cases) EXPECT_EQ(ValidEDigits(c.text), c.valid) << '"' << c.text << '"';
  EXPECT_FALSE(ValidEDigits(nullptr));
}

TEST(TextToInt, ReadsLeadingDigitsAndRefusesBeyondIntRange) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"2147483647", INT_MAX},
      {"2147483648", std::nullopt},
      {"-2147483648", INT_MIN},
      {"-2147483649", std::nullopt},
      {"123456789012345678901234567890", std::nullopt},
      {"12abc", 12},
      {"abc", 0},
      {"  +5", 5},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(FormatSlot, CutsLongTextsAtTheSlotSize) {
  char slot[8];
  FormatSlot(slot, "%s", "a text much longer than the slot");
  EXPECT_STREQ(slot, "a text ");
  FormatSlot(slot, "%-5.3e", 6500.0);
  EXPECT_STREQ(slot, "6.500e+");
}

struct ScreenCase {
  int id;
  FieldEvent event;
  const char* text;
  bool accepted;
  const char* slotText;  // when accepted
};

void ExpectScreens(const ScreenCase& c, const FieldVerdict& v) {
  SCOPED_TRACE(std::string("field ") + std::to_string(c.id) + " text \"" + c.text + "\"");
  ASSERT_EQ(v.has_value(), c.accepted);
  if (c.accepted) {
    EXPECT_STREQ(v->slotText, c.slotText);
  }
}

TEST(ScreenConstsField, GBoundsAndNonFiniteValues) {
  const ScreenCase cases[] = {
      {IDC_CONST_G, FieldEvent::LostFocus, "0.25", false, ""},
      {IDC_CONST_G, FieldEvent::LostFocus, "0.2", true, "2.000e-01"},
      {IDC_CONST_G, FieldEvent::LostFocus, "1e-5", true, "1.000e-05"},
      {IDC_CONST_G, FieldEvent::LostFocus, "1e-22", true, "1.000e-22"},
      {IDC_CONST_G, FieldEvent::LostFocus, "1e-23", false, ""},
      {IDC_CONST_G, FieldEvent::LostFocus, "nan", false, ""},
      {IDC_CONST_G, FieldEvent::LostFocus, "-nan", false, ""},
      {IDC_CONST_G, FieldEvent::LostFocus, "inf", false, ""},
      {IDC_CONST_G, FieldEvent::Confirmed, "5", true, "5.000e+00"},
      {IDC_CONST_G, FieldEvent::Confirmed, "1e999", false, ""},
      {IDC_CONST_G, FieldEvent::Confirmed, "nan", false, ""},
      {IDC_CONST_G, FieldEvent::Confirmed, "1e-23", false, ""},
      {IDC_CONST_G, FieldEvent::Changed, "abc", false, ""},
      {IDC_CONST_G, FieldEvent::Changed, "-nan", false, ""},
      {IDC_CONST_G, FieldEvent::Changed, "1e999", false, ""},
      {IDC_CONST_G, FieldEvent::Changed, "-1e999", false, ""},
      {IDC_CONST_G, FieldEvent::Changed, "1e", true, "1e"},
      {IDC_CONST_G, FieldEvent::Changed, "-", true, "-"},
      {IDC_CONST_KG, FieldEvent::Changed, "3.978e30", true, "3.978e30"},
      {IDC_CONST_G, FieldEvent::LostFocus, "", false, ""},
  };
  for (const ScreenCase& c : cases) ExpectScreens(c, ScreenConstsField(c.id, c.event, c.text));
}

TEST(ScreenConstsField, IntegerFieldsRefuseOutOfRangeWithoutWrapping) {
  const ScreenCase cases[] = {
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "0", false, ""},
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "-5", false, ""},
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "50", true, " 50"},
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "2147483647", true, "2147483647"},
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "4294967297", false, ""},
      {IDC_CONST_PERIOD, FieldEvent::Confirmed, "999999999999999999", false, ""},
      {IDC_CONST_LOOPS, FieldEvent::Confirmed, "  7", true, "  7"},
      {IDC_CONST_LOOPS, FieldEvent::Confirmed, "0", false, ""},
      {IDC_CONST_MCNT, FieldEvent::Confirmed, "1440", true, "1440"},
      {IDC_CONST_MCNT, FieldEvent::Confirmed, "1441", false, ""},
      {IDC_CONST_MCNT, FieldEvent::Confirmed, "0", true, "   0"},
      {IDC_CONST_MCNT, FieldEvent::Confirmed, "-1", false, ""},
      {IDC_CONST_MCNT, FieldEvent::Confirmed, "4294967306", false, ""},
  };
  for (const ScreenCase& c : cases) ExpectScreens(c, ScreenConstsField(c.id, c.event, c.text));
}

}  // namespace
