// Whether clusters a replay or the open-unlink registry is about to free still belong to
// the volume: the root directory's chain, the log file's, or a chain that an entry of the
// directory tree reaches, with the entries as the record being replayed leaves them. A log
// must never be the means of destroying the volume it protects, so such a release is
// refused. The walk reads the tree through the sector cache in a fixed amount of memory.
#include "qfat_addon_log.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

// A path of at most 255 units names at most 128 directories; a deeper tree (or one that
// loops) cannot be judged, and its release is refused.
constexpr uint32_t kMaxDepth = 128;
constexpr uint32_t kMaxDirBytes = 0x200000;
constexpr uint8_t kDeleted = 0xE5;

struct DirFrame {
    uint32_t dwFirst;    // the directory's first cluster (1: the FAT16 root area)
    uint32_t dwCluster;  // the cluster holding dwOffset
    uint32_t dwOffset;   // the next entry to read
};

class ClaimWalk {
public:
    ClaimWalk(QFatVol* pVol, const LogRelease& rel, const LogClaimEdit* pEdits, uint32_t dwEdits, ComCxt* pCxt)
        : m_pVol(pVol), m_pVI(&pVol->stVolInfo), m_rel(rel), m_pEdits(pEdits), m_dwEdits(dwEdits), m_pCxt(pCxt)
    {}

    QFatErr Run(bool bTree)
    {
        QFatErr r = SettleRelease();
        if (r < 0 || m_rel.dwFirst == 0)
            return r;
        const LogInfo* pLI = LI(m_pVol);
        if (pLI != nullptr && pLI->dwFirstCluster != 0 && (r = Chain(pLI->dwFirstCluster, false)) < 0)
            return r;
        const bool bFat32 = VolIsFat32(m_pVol);
        if (bFat32 && (r = Chain(m_pVI->dwRootCluster, true)) < 0)
            return r;
        if (!bTree)
            return QFAT_OK;
        LocalBuffer stack(kMaxDepth * sizeof(DirFrame), m_pCxt);
        LocalBuffer sector(static_cast<uint32_t>(m_pVI->dwSectorSize), m_pCxt);
        if (!stack.Ok() || !sector.Ok())
            return QFAT_ENOMEM;
        m_pStack = stack.As<DirFrame>();
        m_pSector = sector.As<FatDeSFN>();
        m_dwDepth = 0;
        // The entries the record puts in place count wherever they go.
        for (uint32_t i = 0; i < m_dwEdits; ++i) {
            if (m_pEdits[i].bReplaced && (r = Entry(m_pEdits[i].stDE)) < 0)
                return r;
        }
        const uint32_t dwRoot = bFat32 ? m_pVI->dwRootCluster : QFATFS_FAT16_ROOT_CLUSTER;
        if ((r = Push(dwRoot)) < 0)
            return r;
        while (m_dwDepth > 0) {
            if ((r = Step()) < 0)
                return r;
        }
        return QFAT_OK;
    }

private:
    // The release's first cluster and, for a chain, its last: a chain that meets any of its
    // clusters runs on through them to that last one.
    QFatErr SettleRelease()
    {
        if (m_rel.dwExtents > 0) {
            for (uint32_t i = 0; i < m_rel.dwExtents; ++i) {
                if (InExtent(m_rel.pVCE[i], m_rel.dwPrevEOF))
                    return QFAT_ERECOVERYFAIL;
            }
            return QFAT_OK;
        }
        if (!IsDataCluster(m_pVI, m_rel.dwFirst))
            return m_rel.dwFirst == 0 ? QFAT_OK : QFAT_EINVALID;
        uint32_t c = m_rel.dwFirst;
        for (uint32_t n = 0;; ++n) {
            // A release that loops, or that holds the cluster it ends behind, is no release
            // the engine ever records.
            if (n > m_pVI->dwClusterCount || c == m_rel.dwPrevEOF)
                return QFAT_ERECOVERYFAIL;
            uint32_t next = 0;
            QFatErr r = QFATFS_GetNextCluster(m_pVI, c, &next, m_pCxt);
            if (r < 0)
                return r;
            if (!IsDataCluster(m_pVI, next) || IsEndOfChain(m_pVI, next))
                break;
            c = next;
        }
        m_dwLast = c;
        return QFAT_OK;
    }

    static bool InExtent(const QFatVCE& e, uint32_t c) { return c >= e.dwCluster && c - e.dwCluster < e.dwCount; }

    bool Released(uint32_t c) const
    {
        if (m_rel.dwExtents == 0)
            return c == m_rel.dwFirst || c == m_dwLast;
        for (uint32_t i = 0; i < m_rel.dwExtents; ++i) {
            if (InExtent(m_rel.pVCE[i], c))
                return true;
        }
        return false;
    }

    // Follows a chain that stays in use: QFAT_ERECOVERYFAIL when it meets the release. With
    // bMayEnd it ends at the release's previous end, where the release cuts it.
    QFatErr Chain(uint32_t c, bool bMayEnd)
    {
        for (uint32_t n = 0; IsDataCluster(m_pVI, c); ++n) {
            if (Released(c))
                return QFAT_ERECOVERYFAIL;
            if (n > m_pVI->dwClusterCount || (bMayEnd && c == m_rel.dwPrevEOF))
                return QFAT_OK;
            uint32_t next = 0;
            QFatErr r = QFATFS_GetNextCluster(m_pVI, c, &next, m_pCxt);
            if (r < 0)
                return r;
            if (IsEndOfChain(m_pVI, next))
                return QFAT_OK;
            c = next;
        }
        return QFAT_OK;
    }

