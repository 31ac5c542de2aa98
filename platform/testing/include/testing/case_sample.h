// Which cases of a long sweep a run takes: in CI the cases that once caught a fault and a
// spread of the rest that moves on with each commit, so that every case runs in turn; the
// whole sweep when the environment asks.
//
// VORN_EVERY_CASE=1 (or "all") runs every sweep whole; a comma-separated list of sweep names
// runs those whole, a name standing also for the sweeps it heads up to a '/' or a '.' (so
// "DrawingJudge" names "DrawingJudge/presets" and "ItemManagerCuts" the sweeps of that suite,
// "ItemManagerCuts.AFailedStepFailsThatChangeOnly"). VORN_SAMPLE_SEED picks the spread (scripts/test sets it to the
// commit's hash; unset, the spread is the same on each run). Each process prints, as its
// tests end, the cases each sweep took ("[ sampled  ] NAME: K of N cases"), which
// scripts/ci-time --cases reads back from ctest's report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace case_sample {

// Whether this run takes every case of `sweep`.
bool Whole(std::string_view sweep);

// A number the seed and the sweep's name give, the same for both in every run.
uint64_t Draw(std::string_view sweep);

// The running GoogleTest test as "Suite.Test", a sweep's name where it has no other.
std::string CurrentTest();

// The cases 0 .. total - 1 of `sweep` a run takes: every one when Whole, else the `kept` ones
// and every `stride`th of the others from an offset Draw picks below `stride` and `total`, so
// that at least one case runs. The sample notes the count it takes (Record) unless the caller,
// whose sweep runs cases beside the sample's or leaves some of them out, notes what it ran.
enum class Counted { BySample, ByCaller };
class Sample {
public:
    Sample(std::string_view sweep, size_t total, size_t stride, std::vector<size_t> kept = {},
           Counted counted = Counted::BySample);
    bool takes(size_t index) const;
    // The cases taken, ascending.
    std::vector<size_t> cases() const;
    size_t count() const { return cases().size(); }

private:
    std::string sweep_;
    size_t total_;
    size_t stride_;
    size_t offset_;
    bool whole_;
    std::vector<size_t> kept_;
};

// For a sweep whose length shows only as it runs (a refusal of each request in turn until
// one run needs none): the first step, from 1, and the step between the steps tried. Every
// step when Whole, else every `stride`th from an offset Draw picks.
struct Steps {
    long first = 1;
    long stride = 1;
};
Steps Spread(std::string_view sweep, long stride);

// The steps of such a sweep, walked: the first, Spread's, then, once a run fails nowhere, each
// step in turn after the last one that failed, so that every sample fails the operation's
// first and last calls (often its set-up and its commit or clean-up). Notes what it took as
// the walk ends or, when the caller's own bound ends it, as it goes. Unnamed (an empty
// `sweep`), the walk is no sample: every `stride`th step from the first, noted nowhere.
class Walk {
public:
    Walk(std::string_view sweep, long stride);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;
    // The step to fail in this run.
    long step() const { return step_; }
    // After the run of step(), whether the failure came; false when the walk is over.
    bool next(bool failed);
    // Whether the walk fails `step` in its first run or on its stride: a case the caller
    // keeps need not be failed beside it.
    bool reaches(long step) const;
    // A case failed beside the walk (one the caller keeps), counted with the walk's.
    void tookBeside() { ++taken_; }

private:
    std::string sweep_;
    Steps steps_;
    long step_ = 1;
    long lastFailed_ = 0;
    bool tail_ = false;
    bool noted_ = false;
    size_t taken_ = 0;
};

// Notes that a run of `sweep` took `taken` of its `total` cases; Sample notes its own.
void Record(std::string_view sweep, size_t taken, size_t total);

}  // namespace case_sample
