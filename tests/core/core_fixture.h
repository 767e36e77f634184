// Shared helpers of the core tests: a fixture that puts the process-wide values of the model
// back to their values at load, and a short way to make bodies.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "core/gravity_setting.h"
#include "core/kinds.h"
#include "core/mass_list.h"
#include "core/mass_view.h"
#include "core/system_state.h"
#include "core/units.h"
#include "view/geometry.h"

class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override { Restore(); }
    void TearDown() override { Restore(); }
    static void Restore() {
        ResetUnitsToLoadValues();
        ResetSystemStateToLoadValues();
        ResetGeometryToLoadValues();
        ResetGravitySettingToLoadValues();
        ClearMassView();
    }
};

// Euler and the two methods that advance the whole system at once: the collision,
// merge, removal and text-line rules of a pass hold for each of them alike.
inline constexpr int PASS_RULE_METHODS[] = {METHOD_EULER, METHOD_LEAPFROG, METHOD_RK4};

// A planet at (x, y, z) with mass m (system units), radius r (km) and velocity v.
inline Planet* MakePlanet(double x, double y, double z, double m, double r, double vx = 0.0,
                          double vy = 0.0, double vz = 0.0, int32_t id = 1) {
    return new Planet(JexPoint(x, y, z, true), JexSize(vx, vy, vz, true), m, id, r);
}

// True when the two doubles have the same bits (distinguishes -0.0 and NaNs).
inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
