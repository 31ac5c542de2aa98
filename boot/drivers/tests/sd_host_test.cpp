// The host controller driver on its own: clock divisors and feedback clocks, bus width,
// commands that fail and are retried, and the diagnostic logs.
#include "sd_test_fixture.h"

#include "hw/reg_access.h"

namespace {

class SdHostTest : public SdTest {
protected:
    // A command without data, as the card layers send them.
    bool send(unsigned channel, CMD_INDEX cmd, uint32_t arg, SD_ResponseType response, uint32_t attempts = 4)
    {
        SD_CMD_REQUEST& r = cmd_req[channel];
        r.uCmd = cmd;
        r.uArg = arg;
        r.cType = SD_CMD_AC_TYPE;
        r.rType = response;
        r.u32RetryCnt = attempts;
        return SD_HostCtrl_IssueCommand(uint8_t(channel), &r);
    }
};

TEST_F(SdHostTest, ClockDivisorForEachSpeed)
{
    struct Case {
        uint32_t source, wanted, divisor;
    } cases[] = {
        {47642857, 400000, 128},  // ratio 120
        {47642857, 24500000, 2}, {47642857, 49000000, 1},  {49000000, 49000000, 1},
        {49000000, 24500000, 2}, {49000000, 400000, 128},   // ratio 123
        {49000000, 16000000, 4},                            // ratio 3.06, rounded up to 4
        {400000, 400000, 1},     {100000000, 100000, 256},  // as slow as the divisor field goes
    };
    for (const Case& c : cases)
        EXPECT_EQ(SD_HostCtrl_ClockDivisor(c.source, c.wanted), c.divisor) << c.source << " -> " << c.wanted;
}

TEST_F(SdHostTest, ClockSupplyProgramsDivisorAndFeedbackClocks)
{
    ASSERT_EQ(SD_HostCtrl_Open(SD_CHANNEL_2), 0u);
    // After open: 400 kHz from the 47.6 MHz base clock, feedback clocks off, SD clock stopped.
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CLK_CTRL) & 0xFFFF, 64u << 8 | 0x3);
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CONTROL2) & 0xC000, 0u);
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CONTROL3), 0u);

    ASSERT_EQ(
        SD_HostCtrl_ClockSupply(SD_CHANNEL_2, 24500000, SD_FeedBackClock_BasicDelay, SD_FeedBackClock_InverterDelay),
        0u);
    EXPECT_EQ((host(SD_CHANNEL_2).reg(SD_CLK_CTRL) >> 8) & 0xFF, 1u);
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CONTROL2) & 0xC000, 0xC000u);
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CONTROL2) & 0xCF000730, 0xCF000720u);  // fixed bits, MPLL source
    EXPECT_EQ(host(SD_CHANNEL_2).reg(SD_CONTROL3), 0x80000000u);

    EXPECT_EQ(SD_HostCtrl_ClockSupply(SD_CHANNEL_2, 0, SD_FeedBackClock_Disable, SD_FeedBackClock_Disable), 1u);
}

TEST_F(SdHostTest, BusWidthBits)
{
    struct Case {
        uint8_t width;
        uint32_t bits;
    } cases[] = {{8, 0x20}, {4, 0x02}, {1, 0x00}, {4, 0x02}, {8, 0x20}};
    for (const Case& c : cases) {
        SD_HostCtrl_SetBandwidth(SD_CHANNEL_0, c.width);
        EXPECT_EQ(host(SD_CHANNEL_0).reg(SD_HOST_CTRL) & 0x22, c.bits) << int(c.width);
    }
}

TEST_F(SdHostTest, CommandToAnEmptySlotTimesOutOnEveryAttempt)
{
    ASSERT_EQ(SD_HostCtrl_Open(SD_CHANNEL_2), 0u);
    EXPECT_FALSE(send(SD_CHANNEL_2, CMD13, 0, SD_RES_R1_TYPE));
    EXPECT_EQ(error_codes(SD_CHANNEL_2), (std::vector<uint32_t>{29, 41, 29, 41, 29, 41, 29, 41}));
    EXPECT_EQ(host(SD_CHANNEL_2).issued().size(), 4u);
}

TEST_F(SdHostTest, CommandCrcErrorIsRetried)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    gSdSupply.ldo5_on = true;
    ASSERT_EQ(SD_HostCtrl_Open(SD_CHANNEL_2), 0u);
    host(SD_CHANNEL_2).inject(8, SdHost::Fault::CommandCrc, 1);
    EXPECT_TRUE(send(SD_CHANNEL_2, CMD8, 0x1AA, SD_RES_R7_TYPE));
    EXPECT_EQ(cmd_req[SD_CHANNEL_2].response[0], 0x1AAu);
    EXPECT_EQ(error_codes(SD_CHANNEL_2), (std::vector<uint32_t>{28, 41}));

    SD_Save_ErrorLOG_Init(SD_CHANNEL_2);
    host(SD_CHANNEL_2).inject(8, SdHost::Fault::CommandCrc, 4);
    EXPECT_FALSE(send(SD_CHANNEL_2, CMD8, 0x1AA, SD_RES_R7_TYPE));
    EXPECT_EQ(error_codes(SD_CHANNEL_2), (std::vector<uint32_t>{28, 41, 28, 41, 28, 41, 28, 41}));
}

