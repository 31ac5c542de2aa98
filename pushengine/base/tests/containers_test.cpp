// The engine's containers: growth and shrinking, searches on sorted arrays, the hash set's
// and table's thresholds, iterators that remove, and the quick sort.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "yx/base/containers.h"
#include "yx/base/hash.h"
#include "yx/testing/failing_allocator.h"

namespace {

void* p(intptr_t n) { return reinterpret_cast<void*>(n); }
intptr_t n(const void* e) { return reinterpret_cast<intptr_t>(e); }
int byValue(const void* a, const void* b) { return n(a) < n(b) ? -1 : n(a) > n(b) ? 1 : 0; }
uint32_t byValueHash(const void* e) { return static_cast<uint32_t>(n(e)); }

std::vector<intptr_t> contents(const YxDynamicArrayBase& array)
{
    std::vector<intptr_t> out;
    for (int32_t i = 0; i < array.size(); ++i) {
        void* e = nullptr;
        array.get(i, const_cast<const void**>(&e));
        out.push_back(n(e));
    }
    return out;
}

void fill(YxDynamicArrayBase& array, std::initializer_list<intptr_t> values)
{
    for (intptr_t v : values)
        array.add(p(v));
}

}  // namespace

TEST(DynamicArray, GrowsByDoublingAndShrinksBackToItsInlineSlots)
{
    YxDynamicArrayBase array;
    std::vector<int32_t> capacities;
    for (int i = 1; i <= 64; ++i) {
        ASSERT_TRUE(array.add(p(i)));
        if (capacities.empty() || capacities.back() != array.capacity())
            capacities.push_back(array.capacity());
    }
    EXPECT_EQ(capacities, (std::vector<int32_t>{16, 32, 64}));
    while (array.size() > 16)
        array.remove(array.size() - 1, nullptr);
    EXPECT_EQ(array.capacity(), 64);
    array.remove(15, nullptr);  // size 16 = 64 / 4 at the start of the removal
    EXPECT_EQ(array.capacity(), 32);
    while (array.size() > 8)
        array.remove(0, nullptr);
    array.remove(0, nullptr);
    EXPECT_EQ(array.capacity(), 16);
    EXPECT_EQ(contents(array), (std::vector<intptr_t>{9, 10, 11, 12, 13, 14, 15}));
}

TEST(DynamicArray, IndexesOutOfRangeAreRefused)
{
    YxDynamicArrayBase array;
    fill(array, {1, 2, 3});
    void* e = p(99);
    EXPECT_FALSE(array.get(-1, &e));
    EXPECT_FALSE(array.get(3, &e));
    EXPECT_EQ(n(e), 99);
    EXPECT_TRUE(array.add(3, p(4)));
    EXPECT_FALSE(array.add(5, p(6)));
    EXPECT_FALSE(array.remove(4, nullptr));
    EXPECT_FALSE(array.set(4, p(1), nullptr));
    EXPECT_TRUE(array.set(0, p(7), &e));
    EXPECT_EQ(n(e), 1);
    EXPECT_EQ(array.getIndex(p(3), byValue), 2);
    EXPECT_FALSE(array.contains(p(1), byValue));
    array.reverse();
    EXPECT_EQ(contents(array), (std::vector<intptr_t>{4, 3, 2, 7}));
}

TEST(DynamicArray, FailedGrowthKeepsTheArrayAsItWas)
{
    YxDynamicArrayBase array;
    for (int i = 0; i < 16; ++i)
        array.add(p(i));
    yx::testing::failAllocationsFrom(0);
    EXPECT_FALSE(array.add(p(16)));
    EXPECT_FALSE(array.ensureCapacity(100));
    yx::testing::allowAllocations();
    EXPECT_EQ(array.size(), 16);
    EXPECT_EQ(array.capacity(), 16);
    EXPECT_TRUE(array.ensureCapacity(100));
    EXPECT_EQ(array.capacity(), 100);
    YxDynamicArrayBase sized(40);
    EXPECT_EQ(sized.capacity(), 40);
}

