// The engine's shared arrays, lists and vectors: their stated edge cases, seeded runs of
// 100,000 operations against standard-library models checked after every step, sorts
// against std::sort, and every allocation failed in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <numeric>
#include <optional>
#include <random>
#include <vector>

#include "base_fixture.h"
#include "ebase/bgarray.h"
#include "ebase/bglist.h"
#include "ebase/bgvector.h"
#include "ebase/bstring.h"
#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

namespace {

using base_testing::EngineBase;
using base_testing::FailureSweep;
using base_testing::SweepAllocationFailures;

using SharedArray = EngineBase;

// Every container sizes its storage through these: a sum or product past what the pool
// takes must be refused on either side of the bound, whichever operand is the large one.
TEST(TqSizes, SumsAndProductsAreRefusedPastThePoolsLargestRequest)
{
    constexpr size_t kLargest = INT_MAX;
    constexpr size_t kHuge = ~size_t{0};
    struct Case {
        size_t a, b;
        bool sumFits, productFits;
    } cases[] = {
        {0, 0, true, true},
        {kLargest, 0, true, true},
        {0, kLargest, true, true},
        {kLargest, 1, false, true},
        {1, kLargest, false, true},
        {kLargest / 2, 2, true, true},
        {2, kLargest / 2, true, true},
        {kLargest / 2 + 1, 2, true, false},
        {2, kLargest / 2 + 1, true, false},
        {46340, 46340, true, true},   // 2,147,395,600
        {46341, 46341, true, false},  // 2,147,488,281
        {kHuge, 0, false, true},
        {0, kHuge, false, true},
        {kHuge, 2, false, false},
        {2, kHuge, false, false},
        {kHuge, kHuge, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " and " + std::to_string(c.b));
        size_t result = 0;
        EXPECT_EQ(TqSizeAdd(c.a, c.b, result), c.sumFits);
        EXPECT_EQ(TqSizeMul(c.a, c.b, result), c.productFits);
        if (c.productFits) {
            EXPECT_EQ(result, c.a * c.b);
        }
    }
}

TEST_F(SharedArray, SharersSeeEveryWriteUntilOneDetaches)
{
    BGArray a(4);
    BGArray b(a);
    EXPECT_EQ(a.data(), b.data());
    b.resize(8);
    EXPECT_EQ(a.size(), 8u) << "a resize through one sharer is seen by the other";
    a.at(0)[0] = 'x';
    EXPECT_EQ(b.at(0)[0], 'x');
    ASSERT_EQ(b.detach(), 1);
    b.at(0)[0] = 'y';
    EXPECT_EQ(a.at(0)[0], 'x');
    EXPECT_EQ(a.sharers(), 1u);

    BGArray c(a);
    c.resize(0);
    EXPECT_EQ(a.size(), 8u) << "resize(0) leaves the other sharers their bytes";
    EXPECT_EQ(c.size(), 0u);
    EXPECT_EQ(a.sharers(), 1u);
}

TEST_F(SharedArray, GrowthHeadroom)
{
    BGArray a(10);
    EXPECT_EQ(a.capacity(), 110u);
    char* buffer = a.data();
    a.resize(11);
    EXPECT_EQ(a.data(), buffer);
    a.resize(110);
    EXPECT_EQ(a.data(), buffer);
    a.resize(111);
    EXPECT_EQ(a.capacity(), 211u);

    BGArray copy;
    copy.TqDuplicate(BGArray(10));
    EXPECT_EQ(copy.capacity(), 10u) << "a deep copy has room for exactly its bytes";
    copy.resize(11);
    EXPECT_EQ(copy.capacity(), 111u);
    for (uint32_t i = 0; i < 11; ++i) {
        ASSERT_EQ(copy.at(i)[0], 0) << "new bytes are zero";
    }
}

// An array sized in one block has its buffer in its record's block, and every way of leaving that
// buffer keeps the bytes right, holds the blocks its state needs (an emptied array grown
// again within its room uses the room again) and gives them back once, with the record.
TEST_F(SharedArray, AFirstBufferLivesAndGoesWithItsRecord)
{
    using Arrays = std::optional<BArray<int32_t>>;
    struct Case {
        const char* name;
        std::function<void(Arrays&, Arrays&)> leave;
        std::vector<int32_t> after;  // the first array's elements then
        long blocks;                 // the blocks both arrays hold then
    };
    std::vector<int32_t> grown(40, 0);
    std::iota(grown.begin(), grown.begin() + 4, 1);
    const std::vector<Case> cases = {
        {"grown past its room", [](Arrays& a, Arrays&) { a->resize(40); }, grown, 2},
        {"shrunk, then grown within its room",
         [](Arrays& a, Arrays&) {
             a->resize(2);
             a->resize(6);
         },
         {1, 2, 0, 0, 0, 0},
         1},
        {"emptied and grown again",
         [](Arrays& a, Arrays&) {
             a->resize(0);
             a->resize(2);
         },
         {0, 0},
         1},
        {"grown past its room, emptied and grown again",
         [](Arrays& a, Arrays&) {
             a->resize(40);
             a->resize(0);
             a->Add(6);
         },
         {6},
         1},
        {"lent bytes and given them back",
         [](Arrays& a, Arrays&) {
             static int32_t lent[2] = {8, 9};
             a->setRawData(reinterpret_cast<const char*>(lent), sizeof lent);
             EXPECT_EQ((*a)[1], 9);
             a->resetRawData(reinterpret_cast<const char*>(lent), sizeof lent);
             a->resize(1);
         },
         {0},
         1},
        {"a deep copy over it",
         [](Arrays& a, Arrays&) {
             BArray<int32_t> other;
             other.Add(5);
             other.Add(6);
             a->TqDuplicate(other);
         },
         {5, 6},
         2},
        {"an adopted buffer",
         [](Arrays& a, Arrays&) {
             auto* bytes = static_cast<int32_t*>(TqMalloc(sizeof(int32_t)));
             *bytes = 7;
             a->assign(reinterpret_cast<char*>(bytes), sizeof(int32_t));
         },
         {7},
         2},
        {"detached by a sharer",
         [](Arrays& a, Arrays& b) {
             b.emplace(*a);
             b->detach();
             (*b)[0] = 9;
         },
         {1, 2, 3, 4},
         3},
        {"emptied by a sharer",
         [](Arrays& a, Arrays& b) {
             b.emplace(*a);
             b->resize(0);
         },
         {1, 2, 3, 4},
         1},
        {"outlived by a sharer",
         [](Arrays& a, Arrays& b) {
             b.emplace(*a);
             a.reset();
             (*b)[3] = 0;
             a.emplace(*b);
         },
         {1, 2, 3, 0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long before = rt::HeapPoolBlocksInUse();
        Arrays a(std::in_place);
        Arrays b;
        ASSERT_EQ(a->resizeInOneBlock(4), 1);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1) << "record and buffer in one block";
        std::iota(a->at(0), a->at(0) + 4, 1);
        c.leave(a, b);
        EXPECT_EQ(std::vector<int32_t>(a->at(0), a->at(0) + a->count()), c.after);
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + c.blocks);
        b.reset();
        a.reset();
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    }
}

// An array done growing fits in one block of its own size; one shared, empty or made in one
// block already is left, and a refused block leaves the array as it was.
TEST_F(SharedArray, AFinishedArrayGivesItsHeadroomBack)
{
    const std::vector<int32_t> values{5, 6, 7};
    const auto grown = [&](BArray<int32_t>& a) {
        for (int32_t v : values) {
            ASSERT_NE(a.Add(v), nullptr);
        }
        ASSERT_GT(a.capacity(), a.size() + 64) << "room kept for growing";
    };
    const long before = rt::HeapPoolBlocksInUse();
    {
        BArray<int32_t> a;
        grown(a);
        ASSERT_EQ(rt::HeapPoolBlocksInUse(), before + 2) << "record and buffer";
        ASSERT_EQ(a.fitInOneBlock(), 1);
        EXPECT_EQ(std::vector<int32_t>(a.at(0), a.at(0) + a.count()), values);
        EXPECT_EQ(a.capacity(), a.size());
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1);
        ASSERT_EQ(a.fitInOneBlock(), 1) << "in one block already";
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before + 1);
        ASSERT_NE(a.Add(8), nullptr) << "it grows again past its fit";
        EXPECT_EQ(a.count(), 4u);
        EXPECT_EQ(a[3], 8);
        BArray<int32_t> sharer(a);
        const int32_t* shared = a.at(0);
        EXPECT_EQ(a.fitInOneBlock(), 1);
        EXPECT_EQ(a.at(0), shared) << "a shared record stays for its sharers";
        BArray<int32_t> empty;
        EXPECT_EQ(empty.fitInOneBlock(), 1);
        EXPECT_EQ(empty.count(), 0u);
        grown(empty);
        ASSERT_EQ(empty.resize(0), 1);
        ASSERT_EQ(empty.Add(1) != nullptr && empty.resize(0) == 1, true) << "emptied with its buffer kept";
        EXPECT_EQ(empty.fitInOneBlock(), 1);
        EXPECT_EQ(empty.count(), 0u);
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before);
    std::optional<BArray<int32_t>> a;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        a.emplace();
        grown(*a);
    };
    sweep.operation = [&] { a->fitInOneBlock(); };
    sweep.check = [&] {
        EXPECT_EQ(std::vector<int32_t>(a->at(0), a->at(0) + a->count()), values) << "kept whole";
        EXPECT_GT(a->capacity(), a->size()) << "its room as it was";
        a.reset();
    };
    sweep.release = [&] { a.reset(); };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1);
}

