#include "core/testing/fake_flash.h"

#include "core/dloadloader.h"
#include "core/later_services.h"
#include "core/OemNandInfo.h"
#include "core/NandFlashVLX.h"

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

std::vector<uint8_t> FakeFlash::bytes(uint32_t addr, uint32_t n)
{
    std::vector<uint8_t> out(n);
    for (uint32_t i = 0; i < n; ++i)
        out[i] = unit((addr + i) / kUnitSize)[(addr + i) % kUnitSize];
    return out;
}

void FakeFlash::put(uint32_t addr, const std::vector<uint8_t>& data)
{
    for (uint32_t i = 0; i < data.size(); ++i)
        unit((addr + i) / kUnitSize)[(addr + i) % kUnitSize] = data[i];
}

bool FakeFlash::is_erased(uint32_t addr, uint32_t n)
{
    for (uint8_t b : bytes(addr, n))
        if (b != 0xFF)
            return false;
    return true;
}

uint32_t FakeFlash::read(uint8_t* buffer, uint32_t addr, uint32_t n)
{
    if (uint64_t{addr} + n > kEnd || failing_read_units.count(addr / kUnitSize))
        return 6;
    const auto data = bytes(addr, n);
    if (n)
        std::memcpy(buffer, data.data(), n);
    if (corrupt_reads && n) {
        --corrupt_reads;
        buffer[n / 2] ^= 0x10;
    }
    return 0;
}

uint32_t FakeFlash::write(const uint8_t* buffer, uint32_t addr, uint32_t n)
{
    write_addresses.push_back(addr);
    if (uint64_t{addr} + n > kEnd || failing_write_units.count(addr / kUnitSize))
        return 7;
    if (addr >= kPageWiseStart && addr % kPageSize != 0)
        return 7;
    for (uint32_t i = 0; i < n; ++i)
        unit((addr + i) / kUnitSize)[(addr + i) % kUnitSize] &= buffer[i];
    return 0;
}

uint32_t FakeFlash::erase(uint16_t first, uint32_t count)
{
    for (uint32_t u = first; u < first + count; ++u) {
        ++erases[u];
        units_.erase(u);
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
