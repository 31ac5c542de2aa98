// A boot loader written in download mode, then the phone switched on: the PC's tool sends
// the boot block and mainboot over the USB cable, the real writer puts them through the
// flash layers of the simulated chip, and the boot ROM, preboot and nandboot then start
// what was written. A cut of the power at any program or erase before the lock leaves
// the copy that was there in charge.
#include "boot_loader_download.h"
#include "chain_run.h"
#include "core/testing/download_link.h"

#include "base/boot_mode.h"
#include "base/boot_shared.h"
#include "base/bl3_info_block.h"
#include "core/NandFlashVLX.h"
#include "core/dloadnand.h"
#include "core/mainboot.h"
#include "drivers/chipid_driver.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace chain_run;
using boot_loader_download::Signer;
using usbtest::Bytes;
using usbtest::DownloadLink;
using A = std::array<uint32_t, 2>;

// After the end of the copy the download brings.
const std::string kNewMark = "DLOAD";

// The boot loader the tests send: the chain's boot block, and the test program, marked,
// as mainboot.
Bytes boot_loader_image()
{
    BootChain chain = test_chain(std::nullopt, std::nullopt);
    chain.mainboot.insert(chain.mainboot.end(), kNewMark.begin(), kNewMark.end());
    chain.second_mainboot.reset();
    return boot_loader_download::image_of(chain);
}

// One download session on the chip at `nand`: information, host record, the boot loader
// at 0, the lock. Every change to the cells goes to `changes` when it is given.
RunResult download(const std::string& nand, const std::string& changes = "")
{
    const Bytes image = boot_loader_image();
    Signer& signer = Signer::get();
    RunSetup setup;
    setup.prepare = [&nand, &changes](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand);
        if (!changes.empty())
            board.get<vorn::hw::Plexnand>().image().record_changes(changes);
    };
    Phone phone;
    return phone.run(setup, [&](Board& board) {
        boot_mode = BOOT_MODE_DNLOAD;
        Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
        BootShared_BootInit();
        dload_nand_reset_state();
        secureMode = 0;
        stDevelopmentPublicKey = signer.public_key();
        if (Flash_Init(0) != FLASH_SUCCESS)
            board.end_run(RunEnd::Fault, "the flash did not start");
        DownloadLink link(board);
        if (!link.start())
            board.end_run(RunEnd::Fault, "the PC did not enumerate the phone");
        const struct {
            const char* what;
            int answer;
        } steps[] = {
            {"host record", link.security()},
            {"boot loader", link.send_image(0, image, signer.certificate)},
            {"lock", link.answer(vorn::dload::cmd_lock())},
        };
        for (const auto& step : steps)
            if (step.answer != 0)
                board.end_run(RunEnd::Fault, std::string(step.what) + " answered " + std::to_string(step.answer));
        board.end_run(RunEnd::Returned, "");
    });
}

// A power-on of the chip at `nand` (which it leaves as it was, after `before` changed it
// for the run): which copy ran, the one download mode wrote ("new"), the one that was
// there ("old") or none, and what the early stages said.
struct Boot {
    std::string copy;
    std::string uart;
};

Boot power_on(const std::string& nand, const std::function<void(PlexnandImage&)>& before = {})
{
    RunSetup setup;
    setup.prepare = [&nand, &before](Board& board) {
        auto& chip = board.get<vorn::hw::Plexnand>();
        chip.attach_image(nand, 1, vorn::hw::ImageUse::Discard);
        if (before)
            before(chip.image());
    };
    Phone phone;
    const RunResult result = phone.power_on(setup);
    if (ran_marked(phone, result, kNewMark))
        return {"new", result.uart};
    return {copy_that_ran(phone, result) != 0 ? "old" : "none: " + result.detail, result.uart};
}

Bytes physical_block_0(const std::string& nand)
{
    PlexnandImage cells(nand);
    Bytes held;
    uint8_t page[PlexnandImage::kPageBytes];
    for (uint32_t p = 0; p < IMAGE_BL1_BL2_SIZE / kPageBytes; ++p) {
        cells.read_page(0, p, page);
        held.insert(held.end(), page, page + kPageBytes);
    }
    return held;
}

TEST(DownloadedBootLoader, TheNewCopyBootsFromTheOlderSlotWithTheNextAge)
{
    // Copy 1 of age 1 in charge, copy 2 of age 0 the older.
    const Nand nand(test_chain(A{1, 1}, A{0, 0}), "dload-slot");
    ASSERT_EQ(nand.error(), "");
    const RunResult written = download(nand.path());
    ASSERT_EQ(written.end, RunEnd::Returned) << written.detail;

    const Boot boot = power_on(nand.path());
    EXPECT_EQ(boot.copy, "new") << boot.uart;
    for (const char* line : {"bl3_info_block 1 age = 1", "bl3_info_block 2 age = 2", "BL3_2 Loading"})
        EXPECT_NE(boot.uart.find(line), std::string::npos) << line << " in\n" << boot.uart;
}

