// Cluster and sector transfers for the core. Metadata goes through the on-disk layer and
// its sector cache; user data goes straight to the block I/O glue in as few requests as
// the range allows.
#include <cstring>

#include "qfat_al.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t kZeroChunk = 8192;

QFatCacheInfo CacheInfo(QFatVol* pVol, QFatNode* pNode) { return {pNode, pVol->stVolInfo.pDevice, nullptr}; }

int32_t DirectSectors(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwCount, uint8_t* pBuff,
                      QFatCacheFlag dwFlag, bool bRead)
{
    QFatCacheInfo ci = CacheInfo(pVol, pNode);
    int32_t n = bRead ? qfat_al_readSector(dwSector, pBuff, static_cast<int32_t>(dwCount), dwFlag, &ci)
                      : qfat_al_writeSector(dwSector, pBuff, static_cast<int32_t>(dwCount), dwFlag, &ci);
    return n == static_cast<int32_t>(dwCount) ? n : QFAT_EIO;
}

int32_t PartialSector(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                      uint8_t* pBuff, QFatCacheFlag dwFlag, bool bRead, ComCxt* pCxt)
{
    uint32_t dwSectorSize = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    if (dwOffset + dwSize > dwSectorSize)
        dwSize = dwSectorSize - dwOffset;
    if (QFAT_CACHE_IS_META(dwFlag)) {
        QFatCacheInfo ci = CacheInfo(pVol, pNode);
        return QFATFS_ReadWritePartialSector(&pVol->stVolInfo, dwSector, dwOffset, dwSize, pBuff, dwFlag, &ci, bRead,
                                             pCxt);
    }
    LocalBuffer sector(dwSectorSize, pCxt);
    if (!sector.Ok())
        return QFAT_ENOMEM;
    if (DirectSectors(pVol, pNode, dwSector, 1, sector.As<uint8_t>(), dwFlag, true) < 0)
        return QFAT_EIO;
    if (bRead) {
        std::memcpy(pBuff, sector.As<uint8_t>() + dwOffset, dwSize);
        return static_cast<int32_t>(dwSize);
    }
    std::memcpy(sector.As<uint8_t>() + dwOffset, pBuff, dwSize);
    if (DirectSectors(pVol, pNode, dwSector, 1, sector.As<uint8_t>(), dwFlag, false) < 0)
        return QFAT_EIO;
    return static_cast<int32_t>(dwSize);
}

int32_t ReadWriteSectors(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwCount, uint8_t* pBuff,
                         QFatCacheFlag dwFlag, bool bRead, ComCxt* pCxt)
{
    if (QFAT_CACHE_IS_META(dwFlag)) {
        QFatCacheInfo ci = CacheInfo(pVol, pNode);
        return QFATFS_ReadWriteSectors(&pVol->stVolInfo, dwSector, static_cast<int32_t>(dwCount), pBuff, dwFlag, &ci,
                                       bRead, pCxt);
    }
    return DirectSectors(pVol, pNode, dwSector, dwCount, pBuff, dwFlag, bRead);
}

// Writes zeroes over whole sectors from a zeroed buffer of dwChunk bytes. Metadata goes
// through the sector cache like every other metadata write, so that no cached copy of a
// sector outlives the zeroes and is written back over them.
int32_t ZeroSectors(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwCount, uint32_t dwChunk,
                    QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    LocalBuffer zero(dwChunk, pCxt);
    if (!zero.Ok())
        return QFAT_ENOMEM;
    std::memset(zero.As<uint8_t>(), 0, dwChunk);
    uint32_t dwPer = dwChunk >> pVol->stVolInfo.wSectorSizeBits;
    for (uint32_t i = 0; i < dwCount; i += dwPer) {
        uint32_t n = dwCount - i < dwPer ? dwCount - i : dwPer;
        if (ReadWriteSectors(pVol, pNode, dwSector + i, n, zero.As<uint8_t>(), dwFlag, false, pCxt) < 0)
            return QFAT_EIO;
    }
    return static_cast<int32_t>(dwCount);
}

