#include "ppt/qcontainer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

void* P(uintptr_t n) { return reinterpret_cast<void*>(n); }

std::vector<uintptr_t> Contents(const Container& c)
{
    std::vector<uintptr_t> out;
    for (uint32_t i = 0; i < c.Count(); ++i) {
        out.push_back(reinterpret_cast<uintptr_t>(c.GetObject(i)));
    }
    return out;
}

TEST(ContainerTest, SizesAreClampedAndFittedToTheStep)
{
    struct Row {
        uint16_t block, init, step;
        uint16_t wantBlock, wantInit, wantStep;
    };
    const Row rows[] = {
        {10, 5, 4, 8, 2, 4},      {11, 5, 4, 10, 2, 4}, {2, 1, 1, 4, 2, 2}, {60000, 16, 16, 16368, 16, 16},
        {16, 32, 64, 16, 16, 16},
    };
    for (const Row& row : rows) {
        const Container c(row.block, row.init, row.step);
        EXPECT_EQ(c.BlockSize(), row.wantBlock) << row.block << "/" << row.init << "/" << row.step;
        EXPECT_EQ(c.InitSize(), row.wantInit) << row.block << "/" << row.init << "/" << row.step;
        EXPECT_EQ(c.ReSize(), row.wantStep) << row.block << "/" << row.init << "/" << row.step;
    }
}

TEST(ContainerTest, InsertsKeepOrderAndTheCurrentElementAcrossSplits)
{
    Container c(8, 2, 4);
    std::vector<uintptr_t> want;
    for (uintptr_t i = 1; i <= 40; ++i) {
        c.Insert(P(i), static_cast<uint32_t>(i % 3 == 0 ? 0 : c.Count()));
        want.insert(i % 3 == 0 ? want.begin() : want.end(), i);
    }
    EXPECT_EQ(Contents(c), want);
    EXPECT_GT(c.BlockCount(), 1u);
    ASSERT_EQ(c.Seek(17), P(want[17]));
    c.Insert(P(100), 3);
    EXPECT_EQ(c.GetCurObject(), P(want[17])) << "the current element stays current";
    EXPECT_EQ(c.GetCurPos(), 18u);
    c.Insert(P(101), P(want[0]));
    EXPECT_EQ(c.GetObject(0), P(101));
    c.Insert(P(102), P(9999));
    EXPECT_EQ(c.GetObject(c.Count() - 1), P(102)) << "before an absent element appends";
}

TEST(ContainerTest, AFullBlockSplitsTowardsTheInsert)
{
    for (const uint32_t index : {10000u, 100u}) {
        Container c(static_cast<uint32_t>(Container::kMaxBlockSize));
        ASSERT_EQ(c.BlockCount(), 1u);
        c.Insert(P(7), index);
        EXPECT_EQ(c.BlockCount(), 2u);
        EXPECT_EQ(c.GetObject(index), P(7));
        EXPECT_EQ(c.Count(), Container::kMaxBlockSize + 1u);
    }
}

TEST(ContainerTest, RemovalAndNavigation)
{
    Container c(4, 2, 2);
    for (uintptr_t i = 1; i <= 9; ++i) {
        c.Insert(P(i), 1000u);
    }
    EXPECT_EQ(c.Remove(4), P(5));
    EXPECT_EQ(c.Remove(100), nullptr);
    EXPECT_EQ(c.First(), P(1));
    EXPECT_EQ(c.Prev(), nullptr);
    EXPECT_EQ(c.GetCurPos(), 0u);
    EXPECT_EQ(c.Last(), P(9));
    EXPECT_EQ(c.Next(), nullptr);
    EXPECT_EQ(c.Prev(), P(8));
    EXPECT_EQ(c.Replace(P(80)), P(8));
    EXPECT_EQ(c.Replace(P(1), 50), P(1));
    EXPECT_EQ(c.GetPos(P(80)), 6u);
    EXPECT_EQ(c.GetPos(P(3), 6, 0), 2u);
    EXPECT_EQ(c.GetPos(P(3), 6, 1), Container::kNone);
    while (c.Count() > 0) {
        c.Remove(0u);
    }
    EXPECT_EQ(c.GetCurObject(), nullptr);
    EXPECT_EQ(c.GetCurPos(), Container::kNone);
}

