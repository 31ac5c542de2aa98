// The drivers' calls of the boot core's services, through what the core registered.
#pragma once

#include <cstdint>

uint32_t CoreFlashInit(char bForceFormat);
uint32_t CoreFlashRead(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
uint32_t CoreStartUsb(uint32_t mode);