TEST_F(SharedArray, RawDataSearchesAndEquality)
{
    char bytes[] = "abcabc";
    BGArray raw;
    raw.setRawData(bytes, 6);
    EXPECT_EQ(raw.data(), bytes);
    int32_t wordB = 0;
    EXPECT_EQ(raw.find("c", 0, 1), 2);
    EXPECT_EQ(raw.find("c", 3, 1), 5);
    EXPECT_EQ(raw.find("c", 6, 1), -1);
    EXPECT_EQ(raw.contains("bc", 2), 1) << "elements of two bytes: ab ca bc";
    EXPECT_EQ(raw.contains("b", 1), 2);
    EXPECT_EQ(raw.resetRawData(bytes, 6), bytes);
    EXPECT_EQ(raw.size(), 0u);

    BArray<int32_t> a;
    BArray<int32_t> b;
    a.store(&wordB, sizeof wordB);
    b.setExpand(0, &wordB, sizeof wordB);
    EXPECT_EQ(a.isEqual(b), 1);
    EXPECT_EQ(BGArray().isEqual(BGArray()), 1);
    a.fill(7, 3);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a[2], 7);
    a.fill(9, -1);
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a[0], 9);
    b.setExpand(4, &wordB, sizeof wordB);
    EXPECT_EQ(b.count(), 5u);
}

