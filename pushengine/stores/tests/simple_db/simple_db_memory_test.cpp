// Each write of the object database with the engine heap refusing memory from one of its
// allocations on, or at that one only: a write that reports success is whole, one that
// reports failure changed nothing, and the store takes the same write at once afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

#include "cut_sweep.h"
#include "store_writes.h"
#include "yx/testing/failing_allocator.h"

namespace {

using namespace yx::test;

class SimpleDbMemory : public SeededStore {
protected:
    ~SimpleDbMemory() override { yx::testing::allowAllocations(); }

    // The seeded store with every record's subject in the field cache, so that a write
    // that leaves the cache behind the file shows.
    void reopenSeed()
    {
        restoreSeed();
        reopen();
        store->getFieldCache().addCachedField(kSubject);
        for (int64_t id = 1; id <= kIds; ++id)
            store->getRecord(id, subject());
    }

    static YxIntArrayMap subject()
    {
        YxIntArrayMap wanted;
        wanted.put(kSubject, YxObject());
        return wanted;
    }

    // The indexes and each id the seed or a write may use, as the engine reads it back: the
    // subject through the field cache, then whether the file holds it and what; last the
    // file as the sqlite3 tool dumps it, index columns and all.
    std::string contents()
    {
        std::string text = std::to_string(store->getIndexCount()) + " indexes";
        for (int64_t id = 1; id <= kIds; ++id) {
            text += "; " + std::to_string(id) + " " + toJson(store->getRecord(id, subject())) + " " +
                    std::to_string(store->hasRecord(id)) + " " + toJson(store->getRecord(id, YxObject()));
        }
        return text + "\n" + tool(".dump");
    }

    static constexpr int64_t kIds = 5;

