// The heap sweep's own sample: which requests a named sweep refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base_fixture.h"
#include "rt/mem_pool.h"

namespace {

using base_testing::FailureSweep;
using base_testing::SweepAllocationFailures;

class SampledFailureSweep : public base_testing::EngineBase {
protected:
    void SetUp() override
    {
        EngineBase::SetUp();
        const char* every = std::getenv("VORN_EVERY_CASE");
        savedEvery_ = every != nullptr ? std::optional<std::string>(every) : std::nullopt;
        unsetenv("VORN_EVERY_CASE");
    }
    void TearDown() override
    {
        savedEvery_ ? setenv("VORN_EVERY_CASE", savedEvery_->c_str(), 1) : unsetenv("VORN_EVERY_CASE");
        EngineBase::TearDown();
    }

    // The requests refused, counted from 1, in a sweep of an operation of `requests`
    // requests, each of which a refusal ends (the engine's escape unwinds it).
    std::vector<long> Refused(int requests, const std::string& sample, long stride, std::vector<long> kept = {})
    {
        std::vector<void*> blocks;
        std::vector<long> refused;
        FailureSweep sweep;
        sweep.escape = true;
        sweep.prepare = [&] { blocks.clear(); };
        sweep.operation = [&] {
            for (int i = 0; i < requests; ++i) {
                blocks.push_back(TqMalloc(64));
            }
        };
        sweep.check = [&] { refused.push_back(static_cast<long>(blocks.size()) + 1); };
        sweep.release = [&] {
            for (void* block : blocks) {
                TqFree(block);
            }
        };
        sweep.sample = sample;
        sweep.stride = stride;
        sweep.kept = std::move(kept);
        EXPECT_EQ(SweepAllocationFailures(sweep), requests);
        return refused;
    }

private:
    std::optional<std::string> savedEvery_;
};

// The first request, one in each stride from a start within the first, then each request
// past the last stride's: the sweep's count is the operation's own.
TEST_F(SampledFailureSweep, RefusesOneRequestInEachStrideAndEachOfTheLast)
{
    for (const char* seed : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        setenv("VORN_SAMPLE_SEED", seed, 1);
        const std::vector<long> refused = Refused(23, "FailureSweepSample", 5);
        ASSERT_GT(refused.size(), 4u);
        EXPECT_EQ(refused.front(), 1) << "the first request, in every sample";
        // Then the stride's start within the first stride (past the first request, which is
        // not refused twice), and one request in each stride from there.
        EXPECT_LE(refused[1], 1 + 5);
        size_t i = 2;
        for (; i < refused.size() && refused[i] - refused[i - 1] == 5; ++i) {
        }
        EXPECT_GT(refused[i - 1], 23 - 5) << "the strides stopped short";
        for (; i < refused.size(); ++i) {
            EXPECT_EQ(refused[i], refused[i - 1] + 1) << "a request of the last stride skipped";
        }
        EXPECT_EQ(refused.back(), 23);
    }
    unsetenv("VORN_SAMPLE_SEED");
}

// A sample whose start lies past an operation's requests would refuse none of them.
TEST_F(SampledFailureSweep, AnOperationShorterThanTheStrideHasEachRequestRefused)
{
    for (const char* seed : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
        setenv("VORN_SAMPLE_SEED", seed, 1);
        EXPECT_EQ(Refused(2, "FailureSweepSample", 50), (std::vector<long>{1, 2})) << "seed " << seed;
    }
    unsetenv("VORN_SAMPLE_SEED");
}

// An unnamed sweep is no sample: whatever the seed, its stride starts at the first request,
// and a kept request off the stride is refused first, once.
TEST_F(SampledFailureSweep, AnUnnamedSweepKeepsItsFixedStride)
{
    for (const char* seed : {"0", "1", "2", "3"}) {
        setenv("VORN_SAMPLE_SEED", seed, 1);
        EXPECT_EQ(Refused(23, "", 5), (std::vector<long>{1, 6, 11, 16, 21, 22, 23})) << "seed " << seed;
        EXPECT_EQ(Refused(23, "", 5, {1, 8, 11}), (std::vector<long>{8, 1, 6, 11, 16, 21, 22, 23})) << "seed " << seed;
    }
    unsetenv("VORN_SAMPLE_SEED");
}

// A kept request short of the last stride is refused once in every sample: first, unless the
// sample's stride or its first request reaches it.
TEST_F(SampledFailureSweep, AKeptRequestIsRefusedOnceInEverySample)
{
    for (const char* seed : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        setenv("VORN_SAMPLE_SEED", seed, 1);
        for (const long kept : {1L, 7L, 12L}) {
            const std::vector<long> refused = Refused(23, "FailureSweepKept", 5, {kept});
            EXPECT_EQ(std::count(refused.begin(), refused.end(), kept), 1) << "request " << kept;
        }
    }
    unsetenv("VORN_SAMPLE_SEED");
}

TEST_F(SampledFailureSweep, TheWholeRunRefusesEachRequest)
{
    setenv("VORN_EVERY_CASE", "FailureSweepSample", 1);
    EXPECT_EQ(Refused(6, "FailureSweepSample", 4), (std::vector<long>{1, 2, 3, 4, 5, 6}));
}

}  // namespace
