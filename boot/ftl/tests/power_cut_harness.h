// Power cut at every program and erase of an operation on the NAND chip.
//
// The operation runs once whole to count the programs and erases it starts; then, for each
// of them and each way a cut can leave the cells (done, not done, torn), it runs again on a
// fresh copy of the starting image with power cut at that one, and a check runs in a fresh
// boot on what the chip kept. The operation notes each step it has completed in a journal
// that outlives the cut, so the check knows what must have survived.
#pragma once

#include "ftl_test_support.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn::ftl_test {

// Steps an operation has completed, kept in a file the power cut does not touch.
class Journal {
public:
    explicit Journal(std::string path) : path_(std::move(path)) {}
    void clear() const;
    // Called in the phone once a step's effect is on flash.
    void completed(uint32_t step) const;
    std::vector<uint32_t> read() const;

private:
    std::string path_;
};

struct PowerCutScenario {
    std::string image;  // the starting image; the sweep never changes it
    std::function<void(const Journal&)> operation;
    // In a fresh boot after the cut: `completed` are the steps the operation had finished.
    std::function<void(const std::vector<uint32_t>& completed)> check;
    std::vector<hw::CutMode> modes = {hw::CutMode::Done, hw::CutMode::NotDone, hw::CutMode::Torn};
    // 0: cut at every program and erase; otherwise at about this many of them, spread evenly.
    uint32_t sample = 0;
};

// Runs the sweep; returns the number of programs and erases the whole operation started.
uint32_t sweep_power_cuts(const PowerCutScenario& scenario);

// Names the instances of a test run once per cut mode: Done, NotDone, Torn.
std::string cut_mode_test_name(const ::testing::TestParamInfo<hw::CutMode>& info);

} // namespace vorn::ftl_test
