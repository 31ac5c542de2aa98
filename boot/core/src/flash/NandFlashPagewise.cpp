// The page-wise record area (NV records, image information, secure-boot and boot-loader
// records): whole 4 KB pages moved up to 32 KB per layer call.
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"

#include <cstring>

namespace {

constexpr uint32_t kSctsPerPage = FLASH_PAGE_SIZE / FLASH_SECTOR_SIZE;
constexpr uint32_t kChunk = FLASH_PAGES_PER_CHUNK * FLASH_PAGE_SIZE;

bool inside_area(uint32_t flash_address, uint32_t nbytes)
{
    return flash_address >= FLASH_PAGEWISE_START && flash_address < FLASH_PAGEWISE_END &&
           nbytes <= FLASH_PAGEWISE_END - flash_address;
}

bool read_pages(uint32_t nPage, uint32_t nPgs, uint8_t* pBuf)
{
    return tarvine_bml_read(nPage * kSctsPerPage, nPgs * kSctsPerPage, pBuf, nullptr) == 0;
}

}  // namespace

uint32_t Flash_Read_Data_4K(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    if (nbytes > FLASH_PAGEWISE_MAX_READ)
        return FLASH_PAGEWISE_TOO_LONG;
    if (!inside_area(flash_address, nbytes))
        return FLASH_READ_FAIL;
    uint32_t nPage = flash_address / FLASH_PAGE_SIZE;
    const uint32_t nInPage = flash_address % FLASH_PAGE_SIZE;
    if (nInPage != 0 && nbytes > 0) {
        if (!read_pages(nPage, 1, FlashAlignedBuf))
            return FLASH_READ_FAIL;
        const uint32_t n = nbytes < FLASH_PAGE_SIZE - nInPage ? nbytes : FLASH_PAGE_SIZE - nInPage;
        std::memcpy(buffer, FlashAlignedBuf + nInPage, n);
        buffer += n;
        nbytes -= n;
        ++nPage;
    }
    while (nbytes > 0) {
        const uint32_t n = nbytes < kChunk ? nbytes : kChunk;
        const uint32_t nPgs = (n + FLASH_PAGE_SIZE - 1) / FLASH_PAGE_SIZE;
        if (!read_pages(nPage, nPgs, FlashAlignedBuf))
            return FLASH_READ_FAIL;
        std::memcpy(buffer, FlashAlignedBuf, n);
        buffer += n;
        nbytes -= n;
        nPage += nPgs;
    }
    return FLASH_SUCCESS;
}

uint32_t Flash_Write_Data_4K(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    if (!inside_area(flash_address, nbytes) || flash_address % FLASH_PAGE_SIZE != 0)
        return FLASH_WRITE_FAIL;
    uint32_t nPage = flash_address / FLASH_PAGE_SIZE;
    while (nbytes > 0) {
        const uint32_t n = nbytes < kChunk ? nbytes : kChunk;
        const uint32_t nPgs = (n + FLASH_PAGE_SIZE - 1) / FLASH_PAGE_SIZE;
        if (n < kChunk)
            std::memset(FlashGapBuf, 0xFF, kChunk);
        std::memcpy(FlashGapBuf, buffer, n);
        if (tarvine_bml_write(nPage, nPgs, FlashGapBuf, nullptr) != 0)
            return FLASH_WRITE_FAIL;
        buffer += n;
        nbytes -= n;
        nPage += nPgs;
    }
    return FLASH_SUCCESS;
}

uint32_t Flash_Erase_4K(uint16_t block, uint32_t block_count)
{
    const uint64_t start = uint64_t(block) << FLASH_UNIT_SHIFT;
    const uint64_t end = start + uint64_t(block_count) * FLASH_UNIT_SIZE;
    if (start < FLASH_PAGEWISE_START || end > FLASH_PAGEWISE_END)
        return FLASH_ERASE_FAIL;
    return tarvine_bml_erase(block, block_count) == 0 ? FLASH_SUCCESS : FLASH_ERASE_FAIL;
}
