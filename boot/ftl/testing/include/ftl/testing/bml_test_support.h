// A formatted volume for the block-management tests: the table they share and the calls
// that bring a volume up in a run of the phone.
#pragma once

#include "ftl/VLX_BML.h"
#include "ftl/testing/ftl_test_support.h"

#include <cstring>
#include <vector>

namespace vorn::ftl_test {

constexpr uint32_t kPgsPerBlk = 64;  // pages of a block of the simulated chip

// Boot code, a raw area and the sector layer's area, covering every unit of one die.
inline VLXPartI three_partitions(uint16_t nLastUnits = 1974)
{
    VLXPartI pi{};
    std::memcpy(pi.aSig, "VLXPARTI", 8);
    pi.nVer = 1;
    pi.nNumOfPartEntry = 3;
    pi.stPEntry[0] = {1, VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC, 0, 10, 0x42080000, 0};
    pi.stPEntry[1] = {2, VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC, 10, 20, 0, 0};
    pi.stPEntry[2] = {20, VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_RW | VLX_BML_PI_ATTR_SLC, 30, nLastUnits, 0, 0};
    return pi;
}

inline VLXResult format_volume(VLXPartI pi)
{
    VLXResult r = VLX_BML_Init(0);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_ALREADY_INITIALIZED)
        return r;
    return VLX_BML_Format(0, &pi, VLX_BML_AUTO_ADJUST_PARTINFO);
}

inline VLXResult open_volume(uint32_t nFlag = 0)
{
    VLXResult r = VLX_BML_Init(0);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_ALREADY_INITIALIZED)
        return r;
    return VLX_BML_Open(0, nFlag);
}

// A page whose bytes say which page of which round wrote it. Built optimised: the sweeps
// write and check it at every cut.
std::vector<uint8_t> page_pattern(uint32_t nVpn, uint32_t nRound = 0);

inline VLXResult write_pages(uint32_t nVpn, uint32_t nPgs, uint32_t nRound = 0)
{
    std::vector<uint8_t> data;
    for (uint32_t i = 0; i < nPgs; ++i) {
        auto p = page_pattern(nVpn + i, nRound);
        data.insert(data.end(), p.begin(), p.end());
    }
    return VLX_BML_Write(0, nVpn, nPgs, data.data(), nullptr, VLX_BML_FLAG_NONE);
}

// Reads pages back and names the first that differs from what `write_pages` wrote.
inline ::testing::AssertionResult pages_read_back(uint32_t nVpn, uint32_t nPgs, uint32_t nRound = 0)
{
    std::vector<uint8_t> data(size_t(nPgs) * 4096);
    const VLXResult r = VLX_BML_Read(0, nVpn, nPgs, data.data(), nullptr, VLX_BML_FLAG_NONE);
    if (r != VLX_BML_SUCCESS)
        return ::testing::AssertionFailure()
               << "read of " << nPgs << " pages at " << nVpn << " gave 0x" << std::hex << uint32_t(r);
    for (uint32_t i = 0; i < nPgs; ++i)
        if (!std::equal(data.begin() + i * 4096, data.begin() + (i + 1) * 4096, page_pattern(nVpn + i, nRound).begin()))
            return ::testing::AssertionFailure() << "page " << nVpn + i << " differs";
    return ::testing::AssertionSuccess();
}

}  // namespace vorn::ftl_test
