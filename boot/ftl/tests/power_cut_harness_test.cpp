// The power-cut sweep runs the operation again up to each cut where the chip's plan holds
// faults, and replays one recorded run where it holds none: both must cut at the same
// programs and erases and leave each check the same chip (main and spare bytes of every
// page the operation changes, the half a torn program or erase leaves, the OTP locks) and
// the same completed steps.
#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/power_cut_harness.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace vorn::ftl_test {
namespace {

using hw::CutMode;

constexpr uint32_t kFirstVpn = 10 * 64;  // the raw partition's first block
constexpr uint32_t kSteps = 3, kPagesAStep = 2;
// The pages of its first block each step writes: the second step's in the block's second
// half, which an erase torn by the cut leaves as it was.
constexpr uint32_t kPages[kSteps][kPagesAStep] = {{0, 1}, {48, 49}, {2, 3}};

// A page as `write_pages` writes it, with spare bytes of its own.
VLXResult write_page_and_spare(uint32_t nVpn)
{
    std::vector<uint8_t> main = page_pattern(nVpn, 1);
    VLXSpareBufBase base{0xFFFF, 0xFFFF, 0x5A000000u | nVpn, ~nVpn, nVpn * 2654435761u};
    VLXSpareBuf spare{&base, 0, nullptr};
    return VLX_BML_Write(0, nVpn, 1, main.data(), &spare, VLX_BML_FLAG_USE_SPAREBUF);
}

// Three writes, the raw partition's first unit erased between the second and the third:
// programs of main and spare bytes, and an erase, to cut.
void write_erase_write(const Journal& journal)
{
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    for (uint32_t i = 0; i < kSteps; ++i) {
        if (i == kSteps - 1) {
            uint32_t nVun = kFirstVpn / kPgsPerBlk;
            ASSERT_EQ(VLX_BML_Erase(0, &nVun, 1, 0), VLX_BML_SUCCESS);
        }
        for (uint32_t pg : kPages[i])
            ASSERT_EQ(write_page_and_spare(kFirstVpn + pg), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
        journal.completed(i);
    }
}

// The OTP block locked: one program, of its lock page, which the chip obeys from then on.
void lock_otp_block(const Journal& journal)
{
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    uint8_t in[4] = {VLX_BML_OTP_LOCK_OTP_BLK, 0, 0, 0};
    uint32_t nRet = 0;
    ASSERT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_OTP_LOCK, in, sizeof in, nullptr, 0, &nRet), VLX_BML_SUCCESS);
    journal.completed(0);
}

// The blocks whose cells the operation changes, from a run of it that records them.
std::set<uint32_t> blocks_changed(const std::string& image, const std::function<void(const Journal&)>& operation)
{
    const std::string changes = image + ".changes-seen";
    hw::Phone phone;
    run_checked(phone, setup_with([&changes, &image](hw::Plexnand& chip) {
                    chip.attach_image(image, 1, hw::ImageUse::Discard);
                    chip.image().record_changes(changes);
                }),
                [&](hw::Board&) { operation(Journal(image + ".journal-seen")); });
    std::set<uint32_t> blocks;
    {
        hw::PlexnandChangeReader reader(changes);
        for (hw::PlexnandChange c; reader.next(c);)
            blocks.insert(c.block);
    }
    std::remove(changes.c_str());
    return blocks;
}

// Every page of the blocks that is not blank, with what its cells hold, main and spare.
void write_cells(std::ostream& out, const std::set<uint32_t>& blocks)
{
    const hw::PlexnandImage& cells = hw::Board::current().get<hw::Plexnand>().image();
    std::vector<uint8_t> page(hw::PlexnandImage::kPageBytes);
    for (uint32_t b : blocks)
        for (uint32_t pg = 0; pg < hw::PlexnandImage::kPagesPerBlock; ++pg) {
            cells.read_page(b, pg, page.data());
            if (std::all_of(page.begin(), page.end(), [](uint8_t v) { return v == 0xFF; }))
                continue;
            const std::string_view bytes(reinterpret_cast<const char*>(page.data()), page.size());
            out << ' ' << b << '.' << pg << '=' << std::hex << std::hash<std::string_view>{}(bytes) << std::dec;
        }
}

// What the block layer makes of the chip after the cut.
void write_pages_read_back(std::ostream& out)
{
    out << " pages written:";
    for (const auto& step : kPages)
        for (uint32_t pg : step)
            out << ' ' << (pages_read_back(kFirstVpn + pg, 1, 1) ? 1 : 0);
}

