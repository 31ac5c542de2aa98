// The power controller as the board uses it: boot voltages and switches, why the phone
// was switched on, the power key, the charger and the battery, and the supplies of the
// display, USB and the modem's USB path.
#include "drivers/max8998.h"

#include "base/boot_shared.h"
#include "drivers/chipid_driver.h"
#include "base/debug.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/syscon_driver_rk9x40.h"
#include "hw/reg_access.h"

uint32_t vf_conn_status;

namespace {

GPIO_PIN_NUM_Type BUCK1_ENABLE_A, BUCK1_ENABLE_B, BUCK2_ENABLE;

constexpr uint32_t k800MHz = 800000, k1GHz = 1000000;
constexpr uint8_t kInterruptRegs = 4;
constexpr uint8_t kHwRev01DischargeValue = 0xBF;

// The ARM core's supply for its clock.
out_voltage_type arm_core_voltage(uint32_t arm_khz)
{
    if (arm_khz == k800MHz)
        return VCC_1p200;
    if (arm_khz == k1GHz && chiprev == 1)
        return VCC_1p250;
    return VCC_1p300;
}

// The internal logic's supply.
out_voltage_type internal_logic_voltage(uint32_t arm_khz)
{
    if (chiprev == 0)
        return arm_khz == k800MHz ? VCC_1p200 : VCC_1p300;
    return (arm_khz == k800MHz || arm_khz == k1GHz) ? VCC_1p100 : VCC_1p200;
}

void drive_low(GPIO_PIN_NUM_Type pin)
{
    GPIO_Set_Data(pin, GPIO_DAT_LOW);
    GPIO_Set_Config(pin, GPIO_CON_OUTPUT);
}

void clear_interrupts()
{
    uint8_t irq[kInterruptRegs] = {};
    pmic_read(MAX8998_PM_ADDR, 0x00, irq, kInterruptRegs);
}

}  // namespace

void MAX8998_PM_init()
{
    BUCK1_ENABLE_A = GPIO_H0_3;
    BUCK1_ENABLE_B = GPIO_H0_4;
    BUCK2_ENABLE = GPIO_H0_5;
    // The second revision keeps the clock the earlier stage chose in INFORM3.
    const uint32_t arm_khz =
        chiprev == 1 ? reg_read32(SYSCON_BASE + SysCon_Reg::INFORM3) : SysCon_Drv_Get_kHz(SYSCON_ARMCLK);

    drive_low(BUCK1_ENABLE_A);
    drive_low(BUCK1_ENABLE_B);
    Set_MAX8998_PM_OUTPUT_Voltage(DVSARM1, arm_core_voltage(arm_khz));
    drive_low(BUCK2_ENABLE);
    Set_MAX8998_PM_OUTPUT_Voltage(DVSINT1, internal_logic_voltage(arm_khz));

    Set_MAX8998_PM_OUTPUT_Voltage(LDO2, VCC_1p200);
    Set_MAX8998_PM_OUTPUT_Voltage(LDO3, VCC_1p100);
    Set_MAX8998_PM_OUTPUT_Voltage(LDO4, VCC_3p300);
    Set_MAX8998_PM_ONOFF_CNTL(0x11, 0x02, 1);  // ELDO4
    Set_MAX8998_PM_ONOFF_CNTL(0x11, 0x01, 0);  // ELDO5

    Set_MAX8998_PM_OUTPUT_Voltage(LDO6, VCC_1p600);
    Set_MAX8998_PM_ONOFF_CNTL(0x12, 0x80, 1);  // ELDO6
    Set_MAX8998_PM_OUTPUT_Voltage(LDO7, VCC_1p800);
    Set_MAX8998_PM_ONOFF_CNTL(0x12, 0x40, 1);  // ELDO7

    Set_MAX8998_PM_OUTPUT_Voltage(LDO12, VCC_1p200);
    Set_MAX8998_PM_ONOFF_CNTL(0x11, 0xC0, 0);  // EN1, EN2
    Set_MAX8998_PM_ONOFF_CNTL(0x12, 0x08, 0);  // ELDO10

    Set_MAX8998_RTC_REG(WTSR_SMPL_CNTL_EN_WTSR, 1);
    Set_MAX8998_PM_REG(EN32KHZCP, 0);
    Set_MAX8998_PM_REG(ELDO6, 0);

    const uint32_t hw_version = Get_DRV_hwversion();
    if (hw_version == 0 || hw_version == 1)
        Set_MAX8998_PM_ADDR(0x10, &kHwRev01DischargeValue, 1);
}

