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
    // subject through the field cache, then whether the file holds it and what.
    std::string contents()
    {
        std::string text = std::to_string(store->getIndexCount()) + " indexes";
        for (int64_t id = 1; id <= kIds; ++id) {
            text += "; " + std::to_string(id) + " " + toJson(store->getRecord(id, subject())) + " " +
                    std::to_string(store->hasRecord(id)) + " " + toJson(store->getRecord(id, YxObject()));
        }
        return text;
    }

    static constexpr int64_t kIds = 5;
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
    yx::testing::resetAllocationCount();
    yx::testing::failAllocationsFrom(std::numeric_limits<int64_t>::max());
    std::string again;
    answer(again);
    const int64_t allocations = yx::testing::allocationCount();
    yx::testing::allowAllocations();
    int refused = 0;
    for (const bool onlyOne : {false, true}) {
        for (int64_t n = 0; n < allocations; ++n) {
            SCOPED_TRACE("memory refused " + std::string(onlyOne ? "at" : "from") + " allocation " + std::to_string(n));
            yx::testing::resetAllocationCount();
            if (onlyOne)
                yx::testing::failOneAllocation(n);
            else
                yx::testing::failAllocationsFrom(n);
            std::string text;
            const YxResult result = answer(text);
            yx::testing::allowAllocations();
            refused += yx::failed(result);
            if (yx::succeeded(result)) {
                EXPECT_EQ(text, whole);
            }
        }
    }
    EXPECT_GT(refused, 0);
}

INSTANTIATE_TEST_SUITE_P(Writes, SimpleDbMemory, testing::ValuesIn(writes()), writeTestName);

}  // namespace
