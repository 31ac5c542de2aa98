#include "display_test_support.h"

#include "drivers/ldi_d9r41k8.h"
#include "hw/models/gpio.h"

namespace {

using Frame = vorn::hw::Panel::Frame;

class PanelLine : public DisplayTest {
protected:
    void ready(uint32_t type)
    {
        set_panel_type(type);
        LDI_PortInit();
        panel().clear();
    }
    std::vector<std::pair<uint32_t, unsigned>> frames()
    {
        std::vector<std::pair<uint32_t, unsigned>> out;
        for (const Frame& f : panel().frames())
            out.emplace_back(f.bits, f.length);
        return out;
    }
};

TEST_F(PanelLine, NineBitFramesTellCommandFromParameterByTheirFirstBit)
{
    ready(1);
    LDI_D9R41K8_RGB_write(0x36, 0x0A);
    EXPECT_EQ(frames(), (std::vector<std::pair<uint32_t, unsigned>>{{0b0'0011'0110, 9}, {0b1'0000'1010, 9}}));
}

TEST_F(PanelLine, SixteenBitFramesStartWithTheirKindsByte)
{
    ready(0);
    LDI_D9R41K8_RGB_Index(0x11);
    LDI_D9R41K8_RGB_Index(0);  // sends nothing
    LDI_D9R41K8_RGB_Data(0x70);
    EXPECT_EQ(frames(), (std::vector<std::pair<uint32_t, unsigned>>{{0b0111'0100'0001'0001, 16}, {0x7670, 16}}));
}

TEST_F(PanelLine, BrightnessOutsideGammaTestModeOnlyDrivesItsPin)
{
    ready(0);
    auto& gpio = board_->get<vorn::hw::Gpio>();
    LDI_Set_Brightness(16);
    EXPECT_TRUE(panel().frames().empty());
    EXPECT_EQ(gpio.function(GPIO_D0_0), GPIO_CON_OUTPUT);
    EXPECT_TRUE(gpio.output(GPIO_D0_0));
    EXPECT_EQ(gpio.pull(GPIO_D0_0), GPIO_PUD_PULLDOWN_ENABLE);
}

TEST_F(PanelLine, GammaTestModeSendsTheLevelsTable)
{
    ready(0);
    LDI_D9R41K8_Test_Gamma(Brightness_Level10, Mode_1_7);
    const auto& commands = panel().commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].code, 0xFA);
    EXPECT_EQ(commands[0].params,
              (std::vector<uint8_t>{0x02, 0x17, 0x13, 0x15, 0x80, 0x61, 0x6B, 0xBE, 0xBD, 0xB7, 0xB8,
                                    0xB8, 0xB0, 0xC4, 0xC5, 0xBE, 0x00, 0xC3, 0x00, 0xBF, 0x00, 0xFA}));
    EXPECT_NE(log().find("LDI_D9R41K8 : LDI_D9R41K8_Test_Gamma  [Mode_1_7] Level =[20] \n"), std::string::npos);

    panel().clear();
    LDI_D9R41K8_Test_Gamma(Brightness_dimming, Mode_1_7);
    ASSERT_EQ(panel().commands().size(), 1u);
    EXPECT_LT(panel().commands()[0].params[17], 0xC3) << "dimmer than the brightest table";
    EXPECT_NE(log().find("[Dimming] Level =[3] \n"), std::string::npos);

    panel().clear();
    LDI_D9R41K8_Test_Gamma(Brightness_Level0, Mode_1_7);
    EXPECT_TRUE(panel().commands().empty()) << "no table for level 0";
}

TEST_F(PanelLine, PowerOffSendsDisplayOffAndParksThePins)
{
    ready(2);
    LDI_D9R41K8_Power_Off();
    EXPECT_EQ(panel().commands(), (std::vector<vorn::hw::Panel::Command>{{0x10, {}}}));
    auto& gpio = board_->get<vorn::hw::Gpio>();
    for (GPIO_PIN_NUM_Type pin : {MP0_5_5, MP0_5_1, MP0_4_1, MP0_4_3}) {
        EXPECT_EQ(gpio.function(pin), GPIO_CON_OUTPUT);
        EXPECT_FALSE(gpio.output(pin));
        EXPECT_EQ(gpio.pull(pin), GPIO_PUD_DISABLE);
    }
}

TEST_F(PanelLine, ThePentileSetting)
{
    ready(0);
    LDI_Pentile_Set_Change(1);
    LDI_Pentile_Set_Change(0);
    EXPECT_EQ(panel().commands(), (std::vector<vorn::hw::Panel::Command>{{0xB3, {0x63}}, {0xB3, {0x6C}}}));
    EXPECT_EQ(Pentile_Value, 0x6C);
}

TEST_F(PanelLine, TheSecondChipTakesRegisterAndValueWords)
{
    ready(0);
    LDI_KV5180_RGB_write(0x31, 0x08);
    LDI_KV5180_RGB_write(0x00, 0xE8);
    EXPECT_EQ(frames(), (std::vector<std::pair<uint32_t, unsigned>>{{0x7031, 16}, {0x7208, 16}, {0x72E8, 16}}));
    panel().clear();
    LDI_KV5180_Power_On();
    ASSERT_EQ(panel().commands().size(), 17u) << "18 writes, one of them a value alone";
    EXPECT_EQ(panel().commands()[8], (vorn::hw::Panel::Command{0xEF, {0xD0, 0xE8}}));
    EXPECT_EQ(panel().commands().back(), (vorn::hw::Panel::Command{0x1D, {0xA0}}));
}

}  // namespace