TEST(DynamicArray, SearchesOnSortedArrays)
{
    YxDynamicArrayBase odd;
    fill(odd, {1, 3, 5});
    long index = -1;
    EXPECT_FALSE(odd.binarySearch(0, p(4), index, byValue));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(odd.binarySearch(0, p(5), index, byValue));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(odd.binarySearch(3, p(5), index, byValue));
    EXPECT_EQ(index, 0);

    const struct {
        std::initializer_list<intptr_t> values;
        long first, last;
    } runs[] = {{{1, 7, 7, 7, 7, 9}, 1, 4}, {{7, 7, 7, 7}, 0, 3}, {{7}, 0, 0}, {{1, 2, 7}, 2, 2}};
    for (const auto& run : runs) {
        YxDynamicArrayBase array;
        fill(array, run.values);
        long first = -1, last = -1;
        EXPECT_TRUE(array.rangeSearch(0, p(7), first, last, byValue));
        EXPECT_EQ(first, run.first);
        EXPECT_EQ(last, run.last);
    }
    long first = -1, last = -1;
    EXPECT_FALSE(odd.rangeSearch(0, p(2), first, last, byValue));
    EXPECT_EQ(first, 0);

    YxDynamicArrayBase merged, other;
    fill(merged, {2, 4, 6});
    fill(other, {1, 4});
    merged.mergeSort(other, byValue);
    EXPECT_EQ(contents(merged), (std::vector<intptr_t>{1, 2, 4, 6}));
    YxDynamicArrayBase kept, with;
    fill(kept, {2, 4, 6});
    fill(with, {1, 4, 6, 8});
    kept.intersectSort(with, byValue);
    EXPECT_EQ(contents(kept), (std::vector<intptr_t>{4, 6}));
}

TEST(DynamicArray, AnIteratorRemovesWhatItLastGave)
{
    YxDynamicArrayBase array;
    fill(array, {1, 2, 3, 4});
    YxIteratorBase* it = array.iterate();
    for (void* e = nullptr; it->getNext(&e);) {
        if (n(e) % 2 == 0) {
            EXPECT_TRUE(it->remove());
        }
    }
    EXPECT_EQ(contents(array), (std::vector<intptr_t>{1, 3}));
    it->reset();
    void* e = nullptr;
    EXPECT_TRUE(it->getNext(&e));
    EXPECT_EQ(n(e), 1);
    it->release();
    YxIteratorBase* reader = static_cast<const YxDynamicArrayBase&>(array).iterate();
    EXPECT_TRUE(reader->getNext(&e));
    EXPECT_FALSE(reader->remove());
    reader->release();
}

TEST(QuickSort, SortsBothWaysAndLargeInputs)
{
    void* three[] = {p(3), p(1), p(2)};
    YxQuickSort(three, 3, true, byValue);
    EXPECT_EQ(n(three[0]) * 100 + n(three[1]) * 10 + n(three[2]), 123);
    YxQuickSort(three, 3, false, byValue);
    EXPECT_EQ(n(three[0]) * 100 + n(three[1]) * 10 + n(three[2]), 321);
    YxQuickSort(three, 1, true, byValue);
    YxQuickSort(nullptr, 0, true, byValue);

    std::mt19937 random(106);
    for (int size : {2, 17, 1000, 5000}) {
        std::vector<void*> values;
        for (int i = 0; i < size; ++i)
            values.push_back(p(random() % 50));  // many equal elements
        std::vector<void*> expected = values;
        std::sort(expected.begin(), expected.end(), [](void* a, void* b) { return n(a) < n(b); });
        YxQuickSort(values.data(), size, true, byValue);
        EXPECT_EQ(values, expected) << size;
    }
    // Sorted input and running out of memory for the stack still sort.
    std::vector<void*> sorted;
    for (int i = 0; i < 3000; ++i)
        sorted.push_back(p(3000 - i));
    yx::testing::failAllocationsFrom(0);
    YxQuickSort(sorted.data(), 3000, true, byValue);
    yx::testing::allowAllocations();
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](void* a, void* b) { return n(a) < n(b); }));
}

TEST(HashSet, GrowsAtThreeQuartersAndShrinksBelowAnEighth)
{
    YxHashSetBase set(byValueHash, byValue);
    for (int i = 1; i <= 13; ++i)
        ASSERT_TRUE(set.add(p(i)));
    EXPECT_EQ(set.capacity(), 16);
    ASSERT_TRUE(set.add(p(14)));  // 13 exceeded 12 at this add
    EXPECT_EQ(set.capacity(), 32);
    for (int i = 14; i >= 5; --i)
        set.remove(p(i));
    EXPECT_EQ(set.capacity(), 32);
    set.remove(p(4));  // 3 left, below 32 / 8
    EXPECT_EQ(set.capacity(), 16);
    EXPECT_TRUE(set.contains(p(1)));
    EXPECT_TRUE(set.contains(p(3)));
    EXPECT_FALSE(set.contains(p(4)));
}

TEST(HashSet, AnEqualElementKeepsThePresentPointer)
{
    static const char a[] = "same", b[] = "same";
    YxHashSetBase set(YxcharHashCodeFunction, YxcharComparatorFunction);
    EXPECT_TRUE(set.add(const_cast<char*>(a)));
    EXPECT_TRUE(set.add(const_cast<char*>(b)));
    void* stored = nullptr;
    EXPECT_TRUE(set.contains(b, &stored));
    EXPECT_EQ(stored, a);
    EXPECT_EQ(set.count(), 1);
}

