// Opening cards: identification, capacity from CSD or EXT_CSD, speed, bus width, and the
// ways an open fails.
#include "sd_test_fixture.h"

#include <algorithm>

namespace {

using Kind = vorn::hw::SdCard::Kind;
using Identity = vorn::hw::SdCardIdentity;

Identity with(void (*change)(Identity&))
{
    Identity id;
    change(id);
    return id;
}

struct OpenCase {
    const char* what;
    unsigned channel;
    Kind kind;
    uint64_t capacity;
    Identity id;
    SD_Device_Type type;
    SD_Transfer_Mode_Type mode;
    uint32_t blocks;
    uint32_t clock_field;  // SD_CLK_CTRL divisor field for the data clock
    uint32_t control3;     // feedback clock delays
};

constexpr uint64_t kMiB = 1024 * 1024, kGiB = 1024 * kMiB;

// clang-format off
const OpenCase kOpenCases[] = {
    {"high-capacity SD card", SD_CHANNEL_2, Kind::Sdhc, 64 * kMiB, {}, SD_CARD, SD_BLOCK_MODE, 131072, 0, 0x80000000},
    {"standard-capacity SD card, version 2", SD_CHANNEL_2, Kind::Sdsc, 128 * kMiB, {}, SD_CARD, SD_BYTE_MODE, 262144,
     0, 0x80000000},
    {"SD card without CMD8", SD_CHANNEL_2, Kind::Sdsc, 128 * kMiB, with([](Identity& i) { i.answers_cmd8 = false; }),
     SD_CARD, SD_BYTE_MODE, 262144, 0, 0x80000000},
    {"SD card without high speed", SD_CHANNEL_2, Kind::Sdhc, 64 * kMiB,
     with([](Identity& i) { i.high_speed = false; }), SD_CARD, SD_BLOCK_MODE, 131072, 1, 0x80000000},
    {"SD card with SD_SPEC 0", SD_CHANNEL_2, Kind::Sdhc, 64 * kMiB,
     with([](Identity& i) { i.sd_spec = 0; }), SD_CARD, SD_BLOCK_MODE, 131072, 1, 0x80000000},
    {"iNAND, sector mode", SD_CHANNEL_0, Kind::Emmc, 4 * kGiB, {}, MMC_CARD, SD_BLOCK_MODE, 8388608, 0, 0x80008000},
    {"Gardnand, sector mode", SD_CHANNEL_0, Kind::Emmc, 4 * kGiB, with([](Identity& i) { i.manufacturer = 0x15; }),
     MMC_CARD, SD_BLOCK_MODE, 8388608, 0, 0x80000000},
    {"managed NAND in byte mode", SD_CHANNEL_0, Kind::Emmc, 1 * kGiB, {}, MMC_CARD, SD_BYTE_MODE, 2097152, 0,
     0x80008000},
    {"CE-ATA device", SD_CHANNEL_0, Kind::Emmc, 4 * kGiB, with([](Identity& i) { i.command_sets = 0x11; }),
     CE_ATA_CARD, SD_BLOCK_MODE, 8388608, 1, 0},
    {"SD card on the managed-NAND channel", SD_CHANNEL_0, Kind::Sdhc, 64 * kMiB, {}, SD_CARD, SD_BLOCK_MODE, 131072,
     0, 0x80000000},
};
// clang-format on

class SdOpenTest : public SdTest {};

TEST_F(SdOpenTest, CardsOpenWithTheirGeometrySpeedAndBusWidth)
{
    for (const OpenCase& c : kOpenCases) {
        SCOPED_TRACE(c.what);
        SdCard& card = insert(c.channel, c.kind, c.capacity, c.id);
        ASSERT_EQ(SDHC_Open(c.channel), SDHC_SUCCESS);
        EXPECT_TRUE(SDHC_IsOpened(c.channel));
        EXPECT_EQ(SD_MEM_Phy[c.channel].Card_Type, c.type);
        EXPECT_EQ(SD_MEM_Phy[c.channel].TransMode, c.mode);

        SDHC_Card_Info info{};
        ASSERT_EQ(SDHC_GetCardInformation(c.channel, &info), SDHC_SUCCESS);
        EXPECT_EQ(info.OneBlockSize, 512u);
        EXPECT_EQ(info.Card_Total_Block_Count, c.blocks);
        EXPECT_EQ(uint64_t{info.OneBlockSize} * info.Card_Total_Block_Count, c.capacity);

        // Both sides of the bus agree on four data lines.
        EXPECT_EQ(card.bus_width(), 4);
        EXPECT_EQ(host(c.channel).reg(SD_HOST_CTRL) & 0x22, 0x02u);
        EXPECT_EQ((host(c.channel).reg(SD_CLK_CTRL) >> 8) & 0xFF, c.clock_field);
        EXPECT_EQ(host(c.channel).reg(SD_CONTROL3), c.control3);
        EXPECT_EQ(card.state(), SdCard::kTran);

        EXPECT_EQ(SDHC_Close(c.channel), SDHC_SUCCESS);
        EXPECT_FALSE(SDHC_IsOpened(c.channel));
        host(c.channel).eject_card();
    }
}

TEST_F(SdOpenTest, ManagedNandSwitchesToHighSpeedAndFourBitsThroughExtCsd)
{
    SdCard& card = insert(SD_CHANNEL_0, Kind::Emmc, 4 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    EXPECT_EQ(card.ext_csd()[185], 1);  // HS_TIMING
    EXPECT_EQ(card.ext_csd()[183], 1);  // BUS_WIDTH 4 bits
    EXPECT_STREQ(SD_MEM_MemoryType, "iNAND");
}

TEST_F(SdOpenTest, EmptySlotIsReportedAndTheChannelStaysClosed)
{
    EXPECT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_FAIL_OPEN);
    EXPECT_FALSE(SDHC_IsOpened(SD_CHANNEL_2));
    EXPECT_NE(printed().find("SDHC_Open() : E : SD_MEM_Open() return failed [CH2]"), std::string::npos);
    SDHC_Card_Info info{};
    EXPECT_EQ(SDHC_GetCardInformation(SD_CHANNEL_2, &info), SDHC_FAIL_GETCARTINFORMATION);
}

int count(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST_F(SdOpenTest, CardPresenceTakesTwoOpensWithoutACardAndOneWithIt)
{
    EXPECT_EQ(SDHC_is_existing(), 0);
    EXPECT_EQ(count(printed(), "+SDHC_Open(Ch2)"), 2);
    EXPECT_EQ(count(printed(), "+SDHC_Close(Ch2)"), 2);

    insert(SD_CHANNEL_2, Kind::Sdhc, 64 * kMiB);
    forget_printed();
    EXPECT_EQ(SDHC_is_existing(), 1);
    EXPECT_EQ(count(printed(), "+SDHC_Open(Ch2)"), 1);
    EXPECT_EQ(count(printed(), "+SDHC_Close(Ch2)"), 1);
    EXPECT_FALSE(SDHC_IsOpened(SD_CHANNEL_2));
}

TEST_F(SdOpenTest, OpeningAnOpenChannelTouchesNoCard)
{
    insert(SD_CHANNEL_2, Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    const size_t sent = host(SD_CHANNEL_2).issued().size();
    EXPECT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    EXPECT_EQ(host(SD_CHANNEL_2).issued().size(), sent);
}

TEST_F(SdOpenTest, OldManagedNandWithoutHighSpeedFailsTheOpen)
{
    insert(SD_CHANNEL_0, Kind::Emmc, 4 * kGiB, with([](Identity& i) { i.emmc_card_type = 1; }));
    EXPECT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_FAIL_OPEN);
    EXPECT_NE(printed().find("Old version MMC card can not support working frequency higher than 20MHz"),
              std::string::npos);
}

TEST_F(SdOpenTest, FailedExtCsdReadFailsTheOpenInsteadOfAZeroSizedCard)
{
    insert(SD_CHANNEL_0, Kind::Emmc, 4 * kGiB);
    host(SD_CHANNEL_0).inject(8, SdHost::Fault::DataTimeout, 4);
    EXPECT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_FAIL_OPEN);
    EXPECT_FALSE(SDHC_IsOpened(SD_CHANNEL_0));
    const auto codes = error_codes(SD_CHANNEL_0);
    EXPECT_NE(std::find(codes.begin(), codes.end(), 108u), codes.end());
    SDHC_Card_Info info{};
    EXPECT_EQ(SDHC_GetCardInformation(SD_CHANNEL_0, &info), SDHC_FAIL_GETCARTINFORMATION);
}

TEST_F(SdOpenTest, SafeModeEventsOfGardnandParts)
{
    insert(SD_CHANNEL_0, Kind::Emmc, 4 * kGiB, with([](Identity& i) {
               i.manufacturer = 0x15;
               i.product_revision = 0;
               i.perm_write_protect = true;
           }));
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    EXPECT_STREQ(SD_MEM_MemoryType, "Gardnand");
    EXPECT_EQ(SD_MEM_MMC_SafeMode.uCID_INDEX, 1u);
    EXPECT_EQ(SD_MEM_MMC_SafeMode.uCSD_INDEX, 1u);
}

// A CSD as the host keeps it: bit b of the register at bit b - 8 of the four words.
void put(uint32_t* words, unsigned high, unsigned low, uint32_t value)
{
    for (unsigned bit = low; bit <= high; ++bit) {
        const unsigned stored = bit - 8;
        if ((value >> (bit - low)) & 1)
            words[stored / 32] |= 1u << (stored % 32);
    }
}

TEST_F(SdOpenTest, CsdCapacityOfBothVersions)
{
    uint32_t v2[4] = {};
    put(v2, 127, 126, 1);
    put(v2, 83, 80, 9);
    put(v2, 69, 48, 15159);
    SD_MEM_Phy[SD_CHANNEL_2].Card_Type = SD_CARD;
    SD_MEM_Phy_GetCardInformation(SD_CHANNEL_2, v2);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Capa_Byte, 7948206080ull);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Capa_MByte, 7580u);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Block_Count, 15523840u);

    uint32_t v1[4] = {};
    put(v1, 83, 80, 10);
    put(v1, 73, 62, 4095);
    put(v1, 49, 47, 7);
    SD_MEM_Phy_GetCardInformation(SD_CHANNEL_2, v1);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Block_Count, 4194304u);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Capa_Byte, 2147483648ull);
    EXPECT_EQ(SD_MEM_Phy[SD_CHANNEL_2].uSD_Total_Capa_MByte, 2048u);
}

TEST_F(SdOpenTest, OperatingVoltageNegotiation)
{
    struct Case {
        uint32_t ocr, expected;
    } cases[] = {
        {0x00FF8000, 0x00100000},  // the preferred window
        {0x00200000, 0x00200000},  // only 3.3-3.4 V in common
        {0x00008000, 0},           // nothing in common
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSDCardOperationVoltageRange(c.ocr, 0x00300000, 0x00100000), c.expected) << std::hex << c.ocr;
}

}  // namespace