// Block 0 erased, no information block: the boot block download mode writes is the
// whole first stage, and it boots.
TEST(DownloadedBootLoader, ABootBlockWrittenOverAnErasedBlockZeroBoots)
{
    const Nand nand(test_chain(std::nullopt, std::nullopt), "dload-blank");
    ASSERT_EQ(nand.error(), "");
    PlexnandImage(nand.path()).erase_pages(0, 0, PlexnandImage::kPagesPerBlock);
    const RunResult written = download(nand.path());
    ASSERT_EQ(written.end, RunEnd::Returned) << written.detail;

    const Bytes image = boot_loader_image();
    EXPECT_EQ(physical_block_0(nand.path()), Bytes(image.begin(), image.begin() + IMAGE_BL1_BL2_SIZE))
        << "the boot block lands as it was sent: its first stage has no open copy to take";
    const Boot boot = power_on(nand.path());
    EXPECT_EQ(boot.copy, "new") << boot.uart;
    for (const char* line : {"bl3_info_block 1 age = 1", "BL3_1 Loading"})
        EXPECT_NE(boot.uart.find(line), std::string::npos) << line << " in\n" << boot.uart;
}

// The sweep's cut points fall in this many shards, each its own test, so that they run
// side by side.
constexpr uint32_t kCutShards = 8;

class BootLoaderDownloadCut : public ::testing::TestWithParam<uint32_t> {};

// The phone as a cut of the power at each program or erase of the download leaves it, up
// to the lock's commit of the new copy's information block and past it: replayed from the
// changes one whole download made, the cut operation torn in half. Before the commit the
// old copy boots, after it the new one; a commit cut short boots one or the other.
TEST_P(BootLoaderDownloadCut, APowerCutBeforeTheLockLeavesTheOldCopyInCharge)
{
    const Nand nand(test_chain(A{1, 1}, A{0, 0}), "dload-cut-" + std::to_string(GetParam()));
    ASSERT_EQ(nand.error(), "");
    const std::string cursor_path = nand.path() + ".cursor", changes_path = nand.path() + ".changes";
    PlexnandImage::copy(nand.path(), cursor_path);
    const uint64_t ops0 = PlexnandImage(cursor_path).plan().ops;
    const RunResult written = download(nand.path(), changes_path);
    ASSERT_EQ(written.end, RunEnd::Returned) << written.detail;
    std::vector<vorn::hw::PlexnandChange> changes;
    {
        vorn::hw::PlexnandChangeReader reader(changes_path);
        for (vorn::hw::PlexnandChange c; reader.next(c);)
            changes.push_back(std::move(c));
    }
    std::remove(changes_path.c_str());
    ASSERT_FALSE(changes.empty());
    // The lock's commit: the program that writes a valid information block.
    const auto commit_change = std::find_if(changes.begin(), changes.end(), [](const vorn::hw::PlexnandChange& c) {
        BL3IB info{};
        return !c.erase && c.first == 0 && c.data.size() >= BL3_INFO_SIZE && BL3IB_Parse(c.data.data(), &info);
    });
    ASSERT_NE(commit_change, changes.end()) << "the lock committed no information block";
    const uint64_t commit = commit_change->op, last = changes.back().op;

    PlexnandImage cursor(cursor_path);
    size_t next = 0;
    for (uint64_t op = ops0 + 1; op <= last; ++op) {
        for (; next < changes.size() && changes[next].op < op; ++next)
            cursor.apply(changes[next]);
        if ((op - ops0) % kCutShards != GetParam())
            continue;
        std::vector<vorn::hw::PlexnandChange> cut;
        for (size_t i = next; i < changes.size() && changes[i].op == op; ++i)
            cut.push_back(changes[i]);
        SCOPED_TRACE(::testing::Message()
                     << "power cut at flash operation " << op - ops0 << " of " << last - ops0 << ", the commit "
                     << commit - ops0 << (cut.empty() || !cut.front().erase ? " (a program)" : " (an erase)"));
        auto ran_after = [&](vorn::hw::CutMode mode) {
            return power_on(cursor_path,
                            [&cut, mode](PlexnandImage& cells) {
                                for (const auto& c : cut)
                                    cells.apply(c, mode);
                            })
                .copy;
        };
        if (op != commit) {
            EXPECT_EQ(ran_after(vorn::hw::CutMode::Torn), op < commit ? "old" : "new");
            continue;
        }
        EXPECT_EQ(ran_after(vorn::hw::CutMode::NotDone), "old");
        const std::string torn = ran_after(vorn::hw::CutMode::Torn);
        EXPECT_TRUE(torn == "old" || torn == "new") << torn;
        EXPECT_EQ(ran_after(vorn::hw::CutMode::Done), "new");
    }
    std::remove(cursor_path.c_str());
    std::remove((cursor_path + ".plan").c_str());
}

INSTANTIATE_TEST_SUITE_P(Shards, BootLoaderDownloadCut, ::testing::Range(0u, kCutShards));

}  // namespace
