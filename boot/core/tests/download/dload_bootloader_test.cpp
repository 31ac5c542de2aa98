// Boot-loader downloads: the boot block, the choice of the older slot, the information
// blocks and their ages, and the refusals that keep the working copy safe.
#include "download_session.h"

#include "base/le_bytes.h"
#include "drivers/chipid_driver.h"
#include "core/dload.h"

namespace {

using usbtest::DownloadSession;
using vorn::hw::RunEnd;

uint32_t flash_word(uint32_t addr) { return le32_get(FakeFlash::the().bytes(addr, 4).data()); }

// An information block as the second boot stage reads it.
void program_info_block(uint32_t addr, uint32_t age1, uint32_t age2)
{
    Bytes block(32, 0);
    for (uint32_t at : {0u, 16u}) {
        le32_put(&block[at], BL3_INFO_MAGIC1);
        le32_put(&block[at + 4], BL3_INFO_MAGIC2);
    }
    le32_put(&block[8], age1);
    le32_put(&block[24], age2);
    FakeFlash::the().put(addr, block);
}

// A boot-loader image: the boot block with its version trailer, then the main loader.
Bytes boot_loader_image(uint32_t kind, size_t main_size)
{
    Bytes image = DownloadSession::pattern(IMAGE_BL1_BL2_SIZE + main_size, 11);
    le32_put(&image[IMAGE_BL_VER_INFO_LOCATION], BL_BIN_ID);
    le32_put(&image[IMAGE_BL_VER_INFO_LOCATION + 4], kind);
    return image;
}

// The boot block as it must land in block 0 on an open chip.
Bytes sorted_boot_block(const Bytes& image)
{
    Bytes block(image.begin(), image.begin() + IMAGE_BL1_BL2_SIZE);
    std::copy_n(image.begin() + IMAGE_EVT1_NORMAL_LOCATION, DLOAD_PAGE_SIZE, block.begin());
    return block;
}

class BootLoaderDownload : public DownloadSession {
public:
    void SetUp() override
    {
        DownloadSession::SetUp();
        secureMode = 0;
        // The working copy in slot 2, which no download may touch.
        FakeFlash::the().put(BL3_SLOT2_ADDR, slot2_);
    }
    const Bytes slot2_ = pattern(4096, 99);
};

TEST(BootLoaderSlots, TheNewCopyGoesToTheOlderSlotWithTheNextAge)
{
    struct Row {
        const char* why;
        int age1a, age1b, age2a, age2b;  // -1: block absent
        uint32_t slot, info, age;
    } rows[] = {
        {"ages 5 and 7", 5, 5, 7, 7, BL3_SLOT1_ADDR, BL3_INFO1_ADDR, 8},
        {"equal ages 4 and 4", 4, 4, 4, 4, BL3_SLOT2_ADDR, BL3_INFO2_ADDR, 5},
        {"block 1 with two ages is invalid", 3, 4, 6, 6, BL3_SLOT1_ADDR, BL3_INFO1_ADDR, 7},
        {"only block 1", 9, 9, -1, -1, BL3_SLOT2_ADDR, BL3_INFO2_ADDR, 10},
        {"no valid block", -1, -1, -1, -1, BL3_SLOT1_ADDR, BL3_INFO1_ADDR, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        FakeFlash::the().reset();
        dload_nand_reset_state();
        if (r.age1a >= 0)
            program_info_block(BL3_INFO1_ADDR, uint32_t(r.age1a), uint32_t(r.age1b));
        if (r.age2a >= 0)
            program_info_block(BL3_INFO2_ADDR, uint32_t(r.age2a), uint32_t(r.age2b));
        dload_nand_find_curent_bl3();
        EXPECT_EQ(dload_nand_invalidate_current_bl3(), uint32_t(ACK));
        EXPECT_EQ(uCurBL3Addr, r.slot);
        EXPECT_EQ(uCurBL3AgeAddr, r.info);
        EXPECT_EQ(uCurBL3Age, r.age);
        EXPECT_EQ(flash_word(r.info), 0xFFFFFFFFu) << "the chosen slot is invalid until the commit";
    }
}

TEST_F(BootLoaderDownload, NewLoaderGoesToTheOlderSlotAndIsCommittedWithTheNextAge)
{
    program_info_block(BL3_INFO1_ADDR, 5, 5);
    program_info_block(BL3_INFO2_ADDR, 7, 7);
    const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 300'000);  // last block partly filled
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(send_image(0, image, signed_certificate(image)), 0);

    EXPECT_EQ(FakeFlash::the().bytes(0, IMAGE_BL1_BL2_SIZE), sorted_boot_block(image));
    EXPECT_EQ(FakeFlash::the().bytes(IMAGE_BL_VER_INFO_LOCATION, 8),
              Bytes(image.begin() + IMAGE_BL_VER_INFO_LOCATION, image.begin() + IMAGE_BL_VER_INFO_LOCATION + 8));
    EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT1_ADDR, 300'000), Bytes(image.begin() + IMAGE_BL1_BL2_SIZE, image.end()))
        << "the whole loader, its last partly filled block included";
    EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT2_ADDR, 4096), slot2_);

