// The ids a keyword search found: their order by the whole 64-bit id, and copies that own
// their ids.
#include <gtest/gtest.h>

#include <cstdint>

#include "yx/platform/keyword_search_result.h"
#include "yx/testing/failing_allocator.h"

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(KeywordSearchResult, ComparesTheWhole64BitIds)
{
    struct Case {
        const char* why;
        int64_t a, b;
        int expected;  // the sign
    } const cases[] = {
        {"smaller", 1, 2, -1},
        {"greater", 2, 1, 1},
        {"equal", 0x123456789, 0x123456789, 0},
        {"low halves equal, high ones not", 0x100000005, 5, 1},
        {"apart by 2^32 below", 7, 0x200000007, -1},
        {"32-bit difference overflows", 0x80000000, 0, 1},
        {"32-bit difference overflows the other way", 0, 0x80000000, -1},
        {"negative against positive", -1, 1, -1},
        {"extremes", INT64_MIN, INT64_MAX, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sign(KeywordSearchResult::compare(&c.a, &c.b)), c.expected) << c.why;
}

TEST(KeywordSearchResult, SortsAndFindsIdsAbove32Bits)
{
    KeywordSearchResult result;
    for (const int64_t id : {0x300000001LL, 0x80000000LL, 1LL, 0x100000001LL, 0x7FFFFFFFLL})
        ASSERT_TRUE(result.addResult(id));
    result.sort(true, KeywordSearchResult::compare);
    const int64_t sorted[] = {1, 0x7FFFFFFF, 0x80000000, 0x100000001, 0x300000001};
    for (long i = 0; i < 5; ++i)
        EXPECT_EQ(result.getResult(i), sorted[i]) << i;

    int64_t wanted = 0x100000001;
    long at = -1;
    ASSERT_TRUE(result.binarySearch(0, &wanted, at, KeywordSearchResult::compare));
    EXPECT_EQ(at, 3);
    int64_t absent = 0x200000001;  // its low half is that of 1 and of 0x100000001
    EXPECT_FALSE(result.binarySearch(0, &absent, at, KeywordSearchResult::compare));
    EXPECT_FALSE(result.contains(&absent, KeywordSearchResult::compare));
}

TEST(KeywordSearchResult, CopiesOwnTheirIds)
{
    KeywordSearchResult original;
    for (int64_t id = 1; id <= 20; ++id)  // past the array's inline room
        ASSERT_TRUE(original.addResult(id * 0x100000000LL));
    KeywordSearchResult copied(original);
    KeywordSearchResult assigned;
    ASSERT_TRUE(assigned.addResult(99));
    assigned = original;
    original.clearResults();
    EXPECT_EQ(original.size(), 0);
    for (const KeywordSearchResult* copy : {&copied, &assigned}) {
        ASSERT_EQ(copy->size(), 20);
        for (long i = 0; i < 20; ++i)
            EXPECT_EQ(copy->getResult(i), (i + 1) * 0x100000000LL);
    }
    const KeywordSearchResult& same = assigned;
    assigned = same;  // to itself: the ids stay
    EXPECT_EQ(assigned.size(), 20);
}

TEST(KeywordSearchResult, ACopyIsWholeOrEmptyWhenMemoryRunsOut)
{
    KeywordSearchResult original;
    for (int64_t id = 1; id <= 40; ++id)
        ASSERT_TRUE(original.addResult(id));
    const auto wholeOrEmpty = [&](const KeywordSearchResult& copy) {
        if (copy.size() == 0)
            return true;
        for (long i = 0; i < 40; ++i)
            if (copy.size() != 40 || copy.getResult(i) != i + 1)
                return false;
        return true;
    };
    const int runs = yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            KeywordSearchResult copied(original);
            KeywordSearchResult assigned;
            assigned = original;
            yx::testing::allowAllocations();
            EXPECT_TRUE(wholeOrEmpty(copied)) << copied.size();
            EXPECT_TRUE(wholeOrEmpty(assigned)) << assigned.size();
        },
        [](bool) {});
    EXPECT_GT(runs, 1) << "the copies grow their array on the engine heap";
}

}  // namespace
