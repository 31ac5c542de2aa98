// The download flash writer: announcements, permission checks, the raw, sector and NV
// block paths with read-back verification, finalising and formatting.
#include "core/dloadnand.h"

#include "base/debug.h"
#include "core/dload.h"
#include "core/dloadloader.h"
#include "core/dloadusb.h"
#include "core/Qtl4PfsHDL.h"
#include "core/OemVlxFlash.h"
#include "core/NandFlashVLX.h"
#include "base/le_bytes.h"
#include "core/SysSecBootDecrypt.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "hw/arm_cpu.h"

#include <cstring>

uint32_t uCurBinaryStartAddr = DLOAD_NO_IMAGE;
uint32_t uCurBinaryLen = DLOAD_NO_IMAGE;
uint32_t uCurBlockAddr;
uint32_t uCurBlockBufSize;
uint32_t uRetryTotalFailCount;
uint32_t uNandReadECCErrorCount;
uint32_t permissionCode, permissionUSB, usbSecBootUpdateNeeded;
uint32_t gFactoryFsSelected, bStlFormat;
uint8_t gBlockBuf[DLOAD_BLOCK_SIZE];
uint8_t gCompareBlockBuff[DLOAD_COMPARE_BUFF_SIZE];

namespace {

constexpr uint32_t kWriteAttempts = 5;
constexpr uint32_t kSectorMismatchLimit = 10;
constexpr uint32_t kStlPartition = 20;
constexpr uint32_t kFfsSignatureAt = 43;

bool gFotaAreaErased;
// Where the next packet of the announced image must start.
uint32_t uNextWriteAddr = DLOAD_NO_IMAGE;

struct Area {
    uint32_t start;
    const char* name;  // null: "What??"
    uint32_t longest;  // DLOAD_NO_IMAGE: no limit
};

constexpr Area kAreas[] = {
    {FLASH_BOOTLOADER_START_ADDR, "FLASH_BOOTLOADER_START_ADDR \n", 0x1300000},
    {FLASH_MODEM_BOOT_DBL_ADDR, "FLASH_MODEM_BOOT_DBL_ADDR \n", 0x200000},
    {FLASH_MODEM_START_ADDR, "FLASH_MODEM_START_ADDR \n", 0xD00000},
    {FLASH_CODE_START_ADDR, "FLASH_CODE_START_ADDR \n", 0x2100000},
    {FLASH_RSRC1_START_ADDR, "FLASH_RSRC1_START_ADDR \n", 0x4100000},
    {FLASH_RSRCS_START_ADDR, "FLASH_RSRCS_START_ADDR \n", DLOAD_NO_IMAGE},
    {FLASH_FOTA_START_ADDR, nullptr, DLOAD_NO_IMAGE},
    {FLASH_FFS_START_ADDR, nullptr, 0},
    {FLASH_RSRC2_START_ADDR, "FLASH_RSRC2_START_ADDR \n", 0x300000},
    {PFS_TYPE_FFS_START_ADDRESS, "PFS-TYPE_FFS_START_ADDRESS \n", DLOAD_NO_IMAGE},
    {QXV_CSC_BININFO_ADDR, "QXV_CSC_BININFO_ADDR \n", DLOAD_NO_IMAGE},
    {QXV_QXVAPP_BININFO_ADDR, "QXV_QXVAPP_BININFO_ADDR \n", DLOAD_NO_IMAGE},
    {QXV_PFS_BININFO_ADDR, "QXV_PFS_BININFO_ADDR \n", DLOAD_NO_IMAGE},
};

uint32_t pages_of(uint32_t size) { return (size + DLOAD_PAGE_SIZE - 1) / DLOAD_PAGE_SIZE; }

bool in_records_area(uint32_t addr) { return addr >= FLASH_RECORDS_START_ADDR && addr < FLASH_MAP_END_ADDR; }

bool version_accepted(uint32_t result)
{
    return result == SysSecBootResultSuccess || result == SysSecBootResultSameVersion;
}

// Areas whose blocks are erased before writing, and how.
bool erase_block_before_write(uint32_t addr, uint32_t& result)
{
    result = ACK;
    if (addr < FLASH_FFS_START_ADDR) {
        if (Flash_Erase(uint16_t(addr >> 18), 1) != 0) {
            EdbgOutputDebugString("Error: device failed during erase before write(0x%x)\n", addr);
            result = NAK_FLASH_ERROR;
            return false;
        }
        EdbgOutputDebugString("tarvine_bml_erase(0x%x)\n", addr);
    } else if (addr >= FLASH_RSRC2_START_ADDR && addr < FLASH_RECORDS_START_ADDR) {
        if (Flash_Erase(uint16_t(addr >> 18), 1) != 0)
            result = NAK_FLASH_ERROR;
    }
    return result == ACK;
}

// A retry programs pages that were written before: the block is erased first, or the
// cells would only take the AND of both images.
bool erase_for_retry(uint32_t blockAddr, uint32_t& result)
{
    return erase_block_before_write(blockAddr & ~(DLOAD_BLOCK_SIZE - 1), result);
}

// Sector and NV blocks: written and read back through the byte-address API. The NV area
// is programmed page by page in place, so its unit is erased before a retry; the sector
// layer writes out of place and needs no erase.
uint32_t write_block_sectors(bool nvArea, uint32_t size)
{
    for (uint32_t attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (Flash_Write_Data(gBlockBuf, uCurBlockAddr, size) != 0) {
            if (nvArea)
                EdbgOutputDebugString("Error: device failed during STL_Write RSRC2(0x%x)\n",
                                      (uCurBlockAddr - FLASH_FFS_START_ADDR) >> 9);
            else
                EdbgOutputDebugString("Error: device failed during STL_Write(0x%x)\n", uCurBlockAddr);
            return NAK_FLASH_ERROR;
        }
        if (Flash_Read_Data(gCompareBlockBuff, uCurBlockAddr, size) != 0) {
            EdbgOutputDebugString(nvArea ? "Error: device failed during STL_Read RSRC2\n"
                                         : "Error: device failed during STL_Read\n");
            return NAK_VERIFY_FAILED;
        }
        if (std::memcmp(gBlockBuf, gCompareBlockBuff, size) == 0)
            return ACK;
        EdbgOutputDebugString("Error: data corruption detected at stl_write  (0x%x). retry \n", uCurBlockAddr);
        if (++uRetryTotalFailCount > kSectorMismatchLimit)
            return NAK_VERIFY_FAILED;
        uint32_t erased;
        if (nvArea && !erase_for_retry(uCurBlockAddr, erased))
            return erased;
    }
    EdbgOutputDebugString("Error: data corruption detected at (0x%x).\n", uCurBlockAddr);
    return NAK_VERIFY_FAILED;
}

uint32_t write_gathered_block()
{
    const uint32_t size = uCurBlockBufSize;
    if (uCurBlockAddr == FLASH_FOTA_START_ADDR && !gFotaAreaErased) {
        if (Flash_Erase(uint16_t(FLASH_FOTA_START_ADDR >> 18), FLASH_FOTA_ERASE_BLOCKS) != 0) {
            EdbgOutputDebugString("Error: device failed during erase FOTA area before write(0x%x)\n", uCurBlockAddr);
            return NAK_FLASH_ERROR;
        }
        gFotaAreaErased = true;
    }
    if (uCurBlockAddr == FLASH_FFS_START_ADDR && std::memcmp(gBlockBuf + kFfsSignatureAt, "KFAT", 4) != 0) {
        EdbgOutputDebugString("Error: NAK_INVALID_CONTENT for FFS \n");
        return NAK_INVALID_CONTENT;
    }
    const bool nvArea = uCurBlockAddr >= FLASH_RSRC2_START_ADDR && uCurBlockAddr + size <= FLASH_BL_CERT_ADDR;
    const bool sectorArea = uCurBlockAddr >= FLASH_FFS_START_ADDR && uCurBlockAddr < FLASH_STL21_START_ADDR;
    if (nvArea || sectorArea)
        return write_block_sectors(nvArea, size);
    return dload_nand_write_block_raw(uCurBlockAddr, size, DloadReadFailure::Refuse, "tarvine_bml_write(0x%x)\n", 0);
}

}  // namespace

