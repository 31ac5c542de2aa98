// The removable SD card's supply is the power controller's LDO5.
#include "drivers/sd_card_supply.h"

#include "drivers/max8998.h"

void SD_Card_Supply_SetVoltage() { Set_MAX8998_PM_OUTPUT_Voltage(LDO5, VCC_2p800); }

void SD_Card_Supply_OnOff(uint8_t status) { Set_MAX8998_PM_ONOFF_CNTL(ONOFF1_REG, ONOFF1_ELDO5_M, status); }