    // Runs `op` with memory refused from each of its allocations on, then at each one only
    // (the later ones met); `check` judges each run, and `setUp` goes before each with memory
    // to spare. Gives the allocations of a whole run.
    template <typename Op, typename Check, typename SetUp>
    static int64_t refuseEachAllocation(Op op, Check check, SetUp setUp)
    {
        setUp();
        yx::testing::resetAllocationCount();
        yx::testing::failAllocationsFrom(std::numeric_limits<int64_t>::max());
        op();
        const int64_t allocations = yx::testing::allocationCount();
        yx::testing::allowAllocations();
        for (const bool onlyOne : {false, true}) {
            for (int64_t n = 0; n < allocations; ++n) {
                SCOPED_TRACE("memory refused " + std::string(onlyOne ? "at" : "from") + " allocation " +
                             std::to_string(n) + " of " + std::to_string(allocations));
                setUp();
                yx::testing::resetAllocationCount();
                if (onlyOne)
                    yx::testing::failOneAllocation(n);
                else
                    yx::testing::failAllocationsFrom(n);
                const bool failed = !op();
                yx::testing::allowAllocations();
                check(failed);
            }
        }
        return allocations;
    }
    template <typename Op, typename Check>
    static int64_t refuseEachAllocation(Op op, Check check)
    {
        return refuseEachAllocation(op, check, [] {});
    }
};

TEST_P(SimpleDbMemory, AWriteShortOfMemoryIsWholeOrChangesNothing)
{
    reopenSeed();
    const std::string before = contents();
    // Counted only while a failure is armed: one past any run's reach.
    yx::testing::resetAllocationCount();
    yx::testing::failAllocationsFrom(std::numeric_limits<int64_t>::max());
    ASSERT_TRUE(GetParam().run(*store));
    const long allocations = static_cast<long>(yx::testing::allocationCount());
    yx::testing::allowAllocations();
    const std::string after = contents();
    ASSERT_NE(after, before);
    int refused = 0;
    // Memory gone for good from one allocation on, or one large request refused while the
    // smaller ones after it are met (the text and values after it still go through).
    for (const bool onlyOne : {false, true}) {
        for (const long n : sweepSteps(allocations, "YX_SIMPLEDB_EVERY_STEP", 12)) {
            SCOPED_TRACE("memory refused " + std::string(onlyOne ? "at" : "from") + " allocation " + std::to_string(n) +
                         " of " + std::to_string(allocations));
            reopenSeed();
            yx::testing::resetAllocationCount();
            if (onlyOne)
                yx::testing::failOneAllocation(n - 1);
            else
                yx::testing::failAllocationsFrom(n - 1);
            const bool written = GetParam().run(*store);
            yx::testing::allowAllocations();
            refused += !written;
            EXPECT_EQ(contents(), written ? after : before);
            if (!written) {
                EXPECT_TRUE(GetParam().run(*store));
                EXPECT_EQ(contents(), after);
            }
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(tool("PRAGMA integrity_check;"), "ok\n");
}

// A read short of memory gives the record's wanted fields whole, or nothing.
TEST_F(SimpleDbMemory, AReadShortOfMemoryIsWholeOrNull)
{
    reopenSeed();
    YxIntArrayMap wanted;
    wanted.put(kSubject, YxObject());
    wanted.put(kBody, YxObject());  // not cached: read from the file
    YxIntArrayMap expected;
    expected.put(kSubject, YxString(u"subject c"));
    expected.put(kBody, YxString(u"body \u00e9\u4e2d"));
    const std::string whole = toJson(expected);
    ASSERT_EQ(toJson(store->getRecord(3, wanted)), whole);
    int refused = 0;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            const YxObject read = store->getRecord(3, wanted);
            yx::testing::allowAllocations();
            refused += read.isNull();
            if (!read.isNull()) {
                EXPECT_EQ(toJson(read), whole);
            }
        },
        [](bool) {});
    EXPECT_GT(refused, 0);
}

// A query short of memory answers every id and field it found, or fails: never an id that
// memory turned into a null, read back as another row.
TEST_F(SimpleDbMemory, AQueryShortOfMemoryIsWholeOrFails)
{
    reopenSeed();
    const YxKeyPathList sizeOnly = [] {
        YxKeyPathList paths;
        paths.add(YxKeyPath(static_cast<uint32_t>(kSize)));
        return paths;
    }();
    const YxKeyPath bySize(static_cast<uint32_t>(kSize));
    const auto answer = [&](std::string& text) {
        YxObjectList ids;
        YxObjectList records;
        YxObjectList fieldIds;
        YxResult result = store->query(ids, kSize, false, nullptr);
        if (yx::succeeded(result))
            result = store->query(sizeOnly, records, &fieldIds, bySize, true, false, nullptr);
        text = toJson(ids) + " " + toJson(records) + " " + toJson(fieldIds);
        return result;
    };
    std::string whole;
    ASSERT_EQ(answer(whole), yx::kOk);
    int refused = 0;
    std::string text;
    refuseEachAllocation([&] { return yx::succeeded(answer(text)); },
                         [&](bool failed) {
                             refused += failed;
                             if (!failed) {
                                 EXPECT_EQ(text, whole);
                             }
                         });
    EXPECT_GT(refused, 0);
}

// The same writes and a query over a store with no rows, where a list that memory refused is
// never filled and so never reports it: each call succeeds or fails, the store unchanged
// by a failure.
TEST_F(SimpleDbMemory, AnEmptyStoreShortOfMemoryFailsCleanly)
{
    reopenSeed();
    ASSERT_TRUE(store->clear());
    const std::string empty = contents();
    static const YxCondition flagged[1] = {
        {YxKeyPath(static_cast<uint32_t>(kFlagged)), YxComparisonOperator(Yx_COMPARE_EQUAL), YxBoolean(true)}};
    const YxKeyPath body(static_cast<uint32_t>(kBody));
    int refused = 0;
    refuseEachAllocation(
        [&] {
            YxObjectList ids;
            return store->removeRecords(flagged) && yx::succeeded(store->query(ids, 0, true, nullptr));
        },
        [&](bool failed) {
            refused += failed;
            EXPECT_EQ(contents(), empty);
        });
    // Each try starts from the same empty store.
    refuseEachAllocation([&] { return store->addIndex(body, YX_TYPE_STRING); },
                         [&](bool failed) {
                             refused += failed;
                             EXPECT_EQ(store->getIndexCount(), failed ? 5 : 6);
                             if (failed) {
                                 EXPECT_EQ(contents(), empty);
                             }
                             // What the description table says is what the next open reads.
                             reopen();
                             EXPECT_EQ(store->getIndexCount(), failed ? 5 : 6);
                             EXPECT_EQ(store->hasIndex(body), !failed);
                         },
                         [&] {
                             reopenSeed();
                             ASSERT_TRUE(store->clear());
                         });
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, SimpleDbMemory, testing::ValuesIn(writes()), writeTestName);

}  // namespace
