#include "display_test_support.h"

namespace {

class WindowTest : public DisplayTest {
protected:
    WindowTest() { start_display(); }
    unsigned writes() { return board_->get<vorn::hw::DisplayController>().writes(); }
    static constexpr uint32_t kFrameBytes = 480u * 800u * 2u;
};

TEST_F(WindowTest, FixedSizeBuffersLieTheGivenSizeApart)
{
    ASSERT_EQ(DQMX_Drv_InitWin_FixedBufSize(RGB16, 480, 800, 480, 800, 0, 0, 0x4F000000, 0x100000, WIN1, 3, 0,
                                            LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_SUCCESS);
    const LCD_FB_INFO& fb = oLcdc.m_BufferInfo[WIN1];
    EXPECT_EQ(fb.uiBufferCount, 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fb.uiBufferStartAddr[i], 0x4F000000u + i * 0x100000u) << i;
        EXPECT_EQ(fb.uiBufferEndAddr[i], fb.uiBufferStartAddr[i] + kFrameBytes) << i;
    }
    EXPECT_EQ(dqmx(rVIDW00ADD0B0 + 8), 0x4F000000u);
    EXPECT_EQ(dqmx(rVIDW00ADD1B0 + 8), 0x4F000000u + kFrameBytes);

    const unsigned before = writes();
    EXPECT_EQ(DQMX_Drv_InitWin_FixedBufSize(RGB16, 480, 800, 480, 800, 0, 0, 0x4F000000, kFrameBytes - 2, WIN1, 2, 0,
                                            LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_INVALID_SIZE)
        << "buffers closer than a frame would overlap";
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(fb.uiBufferStartAddr[1], 0x4F100000u) << "the earlier buffers stand";
}

TEST_F(WindowTest, CallerGivenBuffersAreUsedAsGiven)
{
    const uint32_t addresses[] = {0x4E000000, 0x4C000000};
    ASSERT_EQ(DQMX_Drv_InitWinEx(RGB24, 480, 800, 480, 800, 0, 0, addresses, WIN2, 2, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_SUCCESS);
    const LCD_FB_INFO& fb = oLcdc.m_BufferInfo[WIN2];
    EXPECT_EQ(fb.uiBufferStartAddr[1], 0x4C000000u);
    EXPECT_EQ(fb.uiBufferEndAddr[1], 0x4C000000u + 480u * 800u * 4u);
    EXPECT_EQ(dqmx(rVIDW00ADD0B0 + 16), 0x4E000000u);
    EXPECT_EQ(fb.uiBufferState[0], LCD_BUFFER_DISPLAYING);
    EXPECT_EQ(fb.uiBufferState[1], LCD_BUFFER_AVAILABLE);

    struct Case {
        const char* what;
        const uint32_t* addresses;
        uint32_t count;
        LCD_STATUS expected;
        const char* message;
    };
    const uint32_t with_zero[] = {0x4E000000, 0};
    const Case cases[] = {
        {"no addresses", nullptr, 1, LCD_INVALID_POINTER, "LCD: [ERROR] Wrong buffer parameters!(1:0)\r\n"},
        {"no buffers", addresses, 0, LCD_INVALID_POINTER, "LCD: [ERROR] Wrong buffer parameters!(0:1)\r\n"},
        {"an address 0", with_zero, 2, LCD_INVALID_POINTER, "LCD: [ERROR] Wrong buffer parameters!(2:1)\r\n"},
        {"five buffers", addresses, 5, LCD_INVALID_VECTOR, "LCD: [ERROR] Too many frame buffers!(5)\r\n"},
    };
    for (const Case& c : cases) {
        const unsigned before = writes();
        EXPECT_EQ(DQMX_Drv_InitWinEx(RGB24, 480, 800, 480, 800, 0, 0, c.addresses, WIN2, c.count, 0, LOCAL_IN_NONE,
                                     LOCALIN_RGB),
                  c.expected)
            << c.what;
        EXPECT_EQ(writes(), before) << c.what;
        EXPECT_NE(log().find(c.message), std::string::npos) << c.what;
    }
}

}  // namespace
