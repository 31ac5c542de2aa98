#include "power_cut_harness.h"

#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace vorn::ftl_test {

namespace {

const char* mode_name(hw::CutMode mode)
{
    switch (mode) {
    case hw::CutMode::Done: return "done";
    case hw::CutMode::NotDone: return "not done";
    case hw::CutMode::Torn: return "torn";
    }
    return "?";
}

uint64_t ops_of(const std::string& image) { return hw::PlexnandImage(image).plan().ops; }

} // namespace

std::string cut_mode_test_name(const ::testing::TestParamInfo<hw::CutMode>& info)
{
    switch (info.param) {
    case hw::CutMode::Done: return "Done";
    case hw::CutMode::NotDone: return "NotDone";
    case hw::CutMode::Torn: return "Torn";
    }
    return "Unknown";
}

void Journal::clear() const { std::ofstream(path_, std::ios::trunc); }

void Journal::completed(uint32_t step) const
{
    const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    const std::string line = std::to_string(step) + "\n";
    if (fd >= 0) {
        (void)!::write(fd, line.data(), line.size());
        ::close(fd);
    }
}

std::vector<uint32_t> Journal::read() const
{
    std::vector<uint32_t> steps;
    std::ifstream in(path_);
    for (uint32_t step; in >> step;)
        steps.push_back(step);
    return steps;
}

uint32_t sweep_power_cuts(const PowerCutScenario& scenario)
{
    const std::string work = scenario.image + ".cut";
    const Journal journal(scenario.image + ".journal");
    hw::Phone phone;
    auto run_operation = [&]() {
        journal.clear();
        return phone.run(setup_for(work), [&](hw::Board&) { scenario.operation(journal); });
    };

    hw::PlexnandImage::copy(scenario.image, work);
    const uint64_t ops0 = ops_of(work);
    const hw::RunResult whole = run_operation();
    EXPECT_EQ(whole.end, hw::RunEnd::Returned) << "the operation without a cut: " << whole.detail;
    const uint32_t total = uint32_t(ops_of(work) - ops0);

    const uint32_t step = (scenario.sample == 0 || scenario.sample >= total) ? 1 : total / scenario.sample;
    for (uint32_t k = 1; k <= total; k += step) {
        for (hw::CutMode mode : scenario.modes) {
            SCOPED_TRACE(::testing::Message() << "power cut at flash operation " << k << " of " << total << ", "
                                              << mode_name(mode));
            hw::PlexnandImage::copy(scenario.image, work);
            {
                hw::PlexnandImage cells(work);
                cells.plan().cut = std::make_pair(ops0 + k, mode);
                cells.save_plan();
            }
            const hw::RunResult cut = run_operation();
            EXPECT_EQ(cut.end, hw::RunEnd::PowerOff) << cut.detail;
            const std::vector<uint32_t> completed = journal.read();
            run_checked(phone, work, [&](hw::Board&) { scenario.check(completed); });
            if (::testing::Test::HasFailure())
                return total;
        }
    }
    std::remove(work.c_str());
    std::remove((work + ".plan").c_str());
    return total;
}

} // namespace vorn::ftl_test
