// The boot chain from power-on, as it lies in the flash: the boot ROM starts preboot,
// preboot nandboot, nandboot the copy of mainboot the information blocks choose. The
// copies are the board's test program (copy 2 marked after its end), so the test sees
// which copy ran and with what r8.
#include "chain_run.h"
#include "hw/testing/signing_key.h"
#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

using namespace chain_run;

TEST(BootChain, PowerOnReachesMainbootWithTheClockInInform3AndRevisionOneInR8)
{
    const Nand nand(test_chain(std::array<uint32_t, 2>{1, 1}, std::nullopt));
    ASSERT_EQ(nand.error(), "");
    Phone phone;
    const RunResult result = phone.power_on(setup_for(nand, {}));
    ASSERT_EQ(result.end, RunEnd::Jump) << result.detail << "\n" << result.uart;
    EXPECT_EQ(result.jump()->entry, test_stage::kExit);
    EXPECT_EQ(result.stage_starts(),
              (std::vector<RunResult::StageStart>{{BootRom::kFirstStageAddress, 0}, {kNandboot, 1}, {kMainboot, 1}}));
    EXPECT_EQ(phone.always_on().inform[3], 1000000u);
    for (const char* line :
         {"bl3_info_block 1 age = 1", "BL3_1 Loading", "Bootloader Shadowing FINISHED", "Launch Image at 0x42080000"})
        EXPECT_NE(result.uart.find(line), std::string::npos) << line << " in\n" << result.uart;
}

// The early stages read the flash and never change it: not a cell of the chip moves, not
// even where a read fails or needs its ECC, which a writing flash layer would repair.
TEST(BootChain, TheEarlyStagesNeverWriteTheFlash)
{
    struct Case {
        const char* what;
        std::map<uint32_t, uint32_t> flipped_bits;  // flash address of a sector -> bits
    };
    const Case cases[] = {
        {"a sound flash", {}},
        {"the newer copy unreadable", {{kSlot[1] + 0x10000, 8}}},
        {"the newer copy read with corrected bits", {{kSlot[1] + 0x10000, 1}, {kSlot[1] + 0x30000, 2}}},
        {"information block 1 unreadable", {{0x1F200000u, 8}}},
        {"nandboot's volume read with corrected bits", {{0x1F240000u, 2}, {kSlot[0], 1}}},
    };
    for (const Case& c : cases) {
        const Nand nand(test_chain(std::array<uint32_t, 2>{1, 1}, std::array<uint32_t, 2>{2, 2}));
        {
            PlexnandImage image(nand.path());
            for (auto [address, bits] : c.flipped_bits)
                image.plan().flips[{address / kBlockBytes, address % kBlockBytes / kPageBytes, 0}] = bits;
            image.save_plan();
        }
        const std::string changes = nand.path() + ".changes";
        RunSetup setup = setup_for(nand, {});
        setup.prepare = [prepare = setup.prepare, changes](Board& board) {
            prepare(board);
            board.get<vorn::hw::Plexnand>().image().record_changes(changes);
        };
        Phone phone;
        const RunResult result = phone.power_on(setup);
        EXPECT_TRUE(started(result, kMainboot)) << c.what << ": " << result.detail;
        vorn::hw::PlexnandChangeReader reader(changes);
        vorn::hw::PlexnandChange change;
        EXPECT_FALSE(reader.next(change)) << c.what << ": a cell of block " << change.block << " changed";
        std::remove(changes.c_str());
    }
}

TEST(BootChain, TheInformationBlocksChooseTheCopy)
{
    struct Case {
        const char* what;
        Ages first, second;
        int copy;
    };
    using A = std::array<uint32_t, 2>;
    const Case cases[] = {
        {"ages 5 and 7", A{5, 5}, A{7, 7}, 2},
        {"ages 7 and 5", A{7, 7}, A{5, 5}, 1},
        {"equal ages", A{4, 4}, A{4, 4}, 1},
        {"block 1 with ages 3 and 4, block 2 of age 0", A{3, 4}, A{0, 0}, 2},
        {"block 2 alone", std::nullopt, A{0, 0}, 2},
        {"block 1 alone", A{9, 9}, std::nullopt, 1},
        {"neither valid", std::nullopt, std::nullopt, 1},
        {"ages compared unsigned", A{0x80000000u, 0x80000000u}, A{1, 1}, 1},
    };
    for (const Case& c : cases) {
        const Nand nand(test_chain(c.first, c.second));
        ASSERT_EQ(nand.error(), "") << c.what;
        Phone phone;
        const RunResult result = phone.power_on(setup_for(nand, {}));
        EXPECT_EQ(copy_that_ran(phone, result), c.copy) << c.what << ": " << result.detail << "\n" << result.uart;
    }
}

