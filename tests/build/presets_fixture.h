// The fixture of the preset tests: a fresh system (StarCount 0, the load units, which
// are planetary, Euler, a fixed seed) and the list's bodies in creation order.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "core/mass.h"
#include "core/mass_list.h"
#include "core/system_state.h"
#include "core/units.h"

class PresetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetUnitsToLoadValues();
        ResetSystemStateToLoadValues();
        std::srand(12345);
    }
    void TearDown() override {
        ResetSystemStateToLoadValues();
        ResetUnitsToLoadValues();
    }

    // The list's objects in creation order (the list holds them newest first).
    static std::vector<Mass*> CreationOrder(const MassList& list) {
        std::vector<Mass*> v;
        for (Mass* m = list.head; m; m = m->next)
            v.insert(v.begin(), m);
        return v;
    }

    MassList list;
};
