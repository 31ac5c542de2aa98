#include "display_test_support.h"

#include <cstring>

namespace {

// Window 1 with three RGB16 buffers of a full frame each, behind the boot window.
class FramesTest : public DisplayTest {
protected:
    static constexpr uint32_t kFirst = 0x4E000000, kFrameBytes = 480u * 800u * 2u;
    FramesTest()
    {
        start_display();
        EXPECT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, kFirst, WIN1, 3, 0, LOCAL_IN_NONE, LOCALIN_RGB),
                  LCD_SUCCESS);
    }
    unsigned writes() { return board_->get<vorn::hw::DisplayController>().writes(); }
    const LCD_FB_INFO& fb() { return oLcdc.m_BufferInfo[WIN1]; }
};

TEST_F(FramesTest, SwitchingBuffersShowsTheirAddressesAndFreesTheOldOne)
{
    EXPECT_EQ(DQMX_Drv_GetFreeBufIndex(WIN1), 1);
    ASSERT_EQ(DQMX_Drv_SetActiveFrameBuf(WIN1, 2), LCD_SUCCESS);
    uint32_t start = 0, end = 0;
    ASSERT_EQ(DQMX_Drv_GetFbAddr(WIN1, &start, &end), LCD_SUCCESS);
    EXPECT_EQ(start, kFirst + 2 * kFrameBytes);
    EXPECT_EQ(end, kFirst + 3 * kFrameBytes);
    EXPECT_EQ(dqmx(rWINSHMAP) & 0x7C00, 0u) << "shadow protection released";
    EXPECT_EQ(fb().uiBufferState[0], LCD_BUFFER_AVAILABLE);
    EXPECT_EQ(fb().uiBufferState[2], LCD_BUFFER_DISPLAYING);
    EXPECT_EQ(fb().uiDisplayingBuffer, 2);
    EXPECT_EQ(DQMX_Drv_GetFreeBufIndex(WIN1), 0);

    ASSERT_EQ(DQMX_Drv_SetActiveFrameBufEx(WIN1, 0x4D000000, 0x4D100000), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDW00ADD0B0 + 8), 0x4D000000u);
    EXPECT_EQ(dqmx(rVIDW00ADD1B0 + 8), 0x4D100000u);
    EXPECT_EQ(fb().uiBufferState[2], LCD_BUFFER_AVAILABLE) << "none of the window's buffers shown";

    const unsigned before = writes();
    EXPECT_EQ(DQMX_Drv_SetActiveFrameBuf(WIN1, 3), LCD_INVALID_VECTOR) << "only three buffers";
    EXPECT_EQ(DQMX_Drv_SetActiveFrameBuf(LCD_WINDOW(5), 0), LCD_INVALID_VECTOR);
    EXPECT_EQ(DQMX_Drv_SetActiveFrameBufEx(WIN1, 0, 0x100), LCD_INVALID_POINTER);
    EXPECT_EQ(DQMX_Drv_SetActiveFrameBufEx(WIN1, 0x4D100000, 0x4D000000), LCD_INVALID_SIZE);
    EXPECT_EQ(DQMX_Drv_GetFbAddr(WIN1, nullptr, &end), LCD_INVALID_POINTER);
    EXPECT_EQ(writes(), before);
}

TEST_F(FramesTest, NoFreeBufferIsReported)
{
    ASSERT_EQ(DQMX_Drv_InitWin(RGB16, 480, 800, 480, 800, 0, 0, kFirst, WIN1, 1, 0, LOCAL_IN_NONE, LOCALIN_RGB),
              LCD_SUCCESS);
    EXPECT_EQ(DQMX_Drv_GetFreeBufIndex(WIN1), LCD_FAIL);
    EXPECT_NE(log().find("LCD: [ERROR] Cannot find any available frame buffer!\r\n"), std::string::npos);
}

