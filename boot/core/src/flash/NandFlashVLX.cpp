// Byte-address reads, writes and erases, routed by the flash map: the page-wise record
// area at the top, sector-translated partitions, and raw block-layer areas for the rest.
#include "core/NandFlashVLX.h"
#include "core/NandOpLog.h"
#include "core/OemVlxFlash.h"
#include "base/replaceable.h"

#include <cstring>

uint32_t gFlashFirstUse = 1;
uint8_t FlashAlignedBuf[FLASH_ALIGNED_BUF_SIZE];
uint8_t FlashGapBuf[FLASH_GAP_BUF_SIZE];
uint8_t ghDebugLFSBuffer[FLASH_DIAG_SIZE], ghDebugRSRCSBuffer[FLASH_DIAG_SIZE];
uint8_t gnDebugLFSEntryCount, gnDebugRSRCSEntryCount;

namespace {

// Where a byte address lands: its entry, and the sector within the volume or partition.
struct Route {
    VLXPartEntry entry;
    uint32_t nUnitSize;
    uint32_t nSctsPerPg;
    bool bStl;
    uint32_t nSector;  // logical sector of the partition, or sector of the volume
    uint32_t nOffset;  // byte within that sector
};

VLXPartI stReadPartI;

bool in_pagewise_area(uint32_t address) { return address >= FLASH_PAGEWISE_START && address < FLASH_PAGEWISE_END; }

// The entry holding `unit` in the stored table, or null.
const VLXPartEntry* entry_of_unit(const VLXPartI& table, uint32_t unit)
{
    for (uint32_t i = 0; i < table.nNumOfPartEntry && i < VLX_BML_MAX_PARTENTRY; ++i) {
        const VLXPartEntry& e = table.stPEntry[i];
        if (unit >= e.n1stVun && unit < uint32_t(e.n1stVun) + e.nNumOfUnits)
            return &e;
    }
    return nullptr;
}

// Which geometry call failed, for the caller's log line; null when all answered.
const char* read_geometry(uint32_t* pnUnitSize, uint32_t* pnSctsPerPg)
{
    if (tarvine_get_full_bmlparti(&stReadPartI) != 0)
        return "tarvine_get_full_bmlparti";
    if (tarvine_block_count() < 0)
        return "tarvine_block_count";
    const int32_t nPgsPerUnit = tarvine_block_size();
    if (nPgsPerUnit <= 0)
        return "tarvine_block_size";
    const int32_t nSctsPerPg = tarvine_page_size();
    if (nSctsPerPg <= 0)
        return "tarvine_page_size";
    *pnSctsPerPg = uint32_t(nSctsPerPg);
    *pnUnitSize = uint32_t(nPgsPerUnit) * uint32_t(nSctsPerPg) * FLASH_SECTOR_SIZE;
    return nullptr;
}

enum class RouteResult { Found, GeometryFailed, OutOfRange };

// A raw request stays within raw entries; a sector request within its partition.
bool raw_span_inside(const VLXPartI& table, uint32_t address, uint32_t nbytes, uint32_t nUnitSize)
{
    const uint64_t end = uint64_t(address) + (nbytes ? nbytes : 1);
    for (uint64_t unit = address / nUnitSize; unit * nUnitSize < end; ++unit) {
        const VLXPartEntry* e = entry_of_unit(table, uint32_t(unit));
        if (!e || (e->nAttr & VLX_BML_PI_ATTR_STL) || unit * nUnitSize >= FLASH_PAGEWISE_START)
            return false;
    }
    return true;
}

RouteResult route(uint32_t address, uint32_t nbytes, Route* r, const char** failed_call)
{
    *failed_call = read_geometry(&r->nUnitSize, &r->nSctsPerPg);
    if (*failed_call)
        return RouteResult::GeometryFailed;
    const VLXPartEntry* e = entry_of_unit(stReadPartI, address / r->nUnitSize);
    if (!e)
        return RouteResult::OutOfRange;
    r->entry = *e;
    r->bStl = (e->nAttr & VLX_BML_PI_ATTR_STL) != 0;
    const uint32_t rel = r->bStl ? address - uint32_t(e->n1stVun) * r->nUnitSize : address;
    r->nSector = rel / FLASH_SECTOR_SIZE;
    r->nOffset = rel % FLASH_SECTOR_SIZE;
    if (!r->bStl && !raw_span_inside(stReadPartI, address, nbytes, r->nUnitSize))
        return RouteResult::OutOfRange;
    return RouteResult::Found;
}

// Sector requests must end within the partition; -1 when its size cannot be had.
int32_t stl_request_fits(const Route& r, uint32_t nbytes)
{
    const int32_t nLogScts = tarvine_stl_get_logscts(r.entry.nID);
    if (nLogScts < 0)
        return -1;
    const uint64_t end = uint64_t(r.nSector) * FLASH_SECTOR_SIZE + r.nOffset + nbytes;
    return end <= uint64_t(uint32_t(nLogScts)) * FLASH_SECTOR_SIZE ? 1 : 0;
}

// Reads whole sectors of the routed area.
int32_t read_sectors(const Route& r, uint32_t nSector, uint32_t nCount, uint8_t* pBuf)
{
    if (r.bStl)
        return tarvine_stl_read(nSector, nCount * FLASH_SECTOR_SIZE, pBuf, r.entry.nID);
    return tarvine_bml_read(nSector, nCount, pBuf, nullptr);
}

// Head and tail through the staging buffer, whole sectors straight into the caller's.
bool read_bytes(const Route& r, uint8_t* buffer, uint32_t nbytes)
{
    uint32_t nSector = r.nSector;
    if (r.nOffset != 0) {
        if (read_sectors(r, nSector, 1, FlashAlignedBuf) != 0)
            return false;
        const uint32_t n = nbytes < FLASH_SECTOR_SIZE - r.nOffset ? nbytes : FLASH_SECTOR_SIZE - r.nOffset;
        std::memcpy(buffer, FlashAlignedBuf + r.nOffset, n);
        buffer += n;
        nbytes -= n;
        ++nSector;
    }
    const uint32_t nWhole = nbytes / FLASH_SECTOR_SIZE;
    if (nWhole > 0 && read_sectors(r, nSector, nWhole, buffer) != 0)
        return false;
    buffer += nWhole * FLASH_SECTOR_SIZE;
    nbytes -= nWhole * FLASH_SECTOR_SIZE;
    if (nbytes > 0) {
        if (read_sectors(r, nSector + nWhole, 1, FlashAlignedBuf) != 0)
            return false;
        std::memcpy(buffer, FlashAlignedBuf, nbytes);
    }
    return true;
}

void keep_diagnostic_copy(uint32_t address, const uint8_t* buffer, uint32_t nbytes)
{
    uint8_t* copy = nullptr;
    uint8_t* count = nullptr;
    if (address == FLASH_DIAG_LFS_ADDR) {
        copy = ghDebugLFSBuffer;
        count = &gnDebugLFSEntryCount;
    } else if (address == FLASH_DIAG_RSRCS_ADDR) {
        copy = ghDebugRSRCSBuffer;
        count = &gnDebugRSRCSEntryCount;
    } else {
        return;
    }
    std::memset(copy, 0, FLASH_DIAG_SIZE);
    std::memcpy(copy, buffer, nbytes < FLASH_DIAG_SIZE ? nbytes : FLASH_DIAG_SIZE);
    ++*count;
}

// The log lines of one operation's routing failures.
struct RouteTexts {
    const char* geometry_failed;  // source line, the failed call's name, the layer status
    bool table_call_named;        // reads name every geometry failure after the table call
    const char* over_range;       // source line
    const char* logscts_failed;   // source line, the layer status
};

const RouteTexts kReadTexts = {"Flash_Read_Data(%d lines): %s failed. nRet(0x%x) \n", true,
                               "Flash_Read_Data(%d lines): lash_address is over the range \n",
                               "Flash_Read_Data(%d lines): tarvine_stl_get_logscts failed. nRet(0x%x) \n"};
const RouteTexts kWriteTexts = {"Flash_Write_Data(%d lines): %s failed. nRet(0x%x) \n", false,
                                "Flash_Write_Data(%d lines): flash_address is over the range \n",
                                "Flash_Write_Data(%d lines): tarvine_stl_get_logscts failed. nRet(0x%x) \n"};

// Routes a request and checks it lies within its area; false (with its log line) otherwise.
bool checked_route(uint32_t flash_address, uint32_t nbytes, const RouteTexts& texts, Route* r)
{
    const char* failed = nullptr;
    switch (route(flash_address, nbytes, r, &failed)) {
        case RouteResult::GeometryFailed:
            NandOpLog(texts.geometry_failed, __LINE__, texts.table_call_named ? "tarvine_get_full_bmlparti" : failed,
                      gErrorOemVlxFlash);
            return false;
        case RouteResult::OutOfRange: NandOpLog(texts.over_range, __LINE__); return false;
        case RouteResult::Found: break;
    }
    if (!r->bStl)
        return true;
    const int32_t fits = stl_request_fits(*r, nbytes);
    if (fits < 0)
        NandOpLog(texts.logscts_failed, __LINE__, gErrorOemVlxFlash);
    else if (fits == 0)
        NandOpLog(texts.over_range, __LINE__);
    return fits == 1;
}

uint32_t read_routed(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    Route r{};
    if (!checked_route(flash_address, nbytes, kReadTexts, &r))
        return FLASH_READ_FAIL;
    if (!read_bytes(r, buffer, nbytes)) {
        if (r.bStl)
            NandOpLog("Flash_Read_Data(%d lines): tarvine_stl_read failed. nRet(0x%x) \n", __LINE__, gErrorOemVlxFlash);
        else
            NandOpLog("Flash_Read_Data(%d lines): tarvine_bml_read failed. nRet(0x%x) \n", __LINE__, gErrorOemVlxFlash);
        return FLASH_READ_FAIL;
    }
    return FLASH_SUCCESS;
}

// Sector area: partial sectors are read, patched and written back whole.
bool write_stl_bytes(const Route& r, const uint8_t* buffer, uint32_t nbytes)
{
    uint32_t nSector = r.nSector;
    const uint32_t nPart = r.entry.nID;
    const auto patch = [&](uint32_t nSct, uint32_t nOffset, const uint8_t* src, uint32_t n) {
        if (tarvine_stl_read(nSct, FLASH_SECTOR_SIZE, FlashAlignedBuf, nPart) != 0) {
            NandOpLog("Flash_Write_Data(%d lines): tarvine_stl_read failed. nRet(0x%x) \n", __LINE__,
                      gErrorOemVlxFlash);
            return false;
        }
        std::memcpy(FlashAlignedBuf + nOffset, src, n);
        if (tarvine_stl_write(nSct, FLASH_SECTOR_SIZE, FlashAlignedBuf, nPart) != 0) {
            NandOpLog("Flash_Write_Data(%d lines): tarvine_stl_write failed. nRet(0x%x) \n", __LINE__,
                      gErrorOemVlxFlash);
            return false;
        }
        return true;
    };
    if (r.nOffset != 0) {
        const uint32_t n = nbytes < FLASH_SECTOR_SIZE - r.nOffset ? nbytes : FLASH_SECTOR_SIZE - r.nOffset;
        if (!patch(nSector, r.nOffset, buffer, n))
            return false;
        buffer += n;
        nbytes -= n;
        ++nSector;
    }
    const uint32_t nWhole = nbytes / FLASH_SECTOR_SIZE;
    if (nWhole > 0 && tarvine_stl_write(nSector, nWhole * FLASH_SECTOR_SIZE, buffer, nPart) != 0) {
        NandOpLog("Flash_Write_Data(%d lines): tarvine_stl_write failed. nRet(0x%x) \n", __LINE__, gErrorOemVlxFlash);
        return false;
    }
    nbytes -= nWhole * FLASH_SECTOR_SIZE;
    return nbytes == 0 || patch(nSector + nWhole, 0, buffer + nWhole * FLASH_SECTOR_SIZE, nbytes);
}

bool program_pages(uint32_t nVpn, uint32_t nPgs, uint8_t* pBuf)
{
    if (tarvine_bml_write(nVpn, nPgs, pBuf, nullptr) == 0)
        return true;
    NandOpLog("Flash_Write_Data(%d lines): tarvine_bml_write failed. nRet(0x%x) \n", __LINE__, gErrorOemVlxFlash);
    return false;
}

// Raw area: whole pages of erased flash are programmed from the staging buffer. A
// start inside a page keeps the page's earlier bytes and lands the data at its own
// offset; bytes of a last page beyond the data are left erased.
bool write_raw_bytes(const Route& r, const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    const uint32_t nPageBytes = r.nSctsPerPg * FLASH_SECTOR_SIZE;
    const uint32_t nChunk = FLASH_ALIGNED_BUF_SIZE / nPageBytes * nPageBytes;
    uint32_t nVpn = flash_address / nPageBytes;
    const uint32_t nInPage = flash_address % nPageBytes;
    if (nInPage != 0) {
        if (tarvine_bml_read(nVpn * r.nSctsPerPg, r.nSctsPerPg, FlashAlignedBuf, nullptr) != 0) {
            NandOpLog("Flash_Write_Data(%d lines): tarvine_bml_read failed. nRet(0x%x) \n", __LINE__,
                      gErrorOemVlxFlash);
            return false;
        }
        const uint32_t n = nbytes < nPageBytes - nInPage ? nbytes : nPageBytes - nInPage;
        std::memcpy(FlashAlignedBuf + nInPage, buffer, n);
        if (!program_pages(nVpn, 1, FlashAlignedBuf))
            return false;
        buffer += n;
        nbytes -= n;
        ++nVpn;
    }
    while (nbytes >= nPageBytes) {
        const uint32_t n = (nbytes < nChunk ? nbytes : nChunk) / nPageBytes * nPageBytes;
        std::memcpy(FlashAlignedBuf, buffer, n);
        if (!program_pages(nVpn, n / nPageBytes, FlashAlignedBuf))
            return false;
        buffer += n;
        nbytes -= n;
        nVpn += n / nPageBytes;
    }
    if (nbytes > 0) {
        std::memset(FlashAlignedBuf, 0xFF, nPageBytes);
        std::memcpy(FlashAlignedBuf, buffer, nbytes);
        return program_pages(nVpn, 1, FlashAlignedBuf);
    }
    return true;
}

uint32_t write_routed(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    Route r{};
    if (!checked_route(flash_address, nbytes, kWriteTexts, &r))
        return FLASH_WRITE_FAIL;
    if (r.bStl)
        return write_stl_bytes(r, buffer, nbytes) ? FLASH_SUCCESS : FLASH_WRITE_FAIL;
    return write_raw_bytes(r, buffer, flash_address, nbytes) ? FLASH_SUCCESS : FLASH_WRITE_FAIL;
}

uint32_t erase_routed(uint16_t block, uint32_t block_count)
{
    uint32_t nUnitSize = 0, nSctsPerPg = 0;
    if (read_geometry(&nUnitSize, &nSctsPerPg))
        return FLASH_ERASE_FAIL;
    const VLXPartEntry* e = entry_of_unit(stReadPartI, block);
    if (e && (e->nAttr & VLX_BML_PI_ATTR_STL)) {
        const uint32_t nSctsPerUnit = nUnitSize / FLASH_SECTOR_SIZE;
        if (uint64_t(block) + block_count > uint64_t(e->n1stVun) + e->nNumOfUnits)
            return FLASH_ERASE_FAIL;
        const uint32_t nLsn = (block - e->n1stVun) * nSctsPerUnit;
        if (tarvine_stl_delete(nLsn, block_count * nSctsPerUnit, e->nID) != 0)
            return FLASH_ERASE_FAIL;
        uint8_t probe[4];
        (void)tarvine_stl_read(nLsn, sizeof probe, probe, e->nID);
        return FLASH_SUCCESS;
    }
    // A raw erase never reaches into a sector partition or the record area.
    for (uint32_t unit = block; unit < uint32_t(block) + block_count; ++unit) {
        const VLXPartEntry* u = entry_of_unit(stReadPartI, unit);
        if ((u && (u->nAttr & VLX_BML_PI_ATTR_STL)) || unit * uint64_t(nUnitSize) >= FLASH_PAGEWISE_START)
            return FLASH_ERASE_FAIL;
    }
    return tarvine_bml_erase(block, block_count) == 0 ? FLASH_SUCCESS : FLASH_ERASE_FAIL;
}

}  // namespace