TEST_F(SharedArray, TypedEdges)
{
    BArray<int32_t> a;
    a.Add(1);
    a.Add(2);
    EXPECT_EQ(a.InsertAt(2, 3), 1) << "an index equal to the count appends";
    EXPECT_EQ(a.InsertAt(4, 9), 0) << "beyond the count nothing happens";
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a[2], 3);
    EXPECT_EQ(a.RemoveAt(1, 5), 0) << "i + k past the count is refused";
    EXPECT_EQ(a.count(), 3u);
    EXPECT_EQ(a.RemoveAt(0, 2), 1);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(a[0], 3);
    a.Add(a[0]);
    EXPECT_EQ(a[1], 3) << "adding an element of the array itself";
    a.Append(a);
    EXPECT_EQ(a.count(), 4u);
    EXPECT_EQ(a.resize(UINT32_MAX), 0) << "a count whose bytes overflow is refused";
    EXPECT_EQ(a.count(), 4u);
}

// An array of strings that one sharer empties still holds its strings for the others.
TEST_F(SharedArray, EmptyingASharedStringArrayLeavesTheSharersTheirStrings)
{
    BArray<BString> a;
    a.Add(BString("one"));
    a.Add(BString("two"));
    BArray<BString> sharer(a);
    a.RemoveAll();
    EXPECT_EQ(a.count(), 0u);
    ASSERT_EQ(sharer.count(), 2u);
    EXPECT_EQ(sharer[0], "one");
    EXPECT_EQ(sharer[1], "two");
    sharer.resize(1);
    EXPECT_EQ(sharer[0], "one") << "a private shrink keeps what stays";
}

