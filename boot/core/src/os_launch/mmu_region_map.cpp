#include "core/mmu_region_map.h"

#include "hw/arm_cpu.h"

alignas(16384) uint32_t gMMUL1PageTable[MMU_L1_ENTRIES];

namespace {

constexpr uint32_t MB = 0x100000u;

uint32_t* gBuildingTable;

}  // namespace

const ESAL_GE_MEM_REGION ESAL_DP_MEM_Region_Data[ESAL_MEM_REGIONS] = {
    {0x40000000u, 0x40000000u, 256 * MB, ESAL_WRITETHROUGH, ESAL_RAM, 3},
    {0x25000000u, 0x25000000u, 48 * MB, ESAL_NOCACHE, ESAL_RAM, 3},
    {0x20000000u, 0x20000000u, 96 * MB, ESAL_WRITETHROUGH, ESAL_RAM, 3},
    {0x22900000u, 0x22900000u, 39 * MB, ESAL_NOCACHE, ESAL_RAM, 3},
    {0xC0000000u, 0xC0000000u, 128 * 1024, ESAL_NOCACHE, ESAL_RAM, 3},
    {0xE0000000u, 0xE0000000u, 512 * MB, ESAL_NOCACHE, ESAL_MEM_MAPPED, 2},
    {0xB0000000u, 0xB0000000u, 256 * MB, ESAL_NOCACHE, ESAL_MEM_MAPPED, 2},
};

const ESAL_GE_MEM_REGION ESAL_DP_MEM_Region_Data_Download[ESAL_MEM_REGIONS] = {
    {0x40000000u, 0x40000000u, 256 * MB, ESAL_WRITETHROUGH, ESAL_RAM, 3},
    {0x20000000u, 0x20000000u, 96 * MB, ESAL_NOCACHE, ESAL_RAM, 3},
    {0xC0000000u, 0xC0000000u, 128 * 1024, ESAL_NOCACHE, ESAL_RAM, 3},
    {0xE0000000u, 0xE0000000u, 512 * MB, ESAL_NOCACHE, ESAL_MEM_MAPPED, 2},
    {0xB0000000u, 0xB0000000u, 256 * MB, ESAL_NOCACHE, ESAL_MEM_MAPPED, 2},
};

void ESAL_CO_MEM_Region_Setup(uint32_t, uint32_t vrt_addr, uint32_t phy_addr, uint32_t size, uint8_t cache_type,
                              uint32_t)
{
    const uint32_t attributes = MMU_SECTION_BITS | (cache_type == ESAL_WRITEBACK      ? MMU_SECTION_WRITEBACK
                                                    : cache_type == ESAL_WRITETHROUGH ? MMU_SECTION_WRITETHROUGH
                                                                                      : 0u);
    const uint32_t virt = vrt_addr & ~(MB - 1), phys = phy_addr & ~(MB - 1);
    for (uint64_t offset = 0; offset < size && ((virt + offset) >> 20) < MMU_L1_ENTRIES; offset += MB)
        gBuildingTable[(virt + offset) >> 20] = uint32_t(phys + offset) | attributes;
}

uint32_t MemMMUCacheEnable(uint32_t* pL1PageTable, uint32_t mode)
{
    const uint32_t control = cp15_read(Cp15Reg::SCTLR);
    cp15_write(Cp15Reg::SCTLR, control & ~MMU_CACHE_CONTROL_BITS);
    cpu_set_translation_table(pL1PageTable);
    gBuildingTable = pL1PageTable;
    const ESAL_GE_MEM_REGION* regions =
        mode == MMU_MODE_OS ? ESAL_DP_MEM_Region_Data : ESAL_DP_MEM_Region_Data_Download;
    for (uint32_t slot = 0; slot < ESAL_MEM_REGIONS; ++slot) {
        const ESAL_GE_MEM_REGION& r = regions[slot];
        ESAL_CO_MEM_Region_Setup(slot, r.virtual_start_addr, r.physical_start_addr, r.size, r.cache_type,
                                 r.access_type);
    }
    cp15_write(Cp15Reg::DACR, MMU_DOMAIN0_MANAGER);
    cp15_write(Cp15Reg::SCTLR, cp15_read(Cp15Reg::SCTLR) | MMU_CACHE_CONTROL_BITS);
    return control;
}
