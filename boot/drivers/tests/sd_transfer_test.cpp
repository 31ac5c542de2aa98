// Block reads and writes against the card images: random runs with DMA and programmed
// I/O, the commands they use, long transfers, and recovery from injected errors.
#include "sd_test_fixture.h"

#include "hw/reg_access.h"

#include <algorithm>
#include <cstring>
#include <random>

namespace {

using vorn::hw::SdHost;

constexpr uint32_t kBlock = 512;
constexpr uint32_t kDmaBuffer = 0x30000000;  // phone DRAM: SDMA reaches it

class SdTransferTest : public SdTest {
protected:
    void open_both()
    {
        insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
        insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
        ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
        ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    }

    static std::vector<uint8_t> random_bytes(std::mt19937& rng, size_t n)
    {
        std::vector<uint8_t> bytes(n);
        for (auto& b : bytes)
            b = uint8_t(rng());
        return bytes;
    }
};

// Where a transfer's buffer lives: word-aligned phone RAM (SDMA), unaligned phone RAM
// (programmed I/O through the data port), or host memory outside the phone's 32-bit space.
enum class Buffer { DmaAligned, Unaligned, HostMemory };

TEST_F(SdTransferTest, RandomMultiBlockTransfersMatchTheCardImages)
{
    open_both();
    std::mt19937 rng(9);
    std::vector<uint8_t> host_memory(64 * kBlock + 3);
    for (int op = 0; op < 1000; ++op) {
        const unsigned channel = op % 2 ? SD_CHANNEL_2 : SD_CHANNEL_0;
        const uint32_t blocks = 1 + rng() % 64;
        const uint32_t start = rng() % (16384 - blocks);
        const auto where = Buffer(rng() % 3);
        uint8_t* buffer = where == Buffer::DmaAligned  ? phys_ptr<uint8_t>(kDmaBuffer)
                          : where == Buffer::Unaligned ? phys_ptr<uint8_t>(kDmaBuffer + 1 + rng() % 3)
                                                       : host_memory.data() + rng() % 4;
        const size_t bytes = size_t(blocks) * kBlock;
        SCOPED_TRACE(testing::Message() << "op " << op << " ch" << channel << " block " << start << " x" << blocks
                                        << " buffer " << int(where));
        if (rng() % 2) {
            const auto data = random_bytes(rng, bytes);
            std::memcpy(buffer, data.data(), bytes);
            ASSERT_EQ(SDHC_Write(channel, start, blocks, buffer), SDHC_SUCCESS);
            ASSERT_EQ(image(channel, uint64_t{start} * kBlock, bytes), data);
        } else {
            std::memset(buffer, 0xEE, bytes);
            ASSERT_EQ(SDHC_Read(channel, start, blocks, buffer), SDHC_SUCCESS);
            ASSERT_EQ(std::vector<uint8_t>(buffer, buffer + bytes), image(channel, uint64_t{start} * kBlock, bytes));
        }
    }
}

TEST_F(SdTransferTest, BlockNumbersBecomeTheCardsAddresses)
{
    struct Case {
        SdCard::Kind kind;
        uint32_t blocks;
        uint8_t command;
        uint32_t argument;
    } cases[] = {
        {SdCard::Kind::Sdsc, 1, 17, 5120},  // byte addresses
        {SdCard::Kind::Sdhc, 1, 17, 10},    // block addresses
        {SdCard::Kind::Sdsc, 2, 18, 5120},
        {SdCard::Kind::Sdhc, 8, 18, 10},
    };
    for (const Case& c : cases) {
        insert(SD_CHANNEL_2, c.kind, 128 * kMiB);
        ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
        const size_t before = host(SD_CHANNEL_2).issued().size();
        ASSERT_EQ(SDHC_Read_Noncacheable(SD_CHANNEL_2, 10, c.blocks, phys_ptr<uint8_t>(kDmaBuffer)), SDHC_SUCCESS);
        const auto sent = issued_since(SD_CHANNEL_2, before);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].index, c.command);
        EXPECT_EQ(sent[0].arg, c.argument);
        EXPECT_EQ(sent[0].block_count, c.blocks);
        const uint16_t multiple_with_stop = 0x20 | 0x04;
        EXPECT_EQ(sent[0].transfer_mode & multiple_with_stop, c.blocks > 1 ? multiple_with_stop : 0);
        EXPECT_EQ(sent[0].transfer_mode & 0x11, 0x11);  // read, by DMA
        SDHC_Close(SD_CHANNEL_2);
    }
}

