// The boot-loader image: its boot block in the first NAND block, its main boot loader in
// the older of two slots, and the information blocks that tell the second boot stage
// which slot holds the valid and newest copy.
#include "drivers/chipid_driver.h"
#include "base/debug.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/dloadusb.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "base/le_bytes.h"
#include "core/SysSecBootDecrypt.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <algorithm>
#include <cstring>

uint32_t bNewBL3Flag = 1;
uint32_t uCurBL3Addr = DLOAD_NO_IMAGE, uCurBL3AgeAddr, uCurBL3Age;
uint32_t bBL3Writed;
uint32_t verifyBootloader;

namespace {

constexpr uint32_t kBootBlockAttempts = 3;

void choose_slot(uint32_t slot, uint32_t age)
{
    const bool first = slot == 1;
    EdbgOutputDebugStringA(1, first ? "BL3_1 Fusing \n" : "BL3_2 Fusing \n");
    uCurBL3Addr = first ? BL3_SLOT1_ADDR : BL3_SLOT2_ADDR;
    uCurBL3AgeAddr = first ? BL3_INFO1_ADDR : BL3_INFO2_ADDR;
    uCurBL3Age = age;
}

bool erase_info_block(uint32_t addr)
{
    if (Flash_Erase(uint16_t(addr >> 18), 1) == 0)
        return true;
    EdbgOutputDebugString("Error: device failed during erase of bl3_info_block(0x%x)\n", addr);
    return false;
}

// Whether the page at 0x1F000 holds a non-secure copy of the first page. A first stage
// that runs on open and fused chips alike, and is longer than a page, comes without one:
// the page is left erased but for the version trailer at its end, and copying it would
// put erased bytes over the start of a stage that boots as it stands.
bool carries_open_first_page(const uint8_t* block)
{
    const uint8_t* copy = block + IMAGE_EVT1_NORMAL_LOCATION;
    const uint8_t* trailer = block + IMAGE_BL_VER_INFO_LOCATION;
    return std::any_of(copy, trailer, [](uint8_t b) { return b != 0xFF; });
}

uint32_t slot_end(uint32_t slotAddr) { return slotAddr == BL3_SLOT1_ADDR ? BL3_SLOT1_END : BL3_SLOT2_END; }

// The boot ROM reads physical block 0 itself, past the block layer and whatever block
// that layer may have put in its place: the boot block goes there through the low-level
// driver, and only when it differs from what is there. Each attempt's write is verified
// by the next attempt's read; an unreadable block counts as different, since only a new
// write can cure it.
uint32_t write_boot_block()
{
    const uint32_t nPbn = uCurBlockAddr >> 18;
    uint8_t* readBack = phys_ptr<uint8_t>(BL_READBACK_BUFF_ADDR);
    // A failed unlock shows as a failed erase below.
    (void)tarvine_lld_unlock(nPbn);
    for (uint32_t attempt = 0;; ++attempt) {
        if (tarvine_lld_read(nPbn, 0, IMAGE_BL1_BL2_SIZE, readBack) != 0)
            EdbgOutputDebugString("tarvine_lld_read: failed to write block (0x%x).\r\n", nPbn);
        else if (std::memcmp(readBack, gBlockBuf, IMAGE_BL1_BL2_SIZE) == 0)
            return ACK;
        if (attempt == kBootBlockAttempts)
            break;
        if (tarvine_lld_erase(nPbn, 1) != 0) {
            EdbgOutputDebugString("tarvine_lld_erase: failed to erase block (0x%x).\r\n", nPbn);
            continue;
        }
        if (tarvine_lld_write(nPbn, 0, IMAGE_BL1_BL2_SIZE, gBlockBuf) != 0)
            EdbgOutputDebugString("tarvine_lld_write: failed to write block (0x%x).\r\n", nPbn);
    }
    EdbgOutputDebugString("Error: data corruption detected at (0x%08x).\n", uCurBlockAddr);
    return NAK_VERIFY_FAILED;
}

// Chooses the slot, checks the loader fits it, then invalidates it: in that order, so a
// refusal leaves both information blocks as they were.
uint32_t prepare_slot(uint32_t end)
{
    verifyBootloader = 1;
    dload_nand_find_curent_bl3();
    verifyBootloader = 0;
    const uint32_t length = end > IMAGE_BL1_BL2_SIZE ? end - IMAGE_BL1_BL2_SIZE : 0;
    // Longer than its slot, it would run into the other slot, the working copy that must
    // survive this download; longer than the second boot stage reads, it would never run.
    if (length > std::min(slot_end(uCurBL3Addr) - uCurBL3Addr, BL3_READ_SIZE)) {
        EdbgOutputDebugString("Error: boot loader of %d bytes does not fit its slot\n", int(length));
        return NAK_INVALID_LEN;
    }
    if (bNewBL3Flag == 1 && uCurBL3Age == 0) {
        // The other copy's age is the highest there is: one more wraps to 0, and the second
        // boot stage would go on starting the old copy while this download reports success.
        EdbgOutputDebugString("Error: bl3_info_block age 0x%x leaves no newer age\n", uCurBL3Age - 1);
        return NAK_OP_NOT_PERMITTED;
    }
    return dload_nand_invalidate_current_bl3();
}

}  // namespace

