// The engine's quicksort against std::sort, on the inputs that break quicksorts: sorted,
// reversed, all equal, few distinct keys and an adversary that makes the middle pivot the
// worst one at every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "common/tq_qsort.h"

namespace {

long g_compares = 0;
uintptr_t g_deepest = UINTPTR_MAX;

// Records how deep the stack went, so the recursion depth can be judged.
int CompareInts(const void* a, const void* b)
{
    int marker = 0;
    g_deepest = std::min(g_deepest, reinterpret_cast<uintptr_t>(&marker));
    ++g_compares;
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    return (x > y) - (x < y);
}

std::vector<int> Input(const char* kind, size_t n, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<int> v(n);
    std::string name = kind;
    for (size_t i = 0; i < n; ++i) {
        if (name == "random") {
            v[i] = static_cast<int>(random());
        } else if (name == "sorted") {
            v[i] = static_cast<int>(i);
        } else if (name == "reversed") {
            v[i] = static_cast<int>(n - i);
        } else if (name == "all equal") {
            v[i] = 7;
        } else if (name == "few distinct") {
            v[i] = static_cast<int>(random() % 5);
        } else if (name == "organ pipe") {
            v[i] = static_cast<int>(std::min(i, n - i));
        }
    }
    return v;
}

TEST(TqQsort, SortsLikeStdSort)
{
    for (const char* kind : {"random", "sorted", "reversed", "all equal", "few distinct"}) {
        SCOPED_TRACE(kind);
        std::vector<int> ours = Input(kind, 100000, 31);
        std::vector<int> theirs = ours;
        tq_qsort(ours.data(), ours.size(), sizeof(int), CompareInts);
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs);
    }
}

// Elements wider than the staging buffer move byte by byte; odd widths too.
template <size_t Width>
struct Record {
    int key;
    unsigned char payload[Width - sizeof(int)];
};

template <size_t Width>
void SortRecords()
{
    std::mt19937 random(Width);
    std::vector<Record<Width>> records(3000);
    for (auto& r : records) {
        r.key = static_cast<int>(random() % 100);
        std::memset(r.payload, r.key & 0xff, sizeof r.payload);
    }
    tq_qsort(records.data(), records.size(), sizeof(Record<Width>), CompareInts);
    for (size_t i = 0; i < records.size(); ++i) {
        ASSERT_TRUE(i == 0 || records[i - 1].key <= records[i].key) << i;
        ASSERT_EQ(records[i].payload[sizeof records[i].payload - 1], records[i].key & 0xff) << "payload torn at " << i;
    }
}

TEST(TqQsort, WideElementsMoveWhole)
{
    SortRecords<12>();
    SortRecords<100>();
}

TEST(TqQsort, EqualElementsTakeOnePass)
{
    std::vector<int> equal(1000, 4);
    g_compares = 0;
    tq_qsort(equal.data(), equal.size(), sizeof(int), CompareInts);
    EXPECT_EQ(g_compares, 999) << "one partition pass, no recursion";
}

TEST(TqQsort, NothingToCompareForZeroOrOneElement)
{
    int one = 5;
    g_compares = 0;
    tq_qsort(&one, 1, sizeof(int), CompareInts);
    tq_qsort(&one, 0, sizeof(int), CompareInts);
    tq_qsort(nullptr, 0, sizeof(int), CompareInts);
    EXPECT_EQ(g_compares, 0);
    EXPECT_EQ(one, 5);
}

// McIlroy's adversary: values are fixed lazily so that every pivot turns out extreme.
struct Adversary {
    std::vector<int> value;
    int gas;
    int solid = 0;
    int candidate = 0;
};
Adversary* g_adversary = nullptr;

int CompareAgainstAdversary(const void* a, const void* b)
{
    Adversary& adv = *g_adversary;
    int x = *static_cast<const int*>(a);
    int y = *static_cast<const int*>(b);
    if (adv.value[x] == adv.gas && adv.value[y] == adv.gas) {
        adv.value[x == adv.candidate ? x : y] = adv.solid++;
    }
    if (adv.value[x] == adv.gas) {
        adv.candidate = x;
    } else if (adv.value[y] == adv.gas) {
        adv.candidate = y;
    }
    return adv.value[x] - adv.value[y];
}

TEST(TqQsort, AnAdversarialInputKeepsTheStackShallow)
{
    constexpr int n = 4000;
    Adversary adversary{std::vector<int>(n, n - 1), n - 1};
    g_adversary = &adversary;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    tq_qsort(order.data(), order.size(), sizeof(int), CompareAgainstAdversary);

    std::vector<int> ours = adversary.value;
    std::vector<int> theirs = ours;
    int top = 0;
    g_deepest = UINTPTR_MAX;
    g_compares = 0;
    tq_qsort(ours.data(), ours.size(), sizeof(int), CompareInts);
    std::sort(theirs.begin(), theirs.end());
    EXPECT_EQ(ours, theirs);
    EXPECT_GT(g_compares, 20L * n) << "the adversary did not find the quadratic case";
    uintptr_t used = reinterpret_cast<uintptr_t>(&top) - g_deepest;
    EXPECT_LT(used, 16384u) << "recursion followed the partitions (" << used << " bytes of stack)";
}

}  // namespace
