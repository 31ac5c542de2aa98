// Raw sector access to a volume with a hidden area: the request is served region by region
// (reserved sectors, FATs, the FAT16 root area, data), so that through it the area's FAT
// entries read as bad clusters and are never changed, and its data cannot be reached.
#include <algorithm>
#include <cstring>

#include "base/le_bytes.h"
#include "qfat_addon_hpa.h"
#include "qfat_api.h"
#include "qfat_modules.h"

namespace {

constexpr uint32_t kBad32 = 0x0FFFFFF7, kBad16 = 0xFFF7;

// The part of a request not yet served.
struct Request {
    QFatVol* pVol;
    QFatIOType dwType;
    uint32_t dwSector;
    uint32_t dwEnd;  // one past the last sector
    uint8_t* pBuff;
    ComCxt* pCxt;
    uint32_t SectorSize() const { return static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize); }
    void Advance(uint32_t n)
    {
        dwSector += n;
        if (pBuff != nullptr)
            pBuff += static_cast<size_t>(n) * SectorSize();
    }
};

QFatErr Device(const Request& q, QFatIOType dwType, uint32_t dwSector, uint32_t dwCount, uint8_t* pBuff)
{
    const HPASectorIO* pIO = qfat_hpa_sectorIO();
    if (pIO == nullptr)
        return QFAT_EINVALID;
    QFatCacheInfo ci{nullptr, q.pVol->stVolInfo.pDevice, nullptr};
    const int32_t n = pIO->pfRoutine[dwType](dwSector, pBuff, static_cast<int32_t>(dwCount), QFAT_CACHE_DIRECT_IO, &ci);
    if (n < 0)
        return n;
    return static_cast<uint32_t>(n) == dwCount ? QFAT_OK : QFAT_EIO;
}

// Sectors served as they are, up to a region's end.
QFatErr PassThrough(Request& q, uint32_t dwRegionEnd)
{
    const uint32_t end = std::min(q.dwEnd, dwRegionEnd);
    if (q.dwSector >= end)
        return QFAT_OK;
    const uint32_t n = end - q.dwSector;
    QFatErr r = Device(q, q.dwType, q.dwSector, n, q.pBuff);
    if (r >= 0)
        q.Advance(n);
    return r;
}

bool Fat32(const QFatVol* pVol) { return pVol->stVolInfo.dwFatType == QFAT_FAT32; }
uint32_t EntryBytes(const QFatVol* pVol) { return Fat32(pVol) ? 4 : 2; }

void PutBad(const QFatVol* pVol, uint8_t* p)
{
    if (Fat32(pVol))
        le32_put(p, kBad32);
    else
        le16_put(p, static_cast<uint16_t>(kBad16));
}

// The first-FAT sector a sector of any FAT copy stands for.
uint32_t FirstFatSector(const FatVolInfo* pVI, uint32_t dwSector)
{
    return pVI->dwFirstFatSector + (dwSector - pVI->dwFirstFatSector) % pVI->dwFatSize;
}

// Each marked cluster's entry in a partial sector: `apply` is given its cluster and the
// entry's place within the sector.
template <typename F>
QFatErr ForMarkedEntries(const Request& q, uint32_t dwSector, F&& apply)
{
    const FatVolInfo* pVI = &q.pVol->stVolInfo;
    const uint32_t s = FirstFatSector(pVI, dwSector);
    if (!qfat_hpa_isPartialSector(q.pVol, s))
        return QFAT_OK;
    const uint32_t base = HpaIndex(pVI, s) << pVI->wClusterPerFatSectorBits;
    for (uint32_t c = HpaFirstCluster(pVI, s); c <= HpaLastCluster(pVI, s); ++c) {
        bool bMarked = false;
        QFatErr r = qfat_hpa_isMarkedCluster(q.pVol, c, &bMarked, q.pCxt);
        if (r < 0)
            return r;
        if (bMarked)
            apply((c - base) * EntryBytes(q.pVol));
    }
    return QFAT_OK;
}

// A run of sectors the area holds wholly: all bad clusters to a reader, untouched otherwise.
void ServeFullRun(Request& q, uint32_t n)
{
    if (q.dwType == QFAT_IO_READ_SECTOR)
        for (uint32_t off = 0; off < n * q.SectorSize(); off += EntryBytes(q.pVol))
            PutBad(q.pVol, q.pBuff + off);
    q.Advance(n);
}

