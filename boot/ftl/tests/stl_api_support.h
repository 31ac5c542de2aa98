// What the tests of the sector layer's public calls share: a formatted volume whose sector
// partition is formatted and opened, and a plain in-memory reference of sector contents.
#pragma once

#include "ftl/testing/bml_test_support.h"
#include "ftl/testing/sector_data.h"
#include "ftl/VLX_STL.h"

#include <cstring>
#include <random>
#include <vector>

namespace vorn::ftl_test {

constexpr uint32_t kSct = VLX_STL_SECTOR_SIZE;
constexpr uint32_t kSctsPerPg = 8;  // of a 4 KiB page
constexpr uint32_t kSctsPerBlk = kSctsPerPg * kPgsPerBlk;
constexpr uint32_t P20 = VLX_PARTID_STL0;  // the sector partition of three_partitions()

// Volume formatted with a sector partition of nUnits units, the sector layer initialised,
// the partition formatted and opened.
inline VLXResult stl_bring_up(uint32_t nUnits, VLXStlInfo* pInfo)
{
    VLXResult r = format_volume(three_partitions(uint16_t(nUnits)));
    // The test holds the volume open, as the boot loader does: the sector layer's closes
    // then never take the volume down, which would set up the chip afresh at every open.
    if (r == VLX_BML_SUCCESS)
        r = open_volume();
    if (r != VLX_BML_SUCCESS)
        return r;
    r = VLX_STL_Init();
    if (r != VLX_STL_SUCCESS)
        return r;
    const VLXStlFmtInfo fi{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
    r = VLX_STL_Format(0, VLX_PARTID_STL0, &fi);
    if (r != VLX_STL_SUCCESS)
        return r;
    return VLX_STL_Open(0, VLX_PARTID_STL0, pInfo, 0);
}

// The sector layer started afresh on the volume as a boot finds it, and its partition
// opened: what a phone does after a power loss.
inline void stl_open_after_boot()
{
    ASSERT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
    ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
    VLXStlInfo info{};
    ASSERT_EQ(VLX_STL_Open(0, VLX_PARTID_STL0, &info, 0), VLX_STL_SUCCESS);
}

// Sector contents as they must read back; a sector that was deleted may read anything.
class SectorReference {
public:
    explicit SectorReference(uint32_t nSectors) : data_(size_t(nSectors) * kSct, 0xFF), known_(nSectors, true) {}

    void write(uint32_t nLsn, uint32_t n, const uint8_t* p)
    {
        std::memcpy(&data_[size_t(nLsn) * kSct], p, size_t(n) * kSct);
        for (uint32_t i = 0; i < n; ++i)
            known_[nLsn + i] = true;
    }
    void forget(uint32_t nLsn, uint32_t n)
    {
        for (uint32_t i = 0; i < n; ++i)
            known_[nLsn + i] = false;
    }
    // The first sector of the run that differs from the reference, or -1.
    int64_t first_mismatch(uint32_t nLsn, uint32_t n, const uint8_t* p) const
    {
        for (uint32_t i = 0; i < n; ++i)
            if (known_[nLsn + i] && std::memcmp(&data_[size_t(nLsn + i) * kSct], p + size_t(i) * kSct, kSct) != 0)
                return nLsn + i;
        return -1;
    }
    uint32_t sectors() const { return uint32_t(known_.size()); }

private:
    std::vector<uint8_t> data_;
    std::vector<bool> known_;
};

// A run of sectors of a partition reads back as the reference holds it.
inline ::testing::AssertionResult reads_back(const SectorReference& ref, uint32_t nPartID, uint32_t nLsn, uint32_t n)
{
    std::vector<uint8_t> got(size_t(n) * kSct);
    const VLXResult r = VLX_STL_Read(0, nPartID, nLsn, n, got.data());
    if (r != VLX_STL_SUCCESS)
        return ::testing::AssertionFailure() << "read of " << n << " at " << nLsn << " gave 0x" << std::hex << r;
    const int64_t bad = ref.first_mismatch(nLsn, n, got.data());
    if (bad >= 0)
        return ::testing::AssertionFailure() << "sector " << bad << " differs";
    return ::testing::AssertionSuccess();
}

}  // namespace vorn::ftl_test
