#include "core/testing/fake_flash.h"

#include "core/dloadloader.h"
#include "core/OemNandInfo.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"

#include <algorithm>
#include <cstring>

FakeFlash& FakeFlash::the()
{
    static FakeFlash flash;
    return flash;
}

void FakeFlash::reset() { *this = FakeFlash(); }

std::vector<uint8_t>& FakeFlash::unit(uint32_t index)
{
    auto it = units_.find(index);
    if (it == units_.end())
        it = units_.emplace(index, std::vector<uint8_t>(kUnitSize, 0xFF)).first;
    return it->second;
}

// Calls `f(index, in_unit, at, n)` for each run of the range [addr, addr + length) that lies
// in one unit: `index` is the unit, `in_unit` where the run starts in it, `at` its offset in
// the range.
template <typename F>
void FakeFlash::for_each_piece(uint32_t addr, uint32_t length, F f)
{
    for (uint32_t at = 0; at < length;) {
        const uint32_t in_unit = (addr + at) % kUnitSize;
        const uint32_t n = std::min(length - at, kUnitSize - in_unit);
        f((addr + at) / kUnitSize, in_unit, at, n);
        at += n;
    }
}

// Calls `f(cells, at, n)` for each run of the range in one unit, the unit made when blank.
template <typename F>
void FakeFlash::for_each_run(uint32_t addr, uint32_t length, F f)
{
    for_each_piece(addr, length, [&](uint32_t index, uint32_t in_unit, uint32_t at, uint32_t n) {
        f(unit(index).data() + in_unit, at, n);
    });
}

bool FakeFlash::touches_page(const std::set<uint32_t>& pages, uint32_t addr, uint32_t n)
{
    for (uint32_t page : pages)
        if (page < uint64_t{addr} + n && addr < uint64_t{page} + kPageSize)
            return true;
    return false;
}

// A unit never written reads as erased without being made, so that reading a large blank
// range costs no more than filling the caller's buffer.
const uint8_t* FakeFlash::stored_unit(uint32_t index) const
{
    auto it = units_.find(index);
    return it == units_.end() ? nullptr : it->second.data();
}

// As for_each_run, but `cells` is null for a unit never written (it reads as erased).
template <typename F>
void FakeFlash::for_each_stored_run(uint32_t addr, uint32_t length, F f) const
{
    for_each_piece(addr, length, [&](uint32_t index, uint32_t in_unit, uint32_t at, uint32_t n) {
        const uint8_t* cells = stored_unit(index);
        f(cells != nullptr ? cells + in_unit : nullptr, at, n);
    });
}

void FakeFlash::copy_out(uint32_t addr, uint32_t n, uint8_t* out) const
{
    for_each_stored_run(addr, n, [&](const uint8_t* cells, uint32_t at, uint32_t run) {
        if (cells != nullptr)
            std::memcpy(out + at, cells, run);
        else
            std::memset(out + at, 0xFF, run);
    });
}

std::vector<uint8_t> FakeFlash::bytes(uint32_t addr, uint32_t n)
{
    std::vector<uint8_t> out(n);
    copy_out(addr, n, out.data());
    return out;
}

void FakeFlash::put(uint32_t addr, const std::vector<uint8_t>& data)
{
    for_each_run(addr, uint32_t(data.size()),
                 [&](uint8_t* cells, uint32_t at, uint32_t run) { std::memcpy(cells, &data[at], run); });
}

bool FakeFlash::is_erased(uint32_t addr, uint32_t n)
{
    bool erased = true;
    for_each_stored_run(addr, n, [&](const uint8_t* cells, uint32_t, uint32_t run) {
        erased = erased && (cells == nullptr || std::all_of(cells, cells + run, [](uint8_t b) { return b == 0xFF; }));
    });
    return erased;
}

uint32_t FakeFlash::read(uint8_t* buffer, uint32_t addr, uint32_t n)
{
    if (uint64_t{addr} + n > kEnd || failing_read_units.count(addr / kUnitSize))
        return 6;
    if (touches_page(failing_read_pages, addr, n))
        return 6;
    copy_out(addr, n, buffer);
    const uint32_t flipped = corrupt_at.value_or(addr + n / 2);
    if (corrupt_reads && flipped >= addr && flipped - addr < n) {
        --corrupt_reads;
        buffer[flipped - addr] ^= 0x10;
    }
    return 0;
}

