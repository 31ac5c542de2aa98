#include <cstring>

#include "qfat_common.h"
#include "qfatfs_de.h"
#include "qfatfs_dir_cursor.h"
#include "qfatfs_fat.h"
#include "qfatfs_transfer.h"
#include "fs/rz_misc.h"

namespace {
bool IsLfnOnlyVolume(const FatVolInfo* pVI) { return (pVI->dwVIFlag & VI_FLAG_LFN_ONLY) != 0; }

void LfnUnits(const FatDeSFN* pDE, wchar16* pUnits)
{
    const auto* raw = reinterpret_cast<const uint8_t*>(pDE);
    for (int32_t k = 0; k < FAT_LFN_CHAR; ++k)
        pUnits[k] = le16_get(raw + LfnUnitOffset(k));
}

// The state of the entry-set search between entries.
class SetSearch {
public:
    SetSearch(FatVolInfo* pVI, FatGetNodeDe* p) : pVI_(pVI), p_(p), bSought_(p->psName != nullptr) {}

    enum class Step { Next, Found, Stop };

    Step OnEntry(const FatDeSFN* e, const DirCursor& c, QFatErr* pResult)
    {
        if (e->sName[0] == FAT_DE_END_OF_DIR)
            return Stop(pResult, QFAT_EEOF);
        if (e->sName[0] == FAT_DE_FREE)
            return Reset(pResult);
        if (bSkip_) {
            if (DeIsLFN(e) && (AsLFN(e)->bOrder & FAT_DE_LAST_LFNE_MASK) == 0)
                return Step::Next;
            bSkip_ = false;
        }
        return DeIsLFN(e) ? OnLongEntry(e, c, pResult) : OnShortEntry(e, c, pResult);
    }

private:
    Step Stop(QFatErr* pResult, QFatErr r)
    {
        *pResult = r;
        return Step::Stop;
    }

    Step Reset(QFatErr* pResult)
    {
        if (p_->bExactOffset)
            return Stop(pResult, QFAT_ENOENT);
        p_->dwEntryCount = 0;
        bExpected_ = 0;
        bMatched_ = false;
        return Step::Next;
    }

    void StartHere(const DirCursor& c)
    {
        p_->dwDeStartCluster = c.Cluster();
        p_->dwDeStartOffset = c.Offset();
    }

    Step Found(const FatDeSFN* e, const DirCursor& c)
    {
        memcpy(&p_->pDE[p_->dwEntryCount++], e, FAT_DE_SIZE);
        p_->dwDeEndCluster = p_->dwDeSfnCluster = c.Cluster();
        p_->dwDeEndOffset = p_->dwDeSfnOffset = c.Offset();
        p_->dwTotalEntryCount = p_->dwEntryCount;
        return Step::Found;
    }

    Step OnShortEntry(const FatDeSFN* e, const DirCursor& c, QFatErr* pResult)
    {
        const bool lfnOnly = IsLfnOnlyVolume(pVI_);
        if (!lfnOnly || !bSought_ || bMatched_) {
            if (p_->dwEntryCount > 0 && bExpected_ != 0)
                p_->dwEntryCount = 0;
            if (p_->dwEntryCount == 0) {
                if (e->sName[0] == ' ' && e->sName[8] == ' ')
                    return Reset(pResult);
                StartHere(c);
            }
        }
        // Long-name entries belong to the short entry only when their checksum is its own.
        bool intact =
            p_->dwEntryCount > 0 && bExpected_ == 0 && AsLFN(&p_->pDE[0])->bChecksum == qfat_fs_de_genChecksum(e);
        if (!intact) {
            p_->dwEntryCount = 0;
            bMatched_ = false;
            StartHere(c);
        }
        if (!bSought_ || bMatched_)
            return Found(e, c);
        // A short entry never matches by itself where every name is a long name.
        if (lfnOnly || p_->dwNameLen > FAT_DE_SFN_MAX_LENGTH)
            return Reset(pResult);
        wchar16 shortName[FAT_DE_SFN_MAX_LENGTH + 1];
        int32_t len = 0;
        if (qfat_fs_de_genShortFileName(pVI_, e, shortName, &len) < 0 || len != p_->dwNameLen ||
            qfat_common_wcsnucmp(p_->psName, shortName, len) != 0)
            return Reset(pResult);
        return Found(e, c);
    }

