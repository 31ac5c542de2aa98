#include "drivers/boot_screens.h"

#include "base/boot_mode.h"
#include "drivers/rsrc2_header.h"
#include "core_services_fake.h"
#include "drivers/core_services.h"
#include "display_test_support.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kHeader = RSRC2_HEADER_ADDR;

class BootScreens : public DisplayTest {
protected:
    BootScreens()
    {
        reset_core_services();
        std::memset(LcdScreen, 0, sizeof LcdScreen);
        std::memset(frame(), 0x55, DISP_FRAME_BYTES);
        boot_mode = BOOT_MODE_NORMAL;
    }
    static uint8_t* frame() { return phys_ptr<uint8_t>(DISP_FRAME_BUFFER); }
    static uint16_t pixel(uint32_t x, uint32_t y) { return phys_ptr<uint16_t>(DISP_FRAME_BUFFER)[y * DISP_WIDTH + x]; }
    static bool all_pixels(uint16_t value)
    {
        const uint16_t* p = phys_ptr<uint16_t>(DISP_FRAME_BUFFER);
        for (uint32_t i = 0; i < DISP_WIDTH * DISP_HEIGHT; ++i)
            if (p[i] != value)
                return false;
        return true;
    }
    // A valid header whose every field is zero but the magic.
    void valid_header() { core_services().write32(kHeader, RSRC2_MAGIC); }
    // The RAM just past the frame buffer and just before the picture buffer: nothing may reach it.
    void fence()
    {
        std::memset(phys_ptr<uint8_t>(DISP_FRAME_BUFFER + DISP_FRAME_BYTES), 0xA5, 4096);
        std::memset(phys_ptr<uint8_t>(DISP_IMAGE_BUFFER - 4096), 0xA5, 4096);
    }
    bool fence_intact()
    {
        for (uint32_t addr : {DISP_FRAME_BUFFER + DISP_FRAME_BYTES, DISP_IMAGE_BUFFER - 4096})
            for (uint32_t i = 0; i < 4096; ++i)
                if (phys_ptr<uint8_t>(addr)[i] != 0xA5)
                    return false;
        return true;
    }
};

TEST_F(BootScreens, TheNormalScreenIsTheBootImage)
{
    valid_header();
    core_services().write32(kHeader + 8, 0x100000);           // bootingImgPos
    core_services().write32(kHeader + 12, DISP_FRAME_BYTES);  // bootingImgSize
    std::vector<uint8_t> image(DISP_FRAME_BYTES);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    core_services().write(RSRC2_AREA_ADDR + 0x100000, image.data(), DISP_FRAME_BYTES);
    disp_Normal_Init();
    EXPECT_EQ(std::memcmp(frame(), image.data(), DISP_FRAME_BYTES), 0);
    EXPECT_NE(log().find("disp_Normal_Init\n"), std::string::npos);
}