uint32_t dload_nand_gather(uint32_t blockAddr, bool startsBlock, const uint8_t* buff, uint32_t len, uint32_t blockSize)
{
    // The size is checked before a byte lands in the block buffer.
    if (startsBlock) {
        uCurBlockAddr = blockAddr;
        uCurBlockBufSize = 0;
        std::memset(gBlockBuf, 0xFF, sizeof gBlockBuf);
    }
    if (uCurBlockBufSize + len > blockSize)
        return NAK_INVALID_LEN;
    std::memcpy(gBlockBuf + uCurBlockBufSize, buff, len);
    return ACK;
}

uint32_t dload_nand_decrypt_packet(DloadDecryptFn decrypt, uint32_t addr, uint32_t len, uint32_t certAddr)
{
    const uint32_t uBinaryMagic = le32_get(gpCertInfo + CERT_BINARY_MAGIC);
    if (uBinaryMagic != SECBOOT_BINARY_MAGIC)
        return ACK;
    const uint32_t start = uCurBinaryStartAddr;
    const uint32_t result = decrypt(gpCertInfo, addr - start, len, gBlockBuf + uCurBlockBufSize);
    if (result != 0 && result != SysSecBootResultDecryptionNotNeeded) {
        (void)Flash_Erase(uint16_t(start >> 18), 1);
        return NAK_BAD_SEC_CODE;
    }
    if (result != SysSecBootResultDecryptionNotNeeded && addr + len < start + uCurBinaryLen)
        return ACK;
    // The certificate record goes to flash once, then is spent. The code's unit was
    // erased by the permission check; the boot loader's is erased here.
    const bool erased = certAddr == FLASH_CODE_CERT_ADDR || Flash_Erase(uint16_t(certAddr >> 18), 1) == 0;
    const bool stored = erased && Flash_Write_Data(gpCertInfo, certAddr, DLOAD_CERT_INFO_SIZE) == 0;
    std::memset(gpCertInfo, 0, 4);
    return stored ? ACK : NAK_FLASH_ERROR;
}