    // Compares the units of one long-name entry with the sought name from unit dwFrom on.
    // The entry that ends the name must end where the name ends; middle entries are full.
    bool Matches(const FatDeSFN* e, int32_t dwFrom, bool bLast) const
    {
        int32_t left = p_->dwNameLen - dwFrom;
        if (left <= 0 || (!bLast && left < FAT_LFN_CHAR) || (bLast && left > FAT_LFN_CHAR))
            return false;
        wchar16 units[FAT_LFN_CHAR];
        LfnUnits(e, units);
        int32_t n = left < FAT_LFN_CHAR ? left : FAT_LFN_CHAR;
        bool cs = (pVI_->dwVIFlag & VI_FLAG_CASE_SENSITIVE) != 0;
        int32_t d = cs ? RtlWcsNCmp(p_->psName + dwFrom, units, static_cast<uint32_t>(n))
                       : qfat_common_wcsnucmp(p_->psName + dwFrom, units, n);
        return d == 0 && (n == FAT_LFN_CHAR || units[n] == 0);
    }

    bool TargetAccepts(int32_t order) const
    {
        int32_t target = p_->dwTargetEntryCount;
        if (target < 2)
            return true;
        return target == 2 ? order <= 2 : order == target - 1;
    }

    Step OnLongEntry(const FatDeSFN* e, const DirCursor& c, QFatErr* pResult)
    {
        const FatDeLFN* l = AsLFN(e);
        int32_t order = l->bOrder & ~FAT_DE_LAST_LFNE_MASK;
        bool last = (l->bOrder & FAT_DE_LAST_LFNE_MASK) != 0;
        bool continues =
            p_->dwEntryCount > 0 && !last && l->bChecksum == AsLFN(&p_->pDE[0])->bChecksum && order == bExpected_;
        if (!continues) {
            p_->dwEntryCount = 0;
            bMatched_ = false;
            if (!last || order == 0 || order > FAT_DE_LFN_COUNT_MAX || !TargetAccepts(order)) {
                bSkip_ = true;
                return Reset(pResult);
            }
            StartHere(c);
        }
        if (bSought_) {
            if (Matches(e, (order - 1) * FAT_LFN_CHAR, last)) {
                if (order == 1)
                    bMatched_ = true;
            } else if (p_->dwNameLen > FAT_DE_SFN_MAX_LENGTH || IsLfnOnlyVolume(pVI_)) {
                bSkip_ = true;
                return Reset(pResult);
            }
        }
        memcpy(&p_->pDE[p_->dwEntryCount++], e, FAT_DE_SIZE);
        bExpected_ = order - 1;
        return Step::Next;
    }

    FatVolInfo* pVI_;
    FatGetNodeDe* p_;
    bool bSought_;
    int32_t bExpected_ = 0;
    bool bMatched_ = false;
    bool bSkip_ = false;
};
}  // namespace

QFatErr qfat_fs_de_getNodeDE(FatVolInfo* pVI, FatGetNodeDe* pNodeDE)
{
    DirCursor c(pVI, QFAT_CACHE_NONE, nullptr, &pNodeDE->stWalk);
    QFatErr r = c.Seek(pNodeDE->dwCluster, pNodeDE->dwOffset, pNodeDE->dwClusterOfOffset);
    if (r < 0)
        return r;
    if (!IsFat16Root(pVI, pNodeDE->dwCluster))
        pNodeDE->dwClusterOfOffset = c.Cluster();
    pNodeDE->dwDeStartCluster = c.Cluster();
    pNodeDE->dwDeStartOffset = pNodeDE->dwOffset;
    pNodeDE->dwEntryCount = pNodeDE->dwTotalEntryCount = 0;
    SetSearch search(pVI, pNodeDE);
    for (;;) {
        FatDeSFN* e = nullptr;
        r = c.Load(&e);
        if (r < 0)
            return r;
        QFatErr result = QFAT_OK;
        SetSearch::Step step = search.OnEntry(e, c, &result);
        if (step == SetSearch::Step::Found)
            return c.Release();
        if (step == SetSearch::Step::Stop)
            return result;
        r = c.Next();
        if (r < 0)
            return r;
    }
}

