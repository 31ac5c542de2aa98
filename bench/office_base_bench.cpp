// The engine's string and pointer vector beside the standard library: one-unit appends and
// substring finds on BString against std::u16string, and filling and sorting a BGVector
// against std::vector. Each pair runs in the same program on the same data.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "ebase/bgvector.h"
#include "ebase/bstring.h"
#include "rt/testing/engine_floor.h"

namespace {

constexpr int kAppends = 1000000;
constexpr int kItems = 1000000;

struct Floor {
    Floor() { rt_testing::StartEngineFloor(); }
    ~Floor() { rt_testing::StopEngineFloor(); }
};

void BM_BStringAppend(benchmark::State& state)
{
    Floor floor;
    for (auto _ : state) {
        BString s;
        for (int i = 0; i < kAppends; ++i) {
            s += BChar(static_cast<uint16_t>('a' + i % 26));
        }
        benchmark::DoNotOptimize(s.unicode());
    }
}
BENCHMARK(BM_BStringAppend)->Unit(benchmark::kMillisecond);

void BM_U16StringAppend(benchmark::State& state)
{
    for (auto _ : state) {
        std::u16string s;
        for (int i = 0; i < kAppends; ++i) {
            s += static_cast<char16_t>('a' + i % 26);
        }
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_U16StringAppend)->Unit(benchmark::kMillisecond);

// A text of a small alphabet, so the find meets many partial matches.
std::u16string Haystack()
{
    std::mt19937 random(1);
    std::u16string text;
    for (int i = 0; i < kAppends; ++i) {
        text += static_cast<char16_t>('a' + random() % 4);
    }
    return text;
}

void BM_BStringFind(benchmark::State& state)
{
    Floor floor;
    std::u16string text = Haystack();
    BString s(reinterpret_cast<const BChar*>(text.data()), static_cast<uint32_t>(text.size()));
    BString needle("abcdabcdda");
    for (auto _ : state) {
        int found = 0;
        for (int at = s.find(needle); at >= 0; at = s.find(needle, at + 1)) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_BStringFind)->Unit(benchmark::kMillisecond);

void BM_U16StringFind(benchmark::State& state)
{
    std::u16string text = Haystack();
    std::u16string needle = u"abcdabcdda";
    for (auto _ : state) {
        int found = 0;
        for (size_t at = text.find(needle); at != std::u16string::npos; at = text.find(needle, at + 1)) {
            ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_U16StringFind)->Unit(benchmark::kMillisecond);

struct IntVector : BVector<int> {
    int compareItems(void* a, void* b) override
    {
        int x = *static_cast<int*>(a);
        int y = *static_cast<int*>(b);
        return (x > y) - (x < y);
    }
};

std::vector<int> Values()
{
    std::mt19937 random(2);
    std::vector<int> values(kItems);
    for (int& v : values) {
        v = static_cast<int>(random());
    }
    return values;
}

void BM_BGVectorFillSort(benchmark::State& state)
{
    Floor floor;
    std::vector<int> values = Values();
    for (auto _ : state) {
        IntVector vector;
        vector.resize(kItems);
        for (int i = 0; i < kItems; ++i) {
            vector.insert(static_cast<uint32_t>(i), &values[static_cast<size_t>(i)]);
        }
        vector.sort();
        benchmark::DoNotOptimize(vector.at(0));
    }
}
BENCHMARK(BM_BGVectorFillSort)->Unit(benchmark::kMillisecond);

void BM_StdVectorFillSort(benchmark::State& state)
{
    std::vector<int> values = Values();
    for (auto _ : state) {
        std::vector<int*> vector(kItems);
        for (int i = 0; i < kItems; ++i) {
            vector[static_cast<size_t>(i)] = &values[static_cast<size_t>(i)];
        }
        std::sort(vector.begin(), vector.end(), [](const int* a, const int* b) { return *a < *b; });
        benchmark::DoNotOptimize(vector.data());
    }
}
BENCHMARK(BM_StdVectorFillSort)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
