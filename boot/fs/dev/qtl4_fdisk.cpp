// The fdisk calls: the partition table of a logical disk's device, listed, added to and
// deleted from, one primary slot at a time.
#include "fs/qtl4_errno.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_mbrpart.h"

namespace {
PARTITION_INFO_MBR stPartInfo[MBR_PART_SLOT_COUNT];

void ClearPartInfo()
{
    for (PARTITION_INFO_MBR& p : stPartInfo)
        p = PARTITION_INFO_MBR{};
}

bool IsServedRequest(uint32_t dwFlag)
{
    return dwFlag == PART_INFO_GET_ALL || dwFlag == PART_INFO_GET_ONE || dwFlag == PART_INFO_GET_COUNT;
}
}  // namespace

int32_t FduGetPartitionInfo(LOGICAL_DISK* pLogDisk, PARTITION_INFO_MBR* pPartInfo, uint32_t* pdwCount, uint32_t dwFlag)
{
    if (pLogDisk == nullptr || pdwCount == nullptr || !IsServedRequest(dwFlag))
        return QTL4_EINVAL;
    if (dwFlag == PART_INFO_GET_ONE && *pdwCount >= MBR_PART_SLOT_COUNT)
        return QTL4_EINVAL;
    if (dwFlag != PART_INFO_GET_COUNT && pPartInfo == nullptr)
        return QTL4_EINVAL;
    ClearPartInfo();
    uint32_t count = 0;
    int32_t err = MBRPartGetPartTable(pLogDisk->pBlockDevice, stPartInfo, &count);
    if (err != 0)
        return err;
    if (dwFlag == PART_INFO_GET_ONE) {
        *pPartInfo = stPartInfo[*pdwCount];
        return 0;
    }
    if (dwFlag == PART_INFO_GET_ALL)
        for (uint32_t s = 0; s < MBR_PART_SLOT_COUNT; ++s)
            pPartInfo[s] = stPartInfo[s];
    *pdwCount = count;
    return 0;
}

int32_t FduAddPartition(LOGICAL_DISK* pLogDisk, uint32_t dwIndex, const PARTITION_INFO_MBR* pPartInfo)
{
    if (pLogDisk == nullptr)
        return QTL4_EINVAL;
    ClearPartInfo();
    return MBRPartAddPartTable(pLogDisk->pBlockDevice, stPartInfo, dwIndex, pPartInfo);
}

int32_t FduDeletePartition(LOGICAL_DISK* pLogDisk, uint32_t dwIndex)
{
    if (pLogDisk == nullptr)
        return QTL4_EINVAL;
    ClearPartInfo();
    return MBRPartDeletePartTable(pLogDisk->pBlockDevice, stPartInfo, dwIndex);
}