void write_otp_lock(std::ostream& out)
{
    uint8_t info[4] = {};
    uint32_t nRet = 0;
    ASSERT_EQ(VLX_BML_IOCtl(0, VLX_BML_IOCTL_GET_OTP_INFO, nullptr, 0, info, sizeof info, &nRet), VLX_BML_SUCCESS);
    out << " OTP state " << std::hex << le32_get(info) << std::dec;
}

struct Workload {
    const char* name;
    std::function<void(const Journal&)> operation;
    std::function<void(std::ostream&)> after_open;  // what the check reads once the volume is open
    uint32_t least_cuts;                            // its programs and erases, at the least
};

// What the checks saw, a line a cut in the sweep's order, after the count of operations.
std::string what_the_checks_saw(const std::string& image, const Workload& w, const std::set<uint32_t>& blocks,
                                CutMode mode)
{
    const std::string seen = image + ".seen";
    std::remove(seen.c_str());
    PowerCutScenario s;
    s.image = image;
    s.modes = {mode};
    s.operation = w.operation;
    s.check = [&](const std::vector<uint32_t>& completed) {
        std::ofstream out(seen, std::ios::app);
        out << completed.size() << " completed, cells:";
        write_cells(out, blocks);  // as the cut left them, before the block layer recovers
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        out << ';';
        w.after_open(out);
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
    const Workload workloads[] = {
        {"writes and an erase", write_erase_write, write_pages_read_back, kSteps * kPagesAStep + 1},
        {"the OTP block locked", lock_otp_block, write_otp_lock, 1},
    };
    for (const Workload& w : workloads) {
        SCOPED_TRACE(w.name);
        ScratchImage image;
        hw::Phone phone;
        run_checked(phone, image.path(),
                    [](hw::Board&) { ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS); });
        // The same chip with a fault no run reaches: the sweep runs to each cut there.
        const std::string faulty = image.path() + ".faulty";
        hw::PlexnandImage::copy(image.path(), faulty);
        {
            hw::PlexnandImage cells(faulty);
            cells.plan().failing_ops.insert(cells.plan().ops + 1000000);
            cells.save_plan();
        }
        const std::set<uint32_t> blocks = blocks_changed(image.path(), w.operation);
        const std::string replayed = what_the_checks_saw(image.path(), w, blocks, GetParam());
        const std::string ran = what_the_checks_saw(faulty, w, blocks, GetParam());
        EXPECT_EQ(replayed, ran) << ran;
        // A cut at each program and erase, and each check ran.
        EXPECT_GE(std::count(ran.begin(), ran.end(), '\n'), 1 + w.least_cuts) << ran;
        std::remove(faulty.c_str());
        std::remove((faulty + ".plan").c_str());
    }
}

// Whether the sweep of `image` fails when its operation's own expectation does, or does
// not, hold: run in a process of its own, so that its failure is not this test's.
bool sweep_fails(const std::string& image, bool holds)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        (void)!std::freopen("/dev/null", "w", stdout);
        PowerCutScenario s;
        s.image = image;
        s.modes = {CutMode::Done};
        s.operation = [holds](const Journal&) {
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(write_page_and_spare(kFirstVpn), VLX_BML_SUCCESS);
            EXPECT_TRUE(holds) << "the operation's own expectation";
        };
        s.check = [](const std::vector<uint32_t>&) { ASSERT_EQ(open_volume(), VLX_BML_SUCCESS); };
        sweep_power_cuts(s);
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
    return WIFEXITED(status) && WEXITSTATUS(status) != 0;
}

TEST(PowerCutSweep, FailsWhenTheOperationFailsAnExpectationOnEitherPath)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](hw::Board&) { ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS); });
    const std::string faulty = image.path() + ".faulty";
    hw::PlexnandImage::copy(image.path(), faulty);
    {
        hw::PlexnandImage cells(faulty);
        cells.plan().failing_ops.insert(cells.plan().ops + 1000000);
        cells.save_plan();
    }
    for (const std::string& chip : {image.path(), faulty}) {
        SCOPED_TRACE(chip == faulty ? "a run to each cut" : "a replay");
        EXPECT_FALSE(sweep_fails(chip, true));
        EXPECT_TRUE(sweep_fails(chip, false));
    }
    std::remove(faulty.c_str());
    std::remove((faulty + ".plan").c_str());
}

INSTANTIATE_TEST_SUITE_P(Modes, PowerCutHarness, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

}  // namespace
}  // namespace vorn::ftl_test