uint32_t FakeFlash::write(const uint8_t* buffer, uint32_t addr, uint32_t n)
{
    write_addresses.push_back(addr);
    if (uint64_t{addr} + n > kEnd || failing_write_units.count(addr / kUnitSize) ||
        touches_page(failing_write_pages, addr, n))
        return 7;
    if (addr >= kPageWiseStart && addr % kPageSize != 0)
        return 7;
    if (!is_erased(addr, n))
        ++programs_over_data;
    for_each_run(addr, n, [&](uint8_t* cells, uint32_t at, uint32_t run) {
        for (uint32_t i = 0; i < run; ++i)
            cells[i] &= buffer[at + i];
    });
    return 0;
}

uint32_t FakeFlash::erase(uint16_t first, uint32_t count)
{
    for (uint32_t u = first; u < first + count; ++u) {
        if (failing_erase_units.count(u))
            return 8;
        ++erases[u];
        units_.erase(u);
        // Fresh cells read again.
        std::erase_if(failing_read_pages, [u](uint32_t page) { return page / kUnitSize == u; });
    }
    return 0;
}

// The boot core's calls, served by the fake.
uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    return FakeFlash::the().read(buffer, flash_address, nbytes);
}

uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t flash_address, uint32_t nbytes)
{
    return FakeFlash::the().write(buffer, flash_address, nbytes);
}

uint32_t Flash_Erase(uint16_t block, uint32_t block_count) { return FakeFlash::the().erase(block, block_count); }

// The writer's own calls below the byte-address API: physical blocks and the block
// layer's pages are the fake's units and pages as they stand.
int32_t tarvine_bml_write(uint32_t nStartVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf*)
{
    return FakeFlash::the().write(pMBuf, nStartVpn * FakeFlash::kPageSize, nNumOfPgs * FakeFlash::kPageSize) ? -1 : 0;
}

int32_t tarvine_lld_read(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, uint8_t* pMBuf)
{
    return FakeFlash::the().read(pMBuf, nPbn * FakeFlash::kUnitSize + nPageOffset * FakeFlash::kPageSize, nSize) ? -1
                                                                                                                 : 0;
}

int32_t tarvine_lld_write(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, const uint8_t* pMBuf)
{
    return FakeFlash::the().write(pMBuf, nPbn * FakeFlash::kUnitSize + nPageOffset * FakeFlash::kPageSize, nSize) ? -1
                                                                                                                  : 0;
}

int32_t tarvine_lld_unlock(uint32_t) { return 0; }

int32_t tarvine_lld_erase(uint32_t nPbn, uint32_t nNumOfBlocks)
{
    return FakeFlash::the().erase(uint16_t(nPbn), nNumOfBlocks) ? -1 : 0;
}

// The fake's map is in place from the start and never locked.
uint32_t Flash_Init(char) { return 0; }
uint32_t Flash_Unlock(uint32_t) { return 0; }
uint32_t Flash_Close() { return 0; }

uint32_t OemNandInfoUID(uint8_t* pUID, uint32_t nBufferSize)
{
    const auto& uid = FakeFlash::the().uid;
    if (!uid || nBufferSize > uid->size())
        return 0;
    std::memcpy(pUID, uid->data(), nBufferSize);
    return 1;
}

uint32_t OemNandInfoRead(uint8_t* pstHeaderInfo)
{
    std::memset(pstHeaderInfo, 0, OEM_NAND_INFO_HEADER_SIZE);
    const auto& number = FakeFlash::the().product_number;
    if (!number)
        return 0;
    std::memcpy(pstHeaderInfo + OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET, number->data(), number->size());
    return 1;
}

uint32_t SysSecBootLoadCode()
{
    const auto& load = FakeFlash::the().load_code;
    if (FakeFlash::the().real_code_load)
        return BmLoadCodeForCheck();
    return load ? load() : 1;
}