TEST_F(SdTransferTest, TransfersLongerThanOneRequestAreSplit)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    const uint32_t blocks = 65537;
    const size_t bytes = size_t(blocks) * kBlock;
    std::mt19937 rng(1);
    const auto data = random_bytes(rng, bytes);
    uint8_t* buffer = phys_ptr<uint8_t>(kDmaBuffer);
    std::memcpy(buffer, data.data(), bytes);

    const size_t before = host(SD_CHANNEL_2).issued().size();
    ASSERT_EQ(SDHC_Write(SD_CHANNEL_2, 3, blocks, buffer), SDHC_SUCCESS);
    const auto sent = issued_since(SD_CHANNEL_2, before);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].block_count, 65535);
    EXPECT_EQ(sent[1].arg, 3u + 65535);
    EXPECT_EQ(sent[1].block_count, 2);
    EXPECT_EQ(image(SD_CHANNEL_2, 3 * kBlock, bytes), data);

    std::memset(buffer, 0, bytes);
    ASSERT_EQ(SDHC_Read(SD_CHANNEL_2, 3, blocks, buffer), SDHC_SUCCESS);
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer));
}

TEST_F(SdTransferTest, RefusedTransfers)
{
    uint8_t* buffer = phys_ptr<uint8_t>(kDmaBuffer);
    EXPECT_EQ(SD_MEM_Read(SD_CHANNEL_2, 0, 1, buffer, true, &cmd_req[SD_CHANNEL_2]), SD_NOT_OPENED);
    EXPECT_EQ(error_codes(SD_CHANNEL_2).back(), 33u);
    EXPECT_EQ(SDHC_Read(SD_CHANNEL_2, 0, 1, buffer), SDHC_FAIL_READ);
    EXPECT_EQ(SDHC_Write(SD_CHANNEL_2, 0, 1, buffer), SDHC_FAIL_WRITE);
    EXPECT_EQ(error_codes(SD_CHANNEL_2).back(), SDHC_FAIL_WRITE);

    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    forget_printed();
    EXPECT_EQ(SDHC_Read(SD_CHANNEL_2, 0, 0, buffer), SDHC_FAIL_READ);
    EXPECT_EQ(SDHC_Read(SD_CHANNEL_2, 0, 1, nullptr), SDHC_FAIL_READ);
    EXPECT_NE(printed().find("uTBufAddr != NULL"), std::string::npos);
    EXPECT_EQ(SDHC_Write(3, 0, 1, buffer), SDHC_FAIL_WRITE);
    EXPECT_NE(printed().find("channel < SDHC_HC_CHANNEL_CNT"), std::string::npos);
    // Past the end of the card: the card refuses, nothing comes back as data.
    EXPECT_EQ(SDHC_Read(SD_CHANNEL_2, 131072 - 1, 2, buffer), SDHC_FAIL_READ);
}

struct FaultCase {
    const char* what;
    bool write;
    Buffer where;
    SdHost::Fault fault;
    uint8_t command;
    unsigned times;
    uint32_t block;
    bool recovered;
};