uint32_t dload_nand_write_block_raw(uint32_t blockAddr, uint32_t size, DloadReadFailure onReadFailure,
                                    const char* writeMessage, uint32_t level)
{
    const uint32_t bytes = pages_of(size) * DLOAD_PAGE_SIZE;
    for (uint32_t attempt = 0; attempt < kWriteAttempts; ++attempt) {
        EdbgOutputDebugStringA(level, writeMessage, blockAddr);
        if (Flash_Write_Data(gBlockBuf, blockAddr, bytes) != 0) {
            EdbgOutputDebugString("Error: device failed during BML_Write(0x%x)\n", blockAddr);
            return NAK_FLASH_ERROR;
        }
        uint32_t erased;
        if (Flash_Read_Data(gCompareBlockBuff, blockAddr, bytes) != 0) {
            EdbgOutputDebugString("Error: device failed during BML_Read(0x%x)\n", blockAddr);
            (void)Flash_Read_Data(gCompareBlockBuff, blockAddr, size / 512 * 512);
            EdbgOutputDebugString("Error: device failed during BML_Read\n");
            if (onReadFailure == DloadReadFailure::Refuse)
                return NAK_VERIFY_FAILED;
            if (!erase_for_retry(blockAddr, erased))
                return erased;
            continue;
        }
        if (std::memcmp(gBlockBuf, gCompareBlockBuff, bytes) == 0)
            return ACK;
        EdbgOutputDebugString("Error: data corruption detected at bml_write/read at(0x%x) size(%d. retry \n", blockAddr,
                              int(size));
        ++uRetryTotalFailCount;
        if (!erase_for_retry(blockAddr, erased))
            return erased;
    }
    EdbgOutputDebugString("Error: data corruption detected at (0x%x).\n", blockAddr);
    return NAK_VERIFY_FAILED;
}