// A private copy of a string array holds references of its own: changing or dropping one
// copy leaves the other's strings alive, and the last holder gives every record back.
TEST_F(SharedArray, CopiesOfAStringArrayHoldTheirOwnReferences)
{
    struct Case {
        const char* name;
        std::function<void(BArray<BString>& original, BArray<BString>& copy)> copy;
    } cases[] = {
        {"detach",
         [](BArray<BString>& original, BArray<BString>& copy) {
             copy = original;
             ASSERT_EQ(copy.detach(), 1);
         }},
        {"TqDuplicate", [](BArray<BString>& original, BArray<BString>& copy) { copy.TqDuplicate(original); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        long before = rt::HeapPoolBlocksInUse();
        {
            BArray<BString> original;
            original.Add(BString("kept text"));
            {
                BArray<BString> copy;
                copy.Add(BString("replaced"));
                c.copy(original, copy);
                ASSERT_EQ(copy.count(), 1u);
                EXPECT_NE(copy.at(0), original.at(0)) << "a private buffer";
                copy[0] = BString("changed");
            }
            EXPECT_EQ(original[0], "kept text");
        }
        EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "every string record given back";
    }
    long before = rt::HeapPoolBlocksInUse();
    {
        BArray<BString> a;
        a.Add(BString("dropped when a takes another record"));
        a = BArray<BString>();
    }
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before) << "assignment let go of the last user's strings";
}

// One seeded run of array operations against std::vector.
TEST_F(SharedArray, SeededRunAgainstStdVector)
{
    std::mt19937 random(8131);
    BArray<int32_t> a;
    std::vector<int32_t> model;
    std::optional<BArray<int32_t>> sharer;
    std::vector<int32_t> sharerModel;
    for (int step = 0; step < 100000; ++step) {
        uint32_t n = a.count();
        std::vector<int32_t> old = model;
        int32_t value = static_cast<int32_t>(random() % 1000);
        uint32_t i = static_cast<uint32_t>(random() % (n + 3));
        switch (random() % 12) {
            case 0:
            case 1:
                a.Add(value);
                model.push_back(value);
                break;
            case 2:
                if (a.InsertAt(i, value) != 0) {
                    model.insert(model.begin() + i, value);
                } else {
                    ASSERT_GT(i, n);
                }
                break;
            case 3: {
                uint32_t k = static_cast<uint32_t>(random() % 4);
                if (a.RemoveAt(i, k) != 0) {
                    model.erase(model.begin() + i, model.begin() + i + k);
                } else {
                    ASSERT_TRUE(i >= n || i + k > n);
                }
                break;
            }
            case 4:
                a.SetAt(i, value);
                if (i < n) {
                    model[i] = value;
                }
                break;
            case 5: {
                uint32_t size = static_cast<uint32_t>(random() % 150);
                a.resize(size);
                model.resize(size, 0);
                break;
            }
            case 6:
                ASSERT_EQ(a.find(value, i), [&] {
                    auto it = i < model.size() ? std::find(model.begin() + i, model.end(), value) : model.end();
                    return it == model.end() ? -1 : static_cast<int>(it - model.begin());
                }());
                break;
            case 7: {
                uint32_t dst = static_cast<uint32_t>(random() % (n + 2));
                uint32_t from = static_cast<uint32_t>(random() % (n + 1));
                uint32_t k = static_cast<uint32_t>(random() % 5);
                BArray<int32_t> source;
                source.TqDuplicate(a);
                std::vector<int32_t> before = model;
                a.Copy(dst, source, from, k);
                if (model.size() < dst + k) {
                    model.resize(dst + k, 0);
                }
                for (uint32_t j = 0; j < k && from + j < before.size(); ++j) {
                    model[dst + j] = before[from + j];
                }
                break;
            }
            case 8:
                sharer.emplace(a);
                sharerModel = model;
                break;
            case 9:
                if (sharer) {
                    sharerModel = model;
                    sharer->detach();
                    a.Add(value);
                    model.push_back(value);
                    ASSERT_EQ(sharer->count(), sharerModel.size());
                    ASSERT_TRUE(sharerModel.empty() ||
                                std::equal(sharerModel.begin(), sharerModel.end(), sharer->at(0)))
                        << step;
                    sharer.reset();
                }
                break;
            case 10:
                if (n > 120) {
                    a.RemoveAll();
                    model.clear();
                    sharer.reset();
                }
                break;
            default: break;
        }
        if (sharer && model.empty() && !old.empty()) {
            // Emptying leaves the sharers their bytes and ends the sharing.
            ASSERT_EQ(sharer->count(), old.size());
            ASSERT_TRUE(std::equal(old.begin(), old.end(), sharer->at(0)));
            sharer.reset();
        }
        if (sharer) {
            // Every write through the array is seen by its sharer.
            ASSERT_EQ(sharer->data(), a.data()) << "step " << step;
            ASSERT_EQ(sharer->count(), model.size()) << "step " << step;
        }
        ASSERT_EQ(a.count(), model.size()) << "step " << step;
        ASSERT_TRUE(model.empty() || std::equal(model.begin(), model.end(), a.at(0))) << "step " << step;
    }
}

struct IntVector : BVector<int32_t> {
    int compareItems(void* a, void* b) override
    {
        int32_t x = *static_cast<int32_t*>(a);
        int32_t y = *static_cast<int32_t*>(b);
        return (x > y) - (x < y);
    }
};

struct IntList : BList<int32_t> {
    int compareItems(void* a, void* b) override
    {
        int32_t x = *static_cast<int32_t*>(a);
        int32_t y = *static_cast<int32_t*>(b);
        return (x > y) - (x < y);
    }
};

using PointerVector = EngineBase;

TEST_F(PointerVector, NullSlotsAndTheirSearches)
{
    int32_t one = 1;
    int32_t two = 2;
    BVector<int32_t> v;
    v.resize(3);
    v.insert(0, &two);
    v.insert(2, &one);
    EXPECT_EQ(v.count(), 2u);
    EXPECT_EQ(v.find(nullptr), 1);
    EXPECT_EQ(v.findRef(&one), 2);
    EXPECT_EQ(v.insert(3, &one), 0) << "a slot past the size is refused";
    EXPECT_EQ(v.count(), 2u);
    IntVector sorted;
    sorted.resize(3);
    sorted.insert(0, &two);
    sorted.insert(2, &one);
    sorted.sort();
    EXPECT_EQ(sorted.at(0), &one);
    EXPECT_EQ(sorted.at(1), &two);
    EXPECT_EQ(sorted.at(2), nullptr);
    EXPECT_EQ(sorted.bsearch(&two), 1);
    int32_t three = 3;
    EXPECT_EQ(sorted.bsearch(&three), -1);
    EXPECT_EQ(sorted.bsearch(nullptr), -1);
    BGVector none(0);
    EXPECT_EQ(none.size(), 0u);
    EXPECT_EQ(none.resize(2), 1);
    EXPECT_EQ(none.size(), 2u);
}

TEST_F(PointerVector, SeededRunAgainstStdVector)
{
    std::mt19937 random(8131);
    std::vector<int32_t> storage(64);
    std::iota(storage.begin(), storage.end(), 0);
    BVector<int32_t> v;
    std::vector<int32_t*> model;
    auto countOf = [&] {
        return static_cast<uint32_t>(model.size() - std::count(model.begin(), model.end(), nullptr));
    };
    for (int step = 0; step < 100000; ++step) {
        uint32_t size = v.size();
        int32_t* item = random() % 5 == 0 ? nullptr : &storage[random() % storage.size()];
        int i = static_cast<int>(random() % (size + 3)) - 1;
        switch (random() % 9) {
            case 0:
            case 1:
                v.Add(item);
                model.push_back(item);
                break;
            case 2:
                if (v.InsertAt(i, item) != 0) {
                    model.insert(model.begin() + i, item);
                }
                break;
            case 3: {
                int k = static_cast<int>(random() % 4);
                v.RemoveAt(i, k);
                if (i >= 0 && static_cast<uint32_t>(i) < size && k > 0) {
                    model.erase(model.begin() + i, model.begin() + std::min<int>(i + k, static_cast<int>(size)));
                }
                break;
            }
            case 4:
                if (v.insert(static_cast<uint32_t>(i), item) != 0) {
                    model[static_cast<size_t>(i)] = item;
                }
                break;
            case 5:
                if (i >= 0 && static_cast<uint32_t>(i) < size) {
                    ASSERT_EQ(v.take(static_cast<uint32_t>(i)), model[static_cast<size_t>(i)]);
                    model[static_cast<size_t>(i)] = nullptr;
                }
                break;
            case 6: {
                uint32_t n = static_cast<uint32_t>(random() % 100);
                v.resize(n);
                model.resize(n, nullptr);
                break;
            }
            case 7: {
                auto it = std::find(model.begin(), model.end(), item);
                ASSERT_EQ(v.findRef(item), it == model.end() ? -1 : static_cast<int>(it - model.begin()));
                ASSERT_EQ(v.containsRef(item), static_cast<uint32_t>(std::count(model.begin(), model.end(), item)));
                break;
            }
            default:
                if (static_cast<uint32_t>(i + 1) >= size) {
                    v.insertExpand(static_cast<uint32_t>(i + 1), item);
                    model.resize(std::max<size_t>(model.size(), static_cast<size_t>(i + 2)), nullptr);
                    model[static_cast<size_t>(i + 1)] = item;
                }
                break;
        }
        ASSERT_EQ(v.size(), model.size()) << "step " << step;
        ASSERT_EQ(v.count(), countOf()) << "step " << step;
        for (uint32_t j = 0; j < v.size(); ++j) {
            ASSERT_EQ(v.at(j), model[j]) << "step " << step << " slot " << j;
        }
        ASSERT_EQ(v.GetLast(), model.empty() ? nullptr : model.back());
    }
}

// Room reserved lets the vector grow to it without a request, and emptying it in part or
// whole through truncate keeps that room: every request is refused while it grows.
TEST_F(PointerVector, ReservedRoomIsGrownIntoWithoutARequestAndTruncateKeepsIt)
{
    int32_t items[3] = {1, 2, 3};
    BVector<int32_t> v;
    ASSERT_EQ(v.reserve(120), 1);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.reserve(60), 1) << "room already had";
    rt::RefuseHeapPoolRequest(1, true);
    for (uint32_t i = 0; i < 120; ++i) {
        ASSERT_EQ(v.Add(&items[i % 3]), 1) << "slot " << i;
    }
    v.truncate(121);
    v.truncate(120);
    EXPECT_EQ(v.size(), 120u) << "a size at or past the end drops nothing";
    v.truncate(5);
    EXPECT_EQ(v.size(), 5u);
    EXPECT_EQ(v.count(), 5u);
    EXPECT_EQ(v.at(4), &items[1]);
    v.truncate(0);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.count(), 0u);
    for (uint32_t i = 0; i < 120; ++i) {
        ASSERT_EQ(v.InsertAt(0, &items[0]), 1) << "slot " << i;
    }
    EXPECT_TRUE(rt::HeapPoolRefusalPending()) << "the vector asked for memory";
    rt::RefuseHeapPoolRequest(0);
    EXPECT_EQ(v.count(), 120u);
}

