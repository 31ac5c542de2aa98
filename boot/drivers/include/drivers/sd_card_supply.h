// The removable card's supply: LDO5 of the power controller. The SD stack needs only
// these two switches of the power controller, kept apart so that a test of the stack can
// stand in for them.
#pragma once

#include <cstdint>

// Sets LDO5 to 2.8 V: Set_MAX8998_PM_OUTPUT_Voltage(LDO5, VCC_2p800).
void SD_Card_Supply_SetVoltage();
// Switches LDO5 on (1) or off (0): Set_MAX8998_PM_ONOFF_CNTL(ONOFF1_REG, ONOFF1_ELDO5_M, status).
void SD_Card_Supply_OnOff(uint8_t status);
