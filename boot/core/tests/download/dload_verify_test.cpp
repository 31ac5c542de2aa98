// The writer's promise that only verified bytes are accepted, tried at every page of a
// block: a read-back that differs or fails, on the image path and on the boot-loader
// path, and a boot block whose read, erase or write fails. No retry programs pages that
// were not erased since they were last written, and no failure is answered with ACK.
#include "core/testing/secure_boot_fixture.h"

#include "base/le_bytes.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "drivers/chipid_driver.h"

namespace {

constexpr uint32_t kPacket = 16384;
constexpr uint32_t kPagesPerBlock = DLOAD_BLOCK_SIZE / DLOAD_PAGE_SIZE;

Bytes pattern(size_t size, uint32_t seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = uint8_t(i * 7 + seed * 31 + (i >> 9));
    return b;
}

// The writer as the command handlers drive it, straight over the fake flash.
class WriterVerify : public SecureBootTest {
protected:
    void SetUp() override
    {
        secureMode = 0;
        fresh_writer();
    }
    void fresh_writer()
    {
        flash().reset();
        dload_nand_reset_state();
        std::memset(gpCertInfo, 0, sizeof gpCertInfo);
        gHostInfo = {};
        const char version[] = {char(0xFD), 0, 5, 6, 5};
        std::memcpy(gHostInfo.pToolVer, version, sizeof version);
    }

    // An announced raw image sent packet by packet: the first refusal, or ACK.
    uint32_t send_raw(uint32_t address, const Bytes& image)
    {
        if (uint32_t r = dload_nand_erase(address, uint32_t(image.size())))
            return r;
        for (uint32_t at = 0; at < image.size(); at += kPacket)
            if (uint32_t r = dload_nand_write(address + at, const_cast<uint8_t*>(image.data()) + at, kPacket))
                return r;
        return ACK;
    }

    // One 256 KB block of the main boot loader into slot 1, past the boot block.
    uint32_t send_main_loader_block(const Bytes& block)
    {
        uCurBinaryStartAddr = 0;
        uCurBinaryLen = IMAGE_BL1_BL2_SIZE + uint32_t(block.size());
        uCurBL3Addr = BL3_SLOT1_ADDR;
        for (uint32_t at = 0; at < block.size(); at += kPacket)
            if (uint32_t r =
                    dload_nand_write_bl3(IMAGE_BL1_BL2_SIZE + at, const_cast<uint8_t*>(block.data()) + at, kPacket))
                return r;
        return ACK;
    }