REPLACEABLE uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    if (gFlashFirstUse) {
        Flash_Init(0);
        if (tarvine_ftl_init() != 0)
            return FLASH_NOT_STARTED;
        gFlashFirstUse = 0;
    }
    FlashAcquireMutex();
    const uint32_t r = in_pagewise_area(flash_address) ? Flash_Read_Data_4K(buffer, flash_address, nbytes)
                                                       : read_routed(buffer, flash_address, nbytes);
    if (r == FLASH_SUCCESS)
        keep_diagnostic_copy(flash_address, buffer, nbytes);
    FlashReleaseMutex();
    return r;
}

REPLACEABLE uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    FlashAcquireMutex();
    const uint32_t r = in_pagewise_area(flash_address) ? Flash_Write_Data_4K(buffer, flash_address, nbytes)
                                                       : write_routed(buffer, flash_address, nbytes);
    FlashReleaseMutex();
    return r;
}

REPLACEABLE uint32_t Flash_Erase(uint16_t block, uint32_t block_count)
{
    FlashAcquireMutex();
    const uint32_t r = in_pagewise_area(uint32_t(block) << FLASH_UNIT_SHIFT) ? Flash_Erase_4K(block, block_count)
                                                                             : erase_routed(block, block_count);
    FlashReleaseMutex();
    return r;
}

REPLACEABLE uint32_t Flash_Unlock(uint32_t)
{
    FlashAcquireMutex();
    const uint32_t r = tarvine_bml_unlock_wholearea() == 0 ? FLASH_SUCCESS : FLASH_UNLOCK_FAIL;
    FlashReleaseMutex();
    return r;
}

REPLACEABLE uint32_t Flash_Close()
{
    FlashAcquireMutex();
    tarvine_stl_close(FLASH_STL_PARTITION_20);
    FlashReleaseMutex();
    return FLASH_SUCCESS;
}

uint32_t FlashGetUnitNum(uint32_t iFlashAddr) { return iFlashAddr / FLASH_UNIT_SIZE; }
