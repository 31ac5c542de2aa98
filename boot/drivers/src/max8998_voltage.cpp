// Output voltages: each output group takes a voltage code through its own table of
// register values; a code the output cannot make converts to 255 and is refused.
#include "drivers/max8998.h"

#include <array>

namespace {

constexpr uint8_t kNotAvailable = 255;
using VoltageTable = std::array<uint8_t, VCC_MAX>;

constexpr uint32_t millivolts(uint32_t code)
{
    return code <= VCC_1p500 ? 750 + 25 * code : 1600 + 100 * (code - VCC_1p600);
}

// The register values of an output that makes `lowest` to `highest` mV in `step` mV steps.
constexpr VoltageTable steps(uint32_t lowest, uint32_t highest, uint32_t step)
{
    VoltageTable table{};
    for (uint32_t code = 0; code < VCC_MAX; ++code) {
        const uint32_t mv = millivolts(code);
        const bool made = mv >= lowest && mv <= highest && (mv - lowest) % step == 0;
        table[code] = made ? uint8_t((mv - lowest) / step) : kNotAvailable;
    }
    return table;
}

constexpr VoltageTable buck3_ldo4to7_11_17_voltage = steps(1600, 3600, 100);
constexpr VoltageTable buck4_voltage = steps(800, 2300, 100);
constexpr VoltageTable ldo2_3_voltage = steps(800, 1300, 50);
constexpr VoltageTable ldo8_voltage = steps(3000, 3600, 100);
constexpr VoltageTable ldo9_voltage = steps(2800, 3100, 100);
constexpr VoltageTable ldo10_voltage = steps(950, 1300, 50);
constexpr VoltageTable ldo12_13_voltage = steps(800, 3300, 100);
constexpr VoltageTable ldo14_15_voltage = steps(1200, 3300, 100);

static_assert(buck3_ldo4to7_11_17_voltage[VCC_3p300] == 17 && ldo2_3_voltage[VCC_1p025] == kNotAvailable);

uint8_t convert(out_voltage_type set_value, const VoltageTable& table)
{
    return set_value < VCC_MAX ? table[set_value] : kNotAvailable;
}

boolean set_from_table(max8998_pm_section_type ldo_num, out_voltage_type set_value, const VoltageTable& table)
{
    const uint8_t value = convert(set_value, table);
    if (value == kNotAvailable)
        return 0;
    return Set_MAX8998_PM_REG(ldo_num, value);
}

using GroupSetter = boolean (*)(max8998_pm_section_type, out_voltage_type);

boolean refuse(max8998_pm_section_type, out_voltage_type) { return 0; }

// Items DVSARM1 to LDO17 in order.
constexpr GroupSetter kGroupOf[LDO17 - DVSARM1 + 1] = {
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSARM1
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSARM2
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSARM3
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSARM4
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSINT1
    Set_MAX8998_PM_BUCK1_2_Voltage,              // DVSINT2
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // BUCK3
    Set_MAX8998_PM_BUCK4_Voltage,                // BUCK4
    Set_MAX8998_PM_LDO2_3_Voltage,               // LDO2
    Set_MAX8998_PM_LDO2_3_Voltage,               // LDO3
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO4
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO5
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO6
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO7
    Set_MAX8998_PM_LDO8_Voltage,                 // LDO8
    Set_MAX8998_PM_LDO9_Voltage,                 // LDO9
    Set_MAX8998_PM_LDO10_Voltage,                // LDO10
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO11
    Set_MAX8998_PM_LDO12_13_Voltage,             // LDO12
    Set_MAX8998_PM_LDO12_13_Voltage,             // LDO13
    Set_MAX8998_PM_LDO14_15_Voltage,             // LDO14
    Set_MAX8998_PM_LDO14_15_Voltage,             // LDO15
    refuse,                                      // LDO16 has no settable voltage
    Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage,  // LDO17
};

}  // namespace

boolean Set_MAX8998_PM_OUTPUT_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    if (ldo_num < DVSARM1 || ldo_num > LDO17)
        return 0;
    return kGroupOf[ldo_num - DVSARM1](ldo_num, set_value);
}

// The bucks of the core and the logic take the code itself, up to 1.5 V.
boolean Set_MAX8998_PM_BUCK1_2_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    if (set_value > VCC_1p500)
        return 0;
    return Set_MAX8998_PM_REG(ldo_num, set_value);
}

boolean Set_MAX8998_PM_BUCK4_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, buck4_voltage);
}

boolean Set_MAX8998_PM_LDO2_3_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo2_3_voltage);
}

boolean Set_MAX8998_PM_BUCK3_LDO4TO7_11_17_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    if (ldo_num != LDO5)
        return set_from_table(ldo_num, set_value, buck3_ldo4to7_11_17_voltage);
    // LDO5's register is written whole.
    const uint8_t value = convert(set_value, buck3_ldo4to7_11_17_voltage);
    if (value == kNotAvailable)
        return 0;
    return Set_MAX8998_PM_ADDR(max8998pm[LDO5].addr, &value, 1);
}

boolean Set_MAX8998_PM_LDO8_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo8_voltage);
}

boolean Set_MAX8998_PM_LDO9_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo9_voltage);
}

boolean Set_MAX8998_PM_LDO10_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo10_voltage);
}

boolean Set_MAX8998_PM_LDO12_13_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo12_13_voltage);
}

boolean Set_MAX8998_PM_LDO14_15_Voltage(max8998_pm_section_type ldo_num, out_voltage_type set_value)
{
    return set_from_table(ldo_num, set_value, ldo14_15_voltage);
}