TEST(HashSet, UnionDifferenceIntersectionAndCopies)
{
    YxHashSetBase a(byValueHash, byValue), b(byValueHash, byValue);
    for (int i = 1; i <= 40; ++i)
        a.add(p(i));
    for (int i = 30; i <= 60; ++i)
        b.add(p(i));
    YxHashSetBase both(byValueHash, byValue, &a);
    EXPECT_EQ(both.count(), 40);
    EXPECT_TRUE(both.addAll(b));
    EXPECT_EQ(both.count(), 60);
    YxHashSetBase common(byValueHash, byValue, &a);
    common.retainAll(b);
    EXPECT_EQ(common.count(), 11);
    a.removeAll(b);
    EXPECT_EQ(a.count(), 29);
    EXPECT_FALSE(a.contains(p(30)));
    a.clear();
    EXPECT_EQ(a.count(), 0);
}

TEST(HashSet, AnIteratorVisitsEachElementOnceWhileRemovingThemAll)
{
    YxHashSetBase set(byValueHash, byValue);
    for (int i = 0; i < 100; ++i)
        set.add(p(i * 7));
    std::multiset<intptr_t> seen;
    YxIteratorBase* it = set.iterate();
    for (void* e = nullptr; it->getNext(&e);) {
        seen.insert(n(e));
        EXPECT_TRUE(it->remove());
        EXPECT_FALSE(it->remove());
    }
    it->release();
    EXPECT_EQ(seen.size(), 100u);
    EXPECT_EQ(std::set<intptr_t>(seen.begin(), seen.end()).size(), 100u);
    EXPECT_EQ(set.count(), 0);
}

TEST(HashSet, DeletedSlotsArePurgedAndReused)
{
    YxHashSetBase set(byValueHash, byValue);
    for (int round = 0; round < 200; ++round) {
        set.add(p(round + 1000));
        set.add(p(round + 2000));
        set.remove(p(round + 1000));
        set.remove(p(round + 2000));
        set.add(p(1));
        EXPECT_LE(set.deletedCount(), set.capacity() / 4 + 1);
    }
    EXPECT_EQ(set.count(), 1);
}

TEST(HashTable, PutReplacesKeyAndValueAndReportsTheOldOnes)
{
    static const char k1[] = "key", k2[] = "key";
    YxHashTableBase table(YxcharHashCodeFunction, YxcharComparatorFunction);
    EXPECT_TRUE(table.put(const_cast<char*>(k1), p(1)));
    void *oldValue = nullptr, *oldKey = nullptr;
    EXPECT_TRUE(table.put(const_cast<char*>(k2), p(2), &oldValue, &oldKey));
    EXPECT_EQ(n(oldValue), 1);
    EXPECT_EQ(oldKey, k1);
    void* value = nullptr;
    EXPECT_TRUE(table.get("key", &value));
    EXPECT_EQ(n(value), 2);
    EXPECT_TRUE(table.containsKey("key"));
    EXPECT_TRUE(table.containsItem(p(2)));
    EXPECT_FALSE(table.containsItem(p(1)));
    value = p(77);
    EXPECT_FALSE(table.get("other", &value));
    EXPECT_EQ(n(value), 77);
    void* key = nullptr;
    EXPECT_TRUE(table.removeItem(p(2), &key));
    EXPECT_EQ(key, k2);
    EXPECT_FALSE(table.remove("key"));
}

TEST(HashTable, ManyEntriesWithKeyAndValueIterators)
{
    YxHashTable<void, void> table(byValueHash, byValue);
    for (int i = 1; i <= 500; ++i)
        ASSERT_TRUE(table.put(p(i), p(-i)));
    EXPECT_EQ(table.count(), 500);
    long keySum = 0, valueSum = 0;
    YxIterator<void> keys(table.iterateKeys());
    for (void* k = nullptr; keys.getNext(k);)
        keySum += n(k);
    YxIterator<void> values(static_cast<const YxHashTableBase&>(table).iterateItems());
    for (void* v = nullptr; values.getNext(v);)
        valueSum += n(v);
    EXPECT_EQ(keySum, 500 * 501 / 2);
    EXPECT_EQ(valueSum, -keySum);
    for (int i = 1; i <= 500; ++i)
        EXPECT_EQ(n(table.get(p(i))), -i);
    for (int i = 1; i <= 497; ++i)
        EXPECT_TRUE(table.remove(p(i)));
    EXPECT_EQ(table.capacity(), 16);
    EXPECT_EQ(n(table.get(p(500))), -500);
}

TEST(HashTable, FailedGrowthReportsFalseAndLosesNothing)
{
    YxHashTableBase table(byValueHash, byValue);
    for (int i = 1; i <= 13; ++i)
        ASSERT_TRUE(table.put(p(i), p(i)));
    yx::testing::failAllocationsFrom(0);
    EXPECT_FALSE(table.put(p(14), p(14)));
    yx::testing::allowAllocations();
    EXPECT_EQ(table.count(), 13);
    for (int i = 1; i <= 13; ++i)
        EXPECT_TRUE(table.containsKey(p(i)));
}