uint32_t dload_nand_erase(uint32_t addr, uint32_t len)
{
    uCurBinaryStartAddr = DLOAD_NO_IMAGE;
    uCurBinaryLen = DLOAD_NO_IMAGE;
    // A new image never commits a boot-loader slot completed before it.
    bBL3Writed = 0;
    EdbgOutputDebugString("erase_memory() : 0x%x (0x%x)\n", addr, len);

    const Area* area = nullptr;
    for (const Area& a : kAreas)
        if (a.start == addr)
            area = &a;
    if (area && area->name)
        EdbgOutputDebugStringA(1, "%s", area->name);
    else
        EdbgOutputDebugString("What?? 0x%x \n", addr);
    if (!area && addr >= FLASH_BOOTLOADER_AREA_END)
        return NAK_INVALID_ADDR;
    if (area && area->longest != DLOAD_NO_IMAGE && len > area->longest)
        return NAK_INVALID_LEN;

    if (uRetryTotalFailCount != 0)
        EdbgOutputDebugString("BinaryLen(%d), Retry total count %d(Reset)\n", int(CurBinaryLen),
                              int(uRetryTotalFailCount));
    uCurBlockAddr = addr;
    uCurBlockBufSize = 0;
    uRetryTotalFailCount = 0;
    uCurBinaryStartAddr = addr == QXV_CSC_BININFO_ADDR ? FLASH_RSRCS_START_ADDR : addr;
    uCurBinaryLen = len;
    CurBinaryLen = len;
    uNextWriteAddr = uCurBinaryStartAddr;
    return ACK;
}

uint32_t version_check()
{
    const uint8_t* v = reinterpret_cast<const uint8_t*>(gHostInfo.pToolVer);
    if (v[0] != 0xFD && v[0] != 0xFE && v[0] != 0xF1) {
        EdbgOutputDebugString("Error: NAK_WRONG_IID(MAGIC)\n");
        return NAK_WRONG_IID;
    }
    const float host = float(v[2]) + float(v[3]) * 0.1f + float(v[4]) * 0.01f;
    const DloadToolVersion& tool = DLOAD_TOOL_MIN_VERSION;
    const float lowest =
        float(tool.major_version) + float(tool.minor_version) * 0.1f + float(tool.release_version) * 0.01f;
    if (host < lowest) {
        EdbgOutputDebugString("Error: NAK_WRONG_IID\n");
        return NAK_WRONG_IID;
    }
    return ACK;
}

uint32_t security_check(uint32_t addr)
{
    const uint8_t* version = gpCertInfo + 4;
    const uint8_t* model = version + 64;
    if (addr == FLASH_BOOTLOADER_START_ADDR || addr == FLASH_CODE_START_ADDR) {
        (void)Flash_Init(0);
        if (SysSecBootInit() == SysSecBootResultFatalError)
            SysSecBootHaltOnFatalError();
    }
    if (addr == FLASH_CODE_START_ADDR) {
        const uint32_t result = SysSecBootCompareVersion(SysSecBootCode, version, model);
        if (!version_accepted(result)) {
            EdbgOutputDebugString("Error: NAK_BAD_SEC_CODE %x\n", result);
            return NAK_BAD_SEC_CODE;
        }
        (void)Flash_Erase(uint16_t(FLASH_CODE_CERT_ADDR >> 18), 1);
        permissionCode = 1;
        // What secure boot loaded to check is the system this download replaces.
        gbSecBootCodeLoaded = false;
    }
    if (addr == FLASH_BOOTLOADER_START_ADDR) {
        const uint32_t result = SysSecBootCompareVersion(SysSecBootUSB, version, model);
        if (!version_accepted(result)) {
            EdbgOutputDebugString("Error: NAK_BAD_SEC_CODE %x\n", result);
            return NAK_BAD_SEC_CODE;
        }
        permissionUSB = 1;
        if (result == SysSecBootResultSuccess)
            usbSecBootUpdateNeeded = 1;
    }
    if (addr < FLASH_BOOTLOADER_AREA_END && !permissionUSB) {
        EdbgOutputDebugString("Error: NAK_BAD_SEC_CODE no permissionUSB\n");
        return NAK_NO_SEC_CODE;
    }
    if (addr > FLASH_CODE_START_ADDR && addr < FLASH_RSRC1_START_ADDR && !permissionCode) {
        EdbgOutputDebugString("Error: NAK_BAD_SEC_CODE no permissionCode\n");
        return NAK_NO_SEC_CODE;
    }
    return ACK;
}

