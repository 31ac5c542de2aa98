// The object database's writes that the crash and memory sweeps try, each over a store
// seeded with mailRecord(0..3) under the fixture's indexes, its subjects kept as summaries. Their inputs are made once,
// ahead, so that a sweep that refuses memory refuses only the store's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "simple_db_fixture.h"
#include "yx/base/object_list.h"
#include "yx/stores/query_conditions.h"

namespace yx::test {

struct Write {
    const char* name;
    std::function<bool(YxSimpleDb&)> run;
};

inline void PrintTo(const Write& write, std::ostream* out) { *out << write.name; }

// The write's name as a test name: spaces become "_".
inline std::string writeTestName(const testing::TestParamInfo<Write>& write)
{
    std::string name;
    for (const char* c = write.param.name; *c; ++c)
        name += *c == ' ' ? '_' : *c;
    return name;
}

inline const std::vector<Write>& writes()
{
    static const YxIntArrayMap added = mailRecord(9, u"added");
    static const YxIntArrayMap changed = mailRecord(12, u"changed");
    static const YxObjectList firstAndThird = [] {
        YxObjectList ids;
        ids.addLong(1);
        ids.addLong(3);
        return ids;
    }();
    static const YxCondition flagged[1] = {
        {YxKeyPath(static_cast<uint32_t>(kFlagged)), YxComparisonOperator(Yx_COMPARE_EQUAL), YxBoolean(true)}};
    static const YxKeyPath body(static_cast<uint32_t>(kBody));
    static const int32_t newSummaryFields[] = {kReceived, kFlagged};
    static const std::vector<Write> all = {
        {"add",
         [](YxSimpleDb& db) {
             int64_t id = 0;
             return db.addRecord(id, added);
         }},
        {"update", [](YxSimpleDb& db) { return db.updateRecord(2, changed); }},
        {"remove", [](YxSimpleDb& db) { return db.removeRecord(1); }},
        {"remove a list", [](YxSimpleDb& db) { return db.removeRecords(firstAndThird); }},
        {"remove by condition", [](YxSimpleDb& db) { return db.removeRecords(flagged); }},
        {"clear", [](YxSimpleDb& db) { return db.clear(); }},
        {"new index", [](YxSimpleDb& db) { return db.addIndex(body, YX_TYPE_STRING); }},
        {"new summary fields", [](YxSimpleDb& db) { return db.addSummaryFields(newSummaryFields, 2); }},
    };
    return all;
}

// The store the sweeps start from, kept aside and put back before each try.
class SeededStore : public SimpleDbFixture, public testing::WithParamInterface<Write> {
protected:
    SeededStore()
    {
        openIndexed();
        const int32_t summaryFields[] = {kSubject};
        EXPECT_TRUE(store->addSummaryFields(summaryFields, 1));
        for (int32_t n = 0; n < 4; ++n)
            add(mailRecord(n));
        delete store;
        store = nullptr;
        std::filesystem::copy_file(hostFile(), seedFile());
    }

    std::string seedFile() const { return hostFile() + ".seed"; }

    // The store as the seed holds it, with no journal beside and none of it open.
    void restoreSeed()
    {
        delete store;
        store = nullptr;
        std::filesystem::remove(hostFile() + "-journal");
        std::filesystem::copy_file(seedFile(), hostFile(), std::filesystem::copy_options::overwrite_existing);
    }
};

}  // namespace yx::test