TEST_F(FramesTest, ChangesRewriteTheGeometryAndKeepTheWindowOn)
{
    ASSERT_EQ(DQMX_Drv_SetWinOnOff(1, WIN1), LCD_SUCCESS);
    ASSERT_EQ(DQMX_Drv_SetWinSize(WIN1, 240, 400), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDOSD1B), 239u << 11 | 399u);
    EXPECT_EQ(dqmx(rVIDOSD1D), 240u * 400u);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 4), 480u | 480u << 13);
    EXPECT_EQ(dqmx(rWINCON1), 0x10015u) << "still on";

    ASSERT_EQ(DQMX_Drv_SetViewPosOnLcd(WIN1, 100, 200), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDOSD1A), 100u << 11 | 200u);
    EXPECT_EQ(dqmx(rVIDOSD1B), 339u << 11 | 599u);

    ASSERT_EQ(DQMX_Drv_SetFrameSizeEx(WIN1, 240, 400, 240, 400), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 4), 480u);
    EXPECT_EQ(dqmx(rVIDW00ADD1B0 + 8), kFirst + 240u * 400u * 2u);

    ASSERT_EQ(DQMX_Drv_SetBppEx(WIN1, ARGB32_8888), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rWINCON1), 0x34u | 0x8000 | 0x40 | 2 | 1);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 4), 960u);

    ASSERT_EQ(DQMX_Drv_SetFrameEx(WIN1, 480, 800, 480, 800, 0, 0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDOSD1B), 479u << 11 | 799u);
}

TEST_F(FramesTest, ARefusedChangeLeavesTheWindowAsItWas)
{
    const uint32_t page = dqmx(rVIDW00ADD2 + 4);
    const unsigned before = writes();
    struct Case {
        const char* what;
        LCD_STATUS result, expected;
    };
    const Case cases[] = {
        {"odd width difference in RGB16", DQMX_Drv_SetWinSize(WIN1, 479, 800), LCD_INVALID_SIZE},
        {"unknown format", DQMX_Drv_SetBppEx(WIN1, CSPACE(9)), LCD_UNAVAILABLE},
        {"page no wider than a burst", DQMX_Drv_SetWinSize(WIN1, 32, 800), LCD_UNAVAILABLE},
        {"no window 5", DQMX_Drv_SetViewPosOnLcd(LCD_WINDOW(5), 0, 0), LCD_INVALID_VECTOR},
        {"part past the frame", DQMX_Drv_DisplayPartialArea(WIN1, 400, 0, 240, 400, 0, 0), LCD_INVALID_SIZE},
        {"window 3 never set up", DQMX_Drv_SetWinSize(WIN3, 240, 400), LCD_UNAVAILABLE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(writes(), before);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 4), page);
    EXPECT_EQ(oLcdc.m_uViewHSz[WIN1], 480u);
    EXPECT_EQ(oLcdc.m_uBytePerPixel[WIN1], 2u);
}

TEST_F(FramesTest, APartOfTheFrameIsShownFromItsOwnStart)
{
    ASSERT_EQ(DQMX_Drv_DisplayPartialArea(WIN1, 100, 10, 240, 400, 0, 0), LCD_SUCCESS);
    EXPECT_EQ(dqmx(rVIDW00ADD0B0 + 8), kFirst + 10 * 960 + 100 * 2);
    EXPECT_EQ(dqmx(rVIDW00ADD2 + 4), 480u | 480u << 13) << "lines of the whole frame skipped past";
    EXPECT_EQ(dqmx(rVIDOSD1B), 239u << 11 | 399u);
}

TEST_F(FramesTest, DrawCopiesAnImageIntoABufferLineByLine)
{
    constexpr uint32_t kImage = 0x4C000000, kW = 4, kH = 3;
    uint16_t* image = phys_ptr<uint16_t>(kImage);
    for (uint32_t i = 0; i < kW * kH; ++i)
        image[i] = uint16_t(0x1000 + i);
    uint16_t* buffer = phys_ptr<uint16_t>(kFirst + kFrameBytes);
    std::memset(buffer, 0, 480 * 4 * 2);
    ASSERT_EQ(DQMX_Drv_Draw(WIN1, 1, kImage, kW, kH), LCD_SUCCESS);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
            EXPECT_EQ(buffer[y * 480 + x], 0x1000 + y * kW + x) << x << "," << y;
    EXPECT_EQ(buffer[kW], 0u) << "nothing past the image's width";
    EXPECT_EQ(buffer[kH * 480], 0u);

    EXPECT_EQ(DQMX_Drv_Draw(WIN1, 1, kImage, 481, 1), LCD_INVALID_SIZE);
    EXPECT_NE(log().find("Error Image is bigger than the buffer::Use virtual screen\n"), std::string::npos);
    EXPECT_EQ(DQMX_Drv_Draw(WIN1, 3, kImage, 1, 1), LCD_INVALID_VECTOR);
    EXPECT_EQ(DQMX_Drv_Draw(WIN1, 0, 0, 1, 1), LCD_INVALID_POINTER);
}

}  // namespace
