// Power cut at every program and erase of an operation on the NAND chip, or at a sample of
// them spread over a long one.
//
// Every cut: the chip as it stood when that program or erase started, the operation left
// done, not done or torn, and a check in a fresh boot on what the chip kept. The operation
// notes each step it has completed in a journal that outlives the cut, so the check knows
// what must have survived.
#pragma once

#include "ftl/testing/ftl_test_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace vorn::ftl_test {

// Steps an operation has completed, kept in a file the power cut does not touch; each with
// the number of programs and erases the chip had started by then.
class Journal {
public:
    explicit Journal(std::string path) : path_(std::move(path)) {}
    // The file is the journal's alone, so a passing test leaves nothing behind.
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;
    ~Journal();
    void clear() const;
    // Called in the phone once a step's effect is on flash.
    void completed(uint32_t step) const;
    std::vector<uint32_t> read() const;
    // The steps completed before the chip started its operation number `op`.
    std::vector<uint32_t> completed_before(uint64_t op) const;

private:
    std::string path_;
};

struct PowerCutScenario {
    std::string image;  // the starting image; the sweep never changes it
    std::function<void(const Journal&)> operation;
    // In a fresh boot after the cut: `completed` are the steps the operation had finished.
    std::function<void(const std::vector<uint32_t>& completed)> check;
    std::vector<hw::CutMode> modes = {hw::CutMode::Done, hw::CutMode::NotDone, hw::CutMode::Torn};
};

// Cuts at every program and erase, in each of the scenario's modes. On a chip whose plan
// holds faults the operation runs again up to each cut on a fresh copy of the image (the
// faults change as the chip meets them); on one without, it runs once and each cut replays
// the chip's recorded changes, as the sampled sweep does. Returns the number of programs
// and erases the whole operation started.
uint32_t sweep_power_cuts(const PowerCutScenario& scenario);

// Where a sampled sweep cut the power.
struct CutPoint {
    uint32_t op = 0;     // the program or erase cut, counted from the operation's start (1: the first)
    uint32_t total = 0;  // programs and erases of the whole operation
    uint32_t index = 0;  // of the point in the sample
    bool erase = false;
    std::vector<uint32_t> completed;  // the steps finished before it
};

// A long operation on a chip without faults in its plan, cut at a sample of its programs
// and erases in one mode. The operation runs once, the chip recording every change to its
// cells; each cut then costs a replay of the changes since the previous one and the check.
struct SampledPowerCuts {
    std::string image;  // the starting image; the sweep never changes it
    std::function<void(const Journal&)> operation;
    // Runs here before each cut's fresh boot: what it works out, the check finds ready.
    std::function<void(const CutPoint&)> before_check;
    std::function<void(const CutPoint&)> check;  // in a fresh boot after the cut
    hw::CutMode mode = hw::CutMode::Done;
    // Cut points, one drawn from each of this many equal stretches of the operation; 0 or
    // more than it has: every program and erase.
    uint32_t points = 0;
    uint64_t seed = 1;  // draws the points
    // Given the operation's count of programs and erases, the points to cut at (ascending)
    // in place of a drawn sample.
    std::function<std::vector<uint32_t>(uint32_t total)> choose;
    // This run takes the points i with i % shards == shard, so that shards run in parallel.
    uint32_t shard = 0, shards = 1;
    // Named, the sweep is one of CI's samples (testing/case_sample.h): the points are drawn
    // afresh each commit, and VORN_EVERY_CASE naming it cuts at every program and erase.
    std::string sample;
};

// Runs the sampled sweep; returns the number of programs and erases the whole operation
// started. VORN_POWER_CUT_AT=N in the environment checks the cut at operation N alone.
uint32_t sweep_sampled_power_cuts(const SampledPowerCuts& sweep);

// The cut points a sampled sweep takes of an operation of `total` programs and erases.
std::vector<uint32_t> sampled_cut_points(const SampledPowerCuts& sweep, uint32_t total);

// Of the points 1..total, one drawn from each of `points` equal stretches (all of them when
// `points` is 0 or not less than total).
std::vector<uint32_t> sample_points(uint32_t total, uint32_t points, uint64_t seed);

// CI's sample of the sweep named `sample`: sample_points with the seed moved on by the commit,
// or every point when VORN_EVERY_CASE names the sweep; the share of shard `shard` of `shards`
// is counted for scripts/ci-time --cases.
std::vector<uint32_t> sweep_sample_points(const std::string& sample, uint32_t total, uint32_t points, uint64_t seed,
                                          uint32_t shard = 0, uint32_t shards = 1);

// "done", "not done", "torn"; and as a test name: Done, NotDone, Torn.
const char* cut_mode_name(hw::CutMode mode);
std::string cut_mode_label(hw::CutMode mode);

// Names the instances of a test run once per cut mode.
std::string cut_mode_test_name(const ::testing::TestParamInfo<hw::CutMode>& info);

// Names the shards of a sweep run once per cut mode: Done_0, Done_1, ...
std::string cut_mode_shard_test_name(const ::testing::TestParamInfo<std::tuple<hw::CutMode, uint32_t>>& info);

}  // namespace vorn::ftl_test