QFatErr qfat_fs_de_findLFNEsInCluster(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwStartOffset, uint8_t bCheckSum,
                                      uint8_t* pbPrevLFNOrder, uint32_t* pdwFoundLFNECount, ComCxt*)
{
    DirCursor c(pVI, QFAT_CACHE_NONE, nullptr);
    uint32_t base = IsFat16Root(pVI, dwCluster) ? 0 : dwStartOffset & ~static_cast<uint32_t>(pVI->dwClusterSizeMask);
    for (int64_t off = dwStartOffset; off >= static_cast<int64_t>(base); off -= FAT_DE_SIZE) {
        QFatErr r = c.Seek(dwCluster, static_cast<uint32_t>(off - base), IsFat16Root(pVI, dwCluster) ? 0 : dwCluster);
        FatDeSFN* e = nullptr;
        if (r >= 0)
            r = c.Load(&e);
        if (r < 0)
            return r;
        const FatDeLFN* l = AsLFN(e);
        bool match = DeIsLFN(e) && e->sName[0] != FAT_DE_FREE && l->bChecksum == bCheckSum &&
                     (l->bOrder & ~FAT_DE_LAST_LFNE_MASK) == *pbPrevLFNOrder + 1;
        if (!match)
            return QFAT_ENOENT;
        ++*pbPrevLFNOrder;
        ++*pdwFoundLFNECount;
        if ((l->bOrder & FAT_DE_LAST_LFNE_MASK) != 0)
            return QFAT_DONE;
    }
    return QFAT_OK;
}

QFatErr qfat_fs_de_getDE(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, FatDeSFN* pDE, ComCxt*)
{
    DirCursor c(pVI, QFAT_CACHE_NONE, nullptr);
    QFatErr r = c.Seek(dwCluster, dwOffset);
    FatDeSFN* e = nullptr;
    if (r >= 0)
        r = c.Load(&e);
    if (r < 0)
        return r;
    memcpy(pDE, e, FAT_DE_SIZE);
    return c.Release();
}

int32_t qfat_fs_de_readWriteOnFat16Root(FatVolInfo* pVI, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                                        QFatCacheFlag dwFlag, bool bRead, QFatNode* pNode)
{
    const uint64_t rootBytes = static_cast<uint64_t>(pVI->dwRootSectorCount) * static_cast<uint32_t>(pVI->dwSectorSize);
    if (static_cast<uint64_t>(dwOffset) + dwSize > rootBytes)
        return QFAT_EINVALID;
    dwFlag |= QFAT_CACHE_DATA_DE;
    QFatCacheInfo ci{pNode, pVI->pDevice, nullptr};
    const uint32_t mask = static_cast<uint32_t>(pVI->dwSectorSize - 1);
    uint32_t sector = pVI->dwFirstRootSector + (dwOffset >> pVI->wSectorSizeBits);
    uint32_t done = 0, at = dwOffset & mask;
    while (done < dwSize) {
        uint32_t left = dwSize - done;
        if (at != 0 || left < static_cast<uint32_t>(pVI->dwSectorSize)) {
            int32_t n = qfat_fs_misc_readWritePartialSector(pVI, sector, at, left, pBuff + done, dwFlag, &ci, bRead);
            if (n < 0)
                return n;
            done += static_cast<uint32_t>(n);
        } else {
            int32_t whole = static_cast<int32_t>(left >> pVI->wSectorSizeBits);
            if (qfat_fs_misc_readWriteSectors(pVI, sector, whole, pBuff + done, dwFlag, &ci, bRead) != whole)
                return QFAT_EIO;
            done += static_cast<uint32_t>(whole) << pVI->wSectorSizeBits;
            sector += static_cast<uint32_t>(whole) - 1;
        }
        ++sector;
        at = 0;
    }
    return static_cast<int32_t>(dwSize);
}

