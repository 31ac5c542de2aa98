#include "fake_flash.h"

#include "boot/later_services.h"

namespace fakeflash {

State& state()
{
    static State s;
    return s;
}

void reset() { state() = State{}; }

namespace {

uint8_t& cell(uint32_t addr)
{
    auto& unit = state().units[addr / kUnitSize];
    if (unit.empty())
        unit.assign(kUnitSize, 0xFF);
    return unit[addr % kUnitSize];
}

uint8_t peek(uint32_t addr)
{
    auto it = state().units.find(addr / kUnitSize);
    return it == state().units.end() || it->second.empty() ? 0xFF : it->second[addr % kUnitSize];
}

} // namespace

std::vector<uint8_t> read(uint32_t addr, uint32_t size)
{
    std::vector<uint8_t> out(size);
    for (uint32_t i = 0; i < size; ++i)
        out[i] = peek(addr + i);
    return out;
}

void program(uint32_t addr, const std::vector<uint8_t>& bytes)
{
    for (uint32_t i = 0; i < bytes.size(); ++i)
        cell(addr + i) &= bytes[i];
}

} // namespace fakeflash

using fakeflash::state;

uint32_t Flash_Init(char) { return 0; }
uint32_t Flash_Close() { return 0; }

uint32_t Flash_Read_Data(uint8_t* buffer, uint32_t addr, uint32_t nbytes)
{
    if (addr >= fakeflash::kMapEnd || nbytes > fakeflash::kMapEnd - addr)
        return 6;
    const auto bytes = fakeflash::read(addr, nbytes);
    std::copy(bytes.begin(), bytes.end(), buffer);
    if (state().corrupt_reads && nbytes) {
        --state().corrupt_reads;
        buffer[nbytes / 2] ^= 0x10;
    }
    return 0;
}

uint32_t Flash_Write_Data(const uint8_t* buffer, uint32_t addr, uint32_t nbytes)
{
    if (addr >= fakeflash::kMapEnd || nbytes > fakeflash::kMapEnd - addr)
        return 7;
    if (state().fail_write && state().fail_write(addr, nbytes))
        return 7;
    ++state().writes;
    fakeflash::program(addr, std::vector<uint8_t>(buffer, buffer + nbytes));
    return 0;
}

uint32_t Flash_Erase(uint16_t block, uint32_t count)
{
    ++state().erases;
    for (uint32_t u = block; u < block + count; ++u)
        state().units.erase(u);
    return 0;
}

uint32_t SysSecBootInit() { return 0; }
uint32_t SysSecBootCompareVersion(uint32_t, const uint8_t*, const uint8_t*) { return state().compare_version_result; }
uint32_t SysSecBootUpdateVersionInfo(uint32_t, const _HostInfo*) { return 0; }
uint32_t SysSecBootDecryptCode(const uint8_t*, uint32_t, uint32_t, uint8_t*) { return 13; }
uint32_t SysSecBootDecryptBinary(const uint8_t*, uint32_t, uint32_t, uint8_t*) { return 13; }