    uint32_t erases_of(uint32_t addr) { return flash().erases[addr / FakeFlash::kUnitSize]; }
};

TEST_F(WriterVerify, AMismatchAtAnyPageOfARawBlockIsErasedAwayAndRetriedThenRefused)
{
    const Bytes image = pattern(DLOAD_BLOCK_SIZE, 1);
    const uint32_t at = FLASH_MODEM_START_ADDR;
    for (uint32_t page = 0; page < kPagesPerBlock; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        fresh_writer();
        flash().corrupt_at = at + page * DLOAD_PAGE_SIZE + 77;
        flash().corrupt_reads = 1;
        EXPECT_EQ(send_raw(at, image), ACK) << "the second attempt verifies";
        EXPECT_EQ(flash().bytes(at, DLOAD_BLOCK_SIZE), image);
        EXPECT_EQ(erases_of(at), 2u) << "erased before the block and again before the retry";
        EXPECT_EQ(uRetryTotalFailCount, 1u);
        EXPECT_EQ(flash().programs_over_data, 0u);

        fresh_writer();
        flash().corrupt_at = at + page * DLOAD_PAGE_SIZE + 77;
        flash().corrupt_reads = 1000;
        EXPECT_EQ(send_raw(at, image), NAK_VERIFY_FAILED);
        EXPECT_EQ(flash().programs_over_data, 0u) << "every attempt programmed erased pages";
        EXPECT_EQ(erases_of(at), 6u) << "the first erase and one after each of the five mismatches";
        EXPECT_TRUE(flash().is_erased(at, DLOAD_BLOCK_SIZE)) << "no unverified byte is left behind";
    }
}

TEST_F(WriterVerify, AnNvAreaMismatchIsErasedAwayBeforeItsRetry)
{
    const Bytes image = pattern(kPacket, 4);
    const uint32_t at = FLASH_RSRC2_START_ADDR;
    struct Row {
        const char* why;
        uint32_t corruptReads;
        uint32_t answer;
        uint32_t erases;  // the first and one after each mismatch
    } rows[] = {
        {"one read-back that differs", 1, ACK, 2},
        {"a read-back that differs every time", 1000, NAK_VERIFY_FAILED, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        fresh_writer();
        flash().corrupt_reads = r.corruptReads;
        EXPECT_EQ(send_raw(at, image), r.answer);
        EXPECT_EQ(flash().programs_over_data, 0u) << "a retry programmed pages not erased since their last write";
        EXPECT_EQ(erases_of(at), r.erases);
        if (r.answer == ACK) {
            EXPECT_EQ(flash().bytes(at, kPacket), image);
        }
    }
}

TEST_F(WriterVerify, AFailedReadBackRefusesARawImageAtOnce)
{
    const Bytes image = pattern(DLOAD_BLOCK_SIZE, 2);
    const uint32_t start = FLASH_RSRC1_START_ADDR;
    flash().failing_read_units.insert(start / FakeFlash::kUnitSize);
    EXPECT_EQ(send_raw(start, image), NAK_VERIFY_FAILED);
    const auto& writes = flash().write_addresses;
    EXPECT_EQ(std::count(writes.begin(), writes.end(), start), 1) << "programmed once, never again unerased";
    EXPECT_EQ(flash().programs_over_data, 0u);
}

TEST_F(WriterVerify, TheBootLoaderPathErasesBeforeEveryRetry)
{
    const Bytes block = pattern(DLOAD_BLOCK_SIZE, 3);
    struct Row {
        const char* why;
        std::function<void(FakeFlash&)> fault;
        uint32_t answer;
        uint32_t erases;  // of the slot's block: the first and one before each retry
    };
    const Row rows[] = {
        {"a read-back that fails every time",
         [](FakeFlash& f) { f.failing_read_units.insert(BL3_SLOT1_ADDR / FakeFlash::kUnitSize); }, NAK_VERIFY_FAILED,
         6},
        {"a read-back that differs every time", [](FakeFlash& f) { f.corrupt_reads = 1000; }, NAK_VERIFY_FAILED, 6},
        {"one read-back that differs", [](FakeFlash& f) { f.corrupt_reads = 1; }, ACK, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        fresh_writer();
        r.fault(flash());
        EXPECT_EQ(send_main_loader_block(block), r.answer);
        EXPECT_EQ(flash().programs_over_data, 0u);
        EXPECT_EQ(erases_of(BL3_SLOT1_ADDR), r.erases);
        if (r.answer == ACK) {
            EXPECT_EQ(flash().bytes(BL3_SLOT1_ADDR, DLOAD_BLOCK_SIZE), block);
        }
    }
}

TEST_F(WriterVerify, ABootBlockThatCannotBeReadEraseOrWrittenIsNeverAcknowledged)
{
    Bytes image = pattern(IMAGE_BL1_BL2_SIZE + kPacket, 4);
    le32_put(&image[IMAGE_BL_VER_INFO_LOCATION], BL_BIN_ID);
    le32_put(&image[IMAGE_BL_VER_INFO_LOCATION + 4], BL_BIN_NORMAL_VER_1);
    const Bytes old_block = pattern(IMAGE_BL1_BL2_SIZE, 5);  // what block 0 held before
    struct Row {
        const char* why;
        std::function<void(FakeFlash&)> fault;
        uint32_t answer;
    };
    const Row rows[] = {
        {"reads of block 0 fail", [](FakeFlash& f) { f.failing_read_units.insert(0); }, NAK_VERIFY_FAILED},
        {"erases of block 0 fail", [](FakeFlash& f) { f.failing_erase_units.insert(0); }, NAK_VERIFY_FAILED},
        {"writes to block 0 fail", [](FakeFlash& f) { f.failing_write_units.insert(0); }, NAK_VERIFY_FAILED},
        {"block 0 reads back wrong every time", [](FakeFlash& f) { f.corrupt_reads = 1000; }, NAK_VERIFY_FAILED},
        {"one read of block 0 comes back wrong", [](FakeFlash& f) { f.corrupt_reads = 1; }, ACK},
        {"nothing fails", [](FakeFlash&) {}, ACK},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        fresh_writer();
        flash().put(0, old_block);
        r.fault(flash());
        uCurBinaryStartAddr = 0;
        uCurBinaryLen = uint32_t(image.size());
        uint32_t answer = ACK;
        for (uint32_t at = 0; at < IMAGE_BL1_BL2_SIZE && answer == ACK; at += kPacket)
            answer = dload_nand_write_boot_block(at, image.data() + at, kPacket);
        EXPECT_EQ(answer, r.answer);
        EXPECT_EQ(flash().programs_over_data, 0u);
        if (r.answer == ACK) {
            EXPECT_EQ(flash().bytes(0, IMAGE_BL1_BL2_SIZE), Bytes(image.begin(), image.begin() + IMAGE_BL1_BL2_SIZE));
        }
    }
}

}  // namespace