uint32_t dload_nand_read_bl3_info_block(uint32_t addr, BL3IB* pInfo)
{
    uint8_t raw[BL3_INFO_SIZE];
    if (Flash_Read_Data(raw, addr, sizeof raw) != 0)
        return 0;
    return BL3IB_Parse(raw, pInfo);
}

uint32_t dload_nand_write_bl3_info_block(uint32_t addr, uint32_t age)
{
    if (bNewBL3Flag != 1)
        return 1;
    if (addr != BL3_INFO1_ADDR && addr != BL3_INFO2_ADDR)
        return 0;
    uint8_t* page = phys_ptr<uint8_t>(BL_READBACK_BUFF_ADDR);
    std::memset(page, 0, DLOAD_PAGE_SIZE);
    BL3IB_Format(age, age, page);
    if (tarvine_bml_write(addr >> 12, 1, page, nullptr) != 0) {
        EdbgOutputDebugString("Error: dload_nand_write_bl3_info_block during BML_Write(0x%x)\n", addr);
        return 0;
    }
    // Read back as the second boot stage reads it: a page that does not hold the block
    // would leave the slot invalid while the download is answered as done.
    if (Flash_Read_Data(gCompareBlockBuff, addr, DLOAD_PAGE_SIZE) != 0 ||
        std::memcmp(gCompareBlockBuff, page, DLOAD_PAGE_SIZE) != 0) {
        EdbgOutputDebugString("Error: data corruption detected at (0x%08x).\n", addr);
        return 0;
    }
    return 1;
}

void dload_nand_find_curent_bl3()
{
    uCurBL3Addr = DLOAD_NO_IMAGE;
    if (bNewBL3Flag == 1) {
        BL3IB info1{}, info2{};
        const bool valid1 = dload_nand_read_bl3_info_block(BL3_INFO1_ADDR, &info1);
        const bool valid2 = dload_nand_read_bl3_info_block(BL3_INFO2_ADDR, &info2);
        if (valid1)
            EdbgOutputDebugStringA(1, "bl3_info_block 1 age = %d\n", int(info1.nAge1));
        else
            EdbgOutputDebugStringA(1, "bl3_info_block 1 not found \n");
        if (valid2)
            EdbgOutputDebugStringA(1, "bl3_info_block 2 age = %d\n", int(info2.nAge1));
        else
            EdbgOutputDebugStringA(1, "bl3_info_block 2 not found \n");

        if (valid1 && valid2)
            info1.nAge1 < info2.nAge1 ? choose_slot(1, info2.nAge1 + 1) : choose_slot(2, info1.nAge1 + 1);
        else if (valid1)
            choose_slot(2, info1.nAge1 + 1);
        else if (valid2)
            choose_slot(1, info2.nAge1 + 1);
        else
            choose_slot(1, 1);
    } else {
        EdbgOutputDebugStringA(1, "bl3 image is old type \n");
        uCurBL3Addr = BL3_SLOT1_ADDR;
        uCurBL3AgeAddr = BL3_INFO1_ADDR;
        uCurBL3Age = 1;
    }
    bBL3Writed = 0;
}

uint32_t dload_nand_invalidate_current_bl3()
{
    // From here until the commit the slot is invalid: the other one stays in charge. A
    // block that could not be erased would go on claiming the slot being overwritten.
    const bool erased = bNewBL3Flag == 1 ? erase_info_block(uCurBL3AgeAddr)
                                         : erase_info_block(BL3_INFO1_ADDR) && erase_info_block(BL3_INFO2_ADDR);
    return erased ? ACK : NAK_FLASH_ERROR;
}

uint32_t dload_nand_final_current_bl3()
{
    EdbgOutputDebugStringA(1, "dload_nand_final_current_bl3 addr=0x%08x, age = %d\n", uCurBL3Addr, int(uCurBL3Age));
    return dload_nand_write_bl3_info_block(uCurBL3AgeAddr, uCurBL3Age);
}

