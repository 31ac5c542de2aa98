// The heap sweep's own sample (which requests a named sweep refuses), and a sweep prepared
// once whose runs each start in a child process from the prepared state.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base_fixture.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"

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
    std::vector<long> Refused(int requests, const std::string& sample, long stride)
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
        EXPECT_EQ(SweepAllocationFailures(sweep), requests);
        return refused;
    }

private:
    std::optional<std::string> savedEvery_;
};

// One request in each stride from a start within the first, then each request past the last
// stride's: the sweep's count is the operation's own.
TEST_F(SampledFailureSweep, RefusesOneRequestInEachStrideAndEachOfTheLast)
{
    for (const char* seed : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        setenv("VORN_SAMPLE_SEED", seed, 1);
        const std::vector<long> refused = Refused(23, "FailureSweepSample", 5);
        ASSERT_GT(refused.size(), 4u);
        EXPECT_LE(refused.front(), 5);
        size_t i = 1;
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

TEST_F(SampledFailureSweep, TheWholeRunRefusesEachRequest)
{
    setenv("VORN_EVERY_CASE", "FailureSweepSample", 1);
    EXPECT_EQ(Refused(6, "FailureSweepSample", 4), (std::vector<long>{1, 2, 3, 4, 5, 6}));
}

// An operation of six requests on a state its preparation sets, swept with the preparation
// made once: how often it was prepared and released here.
class PreparedOnceSweep : public base_testing::EngineBase {
protected:
    static constexpr int kRequests = 6;
    int prepares = 0;
    int releases = 0;
    int state = 0;
    std::vector<void*> blocks;
    // The run whose release leaves one block behind (none: 0).
    long leakyRun = 0;
    // Each run loses a block of the system heap, which the pool's count does not see.
    bool losesHeapBlock = false;
    char* volatile lostBlock = nullptr;
    // Each preparation starts a thread that runs until the sweep's end.
    bool threadInPrepare = false;
    std::promise<void> threadsEnd;
    std::shared_future<void> threadsEnded = threadsEnd.get_future().share();
    std::vector<std::thread> threads;

    void EndThreads()
    {
        threadsEnd.set_value();
        for (std::thread& thread : threads) {
            thread.join();
        }
        threads.clear();
        threadsEnd = {};
        threadsEnded = threadsEnd.get_future().share();
    }

    // The sweep run with its results caught in `results`: the request it stopped at.
    int SweepCaught(::testing::TestPartResultArray& results)
    {
        ::testing::ScopedFakeTestPartResultReporter capture(&results);
        return SweepAllocationFailures(Sweep());
    }

    FailureSweep Sweep()
    {
        FailureSweep sweep;
        sweep.escape = true;
        sweep.prepareOnce = true;
        sweep.prepare = [&] {
            ++prepares;
            state = 7;
            blocks.clear();
            if (threadInPrepare) {
                threads.emplace_back([ended = threadsEnded] { ended.wait(); });
            }
        };
        sweep.operation = [&] {
            EXPECT_EQ(state, 7) << "a run started from another run's state";
            state = 8;
            if (losesHeapBlock) {
                lostBlock = new char[24];
                lostBlock = nullptr;
            }
            for (int i = 0; i < kRequests; ++i) {
                blocks.push_back(TqMalloc(64));
            }
        };
        sweep.check = [&] { EXPECT_LT(blocks.size(), static_cast<size_t>(kRequests)); };
        sweep.release = [&] {
            ++releases;
            const bool leak = static_cast<long>(blocks.size()) + 1 == leakyRun;
            for (size_t i = leak ? 1 : 0; i < blocks.size(); ++i) {
                TqFree(blocks[i]);
            }
            if (leak) {
                leaked = blocks.front();
            }
        };
        return sweep;
    }
    void* leaked = nullptr;
};

// Prepared and released here once; each run starts from the prepared state, refused at
// each request as a sweep prepared for each run would be.
TEST_F(PreparedOnceSweep, EachRunStartsFromTheOnePreparedState)
{
    EXPECT_EQ(SweepAllocationFailures(Sweep()), kRequests);
    EXPECT_EQ(prepares, 1);
    EXPECT_EQ(releases, 1) << "the runs' releases are the children's";
    EXPECT_EQ(rt::HeapPoolBlocksInUse(), 0);
}

// A run's failure in its child is this test's, with the request it refused, and the sweep
// stops at it.
TEST_F(PreparedOnceSweep, AFailedRunInItsChildFailsTheSweep)
{
    leakyRun = 3;
    ::testing::TestPartResultArray results;
    const int swept = SweepCaught(results);
    EXPECT_EQ(swept, 3);
    ASSERT_EQ(results.size(), 1);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("a refused run leaked"), std::string::npos);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("request 3 refused"), std::string::npos);
    EXPECT_EQ(leaked, nullptr) << "the leak was the child's";
}

// A child of a process of two threads would hold one: each run is prepared instead, whether
// the thread was there before the sweep or its preparation started it.
TEST_F(PreparedOnceSweep, AProcessOfMoreThanOneThreadPreparesEachRun)
{
    for (const bool inPrepare : {false, true}) {
        SCOPED_TRACE(inPrepare ? "started by the preparation" : "there before");
        prepares = releases = 0;
        threadInPrepare = inPrepare;
        if (!inPrepare) {
            threads.emplace_back([ended = threadsEnded] { ended.wait(); });
        }
        EXPECT_EQ(SweepAllocationFailures(Sweep()), kRequests);
        EXPECT_EQ(prepares, kRequests + 1);
        EXPECT_EQ(releases, kRequests + 1);
        EndThreads();
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The leak check at exit would find a lost block of a run prepared for itself; one lost in a
// child must fail the sweep as surely.
TEST_F(PreparedOnceSweep, ABlockLostInAChildFailsTheSweep)
{
    const char* options = std::getenv("ASAN_OPTIONS");
    if (options != nullptr && std::string(options).find("detect_leaks=0") != std::string::npos) {
        GTEST_SKIP() << "leaks are not looked for";
    }
    losesHeapBlock = true;
    ::testing::TestPartResultArray results;
    const int swept = SweepCaught(results);
    EXPECT_EQ(swept, 1);
    ASSERT_EQ(results.size(), 1);
    EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("the child leaked"), std::string::npos);
}
#endif

}  // namespace