TEST_F(SdHostTest, LongResponsesFillAllFourWords)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    const uint32_t* cid = SD_MEM_Phy[SD_CHANNEL_0].uCardID_register;
    EXPECT_EQ(SD_MEM_Phy_RegisterBits(cid, 127, 120), 0x45u);      // manufacturer
    EXPECT_EQ(SD_MEM_Phy_RegisterBits(cid, 55, 48), 0x10u);        // product revision
    EXPECT_EQ(SD_MEM_Phy_RegisterBits(cid, 47, 16), 0x12345678u);  // serial number
}

TEST_F(SdHostTest, ErrorSnapshotLeavesTheDataPortAlone)
{
    insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_2), SDHC_SUCCESS);
    // A single-block read by programmed I/O, stopped with the block in the buffer.
    SD_HostCtrl_WriteReg16(SD_CHANNEL_2, SD_BLK_SIZE, 512);
    SD_HostCtrl_WriteReg16(SD_CHANNEL_2, SD_BLK_COUNT, 1);
    SD_HostCtrl_WriteReg16(SD_CHANNEL_2, SD_TRANS_MODE, 0x12);
    SD_HostCtrl_WriteReg16(SD_CHANNEL_2, SD_NORMAL_INT_STAT_ENABLE, 0x8033);
    SD_HostCtrl_WriteReg32(SD_CHANNEL_2, SD_ARG, 0);
    SD_HostCtrl_ClockOn(SD_CHANNEL_2);
    SD_HostCtrl_WriteReg16(SD_CHANNEL_2, SD_COMMAND, uint16_t(17 << 8 | 0x3A));
    ASSERT_EQ(host(SD_CHANNEL_2).buffered_bytes(), 512u);

    SD_Save_ErrorLOG(SD_CHANNEL_2, 24);
    EXPECT_EQ(host(SD_CHANNEL_2).buffered_bytes(), 512u);
    const SD_ErrorLOG_t& log = SD_ErrorLOG[SD_CHANNEL_2];
    const uint8_t* snapshot = log.registers[(log.SDErrorPosition + SD_NUM_MAX_ERRORS - 1) % SD_NUM_MAX_ERRORS];
    EXPECT_EQ(snapshot[SD_TRANS_MODE], 0x12);  // the other registers are in it
    EXPECT_EQ(snapshot[SD_BLK_SIZE], 0x00);
    EXPECT_EQ(snapshot[SD_BLK_SIZE + 1], 0x02);
}

TEST_F(SdHostTest, LogsAreRingsThatWrap)
{
    for (uint32_t code = 1; code <= 12; ++code)
        SD_Save_ErrorLOG(SD_CHANNEL_1, code);
    EXPECT_EQ(SD_ErrorLOG[SD_CHANNEL_1].Error_CNT, 12u);
    EXPECT_EQ(error_codes(SD_CHANNEL_1), (std::vector<uint32_t>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    logPosition0 = 199;
    SD_Save_PrintLOG(SD_CHANNEL_0, "%s - CMD%d", "SD_DATA_CRC_ERROR", 18);
    EXPECT_STREQ(SD_LogBuff0[199], "[t:0] SD_DATA_CRC_ERROR - CMD18");
    EXPECT_EQ(logPosition0, 0);
    SD_Save_PrintLOG(SD_CHANNEL_0, "%s", std::string(300, 'x').c_str());
    EXPECT_EQ(std::strlen(SD_LogBuff0[0]), SD_LOG_LINE_LEN - 1);

    SD_Report(SD_CHANNEL_0, 83, "SD_MEM_Open() : E : SD_HostCtrl_Open() is failed [CH%d]\r\n", 0);
    EXPECT_STREQ(SD_LogBuff0[1], "[t:0] SD_MEM_Open() : E : SD_HostCtrl_Open() is failed");
    EXPECT_NE(printed().find("SD_MEM_Open() : E : SD_HostCtrl_Open() is failed [CH0]\r\n"), std::string::npos);
    EXPECT_EQ(error_codes(SD_CHANNEL_0).back(), 83u);
}

TEST_F(SdHostTest, WaitForANormalBitThatNeverComesIsBounded)
{
    ASSERT_EQ(SD_HostCtrl_Open(SD_CHANNEL_2), 0u);
    EXPECT_FALSE(SD_HostCtrl_WaitNormalInterruptBit(SD_CHANNEL_2, 0x0002));
    EXPECT_EQ(error_codes(SD_CHANNEL_2).back(), 46u);
}

void card_interrupt(uint8_t) {}

TEST_F(SdHostTest, CardInterruptCallbackMustNotBeNull)
{
    EXPECT_FALSE(SD_HostCtrl_RegisterCardInterruptCB(SD_CHANNEL_1, nullptr));
    EXPECT_NE(printed().find("card callback value is NULL"), std::string::npos);
    EXPECT_TRUE(SD_HostCtrl_RegisterCardInterruptCB(SD_CHANNEL_1, card_interrupt));
    EXPECT_EQ(SD_HostCtl[SD_CHANNEL_1].sdio_cb, card_interrupt);
}

}  // namespace
