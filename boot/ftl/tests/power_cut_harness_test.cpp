// The power-cut sweep runs the operation again up to each cut where the chip's plan holds
// faults, and replays one recorded run where it holds none: both must cut at the same
// programs and erases and leave each check the same chip and the same completed steps.
#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/power_cut_harness.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace vorn::ftl_test {
namespace {

using hw::CutMode;

constexpr uint32_t kFirstVpn = 10 * 64;  // the raw partition's first block
constexpr uint32_t kSteps = 3, kPagesAStep = 2;

// What the checks saw, a line a cut in the sweep's order, after the count of operations.
std::string what_the_checks_saw(const std::string& image, CutMode mode)
{
    const std::string seen = image + ".seen";
    std::remove(seen.c_str());
    PowerCutScenario s;
    s.image = image;
    s.modes = {mode};
    s.operation = [](const Journal& journal) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        for (uint32_t i = 0; i < kSteps; ++i) {
            ASSERT_EQ(write_pages(kFirstVpn + kPagesAStep * i, kPagesAStep, 1), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
            journal.completed(i);
        }
    };
    s.check = [&seen](const std::vector<uint32_t>& completed) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        std::ofstream out(seen, std::ios::app);
        out << completed.size() << " completed, pages written:";
        for (uint32_t i = 0; i < kSteps * kPagesAStep; ++i)
            out << ' ' << (pages_read_back(kFirstVpn + i, 1, 1) ? 1 : 0);
        out << '\n';
    };
    const uint32_t total = sweep_power_cuts(s);
    std::ifstream in(seen);
    std::ostringstream text;
    text << total << " operations\n" << in.rdbuf();
    std::remove(seen.c_str());
    return text.str();
}

class PowerCutHarness : public ::testing::TestWithParam<CutMode> {};

TEST_P(PowerCutHarness, AReplayedSweepSeesWhatARunToEachCutSees)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](hw::Board&) { ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS); });
    // The same chip with a fault no run reaches: the sweep runs to each cut there.
    const std::string faulty = image.path() + ".faulty";
    hw::PlexnandImage::copy(image.path(), faulty);
    {
        hw::PlexnandImage cells(faulty);
        cells.plan().failing_ops.insert(cells.plan().ops + 1000000);
        cells.save_plan();
    }
    const std::string replayed = what_the_checks_saw(image.path(), GetParam());
    const std::string ran = what_the_checks_saw(faulty, GetParam());
    EXPECT_EQ(replayed, ran) << ran;
    // A cut at each program of every step, at the least, and each check ran.
    EXPECT_GE(std::count(ran.begin(), ran.end(), '\n'), 1 + kSteps * kPagesAStep) << ran;
    std::remove(faulty.c_str());
    std::remove((faulty + ".plan").c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutHarness, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

}  // namespace
}  // namespace vorn::ftl_test