const FaultCase kFaultCases[] = {
    {"DMA read, CRC error once", false, Buffer::DmaAligned, SdHost::Fault::DataCrc, 18, 1, 2, true},
    {"PIO read, CRC error once", false, Buffer::HostMemory, SdHost::Fault::DataCrc, 18, 1, 2, true},
    {"PIO read of one block, CRC error twice", false, Buffer::Unaligned, SdHost::Fault::DataCrc, 17, 2, 0, true},
    {"DMA read, data time-out once", false, Buffer::DmaAligned, SdHost::Fault::DataTimeout, 18, 1, 1, true},
    {"read, command time-out once", false, Buffer::HostMemory, SdHost::Fault::CommandTimeout, 18, 1, 0, true},
    {"DMA write, CRC error once", true, Buffer::DmaAligned, SdHost::Fault::DataCrc, 25, 1, 3, true},
    {"PIO write, CRC error once", true, Buffer::HostMemory, SdHost::Fault::DataCrc, 25, 1, 1, true},
    {"DMA read, CRC error every time", false, Buffer::DmaAligned, SdHost::Fault::DataCrc, 18, 3, 0, false},
    {"PIO read, CRC error every time", false, Buffer::HostMemory, SdHost::Fault::DataCrc, 18, 3, 3, false},
    {"write, command CRC error every time", true, Buffer::DmaAligned, SdHost::Fault::CommandCrc, 25, 3, 0, false},
};

TEST_F(SdTransferTest, InjectedErrorsAreRecoveredOrReported)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    std::mt19937 rng(5);
    const uint32_t blocks = 4, start = 100;
    const size_t bytes = blocks * kBlock;
    std::vector<uint8_t> host_memory(bytes + 8);
    for (const FaultCase& c : kFaultCases) {
        SCOPED_TRACE(c.what);
        const auto on_card = random_bytes(rng, bytes);
        fill_image(SD_CHANNEL_2, start * kBlock, on_card);
        uint8_t* buffer = c.where == Buffer::DmaAligned  ? phys_ptr<uint8_t>(kDmaBuffer)
                          : c.where == Buffer::Unaligned ? phys_ptr<uint8_t>(kDmaBuffer + 2)
                                                         : host_memory.data();
        const uint32_t count = c.command == 17 || c.command == 24 ? 1 : blocks;
        const size_t moved = count * kBlock;
        const auto data = random_bytes(rng, moved);
        std::memcpy(buffer, data.data(), moved);
        host(SD_CHANNEL_2).inject(c.command, c.fault, c.times, c.block);

        if (c.write) {
            const SDHC_RESULT result = SDHC_Write(SD_CHANNEL_2, start, count, buffer);
            EXPECT_EQ(result, c.recovered ? SDHC_SUCCESS : SDHC_FAIL_WRITE);
            if (c.recovered) {
                EXPECT_EQ(image(SD_CHANNEL_2, start * kBlock, moved), data);
            }
        } else {
            const SDHC_RESULT result = SDHC_Read(SD_CHANNEL_2, start, count, buffer);
            EXPECT_EQ(result, c.recovered ? SDHC_SUCCESS : SDHC_FAIL_READ);
            if (c.recovered) {
                EXPECT_TRUE(std::equal(buffer, buffer + moved, on_card.begin()));
            }
        }
        // The card is usable again afterwards.
        ASSERT_EQ(SDHC_Read(SD_CHANNEL_2, start, 1, phys_ptr<uint8_t>(kDmaBuffer + 0x100000)), SDHC_SUCCESS);
    }
}

TEST_F(SdTransferTest, ProgrammedReadRetryStartsAgainAtTheCallersBuffer)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    std::mt19937 rng(3);
    const auto on_card = random_bytes(rng, 4 * kBlock);
    fill_image(SD_CHANNEL_2, 0, on_card);
    // Guard bytes behind the buffer would take what a retry moves past its end.
    std::vector<uint8_t> memory(4 * kBlock + 2 * kBlock, 0xA5);
    host(SD_CHANNEL_2).inject(18, SdHost::Fault::DataCrc, 1, 3);
    ASSERT_EQ(SDHC_Read(SD_CHANNEL_2, 0, 4, memory.data()), SDHC_SUCCESS);
    EXPECT_TRUE(std::equal(on_card.begin(), on_card.end(), memory.begin()));
    EXPECT_TRUE(std::all_of(memory.begin() + 4 * kBlock, memory.end(), [](uint8_t b) { return b == 0xA5; }));
    const auto codes = error_codes(SD_CHANNEL_2);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 24u), codes.end());  // data CRC
}

}  // namespace
