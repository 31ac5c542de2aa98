// The download flash writer: image announcements checked against the flash map, packets
// gathered into 256 KB blocks, each block erased, written, read back and compared; the
// boot-loader image's boot block and its two main boot-loader slots with their
// information blocks; finalising (CMD_USB_LOCK) and formatting (CMD_USB_FORMAT).
//
// Every result is a download response code (0 is ACK).
#pragma once

#include "base/bl3_info_block.h"

#include <cstdint>

constexpr uint32_t DLOAD_BLOCK_SIZE = 0x40000;  // the NAND erase unit
constexpr uint32_t DLOAD_PAGE_SIZE = 4096;
constexpr uint32_t DLOAD_COMPARE_BUFF_SIZE = 270336;
constexpr uint32_t DLOAD_NO_IMAGE = 0xFFFFFFFFu;

// Areas of the download map.
constexpr uint32_t FLASH_BOOTLOADER_START_ADDR = 0x00000000u;
constexpr uint32_t FLASH_MODEM_BOOT_DBL_ADDR = 0x00400000u;
constexpr uint32_t FLASH_MODEM_START_ADDR = 0x00600000u;
constexpr uint32_t FLASH_CODE_START_ADDR = 0x01300000u;
constexpr uint32_t FLASH_RSRC1_START_ADDR = 0x03600000u;
constexpr uint32_t FLASH_RSRCS_START_ADDR = 0x07700000u;
constexpr uint32_t FLASH_FOTA_START_ADDR = 0x09500000u;
constexpr uint32_t FLASH_FFS_START_ADDR = 0x09800000u;
constexpr uint32_t FLASH_STL21_START_ADDR = 0x18F00000u;
constexpr uint32_t FLASH_RSRC2_START_ADDR = 0x1EC00000u;
constexpr uint32_t FLASH_BL_CERT_ADDR = 0x1EF00000u;
constexpr uint32_t FLASH_CODE_CERT_ADDR = 0x1EF40000u;
constexpr uint32_t FLASH_FACTORY_MARK_ADDR = 0x1EF80000u;
constexpr uint32_t FLASH_RECORDS_START_ADDR = 0x1F000000u;
constexpr uint32_t FLASH_MAP_END_ADDR = 0x1F500000u;
constexpr uint32_t PFS_TYPE_FFS_START_ADDRESS = 0x20000000u;
constexpr uint32_t QXV_CSC_BININFO_ADDR = 0xC0000000u;
constexpr uint32_t QXV_QXVAPP_BININFO_ADDR = 0xD0000000u;
constexpr uint32_t QXV_PFS_BININFO_ADDR = 0xE0000000u;
constexpr uint32_t FLASH_BOOTLOADER_AREA_END = 0x00400000u;
constexpr uint32_t FLASH_FOTA_ERASE_BLOCKS = 12;

extern uint32_t uCurBinaryStartAddr;
extern uint32_t uCurBinaryLen;
extern uint32_t uCurBlockAddr;
extern uint32_t uCurBlockBufSize;
extern uint32_t uRetryTotalFailCount;
extern uint32_t uNandReadECCErrorCount;
extern uint32_t permissionCode, permissionUSB, usbSecBootUpdateNeeded;
extern uint32_t gFactoryFsSelected, bStlFormat;
extern uint8_t gBlockBuf[DLOAD_BLOCK_SIZE];
extern uint8_t gCompareBlockBuff[DLOAD_COMPARE_BUFF_SIZE];

uint32_t dload_nand_erase(uint32_t addr, uint32_t len);
uint32_t dload_nand_write(uint32_t addr, uint8_t* buff, uint32_t len);
// dload_nand_write past its checks of the packet's place in the image.
uint32_t dload_nand_write_checked(uint32_t addr, uint8_t* buff, uint32_t len);
uint32_t version_check();
uint32_t security_check(uint32_t addr);
// Finalises the download; a commit that fails is reported, not answered with ACK.
uint32_t dload_nand_lock();
uint32_t dload_nand_format();
// Returns the writer to its state at power-on (no image announced, no permissions).
void dload_nand_reset_state();