    const Bytes info = FakeFlash::the().bytes(BL3_INFO1_ADDR, DLOAD_PAGE_SIZE);
    const uint32_t words[8] = {BL3_INFO_MAGIC1, BL3_INFO_MAGIC2, 8, 0, BL3_INFO_MAGIC1, BL3_INFO_MAGIC2, 8, 0};
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(flash_word(BL3_INFO1_ADDR + 4 * i), words[i]) << "word " << i;
    EXPECT_EQ(Bytes(info.begin() + 32, info.end()), Bytes(DLOAD_PAGE_SIZE - 32, 0));
    EXPECT_EQ(flash_word(BL3_INFO2_ADDR + 8), 7u) << "the other slot keeps its block";
}

// A loader longer than its slot would overwrite the working copy; one longer than the
// second boot stage reads of a copy would be committed and never run whole.
TEST_F(BootLoaderDownload, ALoaderLongerThanItsSlotOrTheReadIsRefusedBeforeAnythingIsWritten)
{
    uint32_t stamp = 0x4C000000;  // each download newer than the last
    for (uint32_t length : {BL3_SLOT1_END - BL3_SLOT1_ADDR + 4096, BL3_READ_SIZE + 4096}) {
        SCOPED_TRACE(length);
        FakeFlash::the().reset();
        dload_nand_reset_state();
        FakeFlash::the().put(BL3_SLOT2_ADDR, slot2_);
        program_info_block(BL3_INFO1_ADDR, 5, 5);
        program_info_block(BL3_INFO2_ADDR, 7, 7);
        const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, length);
        ASSERT_EQ(security(), 0);
        EXPECT_EQ(send_image(0, image, signed_certificate(image, stamp++)), NAK_INVALID_LEN);
        EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT2_ADDR, 4096), slot2_);
        EXPECT_EQ(flash_word(BL3_INFO2_ADDR + 8), 7u);
        EXPECT_EQ(flash_word(BL3_INFO1_ADDR + 8), 5u) << "the older slot keeps its block, refused before its erase";
        EXPECT_EQ(FakeFlash::the().bytes(0, 16), Bytes(16, 0xFF)) << "no boot block either";
    }
    const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, BL3_READ_SIZE);
    ASSERT_EQ(security(), 0);
    EXPECT_EQ(send_image(0, image, signed_certificate(image, stamp)), 0) << "a loader as long as the read";
}