// A run of sectors that are not full: read with the area's entries shown as bad clusters,
// written with the area's entries kept as the medium holds them, never erased.
QFatErr ServeRun(Request& q, uint32_t n)
{
    if (q.dwType == QFAT_IO_ERASE_SECTOR) {
        q.Advance(n);
        return QFAT_OK;
    }
    if (q.dwType == QFAT_IO_READ_SECTOR) {
        QFatErr r = Device(q, q.dwType, q.dwSector, n, q.pBuff);
        for (uint32_t k = 0; r >= 0 && k < n; ++k) {
            uint8_t* p = q.pBuff + static_cast<size_t>(k) * q.SectorSize();
            r = ForMarkedEntries(q, q.dwSector + k, [&](uint32_t off) { PutBad(q.pVol, p + off); });
        }
        if (r >= 0)
            q.Advance(n);
        return r;
    }
    // The caller's buffer stays as given: a partial sector goes out through a copy.
    LocalBuffer copy(q.SectorSize(), q.pCxt), medium(q.SectorSize(), q.pCxt);
    if (!copy.Ok() || !medium.Ok())
        return QFAT_ENOMEM;
    const FatVolInfo* pVI = &q.pVol->stVolInfo;
    for (uint32_t k = 0; k < n; ++k) {
        const uint32_t sector = q.dwSector + k;
        uint8_t* pOut = q.pBuff + static_cast<size_t>(k) * q.SectorSize();
        QFatErr r = QFAT_OK;
        if (qfat_hpa_isPartialSector(q.pVol, FirstFatSector(pVI, sector))) {
            memcpy(copy.As<uint8_t>(), pOut, q.SectorSize());
            if (Device(q, QFAT_IO_READ_SECTOR, sector, 1, medium.As<uint8_t>()) < 0)
                return QFAT_EIO;
            r = ForMarkedEntries(q, sector, [&](uint32_t off) {
                if (Fat32(q.pVol))
                    le32_put(copy.As<uint8_t>() + off, le32_get(medium.As<uint8_t>() + off) & 0x0FFFFFFF);
                else
                    memcpy(copy.As<uint8_t>() + off, medium.As<uint8_t>() + off, 2);
            });
            pOut = copy.As<uint8_t>();
        }
        if (r >= 0)
            r = Device(q, QFAT_IO_WRITE_SECTOR, sector, 1, pOut);
        if (r < 0)
            return r;
    }
    q.Advance(n);
    return QFAT_OK;
}

QFatErr ServeFats(Request& q)
{
    const FatVolInfo* pVI = &q.pVol->stVolInfo;
    const uint32_t end =
        std::min<uint64_t>(q.dwEnd, uint64_t{pVI->dwFirstFatSector} + uint64_t{pVI->dwFatSize} * pVI->dwFatCount);
    while (q.dwSector < end) {
        const bool bFull = qfat_hpa_isFullSector(q.pVol, q.dwSector);
        uint32_t n = 1;
        while (q.dwSector + n < end && qfat_hpa_isFullSector(q.pVol, q.dwSector + n) == bFull)
            ++n;
        if (bFull) {
            ServeFullRun(q, n);
            continue;
        }
        QFatErr r = ServeRun(q, n);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

// No data sector of an area cluster is reached: the whole data part is refused at once.
QFatErr ServeData(Request& q)
{
    if (q.dwSector >= q.dwEnd)
        return QFAT_OK;
    const FatVolInfo* pVI = &q.pVol->stVolInfo;
    const uint32_t bits = static_cast<uint32_t>(pVI->dwClusterSizeBits - pVI->wSectorSizeBits);
    const uint32_t first = ((q.dwSector - pVI->dwFirstDataSector) >> bits) + 2;
    const uint32_t last = std::min(((q.dwEnd - 1 - pVI->dwFirstDataSector) >> bits) + 2, LastCluster(pVI));
    for (uint32_t c = first; c <= last; ++c) {
        const uint32_t s = FatSectorOfCluster(pVI, c);
        if (qfat_hpa_isFullSector(q.pVol, s))
            return QFAT_EIO;
        if (!qfat_hpa_isPartialSector(q.pVol, s))
            continue;
        bool bMarked = false;
        QFatErr r = qfat_hpa_isMarkedCluster(q.pVol, c, &bMarked, q.pCxt);
        if (r < 0)
            return r;
        if (bMarked)
            return QFAT_EIO;
    }
    return PassThrough(q, q.dwEnd);
}

}  // namespace

QFatErr qfat_hpa_ldevIO(QFatVol* pVol, QFatLDevIO* pLDevIO, ComCxt* pCxt)
{
    if (VOL_HPA(pVol) == nullptr)
        return QFAT_ENOSUPPORT;
    if (pLDevIO->dwFlag > QFAT_IO_ERASE_SECTOR || pLDevIO->dwCount < 0)
        return QFAT_EINVALID;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    Request q{pVol,
              pLDevIO->dwFlag,
              pLDevIO->dwSectorNo,
              pLDevIO->dwSectorNo + static_cast<uint32_t>(pLDevIO->dwCount),
              pLDevIO->pBuff,
              pCxt};
    QFatErr r = PassThrough(q, pVI->dwFirstFatSector);
    if (r >= 0)
        r = ServeFats(q);
    // The fixed root area of FAT16 lies between the FATs and the data.
    if (r >= 0)
        r = PassThrough(q, pVI->dwFirstDataSector);
    if (r >= 0)
        r = ServeData(q);
    return r < 0 ? r : QFAT_DONE;
}