// Shared by the raw and boot-loader paths: a packet into the block buffer, starting a
// block (filled with 0xFF) or appended, refused before copying when it would overflow.
uint32_t dload_nand_gather(uint32_t blockAddr, bool startsBlock, const uint8_t* buff, uint32_t len, uint32_t blockSize);
// Decrypts the packet just gathered when the announcement carried a certificate record,
// and stores that record at `certAddr` once the image turns out plain or is complete.
using DloadDecryptFn = uint32_t (*)(const uint8_t* pCertInfo, uint32_t offset, uint32_t len, uint8_t* buffer);
uint32_t dload_nand_decrypt_packet(DloadDecryptFn decrypt, uint32_t addr, uint32_t len, uint32_t certAddr);
// Also shared: the block buffer is written, read back into the compare buffer and
// compared, up to five times; a mismatch erases the block before the next attempt. A
// read-back that fails refuses the image at once on the image path; the boot-loader path
// erases the block and uses an attempt.
enum class DloadReadFailure : uint8_t { Refuse, EraseAndRetry };
uint32_t dload_nand_write_block_raw(uint32_t blockAddr, uint32_t size, DloadReadFailure onReadFailure,
                                    const char* writeMessage, uint32_t level);

// ---------------------------------------------------------------------------------------
// Boot-loader slots and information blocks

constexpr uint32_t IMAGE_BL1_BL2_SIZE = 0x20000;
constexpr uint32_t IMAGE_BL_VER_INFO_LOCATION = 0x1FFF0;
constexpr uint32_t BL_VER_INFO_SIZE = 16;
constexpr uint32_t IMAGE_EVT1_NORMAL_LOCATION = 0x1F000;
constexpr uint32_t BL_BIN_ID = 0x0000AAAAu;
constexpr uint32_t BL_BIN_NORMAL_VER_1 = 0x100, BL_BIN_SECURE_VER_1 = 0x500, BL_BIN_SECURE_VER_2_DUAL = 0x600;
constexpr uint32_t BL3_SLOT1_ADDR = 0x00040000u, BL3_SLOT2_ADDR = 0x00200000u;
constexpr uint32_t BL3_SLOT1_END = 0x00200000u, BL3_SLOT2_END = 0x00400000u;
constexpr uint32_t BL_READBACK_BUFF_ADDR = 0x43000000u;

extern uint32_t bNewBL3Flag;
extern uint32_t uCurBL3Addr, uCurBL3AgeAddr, uCurBL3Age;
// Set once the chosen slot holds the whole main loader, verified: only then may the lock commit it.
extern uint32_t bBL3Writed;
extern uint32_t verifyBootloader;

uint32_t dload_nand_read_bl3_info_block(uint32_t addr, BL3IB* pInfo);
uint32_t dload_nand_write_bl3_info_block(uint32_t addr, uint32_t age);
// Chooses the slot the new loader goes to; its information block is left as it is.
void dload_nand_find_curent_bl3();
// Erases the chosen slot's information block, so the other slot stays in charge until the
// commit: ACK, or NAK_FLASH_ERROR when the erase failed.
uint32_t dload_nand_invalidate_current_bl3();
// Commits the chosen slot's information block: 1 on success, 0 on failure.
uint32_t dload_nand_final_current_bl3();
uint32_t dload_nand_sort_image(uint8_t* pBuffer);
// The two boot-loader paths of dload_nand_write.
uint32_t dload_nand_write_boot_block(uint32_t addr, uint8_t* buff, uint32_t len);
uint32_t dload_nand_write_bl3(uint32_t addr, uint8_t* buff, uint32_t len);
void dload_nand_reset_bl3_state();