TEST(ContainerTest, SetSizeCopyAndCompare)
{
    Container c(8, 4, 4);
    for (uintptr_t i = 1; i <= 20; ++i) {
        c.Insert(P(i), 1000u);
    }
    c.Seek(18);
    c.SetSize(10);
    EXPECT_EQ(c.Count(), 10u);
    EXPECT_EQ(c.GetCurPos(), 9u) << "a cut current position moves to the new last";
    c.SetSize(30);
    EXPECT_EQ(c.GetObject(29), nullptr);
    EXPECT_EQ(c.GetObject(9), P(10));
    const Container copy(c);
    EXPECT_TRUE(copy == c);
    EXPECT_EQ(copy.GetCurPos(), c.GetCurPos());
    Container other(8, 4, 4);
    other = c;
    other.Replace(P(5), 0);
    EXPECT_FALSE(other == c);
    c.SetSize(0);
    EXPECT_EQ(c.Count(), 0u);
}

TEST(TableTest, KeysStaySortedAndUnique)
{
    Table t(4, 4);
    for (const uint32_t key : {30u, 10u, 20u, 50u, 40u}) {
        EXPECT_EQ(t.Insert(key, P(key + 1)), 1);
    }
    EXPECT_EQ(t.Insert(20, P(999)), 0);
    EXPECT_EQ(t.Get(20), P(21)) << "an existing key leaves the table unchanged";
    EXPECT_EQ(t.Count(), 5u);
    EXPECT_EQ(t.First(), P(11));
    EXPECT_EQ(t.Next(), P(21));
    EXPECT_EQ(t.GetCurKey(), 20u);
    EXPECT_EQ(t.Last(), P(51));
    EXPECT_EQ(t.Next(), nullptr);
    EXPECT_EQ(t.Prev(), P(41));
    EXPECT_EQ(t.Seek(30u), P(31));
    EXPECT_EQ(t.Seek(31u), nullptr);
    EXPECT_EQ(t.GetKey(P(41)), 40u);
    EXPECT_EQ(t.GetKey(P(7)), Table::kNoKey);
    uint32_t where = 0;
    EXPECT_EQ(t.SearchKey(5, &where), -1);
    EXPECT_EQ(where, 0u);
    EXPECT_EQ(t.SearchKey(35, &where), -1);
    EXPECT_EQ(where, 3u);
    EXPECT_EQ(t.Replace(50, P(5)), P(51));
    EXPECT_EQ(t.Remove(10), P(11));
    EXPECT_EQ(t.Remove(10), nullptr);
    EXPECT_FALSE(t.IsKeyValid(10));
    EXPECT_EQ(t.Count(), 4u);
}

TEST(TableTest, ManyPairsUseTheBinarySearch)
{
    Table t(8, 8);
    for (uint32_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(t.Insert((i * 7919u) % 3001u, P(i + 1)), 1);
    }
    for (uint32_t i = 0; i < 3000; ++i) {
        ASSERT_EQ(t.Get((i * 7919u) % 3001u), P(i + 1));
    }
    uint32_t previous = 0;
    bool first = true;
    for (void* v = t.First(); v != nullptr; v = t.Next()) {
        EXPECT_TRUE(first || t.GetCurKey() > previous);
        previous = t.GetCurKey();
        first = false;
    }
}

TEST(TableTest, UniqueKeys)
{
    Table low(4, 4);
    for (const uint32_t key : {1u, 2u, 3u}) {
        low.Insert(key, P(key));
    }
    EXPECT_EQ(low.GetUniqueKey(5), 5u);
    Table high(4, 4);
    for (const uint32_t key : {5u, 6u, 7u}) {
        high.Insert(key, P(key));
    }
    EXPECT_EQ(high.GetUniqueKey(5), 8u);
    EXPECT_EQ(Table(4, 4).GetUniqueKey(9), 9u);
    Table full(4, 4);
    for (const uint32_t key : {0u, 1u, 3u, 0xFFFFFFFEu}) {
        full.Insert(key, P(key + 1));
    }
    EXPECT_EQ(full.GetUniqueKey(0), 2u);
}

}  // namespace