// A copy whose age is the highest there is has no newer one: age + 1 would wrap to 0 and
// the second boot stage would keep starting the old copy after a download answered as done.
TEST_F(BootLoaderDownload, AnAgeWithNoNextOneIsRefusedBeforeAnythingIsWritten)
{
    struct Row {
        const char* why;
        int64_t age1, age2;  // -1: block absent
    } rows[] = {
        {"block 1 at the highest age, block 2 older", 0xFFFFFFFF, 7},
        {"block 2 at the highest age, block 1 older", 7, 0xFFFFFFFF},
        {"block 1 alone at the highest age", 0xFFFFFFFF, -1},
        {"block 2 alone at the highest age", -1, 0xFFFFFFFF},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        FakeFlash::the().reset();
        dload_nand_reset_state();
        FakeFlash::the().put(BL3_SLOT2_ADDR, slot2_);
        for (auto [addr, age] : {std::pair{BL3_INFO1_ADDR, r.age1}, std::pair{BL3_INFO2_ADDR, r.age2}})
            if (age >= 0)
                program_info_block(addr, uint32_t(age), uint32_t(age));
        const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 5000);
        ASSERT_EQ(security(), 0);
        EXPECT_EQ(send_image(0, image, signed_certificate(image)), NAK_OP_NOT_PERMITTED);
        const auto& w = FakeFlash::the().write_addresses;
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](uint32_t a) { return a < FLASH_BL_CERT_ADDR; }), 0)
            << "nothing of the boot loader was written";
        for (auto [addr, age] : {std::pair{BL3_INFO1_ADDR, r.age1}, std::pair{BL3_INFO2_ADDR, r.age2}})
            EXPECT_EQ(flash_word(addr + 8), age >= 0 ? uint32_t(age) : 0xFFFFFFFFu) << "both blocks as they were";
        EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT2_ADDR, 4096), slot2_);
    }
}

TEST_F(BootLoaderDownload, AFailedCommitIsReportedByTheLock)
{
    FakeFlash::the().failing_write_units.insert(BL3_INFO1_ADDR / FakeFlash::kUnitSize);
    const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 5000);
    ASSERT_EQ(security(), 0);
    EXPECT_EQ(send_image(0, image, signed_certificate(image)), NAK_FLASH_ERROR);
    EXPECT_EQ(flash_word(BL3_INFO1_ADDR), 0xFFFFFFFFu) << "no valid block claims the new copy";
}

TEST_F(BootLoaderDownload, AMainLoaderNotWrittenToItsEndIsNeverCommitted)
{
    const uint32_t slot1 = BL3_SLOT1_ADDR / FakeFlash::kUnitSize;
    struct Row {
        const char* why;
        std::function<void()> fault;
        std::function<int(DownloadSession&, Bytes&, const Bytes&)> send;
        int answer;
    } rows[] = {
        {"its first block fails to program", [&] { FakeFlash::the().failing_write_units.insert(slot1); },
         [](DownloadSession& s, Bytes& image, const Bytes& cert) { return s.send_image(0, image, cert); },
         NAK_FLASH_ERROR},
        {"its first block never reads back", [&] { FakeFlash::the().failing_read_units.insert(slot1); },
         [](DownloadSession& s, Bytes& image, const Bytes& cert) { return s.send_image(0, image, cert); },
         NAK_VERIFY_FAILED},
        {"the image stops before its last block", [] {},
         [](DownloadSession& s, Bytes& image, const Bytes& cert) {
             if (int r = s.erase(0, uint32_t(image.size()), cert))
                 return r;
             for (uint32_t at = 0; at < IMAGE_BL1_BL2_SIZE + DLOAD_BLOCK_SIZE; at += DLOAD_PAGE_SIZE)
                 if (uint32_t r = dload_nand_write(at, image.data() + at, DLOAD_PAGE_SIZE))
                     return int(r);
             return s.answer(vorn::dload::cmd_lock());
         },
         ACK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        FakeFlash::the().failing_write_units.clear();
        FakeFlash::the().failing_read_units.clear();
        program_info_block(BL3_INFO1_ADDR, 5, 5);
        program_info_block(BL3_INFO2_ADDR, 7, 7);
        Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 2 * DLOAD_BLOCK_SIZE);
        ASSERT_EQ(security(), 0);
        r.fault();
        EXPECT_EQ(r.send(*this, image, signed_certificate(image)), r.answer);
        EXPECT_EQ(flash_word(BL3_INFO1_ADDR), 0xFFFFFFFFu) << "the new slot was committed";
        EXPECT_EQ(flash_word(BL3_INFO2_ADDR + 8), 7u);
        EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT2_ADDR, 4096), slot2_);
    }
}