uint32_t dload_nand_write(uint32_t addr, uint8_t* buff, uint32_t len)
{
    const uint32_t start = uCurBinaryStartAddr;
    const uint32_t end = start + uCurBinaryLen;
    if (start == DLOAD_NO_IMAGE || addr < start)
        return NAK_INVALID_ADDR;
    if (in_records_area(addr) || in_records_area(uCurBlockAddr)) {
        EdbgOutputDebugString("Error: NAK_INVALID_DEST\n");
        return NAK_INVALID_DEST;
    }
    // Packets stay inside the announced image and come in order: one lost or sent twice
    // would shift everything after it and still verify.
    if (addr >= end)
        return NAK_INVALID_ADDR;
    if (len > end - addr)
        return NAK_INVALID_LEN;
    if (addr != uNextWriteAddr) {
        EdbgOutputDebugString("Error: packet at 0x%x, expected 0x%x\n", addr, uNextWriteAddr);
        return NAK_INVALID_ADDR;
    }
    const uint32_t result = dload_nand_write_checked(addr, buff, len);
    if (result == ACK)
        uNextWriteAddr = addr + len;
    return result;
}

uint32_t dload_nand_write_checked(uint32_t addr, uint8_t* buff, uint32_t len)
{
    const uint32_t start = uCurBinaryStartAddr;
    const uint32_t end = start + uCurBinaryLen;
    if (uint32_t result = version_check())
        return result;
    if (uint32_t result = security_check(addr))
        return result;
    if (addr == 0 && uCurBinaryLen > BL_IMAGE_BUFF_SIZE) {
        EdbgOutputDebugStringA(1, "Error: prevent phone crash\n");
        cpu_halt();
    }
    if (addr < IMAGE_BL1_BL2_SIZE)
        return dload_nand_write_boot_block(addr, buff, len);
    if (addr < FLASH_BOOTLOADER_AREA_END)
        return dload_nand_write_bl3(addr, buff, len);

    if (Flash_Init(0) != 0) {
        EdbgOutputDebugString("Error: Flash_Init Fail \n");
        return NAK_FLASH_ERROR;
    }
    if (addr == FLASH_MODEM_BOOT_DBL_ADDR)
        (void)Flash_Unlock(0);
    const bool startsBlock = addr % DLOAD_BLOCK_SIZE == 0;
    if (uint32_t result = dload_nand_gather(addr, startsBlock, buff, len, DLOAD_BLOCK_SIZE))
        return result;
    if (startsBlock) {
        uint32_t erased;
        if (!erase_block_before_write(addr, erased))
            return erased;
    }
    if (uint32_t result = dload_nand_decrypt_packet(SysSecBootDecryptCode, addr, len, FLASH_CODE_CERT_ADDR))
        return result;
    uCurBlockBufSize += len;
    if (uCurBlockBufSize != DLOAD_BLOCK_SIZE && uCurBlockAddr + uCurBlockBufSize < end)
        return ACK;
    const uint32_t result = write_gathered_block();
    if (result == ACK)
        uCurBlockBufSize = 0;
    return result;
}

