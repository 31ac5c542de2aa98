#include "drivers/max8998.h"

#include "base/boot_shared.h"
#include "drivers/chipid_driver.h"
#include "drivers/i2c_gpio_line.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "i2c_test_support.h"
#include "hw/models/max8998.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

namespace {

using Chip = vorn::hw::Max8998;

class PowerController : public ::testing::Test {
protected:
    PowerController()
    {
        I2C_GPIO_Drv_Line_Init();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        chiprev = 1;
        BootShared_BootInit();
    }
    Chip& chip() { return board_->part<Chip>(); }
    BOOT_SHARED_POWER_ON& power_on() { return *BootShared_GetPowerOnAddr(); }

    vorn::hw::LocalBoard board_;
};

TEST_F(PowerController, PowerOnReasonIsAssembledFromTheInterruptRegistersWhichClear)
{
    chip().set_pm_reg(0x00, 0x80);
    chip().set_pm_reg(0x01, 0x08);
    EXPECT_EQ(max8998_poweron_reason(), 524416u);
    EXPECT_EQ(power_on().wPowerOnStatusIsValid, 1u);
    for (uint8_t reg = 0; reg < 4; ++reg)
        EXPECT_EQ(chip().pm_reg(reg), 0) << int(reg);
    EXPECT_EQ(max8998_poweron_reason(), 0u) << "read once";

    chip().set_pm_reg(0x02, 0x04);
    chip().set_pm_reg(0x03, 0x01);
    EXPECT_EQ(max8998_poweron_reason(), 0x01000400u) << "register 0x03 on top, 0x02 in bits 15-8";
}

TEST_F(PowerController, ADeadBusIsTriedTenTimesAndReadsAsEverythingSet)
{
    chip().set_absent(true);
    EXPECT_EQ(maxim_chg_status(), 255);
    EXPECT_EQ(count_of(printed_since(), "pmic_read...I2C fail, slave_addr: 0xcc,reg: 0x9 ~ "), 10);
    EXPECT_EQ(count_of(printed_since(), "pmic_read...I2C fail, slave_addr: 0xcc,reg: 0x9 ~ 9 \n"), 1);
    EXPECT_EQ(maxim_detbat_status_check(), 1u);
    EXPECT_EQ(vf_conn_status, 1u);

    power_on().wPowerOnStatusIsValid = 1;
    EXPECT_EQ(max8998_poweron_reason(), 0u);
    EXPECT_EQ(power_on().wPowerOnStatusIsValid, 0u);
    EXPECT_EQ(Set_MAX8998_PM_REG(CHGENB, 1), 0);
    EXPECT_EQ(count_of(printed_since(), "Set_MAX8998_PM_REG Read failed\n"), 1);
}

TEST_F(PowerController, StatusBitsTellKeyChargerJigAndBattery)
{
    EXPECT_EQ(maxim_pwr_key_status(), 0);
    chip().set_power_key(true);
    chip().set_charger_input(true);
    chip().set_jig(true);
    EXPECT_EQ(maxim_pwr_key_status(), 1);
    EXPECT_EQ(maxim_chg_status(), 1);
    EXPECT_EQ(maxim_jig_status(), 1);
    EXPECT_EQ(maxim_detbat_status_check(), 0u);
    chip().set_battery(false);
    EXPECT_EQ(maxim_detbat_status_check(), 1u);
}

TEST_F(PowerController, OutputVoltagesGoThroughTheirGroupsTables)
{
    struct Case {
        max8998_pm_section_type output;
        out_voltage_type code;
        boolean done;
        uint8_t reg, value;  // the register and its value afterwards when done
    };
    const Case cases[] = {
        {LDO2, VCC_1p025, 0, 0, 0},        // no 25 mV step on LDO2
        {LDO2, VCC_1p200, 1, 0x1D, 0x80},  // 0.80 V + 8 x 50 mV, in bits 7-4
        {LDO4, VCC_3p300, 1, 0x1E, 17},
        {LDO16, VCC_3p000, 0, 0, 0},
        {DVSARM1, VCC_1p600, 0, 0, 0},  // code 31: above 1.5 V
        {DVSARM1, VCC_1p500, 1, 0x15, 30},
        {LDO8, VCC_3p300, 1, 0x22, 0x30},
        {LDO9, VCC_2p700, 0, 0, 0},
        {BUCK4, VCC_2p300, 1, 0x1C, 15},
        {LDO10, VCC_1p300, 1, 0x23, 7 << 5},
        {LDO14, VCC_1p200, 1, 0x28, 0},
        {PWRON_status, VCC_1p200, 0, 0, 0},  // not an output
        {LDO12, out_voltage_type(VCC_MAX), 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Set_MAX8998_PM_OUTPUT_Voltage(c.output, c.code), c.done) << int(c.output) << " " << int(c.code);
        if (c.done) {
            EXPECT_EQ(chip().pm_reg(c.reg), c.value) << int(c.output);
        }
    }
}

TEST_F(PowerController, Ldo5WritesItsWholeRegister)
{
    chip().set_pm_reg(0x1F, 0xE0);
    chip().set_pm_reg(0x1E, 0xE0);
    EXPECT_EQ(Set_MAX8998_PM_OUTPUT_Voltage(LDO5, VCC_2p000), 1);
    EXPECT_EQ(chip().pm_reg(0x1F), 4) << "the upper three bits cleared";
    EXPECT_EQ(Set_MAX8998_PM_OUTPUT_Voltage(LDO4, VCC_2p000), 1);
    EXPECT_EQ(chip().pm_reg(0x1E), 0xE4) << "the other outputs keep their upper bits";
}

TEST_F(PowerController, ItemsAndSwitchesRefuseWhatIsOutOfRange)
{
    const unsigned writes_before = chip().pm_block().starts();
    EXPECT_EQ(Set_MAX8998_PM_REG(MASKREV, 1), 0);
    EXPECT_EQ(count_of(printed_since(), "Set_MAX8998_PM_REG Invalid register\n"), 1);
    EXPECT_EQ(Set_MAX8998_PM_ONOFF_CNTL(0x11, 0xC0, 2), 0);
    EXPECT_EQ(Set_MAX8998_PM_ONOFF_CNTL(0x10, 0xC0, 1), 0);
    EXPECT_EQ(Set_MAX8998_PM_ADISCHG_EN(0x11, 0x01, 1), 0);
    EXPECT_EQ(Set_MAX8998_PM_ADDR(0x2D, reinterpret_cast<const uint8_t*>("x"), 1), 0);
    uint8_t raw = 0;
    EXPECT_EQ(Get_MAX8998_PM_ADDR(0x15, &raw, 1), 0);
    EXPECT_EQ(Set_MAX8998_WTSR_Ctrl(2), 0);
    EXPECT_EQ(chip().pm_block().starts(), writes_before) << "no bus traffic";
}

TEST_F(PowerController, AFieldWriteKeepsTheRegistersOtherBits)
{
    chip().set_pm_reg(0x11, 0x5A);
    EXPECT_EQ(Set_MAX8998_PM_ONOFF_CNTL(0x11, 0xC0, 1), 1);
    EXPECT_EQ(chip().pm_reg(0x11), 0xDA);
    EXPECT_EQ(Set_MAX8998_PM_REG(ELDO4, 0), 1);
    EXPECT_EQ(chip().pm_reg(0x11), 0xD8);
    // A value wider than its field stays inside it.
    EXPECT_EQ(Set_MAX8998_PM_REG(ELDO5, 0xFF), 1);
    EXPECT_EQ(chip().pm_reg(0x11), 0xD9);
    EXPECT_EQ(Get_MAX8998_PM_REG(EN1), 1);
    EXPECT_EQ(Get_MAX8998_PM_REG(MASKREV), 0) << "read-only, but readable";
}

TEST_F(PowerController, ChargingStartsWithTheCurrentOfItsSourceAndStops)
{
    maxim_charging_control(CHARGER_TA, 1);
    EXPECT_EQ(chip().pm_reg(0x0C), 2 << 5 | 3 << 3 | 5);  // TP, RSTR, ICH
    EXPECT_EQ(chip().pm_reg(0x0D) & 0x3F, 2 << 4);        // FT 2, BATTSL 0, TMP 0, CHGENB 0: on
    maxim_charging_control(CHARGER_USB, 1);
    EXPECT_EQ(chip().pm_reg(0x0C) & 7, 2);
    maxim_charging_control(CHARGER_USB, 0);
    EXPECT_EQ(chip().pm_reg(0x0D) & 1, 1);
    const std::string log = printed_since();
    EXPECT_EQ(count_of(log, "TA charging enble\n"), 1);
    EXPECT_EQ(count_of(log, "USB charging enble\n"), 1);
    EXPECT_EQ(count_of(log, "charging disable\n"), 1);
}

TEST_F(PowerController, PowerOffWaitsForThePowerKeysRelease)
{
    chip().hold_power_key_for(50'000'000);
    chip().set_pm_reg(0x00, 0x80);
    const uint64_t before = board_->clock().now_ns();
    maxim_power_off();
    EXPECT_GE(board_->clock().now_ns() - before, 50'000'000u);
    EXPECT_EQ(chip().pm_reg(0x00), 0) << "interrupts cleared";
    EXPECT_EQ(count_of(printed_since(), "maxim_poweroff complete...\n"), 1);
}

TEST_F(PowerController, SuppliesOfDisplayUsbAndTheModemsUsbPath)
{
    LCD_ldo_control(1);
    EXPECT_EQ(chip().pm_reg(0x12) & 0x40, 0x40);  // ELDO7
    EXPECT_EQ(chip().pm_reg(0x29), 14);           // LDO17 3.0 V
    EXPECT_EQ(chip().pm_reg(0x13) & 0x10, 0x10);  // ELDO17
    LCD_ldo_control(0);
    EXPECT_EQ(chip().pm_reg(0x12) & 0x40, 0);
    EXPECT_EQ(chip().pm_reg(0x13) & 0x10, 0);

    maxim_usb_ldo_control(1);
    EXPECT_EQ(chip().pm_reg(0x1D) & 0x0F, 6);     // LDO3 1.1 V
    EXPECT_EQ(chip().pm_reg(0x22) >> 4, 3);       // LDO8 3.3 V
    EXPECT_EQ(chip().pm_reg(0x11) & 0x04, 0x04);  // ELDO3
    EXPECT_EQ(chip().pm_reg(0x12) & 0x20, 0x20);  // ELDO8

    maxim_cp_usb_enable(1);
    EXPECT_EQ(chip().pm_reg(0x0D) >> 6, 1);
    maxim_cp_usb_enable(0);
    EXPECT_EQ(chip().pm_reg(0x0D) >> 6, 2);
}

TEST_F(PowerController, ClockBlockFieldsAndBlocks)
{
    EXPECT_EQ(Set_MAX8998_WTSR_Ctrl(1), 1);
    EXPECT_EQ(chip().rtc_reg(0x1B), 0x40);
    EXPECT_EQ(Set_MAX8998_WTSR_Timer(max8998_rtc_wtsrt_type(2)), 1);
    EXPECT_EQ(chip().rtc_reg(0x1B) & 3, 0) << "1 and 2 are taken as 0";
    EXPECT_EQ(Set_MAX8998_WTSR_Timer(WTSRT_78p12ms), 1);
    EXPECT_EQ(chip().rtc_reg(0x1B) & 3, 3);
    EXPECT_EQ(Set_MAX8998_SMPL_Timer(max8998_rtc_smplt_type(7)), 1);
    EXPECT_EQ((chip().rtc_reg(0x1B) >> 2) & 3, 3) << "above 3 taken as 3";

    const uint8_t alarm[8] = {0x30, 0x15, 0x07, 0x02, 0x14, 0x06, 0x10, 0x20};
    EXPECT_EQ(Set_MAX8998_RTC(RTC_ALARM1, alarm), 1);
    EXPECT_EQ(chip().rtc_reg(16), 0x30);
    EXPECT_EQ(chip().rtc_reg(23), 0x20);
    uint8_t back[8] = {};
    EXPECT_EQ(Get_MAX8998_RTC(RTC_ALARM1, back), 1);
    EXPECT_EQ(back[7], 0x20);
    uint8_t tens = 0;
    EXPECT_EQ(Get_MAX8998_RTC_REG(RTC_ALRM1_10SEC, &tens), 1);
    EXPECT_EQ(tens, 3);
}

// The ARM core's and the internal logic's supplies follow the ARM clock and the chip.
TEST_F(PowerController, BootVoltagesFollowTheArmClock)
{
    struct Case {
        uint32_t chip_revision;
        uint32_t arm_khz;  // INFORM3 on revision 1, the APLL on revision 0
        uint8_t dvsarm1, dvsint1;
    };
    // clang-format off
    const Case cases[] = {
        {1, 800000, VCC_1p200, VCC_1p100},
        {1, 1000000, VCC_1p250, VCC_1p100},
        {1, 400000, VCC_1p300, VCC_1p200},
        {0, 800000, VCC_1p200, VCC_1p200},
        {0, 1000000, VCC_1p300, VCC_1p300},
        {0, 400000, VCC_1p300, VCC_1p300},
    };
    // clang-format on
    for (const Case& c : cases) {
        chiprev = c.chip_revision;
        if (c.chip_revision == 1)
            reg_write32(SYSCON_BASE + SysCon_Reg::INFORM3, c.arm_khz);
        else
            SysCon_Drv_Set_Apll(SYSCON_APLL_CLK_Type(c.arm_khz));
        MAX8998_PM_init();
        EXPECT_EQ(chip().pm_reg(0x15), c.dvsarm1) << c.chip_revision << " " << c.arm_khz;
        EXPECT_EQ(chip().pm_reg(0x19), c.dvsint1) << c.chip_revision << " " << c.arm_khz;
    }
}

TEST_F(PowerController, BootInitialisationSetsSuppliesAndSwitches)
{
    chip().set_pm_reg(0x11, 0xC1);
    chip().set_pm_reg(0x12, 0x08);
    chip().set_pm_reg(0x14, 0x40);
    power_on().wHWVersion = 4;
    MAX8998_PM_init();
    EXPECT_EQ(chip().pm_reg(0x1D), 8 << 4 | 6);    // LDO2 1.2 V, LDO3 1.1 V
    EXPECT_EQ(chip().pm_reg(0x1E), 17);            // LDO4 3.3 V
    EXPECT_EQ(chip().pm_reg(0x11), 0x02);          // ELDO4 on; ELDO5, EN1, EN2 off
    EXPECT_EQ(chip().pm_reg(0x20), 0);             // LDO6 1.6 V
    EXPECT_EQ(chip().pm_reg(0x21), 2);             // LDO7 1.8 V
    EXPECT_EQ(chip().pm_reg(0x12), 0x40);          // ELDO7 on; ELDO6 on then off again, ELDO10 off
    EXPECT_EQ(chip().pm_reg(0x24), 4);             // LDO12 1.2 V
    EXPECT_EQ(chip().rtc_reg(0x1B) & 0x40, 0x40);  // watchdog-timer soft reset armed
    EXPECT_EQ(chip().pm_reg(0x14), 0);             // no 32 kHz clock to the modem
    EXPECT_EQ(chip().pm_reg(0x10), 0) << "only revisions 0 and 1 write register 0x10";

    power_on().wHWVersion = 1;
    MAX8998_PM_init();
    EXPECT_EQ(chip().pm_reg(0x10), 0xBF);
}

}  // namespace
