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

    void reopenSeed()
    {
        restoreSeed();
        reopen();
        store->getFieldCache().addCachedField(kSubject);
    }

    // The indexes and every record, as the engine reads them back (the subject through the
    // field cache, the whole record from the file).
    std::string contents()
    {
        YxObjectList ids;
        EXPECT_EQ(store->query(ids, 0, true, nullptr), yx::kOk);
        YxIntArrayMap subject;
        subject.put(kSubject, YxObject());
        std::string text = std::to_string(store->getIndexCount()) + " indexes";
        for (uint32_t i = 0; i < ids.getSize(); ++i) {
            const int64_t id = ids.getLongAt(i, 0);
            text += "; " + std::to_string(id) + " " + toJson(store->getRecord(id, subject)) + " " +
                    toJson(store->getRecord(id, YxObject()));
        }
        return text;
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

INSTANTIATE_TEST_SUITE_P(Writes, SimpleDbMemory, testing::ValuesIn(writes()), writeTestName);

}  // namespace
