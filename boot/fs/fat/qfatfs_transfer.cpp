#include "qfatfs_transfer.h"

#include <cstring>

#include "qfat_al.h"
#include "qfat_common.h"
#include "qfatfs_cache.h"

namespace {
constexpr uint32_t kZeroBufferSize = 8192;

QFatNode* NodeOf(const QFatCacheInfo* pCI) { return pCI != nullptr ? pCI->pNode : nullptr; }
uint32_t SectorMask(const FatVolInfo* pVI) { return static_cast<uint32_t>(pVI->dwSectorSize - 1); }

int32_t MoveSectors(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff, QFatCacheFlag dwFlag,
                    const QFatCacheInfo* pCI, bool bRead)
{
    if (QFAT_CACHE_IS_META(dwFlag)) {
        return bRead ? qfat_fs_cache_readSector(dwSector, pBuff, dwCount, dwFlag, pVI)
                     : qfat_fs_cache_writeSector(dwSector, pBuff, dwCount, dwFlag, pVI, NodeOf(pCI));
    }
    return bRead ? qfat_al_readSector(dwSector, pBuff, dwCount, dwFlag, pCI)
                 : qfat_al_writeSector(dwSector, pBuff, dwCount, dwFlag, pCI);
}

uint32_t CutToSector(const FatVolInfo* pVI, uint32_t dwOffset, uint32_t dwSize)
{
    uint32_t room = static_cast<uint32_t>(pVI->dwSectorSize) - dwOffset;
    return dwSize < room ? dwSize : room;
}

// Applies f to bytes [dwOffset, dwOffset + dwSize) of a sector, read-modify-write when
// bWrite: through the cache for metadata, through a private buffer for user data.
template <typename F>
int32_t OnPartOfSector(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bWrite,
                       uint8_t* pScratch, F&& f)
{
    if (QFAT_CACHE_IS_META(dwFlag)) {
        QFatfsCacheEntry* e = nullptr;
        QFatErr r = qfat_fs_cache_getSector(dwSector, dwFlag | QFAT_CACHE_LOCK, &e, pVI);
        if (r < 0)
            return r;
        f(e->pBuff);
        return qfat_fs_cache_putSector(pVI, e, dwFlag | (bWrite ? QFAT_CACHE_DIRTY : QFAT_CACHE_UNLOCK), NodeOf(pCI));
    }
    const uint32_t size = static_cast<uint32_t>(pVI->dwSectorSize);
    uint8_t* buf = pScratch != nullptr ? pScratch : static_cast<uint8_t*>(qfat_common_localMalloc(size, pVI->pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    int32_t r = qfat_al_readSector(dwSector, buf, 1, dwFlag, pCI) == 1 ? QFAT_OK : QFAT_EIO;
    if (r >= 0) {
        f(buf);
        if (bWrite && qfat_al_writeSector(dwSector, buf, 1, dwFlag, pCI) != 1)
            r = QFAT_EIO;
    }
    if (pScratch == nullptr)
        qfat_common_localFree(buf, size, pVI->pCxt);
    return r;
}

// Head, whole sectors and tail of a byte range inside consecutive sectors.
struct SectorSpan {
    uint32_t dwFirstSector, dwHeadOffset, dwHeadSize, dwWholeSectors, dwTailSize;
};
SectorSpan SpanOf(const FatVolInfo* pVI, uint32_t dwFirstSector, uint32_t dwOffset, uint32_t dwSize)
{
    SectorSpan s{};
    s.dwFirstSector = dwFirstSector + (dwOffset >> pVI->wSectorSizeBits);
    s.dwHeadOffset = dwOffset & SectorMask(pVI);
    s.dwHeadSize = s.dwHeadOffset != 0 ? CutToSector(pVI, s.dwHeadOffset, dwSize) : 0;
    uint32_t rest = dwSize - s.dwHeadSize;
    s.dwWholeSectors = rest >> pVI->wSectorSizeBits;
    s.dwTailSize = rest & SectorMask(pVI);
    return s;
}

// Cuts a range to the end of its cluster; QFAT_EINVALID for an offset past the cluster.
QFatErr CutToCluster(const FatVolInfo* pVI, uint32_t dwOffset, uint32_t* pdwSize)
{
    const uint32_t cluster = static_cast<uint32_t>(pVI->dwClusterSize);
    if (dwOffset >= cluster)
        return QFAT_EINVALID;
    if (*pdwSize > cluster - dwOffset)
        *pdwSize = cluster - dwOffset;
    return QFAT_OK;
}
}  // namespace

int32_t qfat_fs_misc_readWriteSectors(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, uint8_t* pBuff,
                                      QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead)
{
    return MoveSectors(pVI, dwSector, dwCount, pBuff, dwFlag, pCI, bRead) == dwCount ? dwCount : QFAT_EIO;
}

int32_t qfat_fs_misc_readWritePartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                            uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead)
{
    uint32_t size = CutToSector(pVI, dwOffset, dwSize);
    int32_t r = OnPartOfSector(pVI, dwSector, dwFlag, pCI, !bRead, nullptr, [&](uint8_t* sector) {
        if (bRead) {
            memcpy(pBuff, sector + dwOffset, size);
        } else {
            memcpy(sector + dwOffset, pBuff, size);
        }
    });
    return r < 0 ? r : static_cast<int32_t>(size);
}

int32_t qfat_fs_misc_initPartialSector(FatVolInfo* pVI, uint32_t dwSector, uint32_t dwOffset, uint32_t dwSize,
                                       uint8_t* pScratch, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    uint32_t size = CutToSector(pVI, dwOffset, dwSize);
    int32_t r = OnPartOfSector(pVI, dwSector, dwFlag, pCI, true, pScratch,
                               [&](uint8_t* sector) { memset(sector + dwOffset, 0, size); });
    return r < 0 ? r : static_cast<int32_t>(size);
}

int32_t qfat_fs_fat_readWriteCluster(FatVolInfo* pVI, uint32_t dwCluster, uint8_t* pBuff, int32_t dwCount,
                                     QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead)
{
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    int32_t sectors = dwCount << pVI->wSectorPerClusterBits;
    int32_t r =
        qfat_fs_misc_readWriteSectors(pVI, FirstSectorOfCluster(pVI, dwCluster), sectors, pBuff, dwFlag, pCI, bRead);
    return r == sectors ? dwCount : QFAT_EIO;
}

int32_t qfat_fs_fat_readWritePartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                            uint8_t* pBuff, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI, bool bRead,
                                            bool bSectors)
{
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    if (dwOffset >= static_cast<uint32_t>(pVI->dwClusterSize))
        return QFAT_EINVALID;
    if (!bSectors)
        CutToCluster(pVI, dwOffset, &dwSize);
    SectorSpan s = SpanOf(pVI, FirstSectorOfCluster(pVI, dwCluster), dwOffset, dwSize);
    uint32_t sector = s.dwFirstSector;
    uint8_t* p = pBuff;
    if (s.dwHeadSize != 0) {
        int32_t r =
            qfat_fs_misc_readWritePartialSector(pVI, sector++, s.dwHeadOffset, s.dwHeadSize, p, dwFlag, pCI, bRead);
        if (r < 0)
            return r;
        p += s.dwHeadSize;
    }
    if (s.dwWholeSectors != 0) {
        int32_t n = static_cast<int32_t>(s.dwWholeSectors);
        if (MoveSectors(pVI, sector, n, p, dwFlag, pCI, bRead) != n)
            return QFAT_EIO;
        sector += s.dwWholeSectors;
        p += s.dwWholeSectors << pVI->wSectorSizeBits;
    }
    if (s.dwTailSize != 0) {
        int32_t r = qfat_fs_misc_readWritePartialSector(pVI, sector, 0, s.dwTailSize, p, dwFlag, pCI, bRead);
        if (r < 0)
            return r;
    }
    return static_cast<int32_t>(dwSize);
}

