// Holding one FAT sector of the cache while the entries in it are read or changed: chain
// building, freeing and the free search change sectors only when the next entry lies in
// another one. Every entry reached through it must belong to a data cluster.
#pragma once

#include "qfatfs_cache.h"
#include "qfatfs_fat.h"

class FatSectorHolder {
public:
    // Sectors are taken with dwGetFlag | QFAT_CACHE_LOCK and handed back with dwPutFlag.
    FatSectorHolder(FatVolInfo* pVI, QFatCacheFlag dwGetFlag, QFatCacheFlag dwPutFlag, QFatNode* pNode)
        : pVI_(pVI), dwGetFlag_(dwGetFlag), dwPutFlag_(dwPutFlag), pNode_(pNode)
    {}

    bool Holds(uint32_t dwCluster) const
    {
        return pEntry_ != nullptr && dwSector_ == FatSectorOfCluster(pVI_, dwCluster);
    }
    bool HoldsAny() const { return pEntry_ != nullptr; }
    // Takes the FAT sector of the cluster; QFAT_EFAT for a cluster outside the data area.
    QFatErr Take(uint32_t dwCluster);
    // Hands the held sector back, if any.
    QFatErr Release();
    // Release() then Take() when the cluster's entry lies in another sector; a failed
    // hand-back is reported by *pbReleaseFailed so that callers can roll back.
    QFatErr Reach(uint32_t dwCluster, bool* pbReleaseFailed = nullptr);

    uint32_t Get(uint32_t dwCluster) const;
    void Set(uint32_t dwCluster, uint32_t dwValue);
    const uint8_t* Data() const { return pEntry_->pBuff; }

private:
    FatVolInfo* pVI_;
    QFatCacheFlag dwGetFlag_, dwPutFlag_;
    QFatNode* pNode_;
    QFatfsCacheEntry* pEntry_ = nullptr;
    uint32_t dwSector_ = 0;
};

// Entry values of a FAT sector's buffer, by entry index. In line: the free-cluster search
// calls both for every entry of the table it walks past.
inline uint32_t FatEntryAt(const FatVolInfo* pVI, const uint8_t* pBuff, uint32_t dwIndex)
{
    if (pVI->dwFatType == QFAT_FAT32)
        return le32_get(pBuff + dwIndex * 4) & FAT32_MASK;
    return le16_get(pBuff + dwIndex * 2);
}

// A FAT32 entry counts by its low 28 bits: the top bits are reserved and kept by others.
inline bool FatValueIsFree(const FatVolInfo* pVI, uint32_t dwValue)
{
    return (pVI->dwFatType == QFAT_FAT32 ? dwValue & FAT32_MASK : dwValue) == 0;
}
bool FatValueIsEOF(const FatVolInfo* pVI, uint32_t dwValue);
