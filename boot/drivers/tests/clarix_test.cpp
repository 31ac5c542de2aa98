#include "display_test_support.h"

#include "drivers/clarix_driver.h"

namespace {

class ImageEnhancement : public DisplayTest {
protected:
    ImageEnhancement()
    {
        Clarix_Tuning_Mode = 0;
        current_Clarix_UI = 0;
        current_Clarix_OutDoor_OnOff = 0;
    }
    unsigned engine_writes() { return board_->get<vorn::hw::ClarixEngine>().writes(); }
};

TEST_F(ImageEnhancement, EachModeLoadsItsTable)
{
    struct Case {
        uint8_t mode;
        uint32_t outdoor;
        uint32_t panel;
        uint32_t reg84, regAC, reg140;  // three registers that tell the tables apart
        uint32_t outdoor_after;
    };
    const Case cases[] = {
        {Clarix_UI_MODE, 0, 0, 0x0000, 0x0000, 0, 0},
        {Clarix_UI_MODE, 1, 0, 0x0000, 0x0000, 0, 0},  // the UI looks the same outdoors
        {Clarix_VIDEO_MODE, 0, 0, 0x0060, 0x0180, 0x9100, 0},
        {Clarix_VIDEO_MODE, 0, 1, 0x0060, 0x016F, 0x8700, 0},
        {Clarix_VIDEO_MODE, 1, 3, 0x0090, 0x0000, 0x8700, 1},  // outdoor: no panel values
        {Clarix_VIDEO_WARM_MODE, 0, 3, 0x0020, 0x0163, 0x938B, 0},
        {Clarix_VIDEO_WARM_MODE, 1, 0, 0x00B0, 0x0000, 0x9390, 1},
        {Clarix_VIDEO_COLD_MODE, 0, 0, 0x0020, 0x0160, 0x9898, 0},
        {Clarix_VIDEO_COLD_MODE, 1, 0, 0x00B0, 0x0000, 0x9698, 1},
        {Clarix_CAMERA_MODE, 0, 1, 0x0060, 0x018E, 0x8400, 0},
        {Clarix_CAMERA_MODE, 1, 1, 0x00A0, 0x018E, 0x8400, 1},
        {Clarix_NAVI, 0, 0, 0x0000, 0x0000, 0x8400, 0},
        {Clarix_NAVI, 1, 0, 0x0090, 0x0000, 0x8400, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " outdoor " << c.outdoor << " panel " << c.panel);
        set_panel_type(c.panel);
        Clarix_Set_Mode(c.mode, c.outdoor);
        EXPECT_EQ(clarix(0x84), c.reg84) << "unmasked after the table";
        EXPECT_EQ(clarix(0xAC), c.regAC);
        EXPECT_EQ(clarix(0x140), c.reg140);
        EXPECT_EQ(Clarix_Get_UI_Mode(), c.mode);
        EXPECT_EQ(Clarix_Get_OutDoor_Onoff(), c.outdoor_after);
    }
}

TEST_F(ImageEnhancement, TheTableEndIsNotWritten)
{
    Clarix_Set_Mode(Clarix_VIDEO_MODE, 0);
    EXPECT_EQ(clarix(0x77 & ~3u), 0u);
    EXPECT_EQ(clarix(0x134), 0xFFF8u);
}

TEST_F(ImageEnhancement, TuningModeBlocksEveryChange)
{
    Clarix_Tuning_Mode = 1;
    const unsigned writes = engine_writes();
    Clarix_Set_Mode(Clarix_VIDEO_MODE, 0);
    Clarix_Set_UI(Clarix_CAMERA_MODE);
    EXPECT_EQ(engine_writes(), writes);
    EXPECT_EQ(count_of(log(), "D9R41K8 : Clarix_Mode_Change [Clarix_Tuning_Mode = TRUE, API is Return] \n"), 2);
}

TEST_F(ImageEnhancement, AModeWithoutTableWritesNothingButIsStored)
{
    const unsigned writes = engine_writes();
    Clarix_Set_Mode(6, 0);
    EXPECT_EQ(engine_writes(), writes);
    EXPECT_EQ(Clarix_Get_UI_Mode(), 6);
}

TEST_F(ImageEnhancement, SizeKeepsTheRegistersOtherBits)
{
    reg_write32(CLARIX_BASE + 0x88, 0xF800);
    CLARIX_SetSize(480, 800);
    EXPECT_EQ(clarix(0x88), 0xF800u | 480u);
    EXPECT_EQ(clarix(0x8C) & 0x7FF, 800u);
}

}  // namespace
