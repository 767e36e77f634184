// The table of methods: every row found by its code and by its file name, and the values
// that are no code.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "core/method_table.h"
#include "core/system_file_schema.h"

namespace {

TEST(MethodTable, EveryRowIsFoundByItsCodeAndItsFileName) {
    ASSERT_EQ(MethodRows().size(), static_cast<size_t>(METHOD_COUNT));
    std::set<std::string> fileNames, statusNames;
    for (const MethodRow& row : MethodRows()) {
        SCOPED_TRACE(row.statusName);
        EXPECT_EQ(&MethodOf(row.code), &row);
        EXPECT_EQ(&row - MethodRows().data(), row.code);
        // A system file and gravity-batch name the method so, and read it back.
        EXPECT_EQ(CodeOfName(METHOD_NAMES, row.fileName), row.code);
        EXPECT_STREQ(NameOfCode(METHOD_NAMES, row.code), row.fileName);
        EXPECT_TRUE(fileNames.insert(row.fileName).second) << "file name taken twice";
        EXPECT_TRUE(statusNames.insert(row.statusName).second) << "status name taken twice";
        // What it computes as is a method that computes as itself.
        EXPECT_EQ(MethodOf(row.computesAs).code, row.computesAs);
        EXPECT_EQ(MethodOf(row.computesAs).computesAs, row.computesAs);
        EXPECT_EQ(IsStagedMethod(row.code), row.form->wholeSystem);
    }
}

TEST(MethodTable, ValuesThatAreNoCodeActAsEuler) {
    for (int m : {-1, METHOD_COUNT, METHOD_COUNT + 1, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(m);
        EXPECT_EQ(&MethodOf(m), &MethodOf(METHOD_EULER));
        EXPECT_EQ(PollSlotOf(m), METHOD_EULER);
        EXPECT_FALSE(IsStagedMethod(m));
    }
}

// A body's own step reaches its own slot for each method that steps body by body, and
// Euler's under any other method.
TEST(MethodTable, EachMethodOfThePerBodyPassHasItsOwnSlot) {
    for (const MethodRow& row : MethodRows()) {
        SCOPED_TRACE(row.statusName);
        const bool perBody = row.form == &PER_BODY_PASS;
        EXPECT_EQ(PollSlotOf(row.code), perBody ? row.code : METHOD_EULER);
        if (perBody) {
            EXPECT_NE(row.poll, nullptr);
            EXPECT_TRUE(Mass().pollFns[row.code] == row.poll);
        }
    }
}

} // namespace
