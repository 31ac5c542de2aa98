// The board starts programs from the bytes in RAM, and the boot ROM starts the first one
// from the NAND.
#include "hw/models/boot_rom.h"
#include "hw/models/plexnand.h"
#include "hw/phone.h"
#include "test_stage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vorn::hw {
namespace {

using test_stage::kExit;
using test_stage::kNextProgram;
using test_stage::kReportCount;
using test_stage::kReports;
using StageStarts = std::vector<RunResult::StageStart>;

std::vector<uint8_t> test_stage_image()
{
    std::ifstream in(HW_TEST_STAGE_PATH, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void put(Phone& phone, uint32_t address, const std::vector<uint8_t>& bytes)
{
    std::memcpy(phone.ram().view(address, uint32_t(bytes.size())), bytes.data(), bytes.size());
}

// What each start of the test stage reported: (r8, starts of its own copy).
std::vector<std::pair<uint32_t, uint32_t>> reports(Phone& phone)
{
    std::vector<std::pair<uint32_t, uint32_t>> found;
    for (uint32_t i = 0; i < phone.ram_read32(kReportCount); ++i)
        found.emplace_back(phone.ram_read32(kReports + 8 * i), phone.ram_read32(kReports + 8 * i + 4));
    return found;
}

RunResult start_at(Phone& phone, uint32_t address, uint32_t r8)
{
    return phone.run({}, [=](Board& board) { board.start_stage(address, r8); });
}

TEST(StageStart, EachCopyInRamRunsWithItsOwnDataAndTheR8ItWasHanded)
{
    Phone phone;
    const auto image = test_stage_image();
    put(phone, 0x42000000u, image);
    put(phone, 0x43000000u, image);
    phone.ram_write32(kNextProgram, 0x43000000u);
    const RunResult result = start_at(phone, 0x42000000u, 1);
    ASSERT_EQ(result.end, RunEnd::Jump) << result.detail;
    EXPECT_EQ(result.jump()->entry, kExit);
    EXPECT_EQ(result.stage_starts(), (StageStarts{{0x42000000u, 1}, {0x43000000u, 2}}));
    // The second copy counts its first start: the first copy's data is not its own.
    EXPECT_EQ(reports(phone), (std::vector<std::pair<uint32_t, uint32_t>>{{1, 1}, {2, 1}}));
}

TEST(StageStart, RunsFromWindowsReachedOnlyThroughTheBus)
{
    for (uint32_t address : {0xD0020800u, 0xC0010000u}) {
        Phone phone;
        put(phone, address, test_stage_image());
        const RunResult result = start_at(phone, address, 1);
        EXPECT_EQ(result.end, RunEnd::Jump) << std::hex << address << ": " << result.detail;
        EXPECT_EQ(result.stage_starts(), (StageStarts{{address, 1}})) << std::hex << address;
    }
}

TEST(StageStart, BytesThatAreNoProgramEndTheRunAsAFault)
{
    const auto image = test_stage_image();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t address;
    };
    std::vector<uint8_t> header_only(image.begin(), image.begin() + 64);
    std::vector<uint8_t> flipped_magic = image;
    flipped_magic[1] ^= 0x20;
    const Case cases[] = {
        {"erased RAM", {}, 0x42000000u},
        {"a header whose tables lie in zeros", header_only, 0x42000000u},
        {"a damaged magic", flipped_magic, 0x42000000u},
        {"an image running past its window", header_only, 0xD0040000u - 64},
        {"no RAM at all", {}, 0x10000000u},
    };
    for (const Case& c : cases) {
        Phone phone;
        if (!c.bytes.empty())
            put(phone, c.address, c.bytes);
        const RunResult result = start_at(phone, c.address, 1);
        EXPECT_EQ(result.end, RunEnd::Fault) << c.what;
        EXPECT_TRUE(result.stage_starts().empty()) << c.what;
    }
}

// A NAND image file whose block 0 starts with `first_stage`.
class NandWithFirstStage {
public:
    explicit NandWithFirstStage(const std::vector<uint8_t>& first_stage)
    {
        PlexnandImage image(path_);
        std::vector<uint8_t> block(BootRom::kFirstStagePages * PlexnandImage::kMainBytes, 0xFF);
        std::copy(first_stage.begin(), first_stage.end(), block.begin());
        for (uint32_t p = 0; p < BootRom::kFirstStagePages; ++p)
            image.program(0, p, block.data() + p * PlexnandImage::kMainBytes, 0, PlexnandImage::kMainBytes);
    }
    ~NandWithFirstStage()
    {
        std::remove(path_.c_str());
        std::remove((path_ + ".plan").c_str());
    }
    RunSetup setup() const
    {
        RunSetup setup;
        setup.prepare = [path = path_](Board& board) { board.get<Plexnand>().attach_image(path); };
        return setup;
    }

private:
    std::string path_ = "/tmp/vorn-boot-rom-test-" + std::to_string(getpid()) + ".nand";
};

TEST(BootRomPowerOn, StartsTheFirstStageFromNandBlockZeroInInternalSram)
{
    const auto image = test_stage_image();
    ASSERT_LE(image.size(), BootRom::kFirstStagePages * PlexnandImage::kMainBytes);
    const NandWithFirstStage nand(image);
    Phone phone;
    const RunResult result = phone.power_on(nand.setup());
    ASSERT_EQ(result.end, RunEnd::Jump) << result.detail;
    EXPECT_EQ(result.stage_starts(), (StageStarts{{BootRom::kFirstStageAddress, 0}}));
    EXPECT_EQ(
        std::memcmp(phone.ram().view(BootRom::kFirstStageAddress, uint32_t(image.size())), image.data(), image.size()),
        0);
}

TEST(BootRomPowerOn, AnErasedBlockZeroIsNoProgram)
{
    const NandWithFirstStage nand({});
    Phone phone;
    EXPECT_EQ(phone.power_on(nand.setup()).end, RunEnd::Fault);
}

TEST(BootRomPowerOn, FillsTheContextOfItsRevisionOnAFusedChipOnly)
{
    const std::vector<uint8_t> key(BootRom::kKeyBytes, 0x5A);
    struct Case {
        const char* what;
        bool fused;
        uint32_t revision;
        uint32_t filled;  // the context address that holds the key, 0 for none
    };
    const Case cases[] = {
        {"fused, revision 1", true, 1, BootRom::kContextRevision1},
        {"fused, revision 2", true, 2, BootRom::kContextOtherRevisions},
        {"open chip", false, 1, 0},
    };
    for (const Case& c : cases) {
        const NandWithFirstStage nand(test_stage_image());
        RunSetup setup = nand.setup();
        setup.prepare = [&c, &key, prepare = setup.prepare](Board& board) {
            prepare(board);
            auto& rom = board.get<BootRom>();
            rom.stage_key = key;
            rom.revision = c.revision;
            if (c.fused)
                board.get<FuseBlock>().set_secure_key(BootRom::fuse_words_for(key));
        };
        Phone phone;
        ASSERT_EQ(phone.power_on(setup).end, RunEnd::Jump) << c.what;
        for (uint32_t context : {BootRom::kContextRevision1, BootRom::kContextOtherRevisions}) {
            const uint8_t* bytes = phone.ram().view(context, BootRom::kContextBytes);
            const bool holds_key = std::memcmp(bytes, key.data(), key.size()) == 0;
            EXPECT_EQ(holds_key, context == c.filled) << c.what << " at " << std::hex << context;
            if (context != c.filled)
                continue;
            for (uint32_t i = 0; i < BootRom::kRoutineCount; ++i)
                EXPECT_EQ(phone.ram_read32(context + BootRom::kRoutineTableOffset + 4 * i), BootRom::routine_address(i))
                    << c.what << " routine " << i;
        }
    }
}

}  // namespace
}  // namespace vorn::hw
