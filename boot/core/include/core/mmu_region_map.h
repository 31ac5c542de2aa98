// The MMU and caches with a fixed region map of 1 MB sections, virtual equal to
// physical: one map for the operating system's launch, one for the download, upload and
// update modes. Megabytes no region covers stay unmapped and fault.
#pragma once

#include <cstdint>

enum : uint8_t { ESAL_STRONGLY_ORDERED = 0, ESAL_NOCACHE = 1, ESAL_WRITEBACK = 2, ESAL_WRITETHROUGH = 3 };
enum : uint8_t { ESAL_ROM = 0, ESAL_RAM = 1, ESAL_MEM_MAPPED = 2, ESAL_IO_MAPPED = 3, ESAL_SHARED_RAM = 4 };

struct ESAL_GE_MEM_REGION {
    uint32_t physical_start_addr;
    uint32_t virtual_start_addr;
    uint32_t size;
    uint8_t cache_type;
    uint8_t mem_type;
    uint32_t access_type;
};

constexpr uint32_t ESAL_MEM_REGIONS = 22;
constexpr uint32_t MMU_L1_ENTRIES = 4096;
constexpr uint32_t MMU_SECTION_SIZE = 0x100000u;
constexpr uint32_t MMU_MODE_OS = 1;  // any other mode takes the download map
// System control register bits switched off while the table is built: MMU, data
// cache, branch prediction, instruction cache.
constexpr uint32_t MMU_CACHE_CONTROL_BITS = 0x1805u;
constexpr uint32_t MMU_SECTION_BITS = 0xC02u;
constexpr uint32_t MMU_SECTION_WRITEBACK = 0xCu, MMU_SECTION_WRITETHROUGH = 0x8u;
constexpr uint32_t MMU_DOMAIN0_MANAGER = 3;

extern const ESAL_GE_MEM_REGION ESAL_DP_MEM_Region_Data[ESAL_MEM_REGIONS];
extern const ESAL_GE_MEM_REGION ESAL_DP_MEM_Region_Data_Download[ESAL_MEM_REGIONS];
// The level-1 translation table, 16 KB aligned, in the zero-initialised data.
extern uint32_t gMMUL1PageTable[MMU_L1_ENTRIES];

// Builds the table of `mode`, switches the MMU and caches on and returns the system
// control register as it was before.
uint32_t MemMMUCacheEnable(uint32_t* pL1PageTable, uint32_t mode);
// Writes the section entries of one region into the table being built.
void ESAL_CO_MEM_Region_Setup(uint32_t region_num, uint32_t vrt_addr, uint32_t phy_addr, uint32_t size,
                              uint8_t cache_type, uint32_t access_type);