// Models the list with its current index, and one iterator standing on an item.
TEST_F(PointerVector, ListSeededRunAgainstStdList)
{
    std::mt19937 random(8131);
    std::vector<int32_t> storage(100000);
    std::iota(storage.begin(), storage.end(), 0);
    size_t nextItem = 0;
    BGList list;
    std::vector<void*> model;
    int current = -1;
    std::optional<BGListIterator> iterator;
    void* iteratorItem = nullptr;  // unique items make the node the iterator stands on known
    auto unlinked = [&](int index) {
        void* gone = model[static_cast<size_t>(index)];
        model.erase(model.begin() + index);
        if (static_cast<size_t>(index) < model.size()) {
            current = index;
        } else {
            current = model.empty() ? -1 : index - 1;
        }
        if (iteratorItem == gone) {
            iteratorItem = current >= 0 ? model[static_cast<size_t>(current)] : nullptr;
        }
    };
    for (int step = 0; step < 100000; ++step) {
        int n = static_cast<int>(model.size());
        void* fresh = &storage[nextItem++ % storage.size()];
        int i = static_cast<int>(random() % static_cast<uint32_t>(n + 2)) - (random() % 8 == 0 ? 1 : 0);
        switch (random() % 14) {
            case 0:
            case 1:
                ASSERT_NE(list.append(fresh), nullptr);
                model.push_back(fresh);
                current = n;
                break;
            case 2:
                list.prepend(fresh);
                model.insert(model.begin(), fresh);
                current = 0;
                break;
            case 3:
                if (list.insertAt(static_cast<uint32_t>(std::max(i, 0)), fresh) != 0) {
                    model.insert(model.begin() + std::max(i, 0), fresh);
                    current = std::max(i, 0);
                }
                break;
            case 4: {
                BLNode* node = list.locate(i);
                if (i >= 0 && i < n) {
                    ASSERT_EQ(node->data, model[static_cast<size_t>(i)]);
                    current = i;
                } else {
                    ASSERT_EQ(node, nullptr);
                    if (current < 0 && n > 0 && i >= 0) {
                        current = 0;
                    }
                }
                break;
            }
            case 5:
                if (list.takeAt(i) != nullptr) {
                    unlinked(i);
                } else if (current < 0 && n > 0 && i >= 0) {
                    current = 0;  // locate makes the first node current on its way
                }
                break;
            case 6:
                if (n > 0) {
                    void* item = model[static_cast<size_t>(random() % static_cast<uint32_t>(n))];
                    int index = static_cast<int>(std::find(model.begin(), model.end(), item) - model.begin());
                    ASSERT_EQ(list.removeRef(item), 1);
                    unlinked(index);
                }
                break;
            case 7:
                if (list.next() != nullptr || current >= 0) {
                    current = current + 1 < n ? current + 1 : -1;
                }
                break;
            case 8:
                if (list.prev() != nullptr || current >= 0) {
                    current = current - 1;
                }
                break;
            case 9:
                if (n > 0 && random() % 2 == 0) {
                    list.first();
                    current = 0;
                } else if (n > 0) {
                    list.last();
                    current = n - 1;
                }
                break;
            case 10:
                if (!iterator) {
                    iterator.emplace(list);
                    iteratorItem = n > 0 ? model[0] : nullptr;
                } else if (random() % 3 == 0) {
                    iterator.reset();
                    iteratorItem = nullptr;
                } else if (iteratorItem != nullptr) {
                    ++*iterator;
                    auto at = std::find(model.begin(), model.end(), iteratorItem);
                    iteratorItem = at + 1 != model.end() ? *(at + 1) : nullptr;
                }
                break;
            case 11:
                if (i >= 0 && i < n) {
                    BLNode* node = list.locate(i);
                    list.relinkNode(node);
                    void* item = model[static_cast<size_t>(i)];
                    model.erase(model.begin() + i);
                    model.insert(model.begin(), item);
                    current = 0;
                }
                break;
            case 12:
                if (n > 0 && current >= 0 && random() % 2 == 0) {
                    ASSERT_EQ(list.take(), model[static_cast<size_t>(current)]);
                    unlinked(current);
                }
                break;
            default:
                if (n > 300) {
                    list.clear();
                    model.clear();
                    current = -1;
                    iteratorItem = nullptr;
                }
                break;
        }
        ASSERT_EQ(list.count(), model.size()) << "step " << step;
        ASSERT_EQ(list.at(), current) << "step " << step;
        ASSERT_EQ(list.current(), current >= 0 ? model[static_cast<size_t>(current)] : nullptr) << "step " << step;
        if (iterator) {
            ASSERT_EQ(iterator->get(), iteratorItem) << "step " << step;
        }
        if (step % 97 == 0) {
            BLNode* node = list.firstNode();
            for (void* item : model) {
                ASSERT_EQ(node->data, item);
                node = node->next;
            }
            ASSERT_EQ(node, nullptr);
        }
    }
}