TEST_F(BootLoaderDownload, AnInformationBlockThatCannotBeErasedOrReadBackIsAFlashError)
{
    const uint32_t info1 = BL3_INFO1_ADDR / FakeFlash::kUnitSize;
    struct Row {
        const char* why;
        std::set<uint32_t> FakeFlash::*failing;
        bool loaderWritten;
    } rows[] = {
        {"the chosen slot's block cannot be erased", &FakeFlash::failing_erase_units, false},
        {"the committed block does not read back", &FakeFlash::failing_read_units, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        FakeFlash::the().reset();
        dload_nand_reset_state();
        program_info_block(BL3_INFO2_ADDR, 7, 7);
        FakeFlash::the().put(BL3_SLOT2_ADDR, slot2_);
        (FakeFlash::the().*r.failing).insert(info1);
        const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 5000);
        ASSERT_EQ(security(), 0);
        EXPECT_EQ(send_image(0, image, signed_certificate(image)), NAK_FLASH_ERROR);
        const auto& w = FakeFlash::the().write_addresses;
        EXPECT_EQ(std::count_if(w.begin(), w.end(), [](uint32_t a) { return a < FLASH_BL_CERT_ADDR; }) > 0,
                  r.loaderWritten);
        EXPECT_EQ(flash_word(BL3_INFO2_ADDR + 8), 7u);
        EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT2_ADDR, 4096), slot2_);
    }
}

TEST_F(BootLoaderDownload, ABootBlockEqualToBlockZeroIsNotRewritten)
{
    const Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 5000);
    FakeFlash::the().put(0, sorted_boot_block(image));
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(send_image(0, image, signed_certificate(image)), 0);
    const std::vector<uint32_t>& written = FakeFlash::the().write_addresses;
    EXPECT_EQ(std::count(written.begin(), written.end(), 0u), 0) << "block 0 already held it";
    EXPECT_EQ(FakeFlash::the().bytes(BL3_SLOT1_ADDR, 5000), Bytes(image.begin() + IMAGE_BL1_BL2_SIZE, image.end()));
}

// A first stage that boots on open and fused chips alike comes without a separate open
// copy of its first page: the page at 0x1F000 is erased but for the trailer. Copying it
// would wipe the start of that stage; the block must land as it stands.
TEST_F(BootLoaderDownload, AnOpenChipTakesTheOpenFirstPageOnlyWhereTheBlockCarriesOne)
{
    struct Row {
        const char* why;
        uint8_t fill;  // of the page at 0x1F000 up to the trailer
        bool copied;
    } rows[] = {
        {"an open copy at 0x1F000", 0x5A, true},
        {"an erased page at 0x1F000", 0xFF, false},
    };
    uint32_t stamp = 0x4C000000;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Bytes image = boot_loader_image(BL_BIN_SECURE_VER_2_DUAL, 5000);
        std::fill(image.begin() + IMAGE_EVT1_NORMAL_LOCATION, image.begin() + IMAGE_BL_VER_INFO_LOCATION, r.fill);
        ASSERT_EQ(security(), 0);
        // Each download newer than the last, which the phone has recorded.
        ASSERT_EQ(send_image(0, image, signed_certificate(image, stamp++)), 0);
        const Bytes as_sent(image.begin(), image.begin() + IMAGE_BL1_BL2_SIZE);
        EXPECT_EQ(FakeFlash::the().bytes(0, IMAGE_BL1_BL2_SIZE), r.copied ? sorted_boot_block(image) : as_sent);
    }
}

TEST_F(BootLoaderDownload, ASecureChipRefusesAnOpenBootBlockAndResets)
{
    secureMode = 1;
    const Bytes image = boot_loader_image(BL_BIN_NORMAL_VER_1, 5000);
    ASSERT_EQ(security(), 0);
    const auto end = vorn::hw::run_end_of([&] { send_image(0, image, signed_certificate(image)); });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->end, RunEnd::WatchdogReset);
    const auto& w = FakeFlash::the().write_addresses;
    EXPECT_EQ(std::count_if(w.begin(), w.end(), [](uint32_t a) { return a < FLASH_BL_CERT_ADDR; }), 0)
        << "nothing of the boot loader was written";
    secureMode = 0;
}

}  // namespace
