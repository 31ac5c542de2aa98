// The compressed image reader's platform callbacks: where each image slot lies, and the
// flash reads, page programs and unit erases of its image area.
#include "core/HalvoPakroB.h"

#include "core/OemVlxFlash.h"
#include "core/NandFlashVLX.h"
#include "base/replaceable.h"
#include "hw/reg_access.h"

#include <cstring>

uint32_t g_halvo_pakrob_paging_cache_addr = PAKROB_NO_PAGING_CACHE;
uint32_t g_halvo_pakrob_read_retries;

namespace {

constexpr uint32_t kReadAttempts = 2;
constexpr uint32_t kBootSlot = 0, kFlashlessSlot = 1;

// Whether [start, start + count) of `unit`-sized pieces lies inside the image area.
bool inside_image_area(uint32_t start, uint32_t count, uint32_t unit)
{
    const uint32_t units = PAKROB_FOTA_CODE_IMAGE_SIZE / unit;
    return start <= units && count <= units - start;
}

}  // namespace

// No demand-paging position table is kept in this system.
REPLACEABLE uint32_t* OemGetFotaCodeDpNandPosBuffer(uint32_t) { return nullptr; }

uint8_t* OemGetFotaCodeReadPageBuffer(uint32_t) { return phys_ptr<uint8_t>(PAKROB_SCRATCH_ADDR); }

uint8_t* HalvoPakroBFotaInit(uint32_t idxImage, HALVO_PAKRO_B_IMAGE_INFO* image_info)
{
    const bool boot_slot = idxImage == kBootSlot;
    image_info->codePos = boot_slot ? PAKROB_FOTA_CODE_POS : 0;
    image_info->codeStart = boot_slot ? PAKROB_FOTA_CODE_START : 0;
    image_info->maxBinSize = 0;
    image_info->dpBuff = OemGetFotaCodeDpNandPosBuffer(idxImage);
    return OemGetFotaCodeReadPageBuffer(idxImage);
}

int32_t HalvoPakroBReadDataEx(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx)
{
    switch (idx) {
        case kBootSlot: return Flash_Read_Data(buffer, PAKROB_FOTA_CODE_FLASH_START_ADDR + addr, size) == 0 ? 0 : -1;
        case kFlashlessSlot: return 0;
        default: return -1;
    }
}

int32_t HalvoPakroBReadData(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx)
{
    for (uint32_t attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (attempt > 0) {
            g_halvo_pakrob_paging_cache_addr = PAKROB_NO_PAGING_CACHE;
            ++g_halvo_pakrob_read_retries;
        }
        if (HalvoPakroBReadDataEx(addr, buffer, size, idx) == 0)
            return 0;
    }
    return -1;
}

int32_t HalvoPakroBWriteData(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx)
{
    if (idx == kFlashlessSlot)
        return 0;
    if (idx != kBootSlot || addr % PAKROB_NAND_PAGE_SIZE != 0 || size % PAKROB_NAND_PAGE_SIZE != 0 ||
        !inside_image_area(addr / PAKROB_NAND_PAGE_SIZE, size / PAKROB_NAND_PAGE_SIZE, PAKROB_NAND_PAGE_SIZE))
        return -1;
    if (size == 0)
        return 0;
    const uint32_t page = (PAKROB_FOTA_CODE_FLASH_START_ADDR + addr) / PAKROB_NAND_PAGE_SIZE;
    return tarvine_bml_write(page, size / PAKROB_NAND_PAGE_SIZE, buffer, nullptr) == 0 ? 0 : -1;
}

int32_t HalvoPakroBEraseBlock(uint32_t startBlk, uint32_t blk_num, uint32_t idx)
{
    if (idx == kFlashlessSlot)
        return 0;
    if (idx != kBootSlot || !inside_image_area(startBlk, blk_num, PAKROB_NAND_BLOCK_SIZE))
        return -1;
    const uint32_t unit = startBlk + PAKROB_FOTA_CODE_FLASH_START_ADDR / PAKROB_NAND_BLOCK_SIZE;
    return tarvine_bml_erase(unit, blk_num) == 0 ? 0 : -1;
}

void HalvoPakroBMemset(uint8_t* dst, uint8_t value, uint32_t size) { std::memset(dst, value, size); }