TEST_F(PointerVector, AnIteratorOutlivesItsList)
{
    int32_t a = 1;
    int32_t b = 2;
    std::optional<BGList> list(std::in_place);
    list->append(&a);
    list->append(&b);
    BGListIterator it(*list);
    EXPECT_EQ(it.get(), &a);
    list->first();
    list->take();
    EXPECT_EQ(it.get(), &b) << "the iterator moves to the new current node";
    BGListIterator copy(it);
    list.reset();
    EXPECT_EQ(it.get(), nullptr);
    EXPECT_EQ(++it, nullptr);
    EXPECT_EQ(it.toFirst(), nullptr);
    EXPECT_EQ(copy.toLast(), nullptr);
}

TEST_F(PointerVector, TakingTheLastNodeMakesItsPredecessorCurrent)
{
    int32_t items[3] = {};
    BGList list;
    for (int32_t& item : items) {
        list.append(&item);
    }
    list.last();
    EXPECT_EQ(list.take(), &items[2]);
    EXPECT_EQ(list.at(), 1);
    EXPECT_EQ(list.current(), &items[1]);
    EXPECT_EQ(list.locate(-1), nullptr) << "a negative index is refused";
    EXPECT_EQ(list.at(), 1);
    list.append(&items[2]);
    list.takeNode(list.locate(1));
    EXPECT_EQ(list.count(), 2u);
    EXPECT_EQ(list.at(), 0) << "after taking a node the first is current";
    list.last();
    list.removeNode(list.lastNode());
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(list.current(), &items[0]);
    list.append(&items[1]);
    list.relinkNode(list.lastNode());
    EXPECT_EQ(list.current(), &items[1]);
    EXPECT_EQ(list.firstNode()->next->data, &items[0]);
}