QFatErr qfat_fs_fat_initCluster(FatVolInfo* pVI, uint32_t dwCluster, int32_t dwCount, uint8_t* pBuff, int32_t dwSize,
                                QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    uint8_t* own = nullptr;
    if (pBuff == nullptr || dwSize < pVI->dwSectorSize) {
        own = static_cast<uint8_t*>(qfat_common_localMalloc(kZeroBufferSize, pVI->pCxt));
        if (own == nullptr)
            return QFAT_ENOMEM;
        memset(own, 0, kZeroBufferSize);
        pBuff = own;
        dwSize = kZeroBufferSize;
    }
    const int32_t chunk = dwSize >> pVI->wSectorSizeBits;
    int32_t left = dwCount << pVI->wSectorPerClusterBits;
    uint32_t sector = FirstSectorOfCluster(pVI, dwCluster);
    QFatErr r = QFAT_OK;
    while (left > 0 && r >= 0) {
        int32_t n = left < chunk ? left : chunk;
        if (qfat_al_writeSector(sector, pBuff, n, dwFlag | QFAT_CACHE_DIRECT_IO | QFAT_CACHE_NOREAD, pCI) != n) {
            r = QFAT_EIO;
            break;
        }
        qfat_fs_cache_discard(pVI, sector, n);
        sector += static_cast<uint32_t>(n);
        left -= n;
    }
    qfat_common_localFree(own, kZeroBufferSize, pVI->pCxt);
    return r;
}

QFatErr qfat_fs_fat_initPartialCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwSize,
                                       QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    if (!IsDataCluster(pVI, dwCluster))
        return QFAT_EFAT;
    QFatErr r = CutToCluster(pVI, dwOffset, &dwSize);
    if (r < 0)
        return r;
    uint32_t bufSize = static_cast<uint32_t>(pVI->dwClusterSize) < kZeroBufferSize
                           ? static_cast<uint32_t>(pVI->dwClusterSize)
                           : kZeroBufferSize;
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(bufSize, pVI->pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    SectorSpan s = SpanOf(pVI, FirstSectorOfCluster(pVI, dwCluster), dwOffset, dwSize);
    uint32_t sector = s.dwFirstSector;
    if (s.dwHeadSize != 0) {
        int32_t n = qfat_fs_misc_initPartialSector(pVI, sector++, s.dwHeadOffset, s.dwHeadSize, buf, dwFlag, pCI);
        if (n < 0)
            r = n;
    }
    const int32_t chunk = static_cast<int32_t>(bufSize >> pVI->wSectorSizeBits);
    for (int32_t left = static_cast<int32_t>(s.dwWholeSectors); left > 0 && r >= 0;) {
        int32_t n = left < chunk ? left : chunk;
        memset(buf, 0, bufSize);
        if (qfat_al_writeSector(sector, buf, n, dwFlag, pCI) != n)
            r = QFAT_EIO;
        sector += static_cast<uint32_t>(n);
        left -= n;
    }
    if (r >= 0 && s.dwTailSize != 0) {
        int32_t n = qfat_fs_misc_initPartialSector(pVI, sector, 0, s.dwTailSize, buf, dwFlag, pCI);
        if (n < 0)
            r = n;
    }
    qfat_common_localFree(buf, bufSize, pVI->pCxt);
    return r;
}
