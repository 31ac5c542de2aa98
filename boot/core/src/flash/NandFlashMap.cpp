// The flash map and its installation at the first use of the flash in a boot.
#include "core/NandFlashVLX.h"
#include "core/NandOpLog.h"
#include "core/OemVlxFlash.h"
#include "base/replaceable.h"

#include <cstring>

namespace {
constexpr uint16_t kRawRO = VLX_BML_PI_ATTR_SLC | VLX_BML_PI_ATTR_RO;
constexpr uint16_t kRawRW = VLX_BML_PI_ATTR_SLC | VLX_BML_PI_ATTR_RW;
constexpr uint16_t kStlRW = VLX_BML_PI_ATTR_SLC | VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_RW;
constexpr uint32_t kClosesBeforeFormat = 3;
}  // namespace

// clang-format off
const VLXPartEntry gFlashMapEntries[FLASH_MAP_ENTRIES] = {
    {9, kRawRO, 0, 1, 0, 0},        // first boot stages
    {0, kRawRO, 1, 15, 0, 0},       // main boot loader slots
    {1, kRawRW, 16, 592, 0, 0},     // modem, debug log, operating system, resources, update area
    {20, kStlRW, 608, 988, 0, 0},   // sector-translated partition 20
    {21, kStlRW, 1596, 372, 0, 0},  // sector-translated partition 21
    {23, kRawRW, 1968, 16, 0, 0},   // NV area and image information, page-wise
    {24, kRawRW, 1984, 20, 0, 0},   // secure-boot and boot-loader records, page-wise
};
// clang-format on

uint32_t FlashFirstStart = 1;
uint32_t gbBmlFormating;
VLXPartI stNandPartitionInfo;
BadBlockInfo gstBadBlockInfo;
BmlBMF gstBMF[VLX_MAX_BAD_BLKS];

void FlashBuildPartitionTable(VLXPartI* pstPartI)
{
    *pstPartI = VLXPartI{};
    std::memcpy(pstPartI->aSig, "VLXPARTI", sizeof pstPartI->aSig);
    pstPartI->nVer = FLASH_MAP_VERSION;
    pstPartI->nNumOfPartEntry = FLASH_MAP_ENTRIES;
    for (uint32_t i = 0; i < FLASH_MAP_ENTRIES; ++i)
        pstPartI->stPEntry[i] = gFlashMapEntries[i];
}

namespace {

// True when the stored table places every entry of ours where we do.
bool stored_table_matches(const VLXPartI& table)
{
    for (uint32_t i = 0; i < table.nNumOfPartEntry; ++i) {
        const VLXPartEntry& want = table.stPEntry[i];
        uint32_t n1stVpn = 0, nPgsPerUnit = 0;
        VLXPartEntry stored{};
        if (tarvine_bml_parti(want.nID, &n1stVpn, &nPgsPerUnit, &stored) != 0)
            return false;
        if (stored.n1stVun != want.n1stVun || stored.nNumOfUnits != want.nNumOfUnits)
            return false;
    }
    return true;
}

void format_block_layer(char bForceFormat)
{
    gbBmlFormating = 1;
    for (uint32_t i = 0; i < kClosesBeforeFormat; ++i)
        tarvine_bml_close();
    const int32_t r =
        bForceFormat ? tarvine_bml_format(&stNandPartitionInfo) : tarvine_bml_repartition(&stNandPartitionInfo);
    if (r != 0)
        NandOpLogStop("Flash_Init(%d lines): tarvine_bml operation failed. result(%x) \n", __LINE__, gErrorOemVlxFlash);
    int32_t opened = tarvine_bml_open();
    if (opened == 0) {
        tarvine_bml_close();
        opened = tarvine_bml_open();
    }
    if (opened != 0)
        NandOpLogStop("Flash_Init(%d lines): tarvine_bml_open operation failed. result(%x) \n", __LINE__,
                      gErrorOemVlxFlash);
    gbBmlFormating = 0;
    if (tarvine_stl_init() != 0)
        NandOpLogStop("Flash_Init(%d lines): tarvine_stl_init operation failed. result(%x) \n", __LINE__,
                      gErrorOemVlxFlash);
}

// Partition 21 is formatted whenever it cannot be opened.
void open_partition_21()
{
    if (tarvine_stl_open(FLASH_STL_PARTITION_21) == 0)
        return;
    tarvine_stl_close(FLASH_STL_PARTITION_21);
    tarvine_stl_format(FLASH_STL_PARTITION_21);
}

}  // namespace

REPLACEABLE uint32_t Flash_Init(char bForceFormat)
{
    if (!FlashFirstStart)
        return FLASH_SUCCESS;
    FlashAcquireMutex();
    FlashBuildPartitionTable(&stNandPartitionInfo);
    const bool bStarted = tarvine_ftl_init() == 0;
    if (!bStarted || bForceFormat || !stored_table_matches(stNandPartitionInfo)) {
        format_block_layer(bForceFormat);
        open_partition_21();
    }
    if (tarvine_stl_init() != 0)
        NandOpLogStop("Flash_Init(%d lines): tarvine_stl_init failed. \n", __LINE__);
    open_partition_21();
    FlashFirstStart = 0;
    std::memset(&gstBadBlockInfo, 0xFF, sizeof gstBadBlockInfo);
    BML_GetBadInfo(&gstBadBlockInfo, 0);
    FlashReleaseMutex();
    return FLASH_SUCCESS;
}

int32_t BML_GetBadInfo(BadBlockInfo* pBadBlockInfo, uint32_t)
{
    const int32_t nBMFs = tarvine_get_badblockinfo(gstBMF);
    const uint32_t nCount = nBMFs > 0 ? uint32_t(nBMFs) : 0;
    pBadBlockInfo->nNumBMFs = nCount;
    if (nCount == 0) {
        pBadBlockInfo->aBadInfo[0].nBadBlock = 0;
        pBadBlockInfo->aBadInfo[0].nReplacedBlock = 0;
    }
    for (uint32_t i = 0; i < nCount && i < BAD_BLOCK_INFO_RECORDS; ++i) {
        pBadBlockInfo->aBadInfo[i].nBadBlock = int16_t(gstBMF[i].nSbn);
        pBadBlockInfo->aBadInfo[i].nReplacedBlock = int16_t(gstBMF[i].nRbn);
    }
    return 1;
}

void FlashAcquireMutex() {}
void FlashReleaseMutex() {}
