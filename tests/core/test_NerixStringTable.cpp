/*
 * Checks that the combined string table holds each ID once and is at least as large as the core
 * strings.
 */
#include "NerixStringTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(StringTable, EveryIdBelongsToOneAreaOnly) {
    std::set<unsigned> ids;
    for (const auto& entry : NerixStringTable()) {
        EXPECT_TRUE(ids.insert(entry.id).second) << "string " << entry.id << " stands in two areas";
    }
    EXPECT_GE(ids.size(), NerixStringsCore().size());
}

} // namespace
