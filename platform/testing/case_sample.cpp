#include "testing/case_sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <utility>

namespace case_sample {
namespace {

std::string_view Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// FNV-1a: stable across runs and builds, unlike std::hash.
uint64_t Hash(std::string_view text, uint64_t hash = 14695981039346656037ull)
{
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return hash;
}

// The counts of the sweeps this process ran, printed once its tests have ended: the last
// lines of its output, which ctest's report keeps when it shortens a long output.
class Tally : public ::testing::EmptyTestEventListener {
public:
    static Tally& Of()
    {
        static Tally* tally = [] {
            auto* made = new Tally;
            ::testing::UnitTest::GetInstance()->listeners().Append(made);  // gtest owns it
            return made;
        }();
        return *tally;
    }

    void add(std::string_view sweep, size_t taken, size_t total)
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto& [sumTaken, sumTotal] = counts_[std::string(sweep)];
        sumTaken += taken;
        sumTotal += total;
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const auto& [sweep, count] : counts_) {
            std::cout << "[ sampled  ] " << sweep << ": " << count.first << " of " << count.second << " cases\n";
        }
        std::cout << std::flush;
    }

private:
    std::mutex lock_;
    std::map<std::string, std::pair<size_t, size_t>> counts_;
};

}  // namespace

bool Whole(std::string_view sweep)
{
    std::string_view every = Environment("VORN_EVERY_CASE");
    if (every == "1" || every == "all") {
        return true;
    }
    while (!every.empty()) {
        const size_t comma = every.find(',');
        const std::string_view name = every.substr(0, comma);
        const bool heads = sweep.size() > name.size() && sweep.substr(0, name.size()) == name &&
                           (sweep[name.size()] == '/' || sweep[name.size()] == '.');
        if (!name.empty() && (name == sweep || heads)) {
            return true;
        }
        every = comma == std::string_view::npos ? std::string_view() : every.substr(comma + 1);
    }
    return false;
}

uint64_t Draw(std::string_view sweep) { return Hash(sweep, Hash(Environment("VORN_SAMPLE_SEED"))); }

std::string CurrentTest()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test != nullptr ? std::string(test->test_suite_name()) + "." + test->name() : "(no test)";
}

Sample::Sample(std::string_view sweep, size_t total, size_t stride, std::vector<size_t> kept, Counted counted)
    : sweep_(sweep),
      total_(total),
      stride_(std::max<size_t>(stride, 1)),
      offset_(total == 0 ? 0 : Draw(sweep) % std::min(stride_, total)),
      whole_(Whole(sweep)),
      kept_(std::move(kept))
{
    for (const size_t index : kept_) {
        EXPECT_LT(index, total_) << sweep_ << ": a kept case the sweep does not have";
    }
    if (counted == Counted::BySample) {
        Record(sweep_, count(), total_);
    }
}

bool Sample::takes(size_t index) const
{
    return index < total_ &&
           (whole_ || index % stride_ == offset_ || std::find(kept_.begin(), kept_.end(), index) != kept_.end());
}

std::vector<size_t> Sample::cases() const
{
    std::vector<size_t> taken;
    for (size_t index = 0; index < total_; ++index) {
        if (takes(index)) {
            taken.push_back(index);
        }
    }
    return taken;
}

Steps Spread(std::string_view sweep, long stride)
{
    if (Whole(sweep) || stride <= 1) {
        return {};
    }
    return {1 + static_cast<long>(Draw(sweep) % static_cast<uint64_t>(stride)), stride};
}

Walk::Walk(std::string_view sweep, long stride)
    : sweep_(sweep),
      steps_(sweep.empty() ? Steps{1, std::max(stride, 1L)} : Spread(sweep, stride)),
      noted_(sweep.empty())
{}

Walk::~Walk()
{
    if (!noted_) {
        Record(sweep_, taken_, static_cast<size_t>(step_ - 1));
    }
}

bool Walk::next(bool failed)
{
    if (failed) {
        ++taken_;
        lastFailed_ = step_;
        step_ = tail_ ? step_ + 1 : step_ < steps_.first ? steps_.first : step_ + steps_.stride;
        return true;
    }
    if (!tail_ && step_ > lastFailed_ + 1) {
        tail_ = true;
        step_ = lastFailed_ + 1;
        return true;
    }
    if (!noted_) {
        Record(sweep_, taken_, static_cast<size_t>(step_ - 1));
        noted_ = true;
    }
    return false;
}

bool Walk::reaches(long step) const
{
    return steps_.stride == 1 || step == 1 || (step >= steps_.first && (step - steps_.first) % steps_.stride == 0);
}

void Record(std::string_view sweep, size_t taken, size_t total) { Tally::Of().add(sweep, taken, total); }

}  // namespace case_sample
