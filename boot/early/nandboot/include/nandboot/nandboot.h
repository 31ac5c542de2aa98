// The second boot stage: what preboot starts in DRAM. It picks the newer valid copy of the
// main boot loader by the two information blocks, reads it through its own read-only
// build of the block management layer, checks it on a fused chip and starts it.
#pragma once

#include "base/bl3_info_block.h"

#include <cstdint>

constexpr uint32_t NANDBOOT_LOAD_ADDRESS = 0x42000000u;
constexpr uint32_t NANDBOOT_STACK_TOP = 0x420233D0u;
constexpr uint32_t NANDBOOT_CODE_SIZE = 0x17F80;  // the room it has in NAND before its signature
// The flash layer's memory pool, in 32-bit words.
constexpr uint32_t NANDBOOT_POOL_WORDS = 0x4000;
// The page the information blocks are read into, and where the digest of a check lies.
constexpr uint32_t BL3_PAGE_BUFFER_ADDR = 0x43000000u;
constexpr uint32_t NANDBOOT_DIGEST_ADDR = 0x43001000u;

constexpr uint32_t BL3_CODE_START_ADDRESS = 0x42080000u;
constexpr uint32_t BL3_CODE_SIZE = 0x17FF80u, BL3_SIGNATURE_SIZE = 128;
constexpr uint32_t BL3_COPY1_PAGE = 64, BL3_COPY2_PAGE = 512;
constexpr uint32_t NANDBOOT_PAGE_SHIFT = 12;
constexpr uint32_t NANDBOOT_VOLUME = 0;

extern "C" [[noreturn]] void StartUp();
void InitStackRegs();
// Sets up the debug serial port the stage prints on.
void OEMInitDebugSerial(uint32_t revision);

// Reads the chosen copy, and the other when the chosen one cannot be read or checked;
// stops the boot when neither can. Answers the main boot loader's load address.
uint32_t LoadBL3(uint32_t revision);
// Initialises and opens the block management layer of volume 0; false (after its error
// line) on a failure.
bool Plexnand_BL_OpenVolume();
// Reads the copy that starts at `firstPage` to BL3_CODE_START_ADDRESS: its address, or 0.
uint32_t Plexnand_BL_ReadBL3(uint32_t firstPage);
// The first page of the chosen copy: BL3_COPY1_PAGE or BL3_COPY2_PAGE.
uint32_t Plexnand_BL_SelectBL3();
// Reads the information block at byte `address` into `block`: 1 when it is valid.
uint32_t Plexnand_BL_CheckValidBL3(uint32_t address, BL3IB* block);

// 0 when the loaded copy may run: secure boot not in force, or its signature good.
uint32_t CheckBL3(uint32_t revision);
uint32_t Check_IntegrityOfBL3(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                              uint32_t signatureLength);

// Whether the NAND has 4 KB pages; stops on any failure. The boot does not call it.
bool ChkZPNPageSize4KB();

// Lines on the debug serial port as the flash layer's debug zone mask allows them.
void NandbootError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void NandbootProgress(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The platform adaptation's own helpers.
void VLX_PAM_Memcpy(void* pDst, const void* pSrc, uint32_t nSize);
void VLX_PAM_DelayLoop(uint32_t n);
void VLX_OAM_DbgMsg(const char* format, ...) __attribute__((format(printf, 1, 2)));