std::vector<int32_t> Values(const char* kind, size_t n)
{
    std::mt19937 random(42);
    std::vector<int32_t> v(n);
    for (size_t i = 0; i < n; ++i) {
        std::string name = kind;
        v[i] = name == "random"     ? static_cast<int32_t>(random() % 1000000)
               : name == "sorted"   ? static_cast<int32_t>(i)
               : name == "reversed" ? static_cast<int32_t>(n - i)
                                    : 5;
    }
    return v;
}

TEST_F(PointerVector, SortsMatchStdSort)
{
    for (const char* kind : {"random", "sorted", "reversed", "all equal"}) {
        SCOPED_TRACE(kind);
        std::vector<int32_t> values = Values(kind, 100000);
        std::vector<int32_t> expected = values;
        std::sort(expected.begin(), expected.end());

        IntVector vector;
        IntList list;
        ASSERT_EQ(vector.resize(static_cast<uint32_t>(values.size())), 1);
        for (size_t i = 0; i < values.size(); ++i) {
            vector.insert(static_cast<uint32_t>(i), &values[i]);
            list.append(&values[i]);
        }
        vector.sort();
        ASSERT_EQ(list.sort(), 1);
        BLNode* node = list.firstNode();
        for (size_t i = 0; i < expected.size(); ++i, node = node->next) {
            ASSERT_EQ(*vector.at(static_cast<uint32_t>(i)), expected[i]) << i;
            ASSERT_EQ(*static_cast<int32_t*>(node->data), expected[i]) << i;
        }
        EXPECT_EQ(
            vector.bsearch(&expected[500]),
            static_cast<int>(std::lower_bound(expected.begin(), expected.end(), expected[500]) - expected.begin()));
    }
}

TEST_F(PointerVector, CopiesListsAndVectorsConvert)
{
    int32_t items[4] = {4, 3, 2, 1};
    IntList list;
    for (int32_t& item : items) {
        list.append(&item);
    }
    IntList copy(list);
    EXPECT_EQ(copy.at(), 3) << "the copy's last node is current";
    EXPECT_TRUE(copy == list);
    IntList assigned;
    assigned = list;
    EXPECT_EQ(assigned.at(), 0);
    BVector<int32_t> vector;
    ASSERT_EQ(list.toVector(&vector), 1);
    EXPECT_EQ(vector.count(), 4u);
    EXPECT_EQ(vector.at(3), &items[3]);
    BGList back;
    vector.insert(1, nullptr);
    ASSERT_EQ(vector.toList(&back), 1);
    EXPECT_EQ(back.count(), 3u) << "null slots are left out";
    BVector<int32_t> vectorCopy(vector);
    EXPECT_EQ(vectorCopy.count(), 3u);
    EXPECT_EQ(vectorCopy.at(0), &items[0]);
    list.inSort(&items[2]);
    EXPECT_EQ(list.at(), 0) << "2 sorts before the first item, 4";
    EXPECT_EQ(list.contains(&items[2]), 2u);
    EXPECT_EQ(list.find(&items[1]), 2);
}

TEST_F(PointerVector, AutoDeleteFreesItems)
{
    BVector<int32_t> owning;
    owning.autoDelete = true;
    for (int i = 0; i < 5; ++i) {
        auto* item = static_cast<int32_t*>(TqMalloc(sizeof(int32_t)));
        owning.Add(item);
    }
    long before = rt::HeapPoolBlocksInUse();
    owning.RemoveAt(1, 2);
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), before - 2);
    owning.clear();
    BList<int32_t> list;
    list.autoDelete = true;
    list.append(static_cast<int32_t*>(TqMalloc(sizeof(int32_t))));
}

// Every allocation of each operation fails in turn: the failure is reported, the
// container is as before and still works, and nothing is left behind.
struct ArraySweepCase {
    const char* name;
    std::function<void(BArray<int32_t>&)> operation;
};

