// The first stage on the simulated board, from the boot ROM's jump to the second stage,
// which the board's test program plays.
#include "early/stage_secure.h"
#include "hw/models/boot_rom.h"
#include "hw/models/dram_phy.h"
#include "hw/models/plexnand.h"
#include "hw/models/syscon.h"
#include "hw/phone.h"
#include "hw/testing/signing_key.h"
#include "preboot/preboot.h"
#include "test_stage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

using vorn::hw::Board;
using vorn::hw::BootRom;
using vorn::hw::DramPhy;
using vorn::hw::Phone;
using vorn::hw::PlexnandImage;
using vorn::hw::RunEnd;
using vorn::hw::RunResult;
using vorn::hw::RunSetup;
using vorn::hw::Syscon;

constexpr uint32_t kResumeAddress = 0x30001234u;

std::vector<uint8_t> second_stage_image()
{
    std::ifstream in(HW_TEST_STAGE_PATH, std::ios::binary);
    std::vector<uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    image.resize(BL2_2_CODE_SIZE, 0xFF);
    return image;
}

// A chip whose block 0 holds `second_stage` in pages 4 to 27, as the image builder lays
// it out: code, then its signature.
class Nand {
public:
    explicit Nand(std::vector<uint8_t> second_stage)
    {
        PlexnandImage image(path_);
        second_stage.resize(BL2_2_IMAGE_SIZE, 0xFF);
        for (uint32_t p = BL2_2_START_PAGE_4K; p <= BL2_2_END_PAGE_4K; ++p)
            image.program(0, p, second_stage.data() + (p - BL2_2_START_PAGE_4K) * PlexnandImage::kMainBytes, 0,
                          PlexnandImage::kMainBytes);
    }
    ~Nand()
    {
        std::remove(path_.c_str());
        std::remove((path_ + ".plan").c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_ = "/tmp/vorn-preboot-test-" + std::to_string(getpid()) + ".nand";
};

std::vector<uint8_t> word_bytes(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes;
    for (uint32_t w : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(w >> (8 * i)));
    return bytes;
}

std::vector<uint32_t> words_of(const RunResult& result, const std::string& name)
{
    std::vector<uint32_t> words;
    for (size_t at = 0; result.word(name, at); at += 4)
        words.push_back(*result.word(name, at));
    return words;
}

struct Scene {
    uint32_t reset_status = vorn::hw::AlwaysOn::kResetPowerOn;
    bool fused = false;
    const std::vector<uint8_t>* rom_key = nullptr;  // the key the boot ROM puts in its context
    std::function<void(Board&)> more;
};

// Runs preboot as the boot ROM starts it, on the SoC as a reset leaves it, and records
// the registers the stage sets.
RunResult run_preboot(Phone& phone, const Nand& nand, const Scene& scene)
{
    RunSetup setup;
    setup.prepare = [&](Board& board) {
        board.get<vorn::hw::Plexnand>().attach_image(nand.path());
        board.always_on().reset_status = scene.reset_status;
        board.always_on().inform[2] = kResumeAddress;
        auto& rom = board.get<BootRom>();
        rom.reset_soc();
        if (scene.fused)
            board.get<vorn::hw::FuseBlock>().set_secure_key({0x5EC0B007u, 0, 0, 1});
        if (scene.rom_key) {
            board.get<vorn::hw::FuseBlock>().set_secure_key(BootRom::fuse_words_for(*scene.rom_key));
            rom.stage_key = *scene.rom_key;
            rom.fill_context();
        }
        if (scene.more)
            scene.more(board);
        board.add_end_hook([&board](RunResult& result) {
            const Syscon& syscon = board.get<Syscon>();
            std::vector<uint32_t> regs;
            for (uint32_t r : {Syscon::CLK_DIV0, Syscon::APLL_CON, Syscon::MPLL_CON, Syscon::VPLL_CON, Syscon::CLK_SRC0,
                               Syscon::CLK_SRC6, Syscon::INFORM3})
                regs.push_back(syscon.reg(r) & ~Syscon::kPllLocked);
            result.symbols["@syscon"] = word_bytes(regs);
            for (uint32_t base : {DramPhy::kBase0, DramPhy::kBase1}) {
                auto* dmc = static_cast<DramPhy*>(board.bus().find(base)->device);
                result.symbols["@dmc" + std::to_string(base)] = word_bytes(dmc->direct_commands());
            }
        });
    };
    return phone.run(setup, [](Board& board) { board.start_stage_file(PREBOOT_PATH); });
}

bool second_stage_started(const RunResult& result)
{
    for (const auto& start : result.stage_starts())
        if (start.address == BL2_2_DOWNLOAD_ADDRESS)
            return true;
    return false;
}

const std::vector<uint32_t> kDmc0Commands = {0x07000000, 0x01000000, 0x05000000, 0x05000000, 0x33,       0x00020020,
                                             0x07100000, 0x01100000, 0x05100000, 0x05100000, 0x00100033, 0x00120020};
const std::vector<uint32_t> kDmc1Commands = {0x07000000, 0x01000000, 0x05000000, 0x05000000, 0x34,       0x00020020,
                                             0x07100000, 0x01100000, 0x05100000, 0x05100000, 0x00100034, 0x00120020};

TEST(Preboot, ANormalBootSetsClocksAndDramAndStartsTheSecondStageWithRevisionOne)
{
    const Nand nand(second_stage_image());
    Phone phone;
    const RunResult result = run_preboot(phone, nand, {});
    ASSERT_EQ(result.end, RunEnd::Jump) << result.detail;
    EXPECT_EQ(result.jump()->entry, test_stage::kExit);
    ASSERT_FALSE(result.stage_starts().empty());
    EXPECT_EQ(result.stage_starts().back(), (RunResult::StageStart{BL2_2_DOWNLOAD_ADDRESS, 1}));
    EXPECT_EQ(words_of(result, "@syscon"),
              (std::vector<uint32_t>{0x14131131, 0x80640301, 0x829B0C01, 0x806C0603, 0x10001111, 0x01000000, 1000000}));
    EXPECT_EQ(words_of(result, "@dmc" + std::to_string(DramPhy::kBase0)), kDmc0Commands);
    EXPECT_EQ(words_of(result, "@dmc" + std::to_string(DramPhy::kBase1)), kDmc1Commands);
    // The copy covers pages 4 to 27 exactly.
    const auto image = second_stage_image();
    EXPECT_EQ(std::memcmp(phone.ram().view(BL2_2_DOWNLOAD_ADDRESS, BL2_2_CODE_SIZE), image.data(), image.size()), 0);
    EXPECT_EQ(phone.ram_read32(BL2_2_DOWNLOAD_ADDRESS + BL2_2_IMAGE_SIZE), 0u);
    EXPECT_EQ(phone.ram_read32(BL2_2_DOWNLOAD_ADDRESS_SECURE), 0u) << "nothing staged on an open chip";
}

TEST(Preboot, WakeUpsResumeAtInform2WithoutLoadingTheSecondStage)
{
    struct Case {
        const char* what;
        uint32_t reset_status;
        uint32_t clk_div0;  // as the run leaves it
        bool dram_set_up;
    };
    const Case cases[] = {
        {"resume only", 0x80000, 0, false},
        {"wake-up", 0x10000, 0x14131330, true},
        {"other wake-up", 0x40000, 0x14131330, true},
    };
    for (const Case& c : cases) {
        const Nand nand(second_stage_image());
        Phone phone;
        Scene scene;
        scene.reset_status = c.reset_status;
        const RunResult result = run_preboot(phone, nand, scene);
        ASSERT_EQ(result.end, RunEnd::Jump) << c.what << ": " << result.detail;
        EXPECT_EQ(result.jump()->entry, kResumeAddress) << c.what;
        EXPECT_FALSE(second_stage_started(result)) << c.what;
        EXPECT_EQ(words_of(result, "@syscon").at(0), c.clk_div0) << c.what;
        EXPECT_EQ(words_of(result, "@dmc" + std::to_string(DramPhy::kBase0)),
                  c.dram_set_up ? kDmc0Commands : std::vector<uint32_t>{})
            << c.what;
    }
}

TEST(Preboot, PartsThatNeverGetReadyStopTheBootWithinTheTimeLimit)
{
    const std::function<void(Board&)> faults[] = {
        [](Board& board) { board.get<vorn::hw::Plexnand>().loads_never_finish = true; },
        [](Board& board) { static_cast<DramPhy*>(board.bus().find(DramPhy::kBase1)->device)->locks = false; },
    };
    for (const auto& fault : faults) {
        const Nand nand(second_stage_image());
        Phone phone;
        Scene scene;
        scene.more = fault;
        const RunResult result = run_preboot(phone, nand, scene);
        EXPECT_EQ(result.end, RunEnd::Halted) << result.detail;
        EXPECT_FALSE(second_stage_started(result));
    }
}

class FusedPreboot : public ::testing::Test {
protected:
    static void SetUpTestSuite() { key_ = std::make_unique<vorn::hw::testing::SigningKey>(); }
    static void TearDownTestSuite() { key_.reset(); }

    // The second stage with its signature after the code.
    static std::vector<uint8_t> signed_second_stage()
    {
        std::vector<uint8_t> image = second_stage_image();
        const std::vector<uint8_t> signature = key_->sign(image);
        image.insert(image.end(), signature.begin(), signature.end());
        return image;
    }

    static inline std::unique_ptr<vorn::hw::testing::SigningKey> key_;
};

// Changes the second stage's first page in the cells once its staging copy is complete
// (its last 16 bytes, `tail`, in place): whatever reads the flash after the check sees
// other bytes than those checked.
void change_the_flash_once_staged(Board& board, const uint8_t* tail)
{
    board.clock().schedule_in(1000, [&board, tail] {
        const uint8_t* staged = board.dma_window(BL2_2_DOWNLOAD_ADDRESS_SECURE + BL2_2_IMAGE_SIZE - 16, 16);
        if (std::memcmp(staged, tail, 16) != 0)
            return change_the_flash_once_staged(board, tail);
        PlexnandImage& cells = board.get<vorn::hw::Plexnand>().image();
        uint8_t page[PlexnandImage::kPageBytes];
        cells.read_page(0, BL2_2_START_PAGE_4K, page);
        cells.erase_pages(0, BL2_2_START_PAGE_4K, 1);
        page[0x100] ^= 0x40;
        cells.program(0, BL2_2_START_PAGE_4K, page, 0, PlexnandImage::kPageBytes);
    });
}

TEST_F(FusedPreboot, StartsTheCheckedStagingCopy)
{
    const std::vector<uint8_t> image = signed_second_stage();
    const Nand nand(image);
    Phone phone;
    Scene scene;
    scene.rom_key = &key_->rom_key();
    scene.more = [&image](Board& board) { change_the_flash_once_staged(board, image.data() + BL2_2_IMAGE_SIZE - 16); };
    const RunResult result = run_preboot(phone, nand, scene);
    ASSERT_EQ(result.end, RunEnd::Jump) << result.detail;
    EXPECT_EQ(result.stage_starts().back(), (RunResult::StageStart{BL2_2_DOWNLOAD_ADDRESS, 1}));
    EXPECT_EQ(std::memcmp(phone.ram().view(BL2_2_DOWNLOAD_ADDRESS, BL2_2_IMAGE_SIZE), image.data(), BL2_2_IMAGE_SIZE),
              0)
        << "the second stage runs as it was checked, not as the flash holds it later";
}

TEST_F(FusedPreboot, StopsBeforeAnyJumpWhenTheCheckFails)
{
    std::vector<uint8_t> image = signed_second_stage();
    struct Case {
        const char* what;
        std::vector<uint8_t> nand;
        const std::vector<uint8_t>* rom_key;  // null: fused, but the context left empty
        bool other_fuses = false;             // fuses that hold another key's hash
    };
    std::vector<Case> cases;
    for (size_t at : {size_t{0}, size_t{0x1000}, size_t{BL2_2_CODE_SIZE - 1}, size_t{BL2_2_CODE_SIZE + 5}}) {
        std::vector<uint8_t> flipped = image;
        flipped[at] ^= 0x40;
        cases.push_back({"a flipped byte", flipped, &key_->rom_key()});
    }
    cases.push_back({"an empty boot ROM context", image, nullptr});
    cases.push_back({"a key the fuses do not hold", image, &key_->rom_key(), true});
    for (const Case& c : cases) {
        const Nand nand(c.nand);
        Phone phone;
        Scene scene;
        scene.fused = true;
        scene.rom_key = c.rom_key;
        if (c.other_fuses)
            scene.more = [](Board& board) { board.get<vorn::hw::FuseBlock>().set_secure_key({1, 2, 3, 4}); };
        const RunResult result = run_preboot(phone, nand, scene);
        EXPECT_EQ(result.end, RunEnd::Halted) << c.what << ": " << result.detail;
        EXPECT_FALSE(second_stage_started(result)) << c.what;
    }
}

}  // namespace