TEST(BootChain, AChosenCopyThatCannotBeReadGivesWayToTheOther)
{
    using A = std::array<uint32_t, 2>;
    struct Case {
        const char* what;
        std::vector<uint32_t> unreadable;
        int copy;
    };
    const Case cases[] = {
        {"the newer copy unreadable", {kSlot[1] + 0x10000}, 1},
        {"both unreadable", {kSlot[1], kSlot[0] + 0x17F000}, 0},
    };
    for (const Case& c : cases) {
        const Nand nand(test_chain(A{1, 1}, A{2, 2}));
        for (uint32_t address : c.unreadable)
            nand.unreadable(address);
        Phone phone;
        const RunResult result = phone.power_on(setup_for(nand, {}));
        EXPECT_EQ(copy_that_ran(phone, result), c.copy) << c.what << ": " << result.detail;
        if (c.copy == 0) {
            EXPECT_EQ(result.end, RunEnd::Halted) << c.what;
        }
    }
}

class FusedChain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key_ = std::make_unique<vorn::hw::testing::SigningKey>(); }
    static void TearDownTestSuite() { key_.reset(); }

    static BootChain signed_chain()
    {
        BootChain chain = test_chain(std::array<uint32_t, 2>{1, 1}, std::array<uint32_t, 2>{2, 2});
        chain.sign_key = key_->pem_path();
        return chain;
    }
    static Chip fused() { return {&key_->rom_key(), false}; }

    static inline std::unique_ptr<vorn::hw::testing::SigningKey> key_;
};

TEST_F(FusedChain, EveryStepHoldsOnlyWhatWasSigned)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> flipped;  // flash addresses of changed bytes
        Chip chip;
        int copy;  // 0: halted before mainboot
        bool nandboot_runs;
    };
    const Case cases[] = {
        {"the signed chain", {}, fused(), 2, true},
        {"a flipped byte of nandboot", {0x4000 + 0x100}, fused(), 0, false},
        {"a flipped byte of nandboot's signature", {0x4000 + 0x17F80 + 3}, fused(), 0, false},
        {"a bad newer mainboot", {kSlot[1] + 0x2000}, fused(), 1, true},
        {"both copies bad", {kSlot[1] + 0x2000, kSlot[0] + 0x17FF80 + 9}, fused(), 0, true},
        {"an empty boot ROM context", {}, {nullptr, true}, 0, false},
        {"an open chip runs a changed copy", {kSlot[1] + 0x2000}, {}, 2, true},
    };
    for (const Case& c : cases) {
        const Nand nand(signed_chain());
        ASSERT_EQ(nand.error(), "") << c.what;
        for (uint32_t address : c.flipped)
            nand.flip(address);
        Phone phone;
        const RunResult result = phone.power_on(setup_for(nand, c.chip));
        EXPECT_EQ(copy_that_ran(phone, result), c.copy) << c.what << ": " << result.detail << "\n" << result.uart;
        EXPECT_EQ(started(result, kNandboot), c.nandboot_runs) << c.what;
        if (c.copy == 0) {
            EXPECT_EQ(result.end, RunEnd::Halted) << c.what << ": " << result.detail;
        }
    }
}

TEST_F(FusedChain, RevisionTwoChecksWithItsOwnContext)
{
    struct Case {
        const char* what;
        uint32_t flipped;  // 0: none
        int copy;
    };
    const Case cases[] = {
        {"the signed copies", 0, 2},
        {"a bad newer copy", kSlot[1] + 0x3000, 1},
    };
    for (const Case& c : cases) {
        const Nand nand(signed_chain());
        if (c.flipped)
            nand.flip(c.flipped);
        RunSetup setup = setup_for(nand, fused());
        setup.prepare = [prepare = setup.prepare](Board& board) {
            prepare(board);
            auto& rom = board.get<BootRom>();
            rom.revision = 2;
            rom.fill_context();
        };
        Phone phone;
        // nandboot as preboot leaves it, started with revision 2 in r8.
        const std::vector<uint8_t> nandboot = read_file(VORN_CHAIN_NANDBOOT);
        std::memcpy(phone.ram().view(kNandboot, uint32_t(nandboot.size())), nandboot.data(), nandboot.size());
        const RunResult result = phone.run(setup, [](Board& board) { board.start_stage(kNandboot, 2); });
        EXPECT_EQ(copy_that_ran(phone, result), c.copy) << c.what << ": " << result.detail << "\n" << result.uart;
        EXPECT_EQ(result.stage_starts().back(), (RunResult::StageStart{kMainboot, 2})) << c.what;
        EXPECT_EQ(phone.ram_read32(BootRom::kContextRevision1), 0u) << "the revision 1 context stays empty";
    }
}