uint32_t dload_nand_lock()
{
    uint32_t result = ACK;
    if (gFactoryFsSelected) {
        const int32_t defrag = tarvine_stl_defragment(0, kStlPartition);
        if (defrag != 0) {
            EdbgOutputDebugString("dload_nand_lock : tarvine_stl_defragment failed. error(0x%08x) \n",
                                  uint32_t(defrag));
            cpu_halt();
        }
        // The page holds the format's marker: programmed over it, the two texts would mix.
        static const char kFormatNeeded[] = "Factory Format Needed";
        std::memset(gCompareBlockBuff, 0, DLOAD_PAGE_SIZE);
        std::memcpy(gCompareBlockBuff, kFormatNeeded, sizeof kFormatNeeded);
        if (Flash_Erase(uint16_t(FLASH_FACTORY_MARK_ADDR >> 18), 1) != 0 ||
            Flash_Write_Data(gCompareBlockBuff, FLASH_FACTORY_MARK_ADDR, DLOAD_PAGE_SIZE) != 0)
            result = NAK_FLASH_ERROR;
        gFactoryFsSelected = 0;
    }
    if (permissionCode) {
        permissionCode = 0;
        if (SysSecBootUpdateVersionInfo(SysSecBootCode, &gHostInfo) != 0)
            result = NAK_FLASH_ERROR;
    }
    if (usbSecBootUpdateNeeded) {
        usbSecBootUpdateNeeded = 0;
        if (SysSecBootUpdateVersionInfo(SysSecBootUSB, &gHostInfo) != 0)
            result = NAK_FLASH_ERROR;
    }
    if (uCurBinaryStartAddr == FLASH_BOOTLOADER_START_ADDR && bBL3Writed && !dload_nand_final_current_bl3())
        result = NAK_FLASH_ERROR;
    EdbgOutputDebugStringA(1, "lock_usb_cmd completed!!!\n");
    EdbgOutputDebugStringA(0, "Nand Read ECC count %d, Retry total count %d\n", int(uNandReadECCErrorCount),
                           int(uRetryTotalFailCount));
    return result;
}

uint32_t dload_nand_format()
{
    (void)Flash_Init(0);
    static const char kFormatStarted[] = "FactoryFs Downloading Started";
    std::memset(gCompareBlockBuff, 0, DLOAD_PAGE_SIZE);
    std::memcpy(gCompareBlockBuff, kFormatStarted, sizeof kFormatStarted);
    if (Flash_Erase(uint16_t(FLASH_FACTORY_MARK_ADDR >> 18), 1) != 0 ||
        Flash_Write_Data(gCompareBlockBuff, FLASH_FACTORY_MARK_ADDR, DLOAD_PAGE_SIZE) != 0)
        return NAK_FLASH_ERROR;
    gFactoryFsSelected = 1;

    bStlFormat = 1;
    (void)tarvine_stl_close(kStlPartition);
    const int32_t formatted = tarvine_stl_format(kStlPartition);
    bStlFormat = 0;
    if (formatted != 0) {
        EdbgOutputDebugString("tarvine_stl_format Fail (0x%x)\n", uint32_t(formatted));
        return NAK_FLASH_ERROR;
    }
    const int32_t opened = tarvine_stl_open(kStlPartition);
    if (opened != 0) {
        EdbgOutputDebugString("tarvine_stl_open Fail(ox%x)\n", uint32_t(opened));
        return NAK_FLASH_ERROR;
    }
    EdbgOutputDebugString("format completed!!!\n");
    const uint32_t nand = PfsNandFormat();
    if (!nand) {
        EdbgOutputDebugString("Nand QTL4 format fail(ox%x)\n", nand);
        return NAK_FLASH_ERROR;
    }
    EdbgOutputDebugString("NAND QTL4 format completed!!!\n");
    const uint32_t mass = PfsMassFormat();
    if (!mass) {
        EdbgOutputDebugString("PfsMassFormat fail(ox%x)\n", mass);
        return NAK_FLASH_ERROR;
    }
    EdbgOutputDebugString("Mass storage format completed!!!\n");
    return ACK;
}

void dload_nand_reset_state()
{
    uCurBinaryStartAddr = DLOAD_NO_IMAGE;
    uCurBinaryLen = DLOAD_NO_IMAGE;
    uCurBlockAddr = 0;
    uCurBlockBufSize = 0;
    uRetryTotalFailCount = 0;
    permissionCode = permissionUSB = usbSecBootUpdateNeeded = 0;
    gFactoryFsSelected = bStlFormat = 0;
    gFotaAreaErased = false;
    uNextWriteAddr = DLOAD_NO_IMAGE;
    dload_nand_reset_bl3_state();
}
