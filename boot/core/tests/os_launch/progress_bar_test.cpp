// The progress bar's pictures from the resource header: what is drawn, and what is left
// alone when the header asks for the impossible.
#include "os_launch_fixture.h"

#include "drivers/boot_screens.h"
#include "base/boot_shared.h"

namespace {

constexpr uint32_t kProgressFields = 2040;
enum Field : uint32_t {
    BackgroundWidth,
    BackgroundHeight,
    BackgroundRow,
    BackgroundColumn,
    BackgroundPos,
    BackgroundSize,
    BackgroundIncluded,
    BarWidth,
    BarHeight,
    BarRow,
    BarColumn,
    BarStep,
    BarTotalSize,
    BarPos,
    BarSize,
    BarIncluded,
};

class ProgressBar : public OsLaunchTest {
public:
    ProgressBar()
    {
        le32_put(header.data(), RSRC2_MAGIC);
        BootShared_GetPowerOnAddr()->wRotateStatus = 0;
        BootShared_GetPowerOnAddr()->wAlarmStatus = 0;
        std::memset(phys_ptr<uint8_t>(DISP_FRAME_BUFFER), 0, DISP_FRAME_BYTES);
        std::memset(ProgressImagePtr, 0, sizeof ProgressImagePtr);
        guNonPagingRegionSize = 0x100000;
    }
    void set(Field f, uint32_t value, uint32_t orientation = 0)
    {
        le32_put(header.data() + kProgressFields + 8 * f + 4 * orientation, value);
    }
    void put_picture(uint32_t pos, uint32_t bytes, uint8_t value)
    {
        flash().put(RSRC2_AREA_ADDR + pos, Bytes(bytes, value));
    }
    void draw()
    {
        flash().put(RSRC2_HEADER_ADDR, header);
        DrawProgressBarBeforeNonPagingCodeCopy();
        for (int i = 0; i < 8; ++i)
            HalvoPakroBSleep(1);
    }
    static bool screen_blank()
    {
        const uint8_t* p = phys_ptr<uint8_t>(DISP_FRAME_BUFFER);
        for (uint32_t i = 0; i < DISP_FRAME_BYTES; ++i)
            if (p[i])
                return false;
        return true;
    }

    Bytes header = Bytes(RSRC2_HEADER_SIZE, 0);
};

TEST_F(ProgressBar, ABarWithAZeroStepIsNotDrawn)
{
    set(BarIncluded, 1);
    set(BarWidth, 40);
    set(BarHeight, 4);
    set(BarTotalSize, 40);
    set(BarStep, 0);
    set(BarPos, 0x1000);
    set(BarSize, 320);
    put_picture(0x1000, 320, 0x77);
    draw();
    EXPECT_TRUE(screen_blank());
    EXPECT_FALSE(gOsLoadProgress.started);
}

TEST_F(ProgressBar, PicturesLargerThanTheirBufferAreSkipped)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Field, uint32_t>> fields;
    };
    const Case cases[] = {
        {"a background of more than 16 KB",
         {{BackgroundIncluded, 1},
          {BackgroundWidth, 480},
          {BackgroundHeight, 20},
          {BackgroundSize, 480 * 20 * 2},
          {BackgroundPos, 0x1000}}},
        {"a background whose size fits but whose rows do not",
         {{BackgroundIncluded, 1},
          {BackgroundWidth, 480},
          {BackgroundHeight, 20},
          {BackgroundSize, 0x100},
          {BackgroundPos, 0x1000}}},
        {"a bar picture of more than 16 KB",
         {{BarIncluded, 1},
          {BarWidth, 4},
          {BarHeight, 8},
          {BarStep, 4},
          {BarTotalSize, 400},
          {BarSize, PROGRESS_IMAGE_SIZE + 2},
          {BarPos, 0x1000}}},
        {"bar rows beyond the buffer",
         {{BarIncluded, 1},
          {BarWidth, 480},
          {BarHeight, 100},
          {BarStep, 4},
          {BarTotalSize, 400},
          {BarSize, 64},
          {BarPos, 0x1000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        forget_launch_state();
        guNonPagingRegionSize = 0x100000;
        header.assign(RSRC2_HEADER_SIZE, 0);
        le32_put(header.data(), RSRC2_MAGIC);
        for (const auto& [field, value] : c.fields)
            set(field, value);
        put_picture(0x1000, 0x8000, 0x77);
        draw();
        EXPECT_TRUE(screen_blank());
    }
}

TEST_F(ProgressBar, TheSecondOrientationGrowsDownwards)
{
    BootShared_GetPowerOnAddr()->wRotateStatus = 1;
    const std::vector<std::pair<Field, uint32_t>> fields = {{BarIncluded, 1},   {BarWidth, 8},    {BarHeight, 4},
                                                            {BarRow, 100},      {BarColumn, 50},  {BarStep, 4},
                                                            {BarTotalSize, 40}, {BarPos, 0x1000}, {BarSize, 64}};
    for (const auto& [field, value] : fields)
        set(field, value, 1);
    put_picture(0x1000, 64, 0x77);
    draw();
    const uint16_t* frame = phys_ptr<uint16_t>(DISP_FRAME_BUFFER);
    // (40 / 4) x 78 / 100 = 7 steps, the last one 6 steps of 4 rows below the first.
    EXPECT_EQ(frame[(100 + 6 * 4) * DISP_WIDTH + 50], 0x7777);
    EXPECT_EQ(frame[(100 + 7 * 4) * DISP_WIDTH + 50], 0);
    EXPECT_EQ(frame[(100 + 6 * 4) * DISP_WIDTH + 58], 0) << "eight columns wide";
}

TEST_F(ProgressBar, NothingIsDrawnWhileSecureBootLoadsTheCodeOrForAnAlarmStart)
{
    for (const auto& [field, value] : std::vector<std::pair<Field, uint32_t>>{{BackgroundIncluded, 1},
                                                                              {BackgroundWidth, 4},
                                                                              {BackgroundHeight, 4},
                                                                              {BackgroundSize, 32},
                                                                              {BackgroundPos, 0x2000},
                                                                              {BarIncluded, 1},
                                                                              {BarWidth, 4},
                                                                              {BarHeight, 4},
                                                                              {BarStep, 4},
                                                                              {BarTotalSize, 40},
                                                                              {BarPos, 0x1000},
                                                                              {BarSize, 32}})
        set(field, value);
    put_picture(0x1000, 32, 0x77);
    put_picture(0x2000, 32, 0x33);

    BootShared_GetPowerOnAddr()->wAlarmStatus = ALARM_MAGIC_CODE;
    draw();
    EXPECT_TRUE(screen_blank()) << "an alarm start shows neither background nor bar";

    // Secure boot reads the code again after the screen was drawn: the bar stays put.
    BootShared_GetPowerOnAddr()->wAlarmStatus = 0;
    forget_launch_state();
    guNonPagingRegionSize = 0x100000;
    DrawProgressBarBeforeNonPagingCodeCopy();
    std::memset(phys_ptr<uint8_t>(DISP_FRAME_BUFFER), 0, DISP_FRAME_BYTES);
    gbLoadCodeFromSecBoot = true;
    for (int i = 0; i < 8; ++i)
        HalvoPakroBSleep(1);
    EXPECT_TRUE(screen_blank());
    EXPECT_EQ(gOsLoadProgress.copied, PAKROB_SBLK_SIZE) << "only the screen's own step counted";
}

}  // namespace
