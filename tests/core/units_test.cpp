// Unit values at load, the constant tables and the four unit systems.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core_fixture.h"

using Units = CoreTest;

// Checks the global unit values in three stages: as loaded, after a unit system is selected, and
// after its conversions are applied. SelectUnitSystem sets G, sysUnits and massClass, and
// ApplyDerivedUnits then fills cnv, cnvs and cnvmass from the row's metres, seconds and kilograms.
// ApplyStartupPlanetaryUnits does the planetary case in one call and also resets cv. Exact
// comparisons are used where the expected value comes from the same literal or the same
// arithmetic.
TEST_F(Units, LoadValues) {
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    EXPECT_EQ(massClass, 1);
    EXPECT_EQ(G, GP[0]);
    EXPECT_EQ(G, 8.88712e-10);
    EXPECT_EQ(cv, 100.0);
    EXPECT_EQ(cnv, 149597870.7);
    EXPECT_EQ(cnvs, 149597870.7 / 86400.0);
    EXPECT_NEAR(cnvs, 1731.4568, 1e-4);
    EXPECT_EQ(cnvmass, 5.972196e24);
    EXPECT_EQ(c, 299792.458);
    EXPECT_EQ(MIN_SHIFT, -32760);
    EXPECT_EQ(MAX_SHIFT, 32760);
}

TEST_F(Units, TablesStepByAHundred) {
    EXPECT_EQ(GS[7], 8.91338e-7);
    EXPECT_EQ(GP[0], 8.88712e-10);
    EXPECT_EQ(GL[3], 6.77589e-8);
    for (int k = 1; k < 12; ++k) {
        EXPECT_NEAR(GS[k] / GS[k - 1], 100.0, 1e-9) << k;
        // Entry 6 starts the second series, so its ratio to entry 5 is not a step of 0.01.
        if (k != 6) {
            EXPECT_NEAR(GP[k] / GP[k - 1], 0.01, 1e-12) << k;
        }
        // GL breaks its step both into and out of entry 6, so two ratios are left out and GL[7] is
        // checked by value below.
        if (k != 6 && k != 7) {
            EXPECT_NEAR(GL[k] / GL[k - 1], 0.01, 1e-12) << k;
        }
    }
    // The half-day series starts a quarter of the whole-day one (G scales with time^2).
    EXPECT_NEAR(GP[6] / GP[0], 0.25, 1e-5);
    EXPECT_NEAR(GL[7], 1.69397e-4, 1e-16);
}

TEST_F(Units, SystemRows) {
    struct Case {
        int code;
        const char* name;
        double g, seconds, metres, kg;
        int massClass;
        const char* option;
    } cases[] = {
        {0, "User", 6.67384e-11, 1, 1, 1, 3, "user"},
        {1, "Star Cluster", GS[7], 3.156e13, 3.084e16, 3.978e30, 0, "stellar"},
        {2, "Planetary", GP[0], 86400, 1.496e11, 5.976e24, 1, "planetary"},
        {3, "Lunar", GL[3], 864, 3.844e8, 7.349e22, 2, "satellite"},
    };
    for (const Case& k : cases) {
        const UnitSystem* u = FindUnitSystem(k.code);
        ASSERT_NE(u, nullptr) << k.code;
        EXPECT_STREQ(u->name, k.name);
        EXPECT_STREQ(UnitSystemName(k.code), k.name);
        EXPECT_EQ(u->g, k.g) << k.name;
        EXPECT_EQ(u->secondsPerUnit, k.seconds) << k.name;
        EXPECT_EQ(u->metresPerUnit, k.metres) << k.name;
        EXPECT_EQ(u->kgPerUnit, k.kg) << k.name;
        EXPECT_EQ(u->massClass, k.massClass) << k.name;
        EXPECT_STREQ(u->option, k.option);
    }
    // Codes just below and just above the valid range 0 to 3, and one far outside it.
    for (int other : {-1, 4, 100}) {
        EXPECT_EQ(FindUnitSystem(other), nullptr);
        EXPECT_STREQ(UnitSystemName(other), "unknown");
    }
}

TEST_F(Units, SelectingSetsGSystemAndClassButNotTheConversions) {
    const double oldCnv = cnv;
    ASSERT_TRUE(SelectUnitSystem(UNITS_LUNAR));
    EXPECT_EQ(G, GL[3]);
    EXPECT_EQ(sysUnits, UNITS_LUNAR);
    EXPECT_EQ(massClass, 2);
    EXPECT_EQ(cnv, oldCnv);
    // A refused code must leave the earlier selection in place, which the next line checks.
    EXPECT_FALSE(SelectUnitSystem(9));
    EXPECT_EQ(sysUnits, UNITS_LUNAR);
}

TEST_F(Units, ConfirmingUserSystem) {
    ASSERT_TRUE(SelectUnitSystem(UNITS_USER));
    const UnitSystem* u = FindUnitSystem(UNITS_USER);
    ApplyDerivedUnits(u->metresPerUnit, u->secondsPerUnit, u->kgPerUnit);
    EXPECT_EQ(G, 6.67384e-11);
    EXPECT_EQ(massClass, 3);
    // Metres become kilometres: 1 / 1000 = 0.001. Dividing by the row's 1 second leaves cnvs at
    // the same value.
    EXPECT_EQ(cnv, 0.001);
    EXPECT_EQ(cnvs, 0.001);
    EXPECT_EQ(cnvmass, 1.0);
}

TEST_F(Units, ConfirmingStellarSystem) {
    ASSERT_TRUE(SelectUnitSystem(UNITS_STAR_CLUSTER));
    const UnitSystem* u = FindUnitSystem(UNITS_STAR_CLUSTER);
    ApplyDerivedUnits(u->metresPerUnit, u->secondsPerUnit, u->kgPerUnit);
    // 3.084e16 metres / 1000 gives 3.084e13, and dividing that by 3.156e13 seconds gives the
    // 0.977186 below.
    EXPECT_DOUBLE_EQ(cnv, 3.084e13);
    EXPECT_NEAR(cnvs, 0.977186, 1e-6);
    EXPECT_EQ(cnvmass, 3.978e30);
}

TEST_F(Units, StartupPlanetaryRow) {
    // Both globals are moved off their planetary values first, so the checks below can only pass
    // if the call sets them again.
    cv = 1000.0;
    sysUnits = UNITS_LUNAR;
    ApplyStartupPlanetaryUnits();
    EXPECT_EQ(sysUnits, UNITS_PLANETARY);
    // This is the table's 1.496e11 metres / 1000, a rounder figure than the 149597870.7 held at
    // load.
    EXPECT_EQ(cnv, 1.496e8);
    EXPECT_EQ(cnvs, 1.496e8 / 86400);
    EXPECT_EQ(cnvmass, 5.976e24);
    EXPECT_EQ(cv, 100.0);
}
