// The resets of core's process-wide values: each puts back what the process held at load, and
// only the values of its own header.
#include <gtest/gtest.h>

#include <iterator>
#include <span>

#include "core/gravity_setting.h"
#include "core/mass.h"
#include "core/mass_list.h"
#include "core/relativity.h"
#include "core/system_state.h"
#include "core/units.h"

namespace {

struct CoreValues {
    int sysUnits, massClass;
    double G, cv, cnv, cnvs, cnvmass, c;
    int StarCount, pageBase;
    Message *msgDisplay, *msgStatus;
    float LRCount, UDCount, zCount;
    int method;
    double gaussRadauEpsilon;
    int relativity;
    GravitySetting gravity;
};

CoreValues Now() {
    return {sysUnits,
            massClass,
            G,
            cv,
            cnv,
            cnvs,
            cnvmass,
            c,
            StarCount,
            pageBase,
            msgDisplay,
            msgStatus,
            LRCount,
            UDCount,
            zCount,
            method,
            gaussRadauEpsilon,
            relativity,
            gravitySetting};
}

// Read while the program loads, before any test runs: the values at load.
const CoreValues AT_LOAD = Now();

// A text line for the two line pointers; never drawn, never in a list.
Message* Line() {
    static Message line(JexPoint(1, 1, 0), MESSAGE_TEXT_BYTES);
    return &line;
}

// One value: whether it holds its value at load, and a change that makes it hold another.
struct Field {
    const char* name;
    bool (*atLoad)();
    void (*change)();
};

const Field UNIT_FIELDS[] = {
    {"sysUnits", [] { return sysUnits == AT_LOAD.sysUnits; }, [] { sysUnits = UNITS_LUNAR; }},
    {"massClass", [] { return massClass == AT_LOAD.massClass; }, [] { massClass = 3; }},
    {"G", [] { return G == AT_LOAD.G; }, [] { G = 2.5; }},
    {"cv", [] { return cv == AT_LOAD.cv; }, [] { cv = 10000.0; }},
    {"cnv", [] { return cnv == AT_LOAD.cnv; }, [] { cnv = 1.0; }},
    {"cnvs", [] { return cnvs == AT_LOAD.cnvs; }, [] { cnvs = 1.0; }},
    {"cnvmass", [] { return cnvmass == AT_LOAD.cnvmass; }, [] { cnvmass = 1.0; }},
    {"c", [] { return c == AT_LOAD.c; }, [] { c = 1.0; }},
};

const Field STATE_FIELDS[] = {
    {"StarCount", [] { return StarCount == AT_LOAD.StarCount; }, [] { StarCount = 77; }},
    {"pageBase", [] { return pageBase == AT_LOAD.pageBase; }, [] { pageBase = 97; }},
    {"msgDisplay", [] { return msgDisplay == AT_LOAD.msgDisplay; }, [] { msgDisplay = Line(); }},
    {"msgStatus", [] { return msgStatus == AT_LOAD.msgStatus; }, [] { msgStatus = Line(); }},
    {"LRCount", [] { return LRCount == AT_LOAD.LRCount; }, [] { LRCount = 120.0f; }},
    {"UDCount", [] { return UDCount == AT_LOAD.UDCount; }, [] { UDCount = -40.0f; }},
    {"zCount", [] { return zCount == AT_LOAD.zCount; }, [] { zCount = 8.0f; }},
    {"method", [] { return method == AT_LOAD.method; }, [] { method = METHOD_RK4; }},
    {"gaussRadauEpsilon", [] { return gaussRadauEpsilon == AT_LOAD.gaussRadauEpsilon; },
     [] { gaussRadauEpsilon = 1e-6; }},
    {"relativity", [] { return relativity == AT_LOAD.relativity; },
     [] { relativity = RELATIVITY_SUN; }},
};

const Field GRAVITY_FIELDS[] = {
    {"gravitySetting.mode", [] { return gravitySetting.mode == AT_LOAD.gravity.mode; },
     [] { gravitySetting.mode = GRAVITY_TREE; }},
    {"gravitySetting.theta", [] { return gravitySetting.theta == AT_LOAD.gravity.theta; },
     [] { gravitySetting.theta = 1.25; }},
    {"gravitySetting.softening",
     [] { return gravitySetting.softening == AT_LOAD.gravity.softening; },
     [] { gravitySetting.softening = 0.75; }},
};

void ChangeAll(std::span<const Field> fields) {
    for (const Field& f : fields) {
        f.change();
        ASSERT_FALSE(f.atLoad()) << f.name << ": the change leaves the value at load";
    }
}

TEST(LoadValues, TheProcessStartsAsTheHeadersSay) {
    EXPECT_EQ(AT_LOAD.sysUnits, UNITS_PLANETARY);
    EXPECT_EQ(AT_LOAD.G, GP[0]);
    EXPECT_EQ(AT_LOAD.cv, 100.0);
    EXPECT_EQ(AT_LOAD.StarCount, 0);
    EXPECT_EQ(AT_LOAD.pageBase, 1);
    EXPECT_EQ(AT_LOAD.msgDisplay, nullptr);
    EXPECT_EQ(AT_LOAD.msgStatus, nullptr);
    EXPECT_EQ(AT_LOAD.LRCount, 0.0f);
    EXPECT_EQ(AT_LOAD.method, METHOD_EULER);
    EXPECT_EQ(AT_LOAD.relativity, RELATIVITY_NONE);
    EXPECT_EQ(AT_LOAD.gravity.mode, GRAVITY_DIRECT);
    EXPECT_EQ(AT_LOAD.gravity.theta, TREE_DEFAULT_THETA);
    EXPECT_EQ(AT_LOAD.gravity.softening, TREE_DEFAULT_SOFTENING);
}

// Each reset puts every value of its own back and leaves the others' as they were.
TEST(LoadValues, EachResetPutsBackItsOwnValuesAndOnlyThose) {
    const std::span<const Field> tables[] = {UNIT_FIELDS, STATE_FIELDS, GRAVITY_FIELDS};
    struct Case {
        const char* reset;
        void (*call)();
        size_t own; // index into tables
    } cases[] = {
        {"ResetUnitsToLoadValues", ResetUnitsToLoadValues, 0},
        {"ResetSystemStateToLoadValues", ResetSystemStateToLoadValues, 1},
        {"ResetGravitySettingToLoadValues", ResetGravitySettingToLoadValues, 2},
    };
    for (const Case& r : cases) {
        SCOPED_TRACE(r.reset);
        for (std::span<const Field> table : tables)
            ChangeAll(table);
        r.call();
        for (size_t t = 0; t < std::size(tables); ++t) {
            for (const Field& f : tables[t]) {
                if (t == r.own)
                    EXPECT_TRUE(f.atLoad()) << f.name << " is not back at its value at load";
                else
                    EXPECT_FALSE(f.atLoad()) << f.name << " was reset by another layer's reset";
            }
        }
    }
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
    ResetGravitySettingToLoadValues();
}

} // namespace
