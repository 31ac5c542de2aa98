// The translation table built for each region map, and the control register around it.
#include "os_launch_fixture.h"

#include "core/mmu_region_map.h"
#include "hw/arm_cpu.h"

namespace {

class MmuRegionMap : public OsLaunchTest {};

// The section entry expected for megabyte `mb`, as the map's slots leave it in order.
struct Section {
    uint32_t first_mb, count, cache_bits;
};

TEST_F(MmuRegionMap, EachMapsRegionsAsSectionsAndTheRestFaults)
{
    const uint32_t wt = MMU_SECTION_WRITETHROUGH, nc = 0;
    struct Case {
        uint32_t mode;
        std::vector<Section> sections;  // later rows overwrite earlier ones
    };
    const Case cases[] = {
        {MMU_MODE_OS,
         {{0x400, 256, wt},
          {0x250, 48, nc},
          {0x200, 96, wt},
          {0x229, 39, nc},
          {0xC00, 1, nc},
          {0xE00, 512, nc},
          {0xB00, 256, nc}}},
        {0, {{0x400, 256, wt}, {0x200, 96, nc}, {0xC00, 1, nc}, {0xE00, 512, nc}, {0xB00, 256, nc}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        std::fill(std::begin(gMMUL1PageTable), std::end(gMMUL1PageTable), 0u);
        cp15_write(Cp15Reg::SCTLR, 0x00C50078u);
        EXPECT_EQ(MemMMUCacheEnable(gMMUL1PageTable, c.mode), 0x00C50078u) << "the control register as it was";
        EXPECT_EQ(cp15_read(Cp15Reg::SCTLR), 0x00C50078u | MMU_CACHE_CONTROL_BITS);
        EXPECT_EQ(cp15_read(Cp15Reg::DACR), 3u);
        EXPECT_EQ(board->cpu().translation_table, gMMUL1PageTable);
        uint32_t expected[MMU_L1_ENTRIES] = {};
        for (const Section& s : c.sections)
            for (uint32_t mb = s.first_mb; mb < s.first_mb + s.count; ++mb)
                expected[mb] = mb << 20 | 0xC02 | s.cache_bits;
        for (uint32_t mb = 0; mb < MMU_L1_ENTRIES; ++mb)
            ASSERT_EQ(gMMUL1PageTable[mb], expected[mb]) << std::hex << "megabyte 0x" << mb;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(gMMUL1PageTable) % 16384, 0u);
}

TEST_F(MmuRegionMap, WriteBackRegionsGetBothCacheBits)
{
    std::fill(std::begin(gMMUL1PageTable), std::end(gMMUL1PageTable), 0u);
    MemMMUCacheEnable(gMMUL1PageTable, MMU_MODE_OS);
    ESAL_CO_MEM_Region_Setup(0, 0x30012345u, 0x30012345u, 0x200000, ESAL_WRITEBACK, 3);
    EXPECT_EQ(gMMUL1PageTable[0x300], 0x30000000u | 0xC02 | MMU_SECTION_WRITEBACK);
    EXPECT_EQ(gMMUL1PageTable[0x301], 0x30100000u | 0xC02 | MMU_SECTION_WRITEBACK);
    EXPECT_EQ(gMMUL1PageTable[0x302], 0u);
}

}  // namespace