uint32_t max8998_poweron_reason()
{
    uint8_t irq[kInterruptRegs] = {};
    const bool read = pmic_read(MAX8998_PM_ADDR, 0x00, irq, kInterruptRegs) == PMIC_PASS;
    BootShared_GetPowerOnAddr()->wPowerOnStatusIsValid = read ? 1 : 0;
    if (!read)
        return 0;
    return uint32_t(irq[3]) << 24 | uint32_t(irq[1]) << 16 | uint32_t(irq[2]) << 8 | irq[0];
}

uint8_t maxim_pwr_key_status() { return Get_MAX8998_PM_REG(PWRON_status); }
uint8_t maxim_jig_status() { return Get_MAX8998_PM_REG(JIG_status); }
uint8_t maxim_chg_status() { return Get_MAX8998_PM_REG(VDCINOK_status); }

uint32_t maxim_detbat_status_check()
{
    vf_conn_status = Get_MAX8998_PM_REG(DETBAT_status) != 0 ? 1 : 0;
    return vf_conn_status;
}

void maxim_charging_control(uint32_t dev_type, uint32_t cmd)
{
    if (cmd == 0) {
        Set_MAX8998_PM_REG(CHGENB, 1);
        EdbgOutputDebugString("charging disable\n");
        return;
    }
    Set_MAX8998_PM_REG(CHGENB, 1);
    Set_MAX8998_PM_REG(TP, 2);
    Set_MAX8998_PM_REG(RSTR, 3);
    Set_MAX8998_PM_REG(ICH, dev_type == CHARGER_TA ? 5 : 2);
    Set_MAX8998_PM_REG(FT, 2);
    Set_MAX8998_PM_REG(BATTSL, 0);
    Set_MAX8998_PM_REG(TMP, 0);
    Set_MAX8998_PM_REG(CHGENB, 0);
    EdbgOutputDebugString(dev_type == CHARGER_TA ? "TA charging enble\n" : "USB charging enble\n");
}

void boot_charging_full_charging_clear()
{
    if (Get_MAX8998_PM_REG(TOPOFFR) == 0)
        return;
    maxim_charging_control(CHARGER_TA, 0);
    maxim_charging_control(CHARGER_USB, 1);
}

// Waits for the power key's release: a read that fails counts as pressed, so the wait
// also lasts until the bus answers again.
void maxim_power_off()
{
    while (maxim_pwr_key_status() != 0) {
    }
    clear_interrupts();
    EdbgOutputDebugString("maxim_poweroff complete...\n");
}

void LCD_ldo_control(uint32_t onoff)
{
    Set_MAX8998_PM_REG(ELDO7, onoff ? 1 : 0);
    if (onoff)
        Set_MAX8998_PM_OUTPUT_Voltage(LDO17, VCC_3p000);
    Set_MAX8998_PM_REG(ELDO17, onoff ? 1 : 0);
}

void maxim_usb_ldo_control(uint32_t onoff)
{
    if (onoff) {
        Set_MAX8998_PM_OUTPUT_Voltage(LDO3, VCC_1p100);
        Set_MAX8998_PM_REG(ELDO3, 1);
        Set_MAX8998_PM_OUTPUT_Voltage(LDO8, VCC_3p300);
        Set_MAX8998_PM_REG(ELDO8, 1);
        return;
    }
    Set_MAX8998_PM_REG(ELDO3, 0);
    Set_MAX8998_PM_REG(ELDO8, 0);
}

void maxim_cp_usb_enable(uint32_t enable) { Set_MAX8998_PM_REG(ESAFEOUT, enable ? 1 : 2); }

void maxim_charging_control_SysDebug(uint32_t dev_type, uint32_t cmd)
{
    if (dev_type != CHARGER_TA && dev_type != CHARGER_USB)
        return;
    Set_MAX8998_PM_REG(CHGENB, 0);
    Set_MAX8998_PM_REG(FT, 3);
}