// The position rule of the entry functions: use the cluster holding the offset when known.
void EntryPosition(QFatVol* pVol, uint32_t* pdwCluster, uint32_t* pdwOffset, uint32_t dwClusterOfOffset)
{
    if (*pdwCluster != QFATFS_FAT16_ROOT_CLUSTER && dwClusterOfOffset != 0) {
        *pdwCluster = dwClusterOfOffset;
        *pdwOffset &= static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeMask);
    }
}

}  // namespace

int32_t qfat_readWriteSectors(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwCount, uint8_t* pBuff,
                              QFatCacheFlag dwFlag, bool bRead, ComCxt* pCxt)
{
    return ReadWriteSectors(pVol, pNode, dwSector, dwCount, pBuff, dwFlag, bRead, pCxt);
}

int32_t qfat_readWriteCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint8_t* pBuff, uint32_t dwCount,
                              bool bRead, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    if (QFAT_CACHE_IS_META(dwFlag)) {
        QFatCacheInfo ci = CacheInfo(pVol, pNode);
        return QFATFS_ReadWriteCluster(&pVol->stVolInfo, dwCluster, pBuff, static_cast<int32_t>(dwCount), bRead, dwFlag,
                                       &ci, pCxt);
    }
    if (!IsDataCluster(&pVol->stVolInfo, dwCluster))
        return QFAT_EFAT;
    uint32_t dwSectors = dwCount << pVol->stVolInfo.wSectorPerClusterBits;
    int32_t r = DirectSectors(pVol, pNode, qfat_misc_sectorOfCluster(pVol, dwCluster), dwSectors, pBuff, dwFlag, bRead);
    return r < 0 ? r : static_cast<int32_t>(dwCount);
}

int32_t qfat_readWritePartialCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset,
                                     uint32_t dwSize, uint8_t* pBuff, bool bRead, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    if (dwOffset >= ClusterSize(pVol))
        return QFAT_EINVALID;
    if (dwOffset + dwSize > ClusterSize(pVol))
        dwSize = ClusterSize(pVol) - dwOffset;
    if (dwSize == 0)
        return 0;
    uint32_t dwBits = static_cast<uint32_t>(pVI->wSectorSizeBits), dwMask = static_cast<uint32_t>(pVI->wSectorSizeMask);
    uint32_t dwSector = qfat_misc_sectorOfCluster(pVol, dwCluster) + (dwOffset >> dwBits);
    uint32_t dwEnd = dwOffset + dwSize;  // one past the last byte
    uint32_t dwDone = 0;
    if (dwOffset & dwMask) {
        int32_t n = PartialSector(pVol, pNode, dwSector, dwOffset & dwMask, dwSize, pBuff, dwFlag, bRead, pCxt);
        if (n < 0)
            return n;
        dwDone = static_cast<uint32_t>(n);
        if (dwDone == dwSize)
            return static_cast<int32_t>(dwSize);
        ++dwSector;
    }
    uint32_t dwWhole = (dwSize - dwDone) >> dwBits;
    if (dwWhole > 0) {
        if (qfat_readWriteSectors(pVol, pNode, dwSector, dwWhole, pBuff + dwDone, dwFlag, bRead, pCxt) < 0)
            return QFAT_EIO;
        dwDone += dwWhole << dwBits;
        dwSector += dwWhole;
    }
    if (dwEnd & dwMask) {
        int32_t n = PartialSector(pVol, pNode, dwSector, 0, dwSize - dwDone, pBuff + dwDone, dwFlag, bRead, pCxt);
        if (n < 0)
            return n;
    }
    return static_cast<int32_t>(dwSize);
}

