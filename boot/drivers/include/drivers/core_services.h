// Services of the boot core that drivers call back into: the flash byte-address API the
// boot screens read their resource area through, and the USB device the USB switch starts
// when a USB cable is attached. The boot core defines them.
#pragma once

#include <cstdint>

// 0 when the flash map is installed.
uint32_t Flash_Init(char bForceFormat);
// 0 on success; the flash layer's result code otherwise.
uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes);
// Starts the USB device controller in `mode` (0: download/upload); 1 when started.
uint32_t InitializeUSB(uint32_t mode);
