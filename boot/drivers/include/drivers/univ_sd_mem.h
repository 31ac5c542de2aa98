// Card power of the SD channels: the managed NAND on channel 0 through its MASSMEMORY_EN
// line (GPIO J2_7), the removable card on channel 2 through LDO5 of the power controller.
#pragma once

#include <cstdint>

void univ_SD_MEM_Set_Voltage();
void univ_SD_MEM_PowerOnDevice(uint8_t channel);
void univ_SD_MEM_PowerOffDevice(uint8_t channel);