int32_t qfat_initCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwCount, QFatCacheFlag dwFlag,
                         ComCxt* pCxt)
{
    if (QFAT_CACHE_IS_META(dwFlag)) {
        QFatCacheInfo ci = CacheInfo(pVol, pNode);
        QFatErr r = QFATFS_InitCluster(&pVol->stVolInfo, dwCluster, static_cast<int32_t>(dwCount), nullptr, 0,
                                       dwFlag | QFAT_CACHE_DIRECT_IO, &ci, pCxt);
        return r < 0 ? r : static_cast<int32_t>(dwCount);
    }
    if (!IsDataCluster(&pVol->stVolInfo, dwCluster))
        return QFAT_EFAT;
    uint32_t dwSectors = dwCount << pVol->stVolInfo.wSectorPerClusterBits;
    int32_t r = ZeroSectors(pVol, pNode, qfat_misc_sectorOfCluster(pVol, dwCluster), dwSectors, kZeroChunk,
                            dwFlag | QFAT_CACHE_DIRECT_IO | QFAT_CACHE_NOREAD, pCxt);
    return r < 0 ? r : static_cast<int32_t>(dwCount);
}

int32_t qfat_initPartialCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwStartOffset,
                                uint32_t dwSize, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    if (dwStartOffset >= ClusterSize(pVol))
        return QFAT_EINVALID;
    if (dwStartOffset + dwSize > ClusterSize(pVol))
        dwSize = ClusterSize(pVol) - dwStartOffset;
    uint32_t dwSectorSize = static_cast<uint32_t>(pVI->dwSectorSize);
    uint32_t dwBits = static_cast<uint32_t>(pVI->wSectorSizeBits), dwMask = dwSectorSize - 1;
    uint32_t dwSector = qfat_misc_sectorOfCluster(pVol, dwCluster) + (dwStartOffset >> dwBits);
    uint32_t dwDone = 0;
    LocalBuffer zero(dwSectorSize, pCxt);
    if (!zero.Ok())
        return QFAT_ENOMEM;
    std::memset(zero.As<uint8_t>(), 0, dwSectorSize);
    if (dwStartOffset & dwMask) {
        int32_t n = PartialSector(pVol, pNode, dwSector, dwStartOffset & dwMask, dwSize, zero.As<uint8_t>(),
                                  dwFlag | QFAT_CACHE_DIRTY, false, pCxt);
        if (n < 0)
            return QFAT_EIO;
        dwDone = static_cast<uint32_t>(n);
        ++dwSector;
    }
    uint32_t dwWhole = (dwSize - dwDone) >> dwBits;
    if (dwWhole > 0) {
        uint32_t dwChunk = ClusterSize(pVol) < kZeroChunk ? ClusterSize(pVol) : kZeroChunk;
        if (ZeroSectors(pVol, pNode, dwSector, dwWhole, dwChunk & ~dwMask, dwFlag, pCxt) < 0)
            return QFAT_EIO;
        dwDone += dwWhole << dwBits;
        dwSector += dwWhole;
    }
    if (dwDone < dwSize && PartialSector(pVol, pNode, dwSector, 0, dwSize - dwDone, zero.As<uint8_t>(),
                                         dwFlag | QFAT_CACHE_DIRTY, false, pCxt) < 0)
        return QFAT_EIO;
    return static_cast<int32_t>(dwSize);
}

QFatErr qfat_writeDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset, uint8_t* pBuff,
                      uint32_t dwSize, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    EntryPosition(pVol, &dwCluster, &dwOffset, dwClusterOfOffset);
    return QFATFS_WriteDE(&pVol->stVolInfo, dwCluster, dwOffset, pBuff, dwSize, dwFlag | QFAT_CACHE_DATA_DE, pNode,
                          pCxt);
}

QFatErr qfat_readDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset, uint8_t* pBuff,
                     uint32_t dwSize, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    EntryPosition(pVol, &dwCluster, &dwOffset, dwClusterOfOffset);
    return QFATFS_ReadDE(&pVol->stVolInfo, dwCluster, dwOffset, pBuff, dwSize, dwFlag | QFAT_CACHE_DATA_DE, pNode,
                         pCxt);
}

QFatErr qfat_deleteDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwClusterOfOffset,
                       int32_t dwCount, bool bIntelligent, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt)
{
    EntryPosition(pVol, &dwCluster, &dwOffset, dwClusterOfOffset);
    return QFATFS_DeleteDE(&pVol->stVolInfo, dwCluster, dwOffset, dwCount, bIntelligent, dwFlag, pNode, pCxt);
}
