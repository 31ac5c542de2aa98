#include "core/OemNandInfo.h"

#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "base/le_bytes.h"
#include "base/replaceable.h"

#include <cstring>

namespace {

uint8_t aPageBuf[OEM_FLASH_PAGE_SIZE];
uint8_t aZeroBuf[OEM_FLASH_PAGE_SIZE];
uint8_t aFlagRecord[OEM_HOME_DL_RECORD_SIZE];

bool is_flag(uint32_t v) { return v == 1 || v == 2 || v == 4 || v == 8; }
bool is_mask(uint32_t v) { return v <= 0xFFFF && is_flag(v ^ 0xFFFF); }

// The stored word; false when it cannot be read. A failed read must not pass for a word
// of zeros, which would read as every flag set and, stored back, set them all.
bool stored_flags(uint32_t* w) { return OemGetHomeDLFlag(w) == 1; }

}  // namespace

REPLACEABLE uint32_t OemGetNandInfoVLX(uint8_t* pstHeaderInfo)
{
    std::memset(aZeroBuf, 0, sizeof aZeroBuf);
    FlashAcquireMutex();
    uint32_t present = 1;
    for (uint32_t page = 0; page < OEM_NAND_INFO_ZERO_PAGES && present; ++page)
        present = tarvine_lld_read(OEM_NAND_INFO_BLOCK, page, sizeof aPageBuf, aPageBuf) == 0 &&
                  std::memcmp(aPageBuf, aZeroBuf, sizeof aPageBuf) == 0;
    if (present)
        present = tarvine_lld_read(OEM_NAND_INFO_BLOCK, OEM_NAND_INFO_HEADER_PAGE, sizeof aPageBuf, aPageBuf) == 0;
    FlashReleaseMutex();
    if (!present)
        return 0;
    std::memcpy(pstHeaderInfo, aPageBuf, OEM_NAND_INFO_HEADER_SIZE);
    if (std::memcmp(pstHeaderInfo, OEM_NAND_INFO_HEADER_CODE, sizeof OEM_NAND_INFO_HEADER_CODE) != 0) {
        std::memset(pstHeaderInfo, 0, OEM_NAND_INFO_HEADER_SIZE);
        return 0;
    }
    return 1;
}

REPLACEABLE uint32_t OemGetNandInfo(uint8_t* pstHeaderInfo) { return OemGetNandInfoVLX(pstHeaderInfo); }
REPLACEABLE uint32_t OemNandInfoRead(uint8_t* pstHeaderInfo) { return OemGetNandInfo(pstHeaderInfo); }

REPLACEABLE uint32_t OemNandInfoUID(uint8_t* pUID, uint32_t nBufferSize)
{
    uint8_t uid[VLX_UID_SIZE];
    FlashAcquireMutex();
    const bool read = tarvine_retrieve_UID(uid) == 0;
    FlashReleaseMutex();
    if (!read)
        return 0;
    std::memcpy(pUID, uid, nBufferSize < sizeof uid ? nBufferSize : sizeof uid);
    return 1;
}

REPLACEABLE uint32_t OemGetHomeDLFlag(uint32_t* pFlag)
{
    if (Flash_Read_Data(aFlagRecord, OEM_HOME_DL_FLAG_ADDR, sizeof aFlagRecord) != FLASH_SUCCESS)
        return 0;
    *pFlag = le32_get(aFlagRecord);
    return 1;
}

REPLACEABLE uint32_t OemSetHomeDLFlag(uint32_t flag)
{
    std::memset(aFlagRecord, 0, sizeof aFlagRecord);
    le32_put(aFlagRecord, flag);
    if (Flash_Erase(OEM_HOME_DL_FLAG_UNIT, 1) != FLASH_SUCCESS)
        return 0;
    return Flash_Write_Data(aFlagRecord, OEM_HOME_DL_FLAG_ADDR, sizeof aFlagRecord) == FLASH_SUCCESS ? 1 : 0;
}

REPLACEABLE uint32_t OemCheckHomeDLFlag(uint32_t uNandFlag)
{
    uint32_t w = 0;
    if (!is_flag(uNandFlag) || !stored_flags(&w) || w == OEM_HOME_DL_NO_FLAG)
        return 0;
    return ((w ^ 0xFFFF) & uNandFlag) == uNandFlag ? 1 : 0;
}

REPLACEABLE uint32_t OemEnableHomeDLFlag(uint32_t uNandFlag)
{
    uint32_t w = 0;
    if (!is_mask(uNandFlag) || !stored_flags(&w))
        return 0;
    OemSetHomeDLFlag(w & uNandFlag);
    return stored_flags(&w) && (w | uNandFlag) == uNandFlag ? 1 : 0;
}

REPLACEABLE uint32_t OemDisableHomeDLFlag(uint32_t uNandFlag)
{
    uint32_t w = 0;
    if (!is_flag(uNandFlag) || !stored_flags(&w))
        return 0;
    OemSetHomeDLFlag(w | uNandFlag);
    return stored_flags(&w) && (w & uNandFlag) == uNandFlag ? 1 : 0;
}
