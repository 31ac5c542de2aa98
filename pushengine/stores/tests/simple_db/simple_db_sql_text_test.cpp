// Memory refused at a single allocation of a write or query: the SQL text then misses a
// piece (a WHERE, a column, a table name), and such a text must never reach the database,
// where it could touch every row. The database is watched from between the store and it.
#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "condition_trees.h"
#include "store_writes.h"
#include "yx/testing/failing_allocator.h"

namespace {

using namespace yx::test;

// The real database, with every SQL text the store hands it noted down.
class SqlWatch : public YxSchemaDb {
public:
    explicit SqlWatch(YxSchemaDb& real) : real_(real) {}

    YxResult beginTransaction() override { return real_.beginTransaction(); }
    YxResult commitTransaction() override { return real_.commitTransaction(); }
    YxResult rollbackTransaction() override { return real_.rollbackTransaction(); }
    YxResult execute(const YxString& sql) override
    {
        note(sql);
        return real_.execute(sql);
    }
    YxResult execute(YxSchemaDbStmt* statement) override { return real_.execute(statement); }
    YxResult execute(YxSchemaDbStmt* statement, YxSchemaDbCursor** cursor) override
    {
        return real_.execute(statement, cursor);
    }
    YxResult createStatement(const YxString& sql, YxSchemaDbStmt** statement) override
    {
        note(sql);
        return real_.createStatement(sql, statement);
    }
    YxResult getLastInsertRowId(int64_t& rowId) override { return real_.getLastInsertRowId(rowId); }

    std::vector<std::u16string> texts;

private:
    void note(const YxString& sql) { texts.emplace_back(sql.isNull() ? u"(null)" : sql.c_str()); }

    YxSchemaDb& real_;
};

// The reads, beside the writes the other sweeps try.
const std::vector<Write>& reads()
{
    static const YxCondition bigOrFlagged[2] = {
        {YxKeyPath(static_cast<uint32_t>(kSize)), YxComparisonOperator(Yx_COMPARE_GREATER), YxInteger(100),
         Yx_LOGICAL_OR},
        {YxKeyPath(static_cast<uint32_t>(kFlagged)), YxComparisonOperator(Yx_COMPARE_EQUAL), YxBoolean(true)}};
    // Made ahead, so that only the store's own allocations are refused.
    static YxObjectTestExpression* const tree = conditionOf(
        Yx_LOGICAL_AND, {comparisonOf(kSubject, YxString(u"subj"), Yx_COMPARE_PREFIX),
                         conditionOf(Yx_LOGICAL_NOT, {comparisonOf(kSize, YxInteger(100), Yx_COMPARE_LESS_OR_EQUAL)})});
    static const YxKeyPathList subjectAndSize = [] {
        YxKeyPathList paths;
        paths.add(YxKeyPath(static_cast<uint32_t>(kSubject)));
        paths.add(YxKeyPath(static_cast<uint32_t>(kSize)));
        return paths;
    }();
    static const std::vector<Write> all = {
        {"query by tree",
         [](YxSimpleDb& db) {
             YxObjectList records;
             YxObjectList ids;
             return yx::succeeded(
                 db.query(subjectAndSize, records, &ids, YxKeyPath(static_cast<uint32_t>(kSize)), false, false, tree));
         }},
        {"query by chain",
         [](YxSimpleDb& db) {
             YxObjectList ids;
             return yx::succeeded(db.query(ids, kReceived, true, bigOrFlagged));
         }},
        {"read a record", [](YxSimpleDb& db) { return !db.getRecord(2, YxObject()).isNull(); }},
        {"has a record", [](YxSimpleDb& db) { return db.hasRecord(3); }},
        {"count", [](YxSimpleDb& db) { return db.numRecords() == 4; }},
    };
    return all;
}

std::vector<Write> writesAndReads()
{
    std::vector<Write> all = writes();
    all.insert(all.end(), reads().begin(), reads().end());
    return all;
}

class SimpleDbSqlText : public SeededStore {
protected:
    ~SimpleDbSqlText() override { yx::testing::allowAllocations(); }

    // The texts the operation hands the database over the seeded store, with memory
    // refused at allocation `refused` only (none when negative); the allocations it made.
    std::vector<std::u16string> textsOf(int64_t refused, int64_t& allocations)
    {
        restoreSeed();
        YxSchemaDb* real = nullptr;
        EXPECT_EQ(YxSchemaDb::open(path(), false, &real), yx::kOk);
        SqlWatch watch(*real);
        std::vector<std::u16string> texts;
        {
            YxSimpleDb db;
            EXPECT_EQ(db.initialize(YxString(u"mail"), 0, &watch), yx::kOk);
            watch.texts.clear();
            yx::testing::resetAllocationCount();
            if (refused < 0)
                yx::testing::failAllocationsFrom(std::numeric_limits<int64_t>::max());
            else
                yx::testing::failOneAllocation(refused);
            GetParam().run(db);
            allocations = yx::testing::allocationCount();
            yx::testing::allowAllocations();
            texts = watch.texts;
        }
        delete real;
        return texts;
    }
};

TEST_P(SimpleDbSqlText, NoTextThatLostAPieceReachesTheDatabase)
{
    int64_t allocations = 0;
    const std::vector<std::u16string> whole = textsOf(-1, allocations);
    ASSERT_FALSE(whole.empty());
    const std::set<std::u16string> known(whole.begin(), whole.end());
    for (int64_t n = 0; n < allocations; ++n) {
        SCOPED_TRACE("memory refused at allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        int64_t made = 0;
        for (const std::u16string& text : textsOf(n, made))
            EXPECT_TRUE(known.count(text)) << toJson(YxString(text.c_str()));
    }
}

// A field query naming a path that is no index is refused before any SQL reaches the
// database, whether the path comes first or after an index.
TEST_F(SimpleDbSqlText, AQueryOnAPathWithoutIndexHandsTheDatabaseNothing)
{
    restoreSeed();
    YxSchemaDb* real = nullptr;
    ASSERT_EQ(YxSchemaDb::open(path(), false, &real), yx::kOk);
    SqlWatch watch(*real);
    {
        YxSimpleDb db;
        ASSERT_EQ(db.initialize(YxString(u"mail"), 0, &watch), yx::kOk);
        const YxKeyPath subject(static_cast<uint32_t>(kSubject));
        const YxKeyPath body(static_cast<uint32_t>(kBody));
        for (const std::vector<const YxKeyPath*>& asked :
             {std::vector<const YxKeyPath*>{&body}, std::vector<const YxKeyPath*>{&subject, &body}}) {
            YxKeyPathList paths;
            for (const YxKeyPath* p : asked)
                paths.add(*p);
            YxObjectList records;
            YxObjectList ids;
            watch.texts.clear();
            EXPECT_EQ(db.query(paths, records, &ids, subject, true, false, nullptr), yx::kNotAnIndex);
            EXPECT_TRUE(watch.texts.empty());
            EXPECT_EQ(records.getSize(), 0u);
            EXPECT_EQ(ids.getSize(), 0u);
        }
    }
    delete real;
}

INSTANTIATE_TEST_SUITE_P(Operations, SimpleDbSqlText, testing::ValuesIn(writesAndReads()), writeTestName);

}  // namespace
