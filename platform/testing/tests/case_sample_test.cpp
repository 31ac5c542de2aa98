#include "testing/case_sample.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The sample's environment set for one test and put back after it.
class CaseSample : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"VORN_EVERY_CASE", "VORN_SAMPLE_SEED"}) {
            const char* value = std::getenv(name);
            saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved_) {
            value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(CaseSample, TheWholeRunIsAskedForEverySweepOrByName)
{
    const struct {
        const char* every;  // null: unset
        const char* sweep;
        bool whole;
    } table[] = {
        {nullptr, "TableOps", false},
        {"", "TableOps", false},
        {"1", "TableOps", true},
        {"all", "TableOps", true},
        {"TableOps", "TableOps", true},
        {"DrawingJudge,TableOps", "TableOps", true},
        {"TableOps,DrawingJudge", "TableOps", true},
        {"DrawingJudge", "DrawingJudge/presets", true},  // the sweeps a name heads
        {"ItemManagerCuts", "ItemManagerCuts.AFailedStep", true},
        {"ItemManagerCuts.AFailedStep", "ItemManagerCuts.AFailedStep", true},
        {"ItemManagerCuts.AFailedStep", "ItemManagerCuts.ACut", false},
        {"DrawingJudge/presets", "DrawingJudge/arrows", false},
        {"DrawingJudge/presets/more", "DrawingJudge/presets", false},
        {"Table", "TableOps", false},  // names are whole, not prefixes
        {"TableOpsMore", "TableOps", false},
        {",,", "TableOps", false},
        {"0", "TableOps", false},
    };
    for (const auto& row : table) {
        row.every != nullptr ? setenv("VORN_EVERY_CASE", row.every, 1) : unsetenv("VORN_EVERY_CASE");
        EXPECT_EQ(case_sample::Whole(row.sweep), row.whole) << (row.every ? row.every : "(unset)") << " " << row.sweep;
    }
}

// Each run takes the kept cases and a share of the rest that covers at least one case; the
// commits between them take every case in turn.
TEST_F(CaseSample, KeptCasesAlwaysRunAndTheRestRotateWithTheSeed)
{
    const struct {
        size_t total;
        size_t stride;
        std::vector<size_t> kept;
    } table[] = {{100, 7, {3, 99}}, {5, 10, {}}, {1, 4, {}}, {40, 1, {}}, {17, 17, {16}}};
    for (const auto& row : table) {
        SCOPED_TRACE(::testing::Message() << row.total << " cases, stride " << row.stride);
        std::set<size_t> seen;
        for (int commit = 0; commit < 200; ++commit) {
            setenv("VORN_SAMPLE_SEED", std::to_string(commit * 7919).c_str(), 1);
            const case_sample::Sample sample("Sweep", row.total, row.stride, row.kept);
            const std::vector<size_t> cases = sample.cases();
            ASSERT_FALSE(cases.empty());
            EXPECT_LE(cases.size(), row.total / row.stride + 1 + row.kept.size());
            for (const size_t kept : row.kept) {
                EXPECT_TRUE(sample.takes(kept)) << kept;
            }
            EXPECT_FALSE(sample.takes(row.total));
            seen.insert(cases.begin(), cases.end());
        }
        EXPECT_EQ(seen.size(), row.total) << "cases no commit runs";
    }
}

TEST_F(CaseSample, TheSameSeedTakesTheSameCasesAndOtherSweepsOthers)
{
    setenv("VORN_SAMPLE_SEED", "0123456789abcdef", 1);
    const std::vector<size_t> first = case_sample::Sample("Sweep", 1000, 10).cases();
    EXPECT_EQ(case_sample::Sample("Sweep", 1000, 10).cases(), first);
    EXPECT_EQ(first.size(), 100u);
    int differing = 0;
    for (const char* other : {"Other", "Third", "Fourth", "Fifth"}) {
        differing += case_sample::Sample(other, 1000, 10).cases() != first;
    }
    EXPECT_GT(differing, 0) << "every sweep takes the same cases";
}

TEST_F(CaseSample, AWholeRunTakesEveryCase)
{
    setenv("VORN_EVERY_CASE", "Sweep", 1);
    EXPECT_EQ(case_sample::Sample("Sweep", 30, 8, {2}).count(), 30u);
    EXPECT_LE(case_sample::Sample("Other", 30, 8, {2}).count(), 5u);  // the sweeps not named keep their sample
    const case_sample::Steps whole = case_sample::Spread("Sweep", 9);
    EXPECT_EQ(whole.first, 1);
    EXPECT_EQ(whole.stride, 1);
}

// An open-ended sweep's first step lies within its first stride, and the seeds reach each.
TEST_F(CaseSample, SpreadStartsWithinTheFirstStride)
{
    std::set<long> firsts;
    for (int commit = 0; commit < 200; ++commit) {
        setenv("VORN_SAMPLE_SEED", std::to_string(commit).c_str(), 1);
        const case_sample::Steps steps = case_sample::Spread("Sweep", 6);
        EXPECT_EQ(steps.stride, 6);
        EXPECT_GE(steps.first, 1);
        EXPECT_LE(steps.first, 6);
        firsts.insert(steps.first);
    }
    EXPECT_EQ(firsts.size(), 6u);
    EXPECT_EQ(case_sample::Spread("Sweep", 1).first, 1);
}

// A walk over an operation of `calls` failable calls: the steps it failed. Each step past
// `calls` finds no failure to come.
std::vector<long> Walked(const char* sweep, long stride, long calls)
{
    std::vector<long> failed;
    for (case_sample::Walk walk(sweep, stride);;) {
        const bool fails = walk.step() <= calls;
        if (fails) {
            failed.push_back(walk.step());
        }
        if (!walk.next(fails)) {
            return failed;
        }
    }
}

// A walk fails the first step, every stride's and then each of the last ones, whatever the
// seed: the operation's first and last calls are failed in every sample, and a whole run
// fails each step once.
TEST_F(CaseSample, AWalkTakesItsStrideThenEachOfTheLastSteps)
{
    for (int commit = 0; commit < 50; ++commit) {
        setenv("VORN_SAMPLE_SEED", std::to_string(commit).c_str(), 1);
        for (const long calls : {0L, 1L, 3L, 4L, 5L, 23L}) {
            SCOPED_TRACE(std::to_string(commit) + ", " + std::to_string(calls) + " calls");
            const std::vector<long> failed = Walked("Walk", 4, calls);
            const long first = case_sample::Spread("Walk", 4).first;
            std::vector<long> expected;
            long last = 0;
            if (calls > 0 && first > 1) {
                expected.push_back(last = 1);
            }
            for (long n = first; n <= calls; n += 4) {
                expected.push_back(last = n);
            }
            for (long n = last + 1; n <= calls; ++n) {
                expected.push_back(n);
            }
            EXPECT_EQ(failed, expected);
            EXPECT_EQ(failed.empty(), calls == 0);
            if (calls > 0) {
                EXPECT_EQ(failed.front(), 1);
                EXPECT_EQ(failed.back(), calls);
            }
        }
    }
    setenv("VORN_EVERY_CASE", "Walk", 1);
    EXPECT_EQ(Walked("Walk", 4, 7), (std::vector<long>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
