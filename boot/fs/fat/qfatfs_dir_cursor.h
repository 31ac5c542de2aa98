// A position in a directory, entry by entry: the fixed FAT16 root area or a cluster chain.
// The sector of the current entry is held in the sector cache while it is used.
#pragma once

#include "qfatfs_cache.h"

class DirCursor {
public:
    // Entries are taken with dwFlag (QFAT_CACHE_DATA_DE is added) on behalf of pNode. With a
    // chain walk, clusters are found through it: each link is read once however the scan
    // moves forward, and a chain that loops or runs on is refused.
    DirCursor(FatVolInfo* pVI, QFatCacheFlag dwFlag, QFatNode* pNode, FatChainWalk* pWalk = nullptr)
        : pVI_(pVI), dwFlag_(dwFlag | QFAT_CACHE_DATA_DE), pNode_(pNode), pWalk_(pWalk)
    {}
    ~DirCursor() { Release(); }
    DirCursor(const DirCursor&) = delete;
    DirCursor& operator=(const DirCursor&) = delete;

    // A directory offset of the directory whose first cluster is given (1: FAT16 root);
    // dwClusterOfOffset, when 2 or more, is the cluster already known to hold it (a cursor
    // with a walk asks the walk, which knows it as cheaply).
    QFatErr Seek(uint32_t dwDirCluster, uint32_t dwOffset, uint32_t dwClusterOfOffset = 0);
    // Moves to the next entry: QFAT_EEOF past the root area or the chain's end.
    QFatErr Next();
    // The current entry, its sector taken from the cache.
    QFatErr Load(FatDeSFN** ppEntry);
    // The current sector changed: it is handed back dirty.
    void MarkDirty() { bDirty_ = true; }
    QFatErr Release();

    uint32_t Cluster() const { return dwCluster_; }
    uint32_t Offset() const { return dwOffset_; }
    uint32_t InCluster() const { return dwInCluster_; }
    bool LastInSector() const
    {
        return ((dwInCluster_ + FAT_DE_SIZE) & static_cast<uint32_t>(pVI_->dwSectorSize - 1)) == 0;
    }
    uint32_t Sector() const;

private:
    bool InRoot() const { return bRoot_; }
    FatVolInfo* pVI_;
    QFatCacheFlag dwFlag_;
    QFatNode* pNode_;
    FatChainWalk* pWalk_;
    bool bRoot_ = false;
    uint32_t dwCluster_ = 0, dwInCluster_ = 0, dwOffset_ = 0;
    QFatfsCacheEntry* pHeld_ = nullptr;
    uint32_t dwHeldSector_ = 0;
    bool bDirty_ = false;
};
