#include "qfatfs_fat_sector.h"

#include "qfatfs_bs.h"
#include "qfatfs_fat.h"

bool FatValueIsEOF(const FatVolInfo* pVI, uint32_t dwValue)
{
    return pVI->dwFatType == QFAT_FAT32 ? qfat_fs_fat_isEOF32(dwValue) : qfat_fs_fat_isEOF16(dwValue);
}

QFatErr FatSectorHolder::Take(uint32_t dwCluster)
{
    if (!IsDataCluster(pVI_, dwCluster))
        return QFAT_EFAT;
    uint32_t sector = FatSectorOfCluster(pVI_, dwCluster);
    QFatErr r = qfat_fs_cache_getSector(sector, dwGetFlag_ | QFAT_CACHE_DATA_FAT | QFAT_CACHE_LOCK, &pEntry_, pVI_);
    if (r < 0) {
        pEntry_ = nullptr;
        return r;
    }
    dwSector_ = sector;
    return QFAT_OK;
}

QFatErr FatSectorHolder::Release()
{
    if (pEntry_ == nullptr)
        return QFAT_OK;
    QFatfsCacheEntry* e = pEntry_;
    pEntry_ = nullptr;
    QFatErr r = qfat_fs_cache_putSector(pVI_, e, dwPutFlag_, pNode_);
    if (r >= 0 && (dwPutFlag_ & QFAT_CACHE_DIRTY) != 0)
        r = qfat_fs_bs_markFSInfoUnknown(pVI_);
    return r;
}

QFatErr FatSectorHolder::Reach(uint32_t dwCluster, bool* pbReleaseFailed)
{
    if (Holds(dwCluster))
        return QFAT_OK;
    if (!IsDataCluster(pVI_, dwCluster))
        return QFAT_EFAT;
    QFatErr r = Release();
    if (r < 0) {
        if (pbReleaseFailed != nullptr)
            *pbReleaseFailed = true;
        return r;
    }
    return Take(dwCluster);
}

uint32_t FatSectorHolder::Get(uint32_t dwCluster) const
{
    return FatEntryAt(pVI_, pEntry_->pBuff, FatIndexOfCluster(pVI_, dwCluster));
}

void FatSectorHolder::Set(uint32_t dwCluster, uint32_t dwValue)
{
    uint32_t i = FatIndexOfCluster(pVI_, dwCluster);
    if (pVI_->dwFatType == QFAT_FAT32) {
        le32_put(pEntry_->pBuff + i * 4, dwValue);
    } else {
        le16_put(pEntry_->pBuff + i * 2, dwValue);
    }
}