// nandboot does not rely on preboot having stopped: started on a fused chip whose boot ROM
// left the context empty, it starts neither copy, the signed one included.
TEST_F(FusedChain, NandbootOnAFusedChipWithAnEmptyContextStartsNothing)
{
    const Nand nand(signed_chain());
    Phone phone;
    const std::vector<uint8_t> nandboot = read_file(VORN_CHAIN_NANDBOOT);
    std::memcpy(phone.ram().view(kNandboot, uint32_t(nandboot.size())), nandboot.data(), nandboot.size());
    const RunResult result =
        phone.run(setup_for(nand, {nullptr, true}), [](Board& board) { board.start_stage(kNandboot, 1); });
    EXPECT_EQ(result.end, RunEnd::Halted) << result.detail << "\n" << result.uart;
    EXPECT_FALSE(started(result, kMainboot));
}

// openssl, not the boot ROM, judges the signatures the image builder wrote.
TEST_F(FusedChain, OpensslAcceptsEachSignatureCutOutOfTheImage)
{
    const std::string dir = "/tmp/vorn-chain-signatures-" + std::to_string(getpid());
    ASSERT_EQ(vorn::tools::run_command("mkdir -p " + dir + " && " + VORN_MKFLASH_PATH + " --quiet --stage-sign-key " +
                                       key_->pem_path() + " " + dir + "/nand.img")
                  .exit_code,
              0);
    ASSERT_EQ(vorn::tools::run_command("openssl rsa -in " + key_->pem_path() + " -pubout -out " + dir +
                                       "/public.pem 2>/dev/null")
                  .exit_code,
              0);
    PlexnandImage image(dir + "/nand.img");
    auto cut = [&image](uint32_t address, uint32_t length) {
        std::vector<uint8_t> bytes;
        uint8_t page[PlexnandImage::kPageBytes];
        const uint32_t first = address / kPageBytes * kPageBytes;
        for (uint32_t at = first; at < address + length; at += kPageBytes) {
            image.read_page(at / kBlockBytes, at % kBlockBytes / kPageBytes, page);
            bytes.insert(bytes.end(), page, page + kPageBytes);
        }
        return std::vector<uint8_t>(bytes.begin() + (address - first), bytes.begin() + (address - first) + length);
    };
    struct Signed {
        const char* what;
        uint32_t address, length;
    };
    const Signed parts[] = {{"nandboot", 0x4000, 0x17F80},
                            {"mainboot copy 1", kSlot[0], 0x17FF80},
                            {"mainboot copy 2", kSlot[1], 0x17FF80}};
    for (const Signed& part : parts) {
        const std::vector<uint8_t> data = cut(part.address, part.length);
        const std::vector<uint8_t> signature = cut(part.address + part.length, 128);
        std::ofstream(dir + "/data", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        std::ofstream(dir + "/signature", std::ios::binary)
            .write(reinterpret_cast<const char*>(signature.data()), std::streamsize(signature.size()));
        const auto verdict = vorn::tools::run_command("openssl dgst -sha1 -verify " + dir + "/public.pem -signature " +
                                                      dir + "/signature " + dir + "/data");
        EXPECT_EQ(verdict.exit_code, 0) << part.what;
        EXPECT_NE(verdict.out.find("Verified OK"), std::string::npos) << part.what << ": " << verdict.out;
    }
    // The boot block's layout around them.
    const std::vector<uint8_t> block = cut(0, 0x20000);
    EXPECT_EQ(std::memcmp(block.data(),
                          "\x7F"
                          "ELF",
                          4),
              0)
        << "preboot in page 0";
    EXPECT_EQ(std::memcmp(block.data() + 0x4000,
                          "\x7F"
                          "ELF",
                          4),
              0)
        << "nandboot in page 4";
    EXPECT_EQ(block[0x1FFF0] | block[0x1FFF1] << 8, 0xAAAA) << "the version trailer";
    vorn::tools::run_command("rm -rf " + dir);
}

}  // namespace
