// Register items and raw registers of the power-management block.
#include "drivers/max8998.h"

#include "base/debug.h"
#include "max8998_fields.h"

namespace {

constexpr uint8_t kLastWritableReg = 0x2C, kLastReadableReg = 0x14;
constexpr uint8_t kFirstOnOffReg = 0x11, kLastOnOffReg = 0x14;
constexpr uint8_t kFirstDischargeReg = 0x0E, kLastDischargeReg = 0x10;

constexpr Max8998FieldMessages kPmMessages{"Set_MAX8998_PM_REG Read failed\n", "Set_MAX8998_PM_REG Write failed\n"};

// Switches bits of one register of a bank on or off together.
boolean switch_bits(uint8_t first_reg, uint8_t last_reg, uint8_t reg, uint8_t bits, uint8_t status)
{
    if (reg < first_reg || reg > last_reg || status > 1)
        return 0;
    uint8_t value = 0;
    if (pmic_read(MAX8998_PM_ADDR, reg, &value, 1) != PMIC_PASS)
        return 0;
    value = uint8_t((value & ~bits) | (status ? bits : 0));
    return pmic_write(MAX8998_PM_ADDR, reg, &value, 1) == PMIC_PASS;
}

}  // namespace

uint8_t max8998_get_field(uint8_t slave, const max8998_reg_type& item)
{
    uint8_t value = 0;
    if (pmic_read(slave, item.addr, &value, 1) != PMIC_PASS)
        return MAX8998_READ_FAILED;
    return uint8_t((value & item.mask) >> item.shift);
}

boolean max8998_set_field(uint8_t slave, const max8998_reg_type& item, uint8_t value,
                          const Max8998FieldMessages& messages)
{
    uint8_t old = 0;
    if (pmic_read(slave, item.addr, &old, 1) != PMIC_PASS) {
        EdbgOutputDebugString("%s", messages.read_failed);
        return 0;
    }
    const uint8_t updated = uint8_t((old & item.clear) | ((value << item.shift) & item.mask));
    if (pmic_write(slave, item.addr, &updated, 1) != PMIC_PASS) {
        EdbgOutputDebugString("%s", messages.write_failed);
        return 0;
    }
    return 1;
}

boolean Set_MAX8998_PM_REG(max8998_pm_section_type reg_num, uint8_t value)
{
    if (reg_num >= MAX8998_PM_SETTABLE_ITEMS) {
        EdbgOutputDebugString("Set_MAX8998_PM_REG Invalid register\n");
        return 0;
    }
    return max8998_set_field(MAX8998_PM_ADDR, max8998pm[reg_num], value, kPmMessages);
}

uint8_t Get_MAX8998_PM_REG(max8998_pm_section_type reg_num)
{
    if (reg_num >= MAX8998_PM_ITEMS)
        return MAX8998_READ_FAILED;
    return max8998_get_field(MAX8998_PM_ADDR, max8998pm[reg_num]);
}

boolean Set_MAX8998_PM_ADDR(uint8_t reg_addr, const uint8_t* reg_buff, uint8_t length)
{
    if (reg_addr > kLastWritableReg)
        return 0;
    return pmic_write(MAX8998_PM_ADDR, reg_addr, reg_buff, length) == PMIC_PASS;
}

boolean Get_MAX8998_PM_ADDR(uint8_t reg_addr, uint8_t* reg_buff, uint8_t length)
{
    if (reg_addr > kLastReadableReg)
        return 0;
    return pmic_read(MAX8998_PM_ADDR, reg_addr, reg_buff, length) == PMIC_PASS;
}

boolean Set_MAX8998_PM_ONOFF_CNTL(uint8_t onoff_reg, uint8_t cntl_item, uint8_t status)
{
    return switch_bits(kFirstOnOffReg, kLastOnOffReg, onoff_reg, cntl_item, status);
}

boolean Set_MAX8998_PM_ADISCHG_EN(uint8_t adischg_en_reg, uint8_t cntl_item, uint8_t status)
{
    return switch_bits(kFirstDischargeReg, kLastDischargeReg, adischg_en_reg, cntl_item, status);
}

boolean Set_MAX8998_PM_RAMP_RATE(ramp_rate_type ramp_rate)
{
    if (ramp_rate > RAMP_12mVpus)
        return 0;
    return Set_MAX8998_PM_REG(RAMP, ramp_rate);
}

boolean Set_MAX8998_PM_LBCNFG(max8998_pm_section_type cntl_item, lbcnfg_type lbcnfg)
{
    switch (cntl_item) {
        case LBHYST1:
        case LBHYST2: return Set_MAX8998_PM_REG(cntl_item, lbcnfg);
        case LBTH1:
        case LBTH2: return Set_MAX8998_PM_REG(cntl_item, uint8_t(lbcnfg - LBTH_2p9V));
        default: return 0;
    }
}

boolean Set_MAX8998_PM_REG_SysDebug(max8998_pm_section_type reg_num, uint8_t value)
{
    return Set_MAX8998_PM_REG(reg_num, value);
}
