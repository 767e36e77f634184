// The resets of core's process-wide values: each puts back what the process held at load, and
// only the values of its own header.
#include <gtest/gtest.h>

#include <span>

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
};

CoreValues Now() {
    return {sysUnits,          massClass, G,          cv,        cnv,     cnvs,    cnvmass, c,
            StarCount,         pageBase,  msgDisplay, msgStatus, LRCount, UDCount, zCount,  method,
            gaussRadauEpsilon, relativity};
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
}

// Each reset puts every value of its own back and leaves the other's as they were.
TEST(LoadValues, EachResetPutsBackItsOwnValuesAndOnlyThose) {
    struct Case {
        const char* reset;
        void (*call)();
        std::span<const Field> own, others;
    } cases[] = {
        {"ResetUnitsToLoadValues", ResetUnitsToLoadValues, UNIT_FIELDS, STATE_FIELDS},
        {"ResetSystemStateToLoadValues", ResetSystemStateToLoadValues, STATE_FIELDS, UNIT_FIELDS},
    };
    for (const Case& r : cases) {
        SCOPED_TRACE(r.reset);
        ChangeAll(UNIT_FIELDS);
        ChangeAll(STATE_FIELDS);
        r.call();
        for (const Field& f : r.own)
            EXPECT_TRUE(f.atLoad()) << f.name << " is not back at its value at load";
        for (const Field& f : r.others)
            EXPECT_FALSE(f.atLoad()) << f.name << " was reset by another layer's reset";
    }
    ResetUnitsToLoadValues();
    ResetSystemStateToLoadValues();
}

} // namespace
