// The mass maker dialog: reference masses, random proposals, number screens, and the
// dialog driven on the real main window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/mass_maker_dialog.h"
#include "core/units.h"

namespace {

TEST(MasserProposals, ReferenceMassesAndRadiiByClassAndUnits) {
  // The same kilogram masses in each system's mass unit.
  EXPECT_DOUBLE_EQ(ReferenceMass(0, UNITS_STAR_CLUSTER), 1.0);
  EXPECT_DOUBLE_EQ(ReferenceMass(0, UNITS_PLANETARY), 665700.0);
  EXPECT_DOUBLE_EQ(ReferenceMass(1, UNITS_LUNAR), 81.32);
  EXPECT_DOUBLE_EQ(ReferenceMass(2, UNITS_PLANETARY), 0.0123);
  EXPECT_DOUBLE_EQ(ReferenceMass(3, UNITS_USER), 4.189e15);
  EXPECT_DOUBLE_EQ(ReferenceMass(1, 7), 5.976e24);  // any other system: kilograms
  EXPECT_EQ(ReferenceMass(4, UNITS_PLANETARY), 0.0);
  EXPECT_EQ(ReferenceMass(-1, UNITS_PLANETARY), 0.0);
  EXPECT_EQ(DefaultRadius(0), 800000.0);
  EXPECT_EQ(DefaultRadius(2), 2000.0);
  EXPECT_EQ(DefaultRadius(4), 0.0);
  EXPECT_STREQ(MasserUnitsName(UNITS_LUNAR), "Satellite Units");
  EXPECT_STREQ(MasserUnitsName(UNITS_USER), "Defined Units");
  EXPECT_STREQ(MasserUnitsName(9), "Defined Units");
}

// True when value is 0 or scale / k for an integer k from 1 to 1000 (either sign).
bool IsScaleOverDivisor(double value, double scale, int numeratorMax) {
  if (value == 0.0) return true;
  for (int n = 1; n <= numeratorMax; ++n) {
    double k = n * scale / std::fabs(value);
    if (std::fabs(k - std::round(k)) < 1e-6 && std::round(k) >= 1 && std::round(k) <= 1000) return true;
  }
  return false;
}

TEST(MasserProposals, RandomValuesFollowTheirFormulas) {
  int zeros = 0, negatives = 0, positives = 0;
  for (int i = 0; i < 3000; ++i) {
    double f = RandomMassFactor();
    ASSERT_GE(f, 0.909);
    ASSERT_LE(f, 10.899 + 1e-12);
    ASSERT_TRUE(IsScaleOverDivisor(f - 0.899, 10.0, 1)) << f;
    double x = RandomCoordinate();
    ASSERT_LE(std::fabs(x), 2000.0);
    ASSERT_TRUE(IsScaleOverDivisor(x, 1000.0, 2)) << x;
    double v = RandomVelocity();
    ASSERT_LE(std::fabs(v), 1.25);
    ASSERT_TRUE(IsScaleOverDivisor(v, 1.25, 1)) << v;
    (x == 0.0 ? zeros : x < 0.0 ? negatives : positives)++;
  }
  // About one coordinate in five is 0; both signs appear.
  EXPECT_GT(zeros, 400);
  EXPECT_LT(zeros, 800);
  EXPECT_GT(negatives, 800);
  EXPECT_GT(positives, 800);
}

struct ScreenCase {
  int id;
  FieldEvent event;
  const char* text;
  bool accepted;
  const char* slotText;  // when accepted
};

TEST(ScreenMasserField, MassBoundsNonFiniteValuesAndFormats) {
  const ScreenCase cases[] = {
      {IDC_MASSER_MASS, FieldEvent::Changed, "0", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Changed, "-", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Changed, "1e-41", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Changed, "1e-35", true, "1e-35"},
      {IDC_MASSER_MASS, FieldEvent::Changed, "nan", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Changed, "1e999", false, ""},
      {IDC_MASSER_MASS, FieldEvent::LostFocus, "1e-35", false, ""},
      {IDC_MASSER_MASS, FieldEvent::LostFocus, "1e-30", true, "1.000e-30"},
      {IDC_MASSER_MASS, FieldEvent::LostFocus, "nan", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Confirmed, "1e-35", true, "1.000e-35"},
      {IDC_MASSER_MASS, FieldEvent::Confirmed, "1e-41", false, ""},
      {IDC_MASSER_MASS, FieldEvent::Confirmed, "inf", false, ""},
      {IDC_MASSER_X, FieldEvent::LostFocus, "1e999", false, ""},
      {IDC_MASSER_X, FieldEvent::LostFocus, "-1e999", false, ""},
      {IDC_MASSER_Y, FieldEvent::LostFocus, "nan", false, ""},
      {IDC_MASSER_VZ, FieldEvent::Confirmed, "-inf", false, ""},
      {IDC_MASSER_Z, FieldEvent::LostFocus, "12.5", true, "1.250e+01"},
      {IDC_MASSER_VX, FieldEvent::Confirmed, "-0.00125", true, "-1.250e-03"},
      {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "6500", true, "6.500e+03"},
      {IDC_MASSER_RADIUS, FieldEvent::LostFocus, "nan", false, ""},
      {IDC_MASSER_X, FieldEvent::Changed, "abc", true, "abc"},
      {IDC_MASSER_X, FieldEvent::LostFocus, "", false, ""},
      {IDC_MASSER_ID, FieldEvent::LostFocus, "7", false, ""},
  };
  for (const ScreenCase& c : cases) {
    SCOPED_TRACE(std::string("field ") + std::to_string(c.id) + " text \"" + c.text + "\"");
    FieldVerdict v = ScreenMasserField(c.id, c.event, c.text);
    ASSERT_EQ(v.has_value(), c.accepted);
    if (c.accepted) {
      EXPECT_STREQ(v->slotText, c.slotText);
    }
  }
}

}  // namespace