TEST_F(BootScreens, AnErasedOrCorruptHeaderShowsTheErasedColour)
{
    struct Case {
        const char* why;
        uint32_t magic, size;
    };
    const Case cases[] = {
        {"erased", 0xFFFFFFFF, 0xFFFFFFFF},
        {"no magic", 0, 0x1000},
        {"an image larger than the screen", RSRC2_MAGIC, DISP_FRAME_BYTES + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        fence();
        core_services().write32(kHeader, c.magic);
        core_services().write32(kHeader + 12, c.size);
        disp_Normal_Init();
        EXPECT_TRUE(all_pixels(0xEAEA));
        EXPECT_TRUE(fence_intact());
    }
}

TEST_F(BootScreens, WithoutAFlashMapNothingIsDrawn)
{
    valid_header();
    core_services().init_fails = true;
    disp_Normal_Init();
    EXPECT_TRUE(all_pixels(0)) << "black, then nothing";

    // Nor when the boot core registered no flash services: the screens stay black and the
    // log names what was missing.
    Drv_RegisterCoreServices({});
    for (void (*screen)() : {disp_Normal_Init, disp_LPM_Init}) {
        std::memset(frame(), 0x55, DISP_FRAME_BYTES);
        screen();
        EXPECT_TRUE(all_pixels(0));
    }
    EXPECT_NE(log().find("Flash_Init: not registered by the boot core\n"), std::string::npos);
    EXPECT_NE(log().find("Flash_Read_Data: not registered by the boot core\n"), std::string::npos);
}

TEST_F(BootScreens, TheChargingScreenIsTheAnimationsFirstFrame)
{
    core_services().write32(kHeader + 1644, 0x200000);  // aniAddr of frame 0
    core_services().write32(kHeader + 1648, 960 * 10);  // aniSize: ten lines
    std::vector<uint8_t> lines(960 * 10, 0x3C);
    core_services().write(RSRC2_AREA_ADDR + 0x200000, lines.data(), uint32_t(lines.size()));
    disp_LPM_Init();
    EXPECT_EQ(pixel(479, 9), 0x3C3C);
    EXPECT_EQ(pixel(0, 10), 0) << "the rest black";

    fence();
    core_services().write32(kHeader + 1648, 0xFFFFFFFF);
    disp_LPM_Init();
    EXPECT_TRUE(all_pixels(0)) << "a frame larger than the screen is not read";
    EXPECT_TRUE(fence_intact());
}

TEST_F(BootScreens, TheUserDownloadPictureIsDrawnAtItsPlace)
{
    struct Case {
        boot_mode_type mode;
        uint32_t fields;  // offset of the picture's seven words in the header
    };
    for (const Case& c : {Case{BOOT_MODE_USER_DNLOAD, 2168}, Case{BOOT_MODE_USER_DNLOAD_FAIL, 2196}}) {
        SCOPED_TRACE(c.mode);
        boot_mode = c.mode;
        const uint32_t words[7] = {0x300000, 20 * 10 * 2, 1, 100, 40, 20, 10};  // pos size included row column w h
        for (uint32_t i = 0; i < 7; ++i)
            core_services().write32(kHeader + c.fields + 4 * i, words[i]);
        std::vector<uint8_t> picture(20 * 10 * 2, 0x77);
        core_services().write(RSRC2_AREA_ADDR + 0x300000, picture.data(), uint32_t(picture.size()));
        disp_Dload_User_Init();
        EXPECT_EQ(pixel(40, 100), 0x7777);
        EXPECT_EQ(pixel(59, 109), 0x7777);
        EXPECT_EQ(pixel(60, 109), 0);
        EXPECT_EQ(pixel(40, 110), 0);
    }
}

// Every way a corrupt header could point a picture outside its buffers.
TEST_F(BootScreens, ACorruptPictureHeaderDrawsNothingAndStaysInsideItsBuffers)
{
    boot_mode = BOOT_MODE_USER_DNLOAD;
    struct Case {
        const char* why;
        uint32_t size, row, column, width, height;
    };
    const Case cases[] = {
        {"larger than the picture buffer", 0x300000, 0, 0, 480, 800},
        {"a picture bigger than what is loaded", 100, 0, 0, 480, 800},
        {"erased", 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
        {"placed past the last row", 2 * 4 * 4, 900, 0, 4, 4},
        {"placed past the last column", 2 * 4 * 4, 0, 60000, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const uint32_t words[7] = {0x300000, c.size, 1, c.row, c.column, c.width, c.height};
        for (uint32_t i = 0; i < 7; ++i)
            core_services().write32(kHeader + 2168 + 4 * i, words[i]);
        fence();
        disp_Dload_User_Init();
        EXPECT_TRUE(all_pixels(0));
        EXPECT_TRUE(fence_intact());
    }
}

TEST_F(BootScreens, RectangleCopyClipsAtTheScreensEdges)
{
    std::vector<uint8_t> picture(100 * 100 * 2, 0x11);
    fence();
    EXPECT_EQ(disp_Main_Update(picture.data(), 100, 0, 0, 100, 100, 750, 400), 50u);
    EXPECT_EQ(pixel(479, 799), 0x1111);
    EXPECT_EQ(pixel(399, 799), 0x5555);
    EXPECT_EQ(disp_Main_Update(picture.data(), 100, 0, 0, 100, 100, 800, 0), 0u) << "nothing past the last row";
    EXPECT_EQ(disp_Main_Update(picture.data(), 100, 0, 0, 100, 100, 0xFFFF, 0), 0u);
    EXPECT_EQ(disp_Main_Update(picture.data(), 100, 0, 0, 100, 100, 0, 480), 0u);
    EXPECT_TRUE(fence_intact());
}

TEST_F(BootScreens, CleaningUsesTheColoursLowByteOnly)
{
    disp_Main_Clean_All(DISP_RED);
    EXPECT_TRUE(all_pixels(0));
    disp_Main_Clean(10, 10, 20, 20, 0x12AB);
    EXPECT_TRUE(all_pixels(0xABAB)) << "the coordinates are not used";
}

TEST_F(BootScreens, TheDownloadScreenIsRedTextInABlueBorder)
{
    disp_Dload_Init();
    EXPECT_EQ(pixel(0, 400), DISP_BLUE);
    EXPECT_EQ(pixel(479, 799), DISP_BLUE);
    EXPECT_EQ(pixel(240, 400), 0);
    // "D" of "Download mode" in row 5: its first column (glyph column 1) from cell 7.
    uint32_t red = 0;
    for (uint32_t y = 5 * 32; y < 6 * 32; ++y)
        for (uint32_t x = 2; x < 478; ++x)
            red += pixel(x, y) == DISP_RED;
    EXPECT_GT(red, 200u);
    EXPECT_EQ(pixel(8 * 16 + 2, 5 * 32 + 2), DISP_RED) << "the upright of the D, in the ninth cell";
}

TEST_F(BootScreens, TextRowsFromTwentyFourLandOnRowZero)
{
    disp_Main_Dload_Message("I", 24, DISP_RED, DISP_BLACK);
    EXPECT_EQ(pixel(2 + 2 * 2, 4), DISP_RED) << "the I's stem in row 0";
}

TEST_F(BootScreens, CharactersOutsideTheFontAreSkipped)
{
    disp_Main_Dload_Message("\x80\xFF\x7F", 3, DISP_RED, DISP_BLACK);
    for (uint32_t y = 3 * 32; y < 4 * 32; ++y)
        for (uint32_t x = 2; x < 3 * 16; ++x)
            ASSERT_EQ(pixel(x, y), 0) << x << "," << y;
}

TEST_F(BootScreens, TextPastTheBackBuffersEndIsCut)
{
    fence();
    const std::string long_text(1000, 'W');
    disp_Main_Dload_Message(long_text.c_str(), 23, DISP_RED, DISP_BLACK);
    EXPECT_TRUE(fence_intact());
    EXPECT_EQ(pixel(2, 798), DISP_BLUE) << "the border drawn last";
}

TEST_F(BootScreens, UpdateScreensPrintLineByLineAndWrapToTheTop)
{
    disp_FOTA_Init();
    EXPECT_EQ(pixel(240, 400), DISP_WHITE);
    for (int line = 0; line < 25; ++line)
        disp_FOTA_Printf("%d", line % 10);
    // The 25th line ("4") drew over the first ("0") in row 0.
    EXPECT_EQ(pixel(2 + 2 * 2 + 2, 2 + 2 * 2 + 1), DISP_RED);
}

TEST_F(BootScreens, FactoryAndAlarmScreens)
{
    disp_FPM_Init();
    EXPECT_TRUE(all_pixels(DISP_BLUE)) << "blue, no border";
    disp_Alarm_Init();
    EXPECT_TRUE(all_pixels(0));
}

TEST_F(BootScreens, TheUploadScreenIsYellow)
{
    disp_Upload_Init();
    uint32_t yellow = 0;
    for (uint32_t y = 4 * 32; y < 7 * 32; ++y)
        for (uint32_t x = 0; x < DISP_WIDTH; ++x)
            yellow += pixel(x, y) == DISP_YELLOW;
    EXPECT_GT(yellow, 1000u);
}

}  // namespace