void SweepArray(bool escape)
{
    std::optional<BArray<int32_t>> array;
    std::optional<BArray<int32_t>> sharer;
    std::optional<BArray<int32_t>> source;
    std::vector<int32_t> before;
    ArraySweepCase cases[] = {
        {"resize past the headroom", [](BArray<int32_t>& a) { a.resize(200); }},
        {"detach", [](BArray<int32_t>& a) { a.detach(); }},
        {"Copy", [](BArray<int32_t>& a) { a.Copy(300, a, 0, 4); }},
        {"fill", [](BArray<int32_t>& a) { a.fill(4, 500); }},
        {"setExpand",
         [](BArray<int32_t>& a) {
             int32_t v = 3;
             a.setExpand(1000, &v, sizeof v);
         }},
    };
    for (const ArraySweepCase& c : cases) {
        SCOPED_TRACE(c.name);
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] {
            array.emplace();
            for (int32_t i = 0; i < 10; ++i) {
                array->Add(i);
            }
            sharer.emplace(*array);
            before.assign(array->at(0), array->at(0) + array->count());
        };
        sweep.operation = [&] { c.operation(*array); };
        sweep.check = [&] {
            ASSERT_EQ(array->count(), before.size());
            EXPECT_TRUE(std::equal(before.begin(), before.end(), array->at(0)));
            EXPECT_EQ(sharer->count(), before.size());
            EXPECT_NE(array->Add(42), nullptr) << "still usable";
        };
        sweep.release = [&] {
            sharer.reset();
            array.reset();
        };
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
    // Deep copies into an array of its own.
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "TqDuplicate into a shared array" : "TqDuplicate");
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] {
            array.emplace();
            array->Add(7);
            if (shared) {
                sharer.emplace(*array);
            }
            source.emplace(300);
        };
        sweep.operation = [&] { array->TqDuplicate(*source); };
        sweep.check = [&] {
            ASSERT_EQ(array->count(), 1u);
            EXPECT_EQ((*array)[0], 7);
            EXPECT_EQ(source->count(), 300u);
        };
        sweep.release = [&] {
            source.reset();
            sharer.reset();
            array.reset();
        };
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
    // An array made with its elements: a refused buffer takes the record made for it along.
    {
        SCOPED_TRACE("made with 300 elements");
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] { array.reset(); };
        sweep.operation = [&] { array.emplace(300); };
        sweep.check = [&] {
            if (array.has_value()) {
                EXPECT_EQ(array->count(), 0u) << "a refused array is empty";
            }
        };
        sweep.release = [&] { array.reset(); };
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(SharedArray, EveryAllocationFailureLeavesTheArrayAsItWas) { SweepArray(false); }

TEST_F(SharedArray, EveryAllocationFailureUnwindsCleanly) { SweepArray(true); }

void SweepVectorAndList(bool escape)
{
    static int32_t items[8] = {5, 1, 4, 2, 8, 3, 7, 6};
    std::optional<IntVector> vector;
    std::optional<IntList> list;
    std::optional<BGListIterator> iterator;
    std::optional<IntVector> otherVector;
    std::optional<IntList> otherList;
    std::vector<void*> slots;
    auto prepare = [&](uint32_t vectorSize) {
        vector.emplace();
        list.emplace();
        for (int32_t& item : items) {
            vector->Add(&item);
            list->append(&item);
        }
        vector->resize(vectorSize);
        slots.clear();
        for (uint32_t i = 0; i < vector->size(); ++i) {
            slots.push_back(vector->at(i));
        }
    };
    auto unchanged = [&] {
        ASSERT_EQ(vector->size(), slots.size());
        ASSERT_EQ(list->count(), 8u);
        BLNode* node = list->firstNode();
        for (uint32_t i = 0; i < 8; ++i, node = node->next) {
            EXPECT_EQ(node->data, &items[i]);
        }
        for (uint32_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(vector->at(i), slots[i]);
        }
        EXPECT_EQ(vector->Add(&items[0]), 1) << "still usable";
        EXPECT_NE(list->append(&items[0]), nullptr);
    };
    auto release = [&] {
        iterator.reset();
        list.reset();
        vector.reset();
    };
    struct Case {
        const char* name;
        uint32_t vectorSize;
        std::function<void()> operation;
    } cases[] = {
        {"vector grows past its headroom", 8, [&] { vector->resize(100); }},
        {"vector InsertAt past its headroom", 51, [&] { vector->InsertAt(0, &items[1]); }},
        {"vector Add past its headroom", 51, [&] { vector->Add(&items[1]); }},
        {"vector reserve past its room", 8, [&] { vector->reserve(200); }},
        {"vector copy", 8, [&] { IntVector copy(*vector); }},
        {"list append", 8, [&] { list->append(&items[3]); }},
        {"list insertAt", 8, [&] { list->insertAt(4, &items[3]); }},
        {"list sort", 8, [&] { list->sort(); }},
        {"list copy", 8, [&] { IntList copy(*list); }},
        {"vector assignment", 8, [&] { *vector = *otherVector; }},
        {"list assignment", 8, [&] { *list = *otherList; }},
        {"iterator registration", 8, [&] { iterator.emplace(*list); }},
        {"toVector", 8,
         [&] {
             BVector<int32_t> out;
             list->toVector(&out);
         }},
    };
    // What the assignments copy, made before any refusal.
    otherVector.emplace();
    otherVector->resize(70);
    otherList.emplace();
    for (int32_t& item : items) {
        otherVector->insert(static_cast<uint32_t>(&item - items) * 9, &item);
        otherList->prepend(&item);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FailureSweep sweep;
        sweep.escape = escape;
        sweep.prepare = [&] { prepare(c.vectorSize); };
        sweep.operation = c.operation;
        sweep.check = unchanged;
        sweep.release = release;
        EXPECT_GT(SweepAllocationFailures(sweep), 0);
    }
}

TEST_F(PointerVector, EveryAllocationFailureLeavesVectorsAndListsAsTheyWere) { SweepVectorAndList(false); }

TEST_F(PointerVector, EveryAllocationFailureUnwindsCleanly) { SweepVectorAndList(true); }

}  // namespace