    QFatErr Push(uint32_t dwFirst)
    {
        if (m_dwDepth == kMaxDepth)
            return QFAT_ERECOVERYFAIL;
        m_pStack[m_dwDepth++] = DirFrame{dwFirst, dwFirst, 0};
        return QFAT_OK;
    }

    // An entry that stays: its chain is in use, and a directory's entries are walked too.
    QFatErr Entry(const FatDeSFN& de)
    {
        uint32_t c = DeGetCluster(&de, VolIsFat32(m_pVol));
        QFatErr r = Chain(c, true);
        if (r < 0 || !(de.bAttr & QFAT_ATTR_DIR) || !IsDataCluster(m_pVI, c))
            return r;
        return Push(c);
    }

    // Entries at this place are the record's to remove or rewrite.
    bool Edited(const DirFrame& f, uint32_t dwOffset) const
    {
        for (uint32_t i = 0; i < m_dwEdits; ++i) {
            const LogClaimEdit& e = m_pEdits[i];
            uint32_t dwDir = e.bHolder ? f.dwCluster : f.dwFirst;
            if (e.dwDir == dwDir && dwOffset >= e.dwOffset && dwOffset < e.dwEnd)
                return true;
        }
        return false;
    }

    static bool Skipped(const FatDeSFN& de)
    {
        return de.sName[0] == kDeleted || de.sName[0] == '.' || DeIsLFN(&de) || (de.bAttr & QFAT_ATTR_VOLUME);
    }

    // One sector of the directory on top of the stack; a subdirectory found is walked
    // before the rest.
    QFatErr Step()
    {
        DirFrame& f = m_pStack[m_dwDepth - 1];
        const auto dwSize = static_cast<uint32_t>(m_pVI->dwSectorSize);
        const bool bArea = IsFat16Root(m_pVI, f.dwFirst);
        if (f.dwOffset >= (bArea ? m_pVI->wRootEntryCount * FAT_DE_SIZE : kMaxDirBytes)) {
            --m_dwDepth;
            return QFAT_OK;
        }
        QFatErr r =
            qfat_readDEs(m_pVol, f.dwFirst, bArea ? 0 : f.dwCluster, f.dwOffset, reinterpret_cast<uint8_t*>(m_pSector),
                         dwSize - (f.dwOffset & (dwSize - 1)), QFAT_CACHE_DATA_DE, nullptr, m_pCxt);
        if (r < 0)
            return r;
        const uint32_t dwStart = f.dwOffset;
        const uint32_t dwEnd = (dwStart & ~(dwSize - 1)) + dwSize;
        for (uint32_t i = 0; dwStart + i * FAT_DE_SIZE < dwEnd; ++i) {
            const FatDeSFN& de = m_pSector[i];
            const uint32_t dwOffset = dwStart + i * FAT_DE_SIZE;
            f.dwOffset = dwOffset + FAT_DE_SIZE;
            if (de.sName[0] == 0) {
                --m_dwDepth;
                return QFAT_OK;
            }
            if (Skipped(de) || Edited(f, dwOffset))
                continue;
            const uint32_t dwDepth = m_dwDepth;
            if ((r = Entry(de)) < 0)
                return r;
            if (m_dwDepth != dwDepth)
                return NextCluster(m_pStack[dwDepth - 1], bArea);
        }
        return NextCluster(f, bArea);
    }

    // The frame moved past the end of its cluster: on to the next one of the chain.
    QFatErr NextCluster(DirFrame& f, bool bArea)
    {
        if (bArea || (f.dwOffset & static_cast<uint32_t>(m_pVI->dwClusterSizeMask)) != 0)
            return QFAT_OK;
        uint32_t next = 0;
        QFatErr r = QFATFS_GetNextCluster(m_pVI, f.dwCluster, &next, m_pCxt);
        if (r < 0)
            return r;
        if (!IsDataCluster(m_pVI, next) || IsEndOfChain(m_pVI, next))
            f.dwOffset = kMaxDirBytes;
        f.dwCluster = next;
        return QFAT_OK;
    }

    QFatVol* m_pVol;
    FatVolInfo* m_pVI;
    LogRelease m_rel;
    const LogClaimEdit* m_pEdits;
    uint32_t m_dwEdits;
    ComCxt* m_pCxt;
    uint32_t m_dwLast = 0;
    DirFrame* m_pStack = nullptr;
    FatDeSFN* m_pSector = nullptr;
    uint32_t m_dwDepth = 0;
};

}  // namespace

QFatErr qfat_log_checkRelease(QFatVol* pVol, const LogRelease& rel, const LogClaimEdit* pEdits, uint32_t dwEdits,
                              bool bTree, ComCxt* pCxt)
{
    return ClaimWalk(pVol, rel, pEdits, dwEdits, pCxt).Run(bTree);
}