namespace {

// Raw entry bytes at an offset of a directory, read or written through the cache.
QFatErr TransferEntries(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                        QFatCacheFlag dwFlag, QFatNode* pNode, bool bRead)
{
    if (dwSize == 0)
        return QFAT_OK;
    if (IsFat16Root(pVI, dwCluster)) {
        int32_t n = qfat_fs_de_readWriteOnFat16Root(pVI, dwOffset, pBuff, dwSize, dwFlag, bRead, pNode);
        if (n < 0)
            return n;
        return static_cast<uint32_t>(n) == dwSize ? QFAT_OK : QFAT_EIO;
    }
    uint32_t cluster = dwCluster;
    if (dwOffset >= static_cast<uint32_t>(pVI->dwClusterSize)) {
        QFatErr r = qfat_fs_fat_getClusterOfOffset(pVI, dwCluster, dwOffset, &cluster);
        if (r < 0)
            return r;
        dwOffset &= static_cast<uint32_t>(pVI->dwClusterSizeMask);
    }
    QFatCacheInfo ci{pNode, pVI->pDevice, nullptr};
    uint32_t done = 0;
    for (;;) {
        int32_t n = qfat_fs_fat_readWritePartialCluster(pVI, cluster, dwOffset, dwSize - done, pBuff + done,
                                                        dwFlag | QFAT_CACHE_DATA_DE, &ci, bRead, false);
        if (n <= 0)
            return n == QFAT_EFAT ? QFAT_EFAT : QFAT_EIO;
        done += static_cast<uint32_t>(n);
        if (done >= dwSize)
            return QFAT_OK;
        QFatErr r = pVI->pVolOp->pfGetNextCluster(pVI, cluster, &cluster);
        if (r < 0)
            return r;
        dwOffset = 0;
    }
}

}  // namespace

QFatErr qfat_fs_de_write(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize,
                         QFatCacheFlag dwFlag, QFatNode* pNode)
{
    return TransferEntries(pVI, dwCluster, dwOffset, const_cast<uint8_t*>(pBuff), dwSize, dwFlag, pNode, false);
}

QFatErr qfat_fs_de_read(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                        QFatCacheFlag dwFlag, QFatNode* pNode)
{
    return TransferEntries(pVI, dwCluster, dwOffset, pBuff, dwSize, dwFlag, pNode, true);
}

QFatErr qfat_fs_de_delete(FatVolInfo* pVI, uint32_t dwCluster, uint32_t dwOffset, int32_t dwCount, bool bLookupDelMark,
                          QFatCacheFlag dwFlag, QFatNode* pNode)
{
    if (dwCount <= 0)
        return QFAT_OK;
    uint8_t mark = FAT_DE_FREE;
    DirCursor c(pVI, dwFlag, pNode);
    QFatErr r = QFAT_OK;
    if (bLookupDelMark) {
        // The entries join the unused end of the directory when the entry after them, in
        // the same sector, already ends it.
        r = c.Seek(dwCluster, dwOffset);
        for (int32_t i = 1; i < dwCount && r >= 0; ++i)
            r = c.Next();
        if (r < 0)
            return r;
        if (!c.LastInSector() && c.Next() >= 0) {
            FatDeSFN* e = nullptr;
            r = c.Load(&e);
            if (r < 0)
                return r;
            if (e->sName[0] == FAT_DE_END_OF_DIR)
                mark = FAT_DE_END_OF_DIR;
        }
    }
    r = c.Seek(dwCluster, dwOffset);
    for (int32_t i = 0; i < dwCount && r >= 0; ++i) {
        if (i > 0)
            r = c.Next();
        FatDeSFN* e = nullptr;
        if (r >= 0)
            r = c.Load(&e);
        if (r < 0)
            break;
        e->sName[0] = mark;
        c.MarkDirty();
    }
    QFatErr put = c.Release();
    return r < 0 ? r : put;
}