uint32_t dload_nand_sort_image(uint8_t* pBuffer)
{
    EdbgOutputDebugString("dload_nand_sort_image : Start\r\n");
    const uint8_t* trailer = pBuffer + IMAGE_BL_VER_INFO_LOCATION;
    if (le32_get(trailer) != BL_BIN_ID) {
        EdbgOutputDebugString("Bootloader ver is too old, can not download\r\n");
        return NAK_FLASH_ERROR;
    }
    const uint32_t kind = le32_get(trailer + 4);
    bNewBL3Flag = 0;
    if (kind != BL_BIN_NORMAL_VER_1 && kind != BL_BIN_SECURE_VER_1 && kind != BL_BIN_SECURE_VER_2_DUAL) {
        EdbgOutputDebugString("Invalid Bootloader version, can not download\r\n");
        return NAK_FLASH_ERROR;
    }
    if (secureMode) {
        if (kind == BL_BIN_NORMAL_VER_1) {
            EdbgOutputDebugString("Board is Secure version Binary not,can not download\r\n");
            return NAK_FLASH_ERROR;
        }
        EdbgOutputDebugString(kind == BL_BIN_SECURE_VER_1 ? "dload_nand_sort_image : BL_BIN_SECURE_VER_1\r\n"
                                                          : "dload_nand_sort_image : BL_BIN_SECURE_VER_2_DUAL\r\n");
    } else if (kind != BL_BIN_NORMAL_VER_1 && carries_open_first_page(pBuffer)) {
        // An open chip boots the non-secure copy of the first stage kept inside the block.
        std::memmove(pBuffer, pBuffer + IMAGE_EVT1_NORMAL_LOCATION, DLOAD_PAGE_SIZE);
    }
    bNewBL3Flag = kind == BL_BIN_SECURE_VER_2_DUAL ? 1 : 0;
    return ACK;
}

uint32_t dload_nand_write_boot_block(uint32_t addr, uint8_t* buff, uint32_t len)
{
    if (uint32_t result = dload_nand_gather(0, addr % IMAGE_BL1_BL2_SIZE == 0, buff, len, IMAGE_BL1_BL2_SIZE))
        return result;
    if (uint32_t result = dload_nand_decrypt_packet(SysSecBootDecryptBinary, addr, len, FLASH_BL_CERT_ADDR))
        return result;
    uCurBlockBufSize += len;
    const uint32_t end = uCurBinaryStartAddr + uCurBinaryLen;
    if (uCurBlockBufSize != IMAGE_BL1_BL2_SIZE && addr + len < end)
        return ACK;

    if (dload_nand_sort_image(gBlockBuf) != ACK) {
        // A boot block this phone cannot boot: out of download mode, nothing written.
        DloadCmdUSBReset();
        cpu_halt();
    }
    if (uint32_t result = prepare_slot(end)) {
        // No packet may land in a slot whose information block may still claim it.
        uCurBL3Addr = DLOAD_NO_IMAGE;
        return result;
    }
    const uint32_t result = write_boot_block();
    if (result == ACK)
        uCurBlockBufSize = 0;
    return result;
}

namespace {

uint32_t write_bl3_packet(uint32_t addr, uint8_t* buff, uint32_t len)
{
    if (uCurBL3Addr == DLOAD_NO_IMAGE)
        return NAK_INVALID_ADDR;
    const uint32_t slotAddr = addr - IMAGE_BL1_BL2_SIZE + uCurBL3Addr;
    if (slotAddr >= slot_end(uCurBL3Addr) || len > slot_end(uCurBL3Addr) - slotAddr)
        return NAK_INVALID_LEN;
    const bool startsBlock = slotAddr % DLOAD_BLOCK_SIZE == 0;
    if (uint32_t result = dload_nand_gather(slotAddr, startsBlock, buff, len, DLOAD_BLOCK_SIZE))
        return result;
    if (startsBlock) {
        if (Flash_Init(0) != 0) {
            EdbgOutputDebugString("Error: Flash_Init Fail \n");
            return NAK_FLASH_ERROR;
        }
        (void)Flash_Unlock(0);
        if (Flash_Erase(uint16_t(slotAddr >> 18), 1) != 0) {
            EdbgOutputDebugString("Error: device failed during erase before write(0x%x)\n", slotAddr);
            return NAK_FLASH_ERROR;
        }
    }
    if (uint32_t result = dload_nand_decrypt_packet(SysSecBootDecryptBinary, addr, len, FLASH_BL_CERT_ADDR))
        return result;
    uCurBlockBufSize += len;
    // The last block is written at the image's end, full or not: a loader cut short
    // there would be committed as valid at the lock.
    if (uCurBlockBufSize != DLOAD_BLOCK_SIZE && addr + len < uCurBinaryStartAddr + uCurBinaryLen)
        return ACK;
    const uint32_t result = dload_nand_write_block_raw(uCurBlockAddr, uCurBlockBufSize, DloadReadFailure::EraseAndRetry,
                                                       "BL3 : BML_Write(0x%x)\n", 4);
    if (result == ACK)
        uCurBlockBufSize = 0;
    return result;
}

}  // namespace

uint32_t dload_nand_write_bl3(uint32_t addr, uint8_t* buff, uint32_t len)
{
    const uint32_t result = write_bl3_packet(addr, buff, len);
    // The lock commits the slot only once the block that reaches the image's end has
    // verified: a refused or missing block leaves the old loader in charge.
    bBL3Writed = result == ACK && addr + len >= uCurBinaryStartAddr + uCurBinaryLen;
    return result;
}

void dload_nand_reset_bl3_state()
{
    bNewBL3Flag = 1;
    uCurBL3Addr = DLOAD_NO_IMAGE;
    uCurBL3AgeAddr = uCurBL3Age = 0;
    bBL3Writed = 0;
    verifyBootloader = 0;
}
