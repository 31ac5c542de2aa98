// A test double under the flash byte-address API and secure boot: NAND as units of
// 256 KB that read 0xFF when erased and whose programming only clears bits, with faults a
// test can inject. It replaces the services the build does not have yet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace fakeflash {

constexpr uint32_t kUnitSize = 0x40000;
constexpr uint32_t kMapEnd = 0x1F500000;

struct State {
    std::map<uint32_t, std::vector<uint8_t>> units;  // by unit number; absent = erased
    uint32_t writes = 0, erases = 0;
    // Faults: a write whose range touches this address fails; reads return a flipped bit
    // this many times.
    std::function<bool(uint32_t addr, uint32_t size)> fail_write;
    uint32_t corrupt_reads = 0;
    // Secure boot's answers.
    uint32_t compare_version_result = 4;  // same version
};

State& state();
void reset();
std::vector<uint8_t> read(uint32_t addr, uint32_t size);
void program(uint32_t addr, const std::vector<uint8_t>& bytes);

} // namespace fakeflash
