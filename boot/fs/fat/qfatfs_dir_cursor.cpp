#include "qfatfs_dir_cursor.h"

#include "qfatfs_fat.h"

QFatErr DirCursor::Seek(uint32_t dwDirCluster, uint32_t dwOffset, uint32_t dwClusterOfOffset)
{
    Release();
    dwOffset_ = dwOffset;
    bRoot_ = IsFat16Root(pVI_, dwDirCluster);
    if (bRoot_) {
        dwCluster_ = dwDirCluster;
        dwInCluster_ = dwOffset;
        return dwOffset < static_cast<uint32_t>(pVI_->dwRootSectorCount * pVI_->dwSectorSize) ? QFAT_OK : QFAT_EEOF;
    }
    if (dwOffset >= FAT_DIR_SIZE_MAX)
        return QFAT_EEOF;
    dwCluster_ = dwClusterOfOffset >= 2 ? dwClusterOfOffset : dwDirCluster;
    if (pWalk_ != nullptr) {
        QFatErr r = qfat_fs_fat_walkTo(pVI_, pWalk_, dwDirCluster, dwOffset >> pVI_->dwClusterSizeBits, &dwCluster_);
        if (r < 0)
            return r;
    } else if (dwClusterOfOffset < 2) {
        QFatErr r = qfat_fs_fat_getClusterOfOffset(pVI_, dwDirCluster, dwOffset, &dwCluster_);
        if (r < 0)
            return r;
    }
    dwInCluster_ = dwOffset & static_cast<uint32_t>(pVI_->dwClusterSizeMask);
    return IsDataCluster(pVI_, dwCluster_) ? QFAT_OK : QFAT_EFAT;
}

uint32_t DirCursor::Sector() const
{
    uint32_t first = bRoot_ ? pVI_->dwFirstRootSector : FirstSectorOfCluster(pVI_, dwCluster_);
    return first + (dwInCluster_ >> pVI_->wSectorSizeBits);
}

// A directory holds at most 65536 entries; a chain that goes on past them is a cycle.
QFatErr DirCursor::Next()
{
    dwInCluster_ += FAT_DE_SIZE;
    dwOffset_ += FAT_DE_SIZE;
    if (bRoot_) {
        return dwInCluster_ < static_cast<uint32_t>(pVI_->dwRootSectorCount * pVI_->dwSectorSize) ? QFAT_OK : QFAT_EEOF;
    }
    if (dwInCluster_ < static_cast<uint32_t>(pVI_->dwClusterSize))
        return QFAT_OK;
    Release();
    if (pWalk_ != nullptr) {
        QFatErr r = qfat_fs_fat_walkNext(pVI_, pWalk_, &dwCluster_);
        dwInCluster_ = 0;
        return r;
    }
    uint32_t next = 0;
    QFatErr r = pVI_->pVolOp->pfGetNextCluster(pVI_, dwCluster_, &next);
    if (r < 0)
        return r;
    if (pVI_->pVolOp->pfIsEOF(next))
        return QFAT_EEOF;
    if (!IsDataCluster(pVI_, next) || dwOffset_ >= FAT_DIR_SIZE_MAX)
        return QFAT_EFAT;
    dwCluster_ = next;
    dwInCluster_ = 0;
    return QFAT_OK;
}

QFatErr DirCursor::Load(FatDeSFN** ppEntry)
{
    uint32_t sector = Sector();
    if (pHeld_ == nullptr || dwHeldSector_ != sector) {
        QFatErr r = Release();
        if (r < 0)
            return r;
        r = qfat_fs_cache_getSector(sector, dwFlag_ | QFAT_CACHE_LOCK, &pHeld_, pVI_);
        if (r < 0) {
            pHeld_ = nullptr;
            return r;
        }
        dwHeldSector_ = sector;
    }
    uint32_t at = dwInCluster_ & static_cast<uint32_t>(pVI_->dwSectorSize - 1);
    *ppEntry = reinterpret_cast<FatDeSFN*>(pHeld_->pBuff + at);
    return QFAT_OK;
}

QFatErr DirCursor::Release()
{
    if (pHeld_ == nullptr)
        return QFAT_OK;
    QFatfsCacheEntry* e = pHeld_;
    pHeld_ = nullptr;
    QFatCacheFlag put = dwFlag_ | (bDirty_ ? QFAT_CACHE_DIRTY : QFAT_CACHE_UNLOCK);
    bDirty_ = false;
    return qfat_fs_cache_putSector(pVI_, e, put, pNode_);
}
