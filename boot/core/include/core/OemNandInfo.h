// NAND information and the home-download flags. The factory header sits in the last
// block of the chip; the flags are one 16-bit word of active-low bits in their own unit,
// kept across resets: a flag is set when its bit is 0.
#pragma once

#include <cstdint>

constexpr uint32_t OEM_NAND_INFO_HEADER_SIZE = 250;
constexpr uint32_t OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET = 150, OEM_NAND_INFO_PRODUCT_NUMBER_SIZE = 20;
constexpr uint32_t OEM_NAND_INFO_BLOCK = 2047, OEM_NAND_INFO_HEADER_PAGE = 5, OEM_NAND_INFO_ZERO_PAGES = 4;
constexpr uint8_t OEM_NAND_INFO_HEADER_CODE[4] = {0x7F, 0xAA, 0xAF, 0x7E};

constexpr uint32_t OEM_HOME_DL_FLAG_ADDR = 0x1EFC0000u, OEM_HOME_DL_FLAG_UNIT = 1983, OEM_HOME_DL_RECORD_SIZE = 512;
constexpr uint32_t OEM_HOME_DL_NO_FLAG = 0xFFFF;

uint32_t OemNandInfoRead(uint8_t* pstHeaderInfo);
uint32_t OemGetNandInfo(uint8_t* pstHeaderInfo);
uint32_t OemGetNandInfoVLX(uint8_t* pstHeaderInfo);
uint32_t OemNandInfoUID(uint8_t* pUID, uint32_t nBufferSize);

uint32_t OemGetHomeDLFlag(uint32_t* pFlag);
uint32_t OemSetHomeDLFlag(uint32_t flag);
// uNandFlag is the flag (1, 2, 4 or 8) for check and disable, its clearing mask
// (0xFFFE, 0xFFFD, 0xFFFB or 0xFFF7) for enable.
uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag);
uint32_t OemEnableHomeDLFlag(uint32_t uNandFlag);
uint32_t OemDisableHomeDLFlag(uint32_t uNandFlag);
