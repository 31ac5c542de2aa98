// Replaying the log at mount: the records from slot 0 on, as long as each is a whole,
// valid successor of the one before, are redone when finished; the last one, possibly
// interrupted, is redone or undone. Every field is checked before it steers a write, and
// the last transaction is replayed only while what it touches holds its old or new state:
// a log that does not fit the volume fails the mount and stays where it is.
#include <cstring>
#include <new>

#include "qfat_addon_hpa.h"
#include "qfat_addon_log.h"
#include "qfat_addon_log_shadow.h"
#include "qfat_addon_xattr.h"
#include "qfat_addon_xde.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr QFatCacheFlag kDeSync = QFAT_CACHE_DATA_DE | QFAT_CACHE_SYNC;
constexpr QFatCacheFlag kFatForce = QFAT_CACHE_SYNC | QFAT_CACHE_FORCE;
constexpr uint32_t kMaxDirOffset = 0x200000;
constexpr uint8_t kDeleted = 0xE5;

struct Replay {
    QFatVol* pVol;
    ComCxt* pCxt;
    bool bFinished;
    // The last transaction must find what it touches in its old or new state.
    bool bCheckState;
    // Every check of the record runs before its first write: a log refused part way
    // would leave the volume changed by half a replay.
    bool bDryRun;
    // The entries the last transaction removes or rewrites, as its releases are judged.
    const LogClaimEdit* pEdits;
    uint32_t dwEdits;
};

FatVolInfo* VIOf(const Replay& x) { return &x.pVol->stVolInfo; }

bool ValidCluster(const Replay& x, uint32_t c) { return IsDataCluster(VIOf(x), c); }

// A directory position: the cluster holding it (1 for the fixed root) and an offset.
bool ValidDePosition(const Replay& x, uint32_t dwCluster, uint32_t dwOffset)
{
    bool bRoot = dwCluster == QFATFS_FAT16_ROOT_CLUSTER && !VolIsFat32(x.pVol);
    return (bRoot || ValidCluster(x, dwCluster)) && dwOffset < kMaxDirOffset && dwOffset % FAT_DE_SIZE == 0;
}

// The FAT run of a sub-log, its fields checked.
struct Run {
    uint32_t udwPrevEOF, dwCount, udwFirstCluster, udwHPAType;
    uint32_t dwExtents;
    QFatVCE pVCE[64];
};

QFatErr ReadRun(const Replay& x, const SubLogView& v, Run* pRun)
{
    pRun->udwPrevEOF = le32_get(v.p + SubLogFat::udwPrevEOF);
    pRun->dwCount = le32_get(v.p + SubLogFat::dwCount);
    pRun->udwFirstCluster = le32_get(v.p + SubLogFat::udwFirstCluster);
    pRun->udwHPAType = le32_get(v.p + SubLogFat::udwHPAType);
    pRun->dwExtents = le32_get(v.p + SubLogFat::dwValidEntryCount);
    if (pRun->udwHPAType != _Normal && pRun->udwHPAType != _HPA)
        return QFAT_EINVALID;
    if ((pRun->udwPrevEOF != 0 && !ValidCluster(x, pRun->udwPrevEOF)) ||
        (pRun->udwFirstCluster != 0 && !ValidCluster(x, pRun->udwFirstCluster)) || pRun->dwExtents > 64)
        return QFAT_EINVALID;
    uint64_t dwTotal = 0;
    for (uint32_t i = 0; i < pRun->dwExtents; ++i) {
        QFatVCE e{le32_get(v.p + SubLogFat::pVCE + 8 * i), le32_get(v.p + SubLogFat::pVCE + 8 * i + 4)};
        if (e.dwCount == 0 || !ValidCluster(x, e.dwCluster) || !ValidCluster(x, e.dwCluster + e.dwCount - 1) ||
            e.dwCluster + e.dwCount - 1 < e.dwCluster)
            return QFAT_EINVALID;
        pRun->pVCE[i] = e;
        dwTotal += e.dwCount;
    }
    if (pRun->dwExtents > 0 && dwTotal != pRun->dwCount)
        return QFAT_EINVALID;
    return pRun->dwCount > LastCluster(VIOf(x)) ? QFAT_EINVALID : QFAT_OK;
}

// The run's first cluster: given, or the one after its previous end in the FAT.
QFatErr SettleFirst(const Replay& x, Run* pRun)
{
    if (pRun->udwFirstCluster != 0 || pRun->udwPrevEOF == 0)
        return QFAT_OK;
    uint32_t next = 0;
    QFatErr r = QFATFS_GetNextCluster(VIOf(x), pRun->udwPrevEOF, &next, x.pCxt);
    if (r < 0)
        return r;
    pRun->udwFirstCluster = ValidCluster(x, next) && !IsEndOfChain(VIOf(x), next) ? next : 0;
    return QFAT_OK;
}

// Every cluster of the extents is free or linked as the run links it: the run's own two
// states, and nothing a later writer made of those clusters.
QFatErr RunHoldsOldOrNew(const Replay& x, const Run& run)
{
    if (!x.bCheckState)
        return QFAT_OK;
    for (uint32_t i = 0; i < run.dwExtents; ++i) {
        for (uint32_t k = 0; k < run.pVCE[i].dwCount; ++k) {
            uint32_t c = run.pVCE[i].dwCluster + k, v = 0;
            QFatErr r = QFATFS_GetNextCluster(VIOf(x), c, &v, x.pCxt);
            if (r < 0)
                return r;
            bool bLast = i + 1 == run.dwExtents && k + 1 == run.pVCE[i].dwCount;
            uint32_t expect = k + 1 < run.pVCE[i].dwCount ? c + 1 : (bLast ? 0 : run.pVCE[i + 1].dwCluster);
            bool bOk = v == 0 || (bLast ? IsEndOfChain(VIOf(x), v) : v == expect);
            if (!bOk)
                return QFAT_ERECOVERYFAIL;
        }
    }
    return QFAT_OK;
}

QFatErr Allocate(const Replay& x, Run* pRun)
{
    if (pRun->dwCount == 0)
        return QFAT_OK;
    if (pRun->dwExtents == 0)
        return QFAT_EPROG;
    QFatErr r = RunHoldsOldOrNew(x, *pRun);
    if (r < 0 || x.bDryRun)
        return r;
    QFatVC vc{static_cast<int32_t>(pRun->dwExtents), VC_NO_OFFSET, pRun->dwCount, static_cast<int32_t>(pRun->dwExtents),
              pRun->pVCE};
    return QFATFS_MakeClusterChainVC(VIOf(x), pRun->udwPrevEOF, &vc, FAT_UPDATE_FORCE, kFatForce, nullptr, x.pCxt);
}

QFatErr Free(const Replay& x, Run* pRun)
{
    QFatErr r = SettleFirst(x, pRun);
    if (r < 0 || pRun->udwFirstCluster == 0)
        return r;
    r = RunHoldsOldOrNew(x, *pRun);
    if (r < 0)
        return r;
    // Nothing still in use is freed: the root's and the log's chains are judged for every
    // record, the whole tree for the last one (finished records are judged before the
    // replay brings the tree to the state they describe).
    if (x.bDryRun) {
        LogRelease rel{pRun->udwPrevEOF, pRun->udwFirstCluster, pRun->pVCE, pRun->dwExtents};
        return qfat_log_checkRelease(x.pVol, rel, x.pEdits, x.dwEdits, x.bCheckState, x.pCxt);
    }
    QFatVC vc{static_cast<int32_t>(pRun->dwExtents), VC_NO_OFFSET, pRun->dwCount, static_cast<int32_t>(pRun->dwExtents),
              pRun->pVCE};
    bool bList = pRun->dwExtents > 0;
    FatAllocate a{
        static_cast<int32_t>(pRun->dwCount), 0, pRun->udwPrevEOF, pRun->udwFirstCluster, 0, bList ? &vc : nullptr};
    uint32_t dwFreed = 0;
    return QFATFS_DeallocateCluster(VIOf(x), static_cast<int32_t>(bList ? pRun->dwCount : 0), &a, &dwFreed, nullptr,
                                    FAT_DEALLOCATE_FORCE, kFatForce, nullptr, x.pCxt);
}

// The run's clusters marked in (or cleared from) the hidden area's cluster map: its extents,
// or the chain from its first cluster.
QFatErr MarkAreaRun(const Replay& x, Run run, bool bSet)
{
    if (x.bDryRun || run.dwCount == 0)
        return QFAT_OK;
    QFatErr r = SettleFirst(x, &run);
    if (r < 0 || (run.udwFirstCluster == 0 && run.dwExtents == 0))
        return r;
    QFatVC vc{static_cast<int32_t>(run.dwExtents), VC_NO_OFFSET, run.dwCount, static_cast<int32_t>(run.dwExtents),
              run.pVCE};
    return qfat_hpa_updatePartialHPA(x.pVol, nullptr, run.udwFirstCluster, run.dwCount,
                                     run.dwExtents > 0 ? &vc : nullptr, bSet, kFatForce, x.pCxt);
}

// The short entry at a position, read past nothing: the sector cache is true to the disk.
QFatErr ReadSfn(const Replay& x, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset, FatDeSFN* pDE)
{
    return qfat_readDEs(x.pVol, dwCluster, dwClusterOfOffset, dwOffset, reinterpret_cast<uint8_t*>(pDE), FAT_DE_SIZE,
                        kDeSync, nullptr, x.pCxt);
}

bool SameName(const FatDeSFN& a, const FatDeSFN& b) { return std::memcmp(a.sName, b.sName, 11) == 0; }

// The entry at a position is free, deleted, or carries one of the two names.
QFatErr EntryHolds(const Replay& x, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset,
                   const FatDeSFN& a, const FatDeSFN& b)
{
    if (!x.bCheckState)
        return QFAT_OK;
    FatDeSFN cur{};
    QFatErr r = ReadSfn(x, dwCluster, dwClusterOfOffset, dwOffset, &cur);
    if (r < 0)
        return r;
    bool bOk = cur.sName[0] == 0 || cur.sName[0] == kDeleted || SameName(cur, a) || SameName(cur, b);
    return bOk ? QFAT_OK : QFAT_ERECOVERYFAIL;
}

bool OwnsExtendedEntry(const FatDeSFN& de) { return (de.bNTRes & ADDON_SFNE_MARK_XDE) != 0; }
constexpr uint8_t kXdeAttr = 0xCF;

// Where the entry after a short entry lies: the same cluster, or the next one of the chain
// when the short entry ends its cluster (the fixed root area has no clusters).
QFatErr NextEntryPosition(const Replay& x, uint32_t dwCluster, uint32_t dwOffset, uint32_t* pdwCluster)
{
    *pdwCluster = dwCluster;
    const FatVolInfo* pVI = VIOf(x);
    bool bRoot = dwCluster == QFATFS_FAT16_ROOT_CLUSTER && !VolIsFat32(x.pVol);
    if (bRoot || ((dwOffset + FAT_DE_SIZE) & static_cast<uint32_t>(pVI->dwClusterSizeMask)) != 0)
        return QFAT_OK;
    QFatErr r = QFATFS_GetNextCluster(VIOf(x), dwCluster, pdwCluster, x.pCxt);
    if (r < 0)
        return r;
    return ValidCluster(x, *pdwCluster) && !IsEndOfChain(pVI, *pdwCluster) ? QFAT_OK : QFAT_ERECOVERYFAIL;
}

XDEInfo OwnerAt(const uint8_t* p) { return {le32_get(p), le32_get(p + 4), le32_get(p + 8)}; }

// The extended entry after a short entry, rebuilt from the short entry and its owners. Only
// a mount with owners replays it (a plain one is refused and the log stays), and what lies
// there must be an extended entry already: the record only changes owners.
QFatErr WriteOwners(const Replay& x, uint32_t dwCluster, uint32_t dwOffset, const FatDeSFN& de, const XDEInfo& owner)
{
    if (!(x.pVol->dwFlag & VOL_ADDON_XDE))
        return QFAT_EACCESS;
    if (!OwnsExtendedEntry(de) || owner.dwPerm > 0xFFFF)
        return QFAT_EINVALID;
    uint32_t dwXdeCluster = 0;
    QFatErr r = NextEntryPosition(x, dwCluster, dwOffset, &dwXdeCluster);
    if (r < 0)
        return r;
    const uint32_t dwXdeOffset = dwOffset + FAT_DE_SIZE;
    if (x.bCheckState) {
        FatDeSFN cur{};
        r = ReadSfn(x, dwCluster, dwXdeCluster, dwXdeOffset, &cur);
        if (r < 0)
            return r;
        if (cur.bAttr != kXdeAttr)
            return QFAT_ERECOVERYFAIL;
    }
    if (x.bDryRun)
        return QFAT_OK;
    FatDeSFN xde{};
    qfat_xde_generateXDE(x.pVol, &de, &xde, owner.dwUID, owner.dwGID, static_cast<uint16_t>(owner.dwPerm), 0);
    return qfat_writeDEs(x.pVol, dwCluster, dwXdeCluster, dwXdeOffset, reinterpret_cast<uint8_t*>(&xde), FAT_DE_SIZE,
                         kDeSync, nullptr, x.pCxt);
}

QFatErr UpdateDe(const Replay& x, const SubLogView& v, bool bRedo)
{
    uint32_t dwCluster = le32_get(v.p + SubLogUpdateDe::dwClusterSFNE);
    uint32_t dwOffset = le32_get(v.p + SubLogUpdateDe::dwOffsetSFNE);
    uint32_t bUpdateXDE = le32_get(v.p + SubLogUpdateDe::bUpdateXDE);
    if (!ValidDePosition(x, dwCluster, dwOffset) || bUpdateXDE > 1)
        return QFAT_EINVALID;
    FatDeSFN oldDE{}, newDE{};
    std::memcpy(&oldDE, v.p + SubLogUpdateDe::stOldDE, FAT_DE_SIZE);
    std::memcpy(&newDE, v.p + SubLogUpdateDe::stNewDE, FAT_DE_SIZE);
    QFatErr r = EntryHolds(x, dwCluster, dwCluster, dwOffset, oldDE, newDE);
    if (r < 0)
        return r;
    FatDeSFN* pDE = bRedo ? &newDE : &oldDE;
    const uint8_t* pOwner = v.p + (bRedo ? SubLogUpdateDe::stNewXDEInfo : SubLogUpdateDe::stOldXDEInfo);
    if (bUpdateXDE && (r = WriteOwners(x, dwCluster, dwOffset, *pDE, OwnerAt(pOwner))) < 0)
        return r;
    // An old entry of zeros means there was none: nothing to restore.
    if (x.bDryRun || (!bRedo && oldDE.sName[0] == 0))
        return QFAT_OK;
    return qfat_writeDEs(x.pVol, dwCluster, dwCluster, dwOffset, reinterpret_cast<uint8_t*>(pDE), FAT_DE_SIZE, kDeSync,
                         nullptr, x.pCxt);
}

// An entry set's position: parent's first cluster, cluster of the first entry, offset, count.
struct SetPos {
    uint32_t dwParent, dwStart, dwOffset;
    int32_t dwCount;
    FatDeSFN stDE;
};

// A short name no checker renames: no control character, none of the characters a name
// may not hold, no leading space, no space inside the base or the extension.
bool ValidShortName(const FatDeSFN& de)
{
    static constexpr char kForbidden[] = "*?<>|\"\\/:";
    const uint8_t* n = de.sName;
    for (uint32_t i = 0; i < 11; ++i) {
        const bool bKanjiLead = i == 0 && n[0] == 0x05;
        if ((n[i] < 0x20 && !bKanjiLead) || n[i] == 0x7F || std::memchr(kForbidden, n[i], sizeof(kForbidden) - 1))
            return false;
    }
    auto Packed = [n](uint32_t from, uint32_t to) {
        for (uint32_t i = from + 1; i < to; ++i)
            if (n[i - 1] == ' ' && n[i] != ' ')
                return false;
        return true;
    };
    return n[0] != ' ' && Packed(0, 8) && Packed(8, 11);
}

// A folder's first two entries are its "." and "..": no record places or removes a set there.
bool ClearOfDotEntries(const Replay& x, const SetPos& pos)
{
    const bool bFolderStart = pos.dwStart == pos.dwParent && pos.dwParent != VIOf(x)->dwRootCluster;
    return !bFolderStart || pos.dwOffset >= 2 * FAT_DE_SIZE;
}

QFatErr ReadSetPos(const Replay& x, const SubLogView& v, uint32_t dwDeOff, SetPos* pPos)
{
    // The set's place lies at the same offsets in a CREATE_DE and a DELETE_DE sub-log.
    static_assert(SubLogCreateDe::dwDeCount == SubLogDeleteDe::dwDeCount);
    pPos->dwParent = le32_get(v.p + SubLogDeleteDe::udwCluster);
    pPos->dwStart = le32_get(v.p + SubLogDeleteDe::dwDeStartCluster);
    pPos->dwOffset = le32_get(v.p + SubLogDeleteDe::dwDeStartOffset);
    pPos->dwCount = static_cast<int32_t>(le32_get(v.p + SubLogDeleteDe::dwDeCount));
    std::memcpy(&pPos->stDE, v.p + dwDeOff, FAT_DE_SIZE);
    bool bRootArea = pPos->dwParent == QFATFS_FAT16_ROOT_CLUSTER && !VolIsFat32(x.pVol);
    // A folder's set starts in one of its clusters, never in the FAT16 root area.
    if (!bRootArea && (!ValidCluster(x, pPos->dwParent) || !ValidCluster(x, pPos->dwStart) ||
                       !ValidDePosition(x, pPos->dwStart, pPos->dwOffset)))
        return QFAT_EINVALID;
    if (bRootArea && (pPos->dwOffset >= kMaxDirOffset || pPos->dwOffset % FAT_DE_SIZE != 0))
        return QFAT_EINVALID;
    if (pPos->dwCount < 0 || pPos->dwCount > FAT_DE_COUNT_MAX + 1 || (!bRootArea && !ClearOfDotEntries(x, *pPos)))
        return QFAT_EINVALID;
    // A set the replay writes carries a name every checker takes.
    if (v.uwSublogType == LM_SUBLOG_CREATE_DE && pPos->dwCount > 0 && !ValidShortName(pPos->stDE))
        return QFAT_EINVALID;
    return QFAT_OK;
}

// A set written on a volume with owners ends with its extended entry.
int32_t ExtendedEntries(const Replay& x, const SetPos& pos)
{
    return (x.pVol->dwFlag & VOL_ADDON_XDE) && OwnsExtendedEntry(pos.stDE) && pos.dwCount >= 2 ? 1 : 0;
}

uint32_t ClusterOfStart(const SetPos& pos) { return pos.dwParent == QFATFS_FAT16_ROOT_CLUSTER ? 0 : pos.dwStart; }

// The first byte entry i of the set begins with when written whole: a long-name entry's
// order (the first one marked last), the short entry's name.
uint8_t LeadByte(const SetPos& pos, int32_t i, int32_t dwShort)
{
    if (i >= dwShort)
        return i == dwShort ? pos.stDE.sName[0] : 0;
    const auto order = static_cast<uint8_t>(dwShort - i);
    return i == 0 ? static_cast<uint8_t>(order | 0x40) : order;
}

// A write of the set torn inside entry i: the entries of the set before it that share its
// write are whole, its own first bytes are the set's, and what follows it in the set still
// holds the free room the set was placed in.
template <typename IsFree>
bool TornEntry(const FatDeSFN* pSet, int32_t i, const SetPos& pos, int32_t dwShort, IsFree isFree)
{
    for (int32_t k = i + 1; k < pos.dwCount; ++k) {
        if (!isFree(pSet[k]))
            return false;
    }
    const bool bAfterOurs = i > 0 && !isFree(pSet[i - 1]);
    return bAfterOurs || (i <= dwShort && pSet[i].sName[0] == LeadByte(pos, i, dwShort));
}

// Every entry of a set's place is free, deleted, a long-name entry of the record's short
// entry, or that short entry (or, where a write of the set was torn, part of one): nothing
// another writer put there is taken away or covered.
QFatErr SetHolds(const Replay& x, const SetPos& pos)
{
    if (!x.bCheckState || pos.dwCount == 0)
        return QFAT_OK;
    LocalBuffer set(static_cast<uint32_t>(pos.dwCount) * FAT_DE_SIZE, x.pCxt);
    if (!set.Ok())
        return QFAT_ENOMEM;
    QFatErr r = qfat_readDEs(x.pVol, pos.dwParent, ClusterOfStart(pos), pos.dwOffset, set.As<uint8_t>(),
                             static_cast<uint32_t>(pos.dwCount) * FAT_DE_SIZE, kDeSync, nullptr, x.pCxt);
    if (r < 0)
        return r;
    const uint8_t bSum = QFATFS_GetCheckSum(&pos.stDE);
    const int32_t dwShort = pos.dwCount - 1 - ExtendedEntries(x, pos);
    const auto* pSet = set.As<FatDeSFN>();
    auto Free = [](const FatDeSFN& e) { return e.sName[0] == 0 || e.sName[0] == kDeleted; };
    for (int32_t i = 0; i < pos.dwCount; ++i) {
        const FatDeSFN& e = pSet[i];
        bool bOurs = i == dwShort  ? SameName(e, pos.stDE)
                     : i > dwShort ? e.bAttr == kXdeAttr
                                   : DeIsLFN(&e) && AsLFN(&e)->bChecksum == bSum;
        if (Free(e) || bOurs)
            continue;
        if (!TornEntry(pSet, i, pos, dwShort, Free))
            return QFAT_ERECOVERYFAIL;
        break;
    }
    return QFAT_OK;
}

QFatErr DeleteSet(const Replay& x, const SetPos& pos)
{
    if (pos.dwCount == 0)
        return QFAT_OK;
    QFatErr r = SetHolds(x, pos);
    if (r < 0 || x.bDryRun)
        return r;
    return qfat_deleteDEs(x.pVol, pos.dwParent, pos.dwOffset, ClusterOfStart(pos), pos.dwCount, false, kDeSync, nullptr,
                          x.pCxt);
}

// Entries of a set from its entry dwFirst on, counted from the set's start cluster as the
// check read them: a start cluster and an offset that disagree then cannot send a write
// past what was checked, or fail it once part of the log is replayed.
QFatErr WriteSetEntries(const Replay& x, const SetPos& pos, int32_t dwFirst, uint8_t* pBuff, int32_t dwCount)
{
    const uint32_t dwStart = ClusterOfStart(pos);
    const uint32_t dwMask = static_cast<uint32_t>(VIOf(x)->dwClusterSizeMask);
    const uint32_t dwOffset =
        (dwStart == 0 ? pos.dwOffset : pos.dwOffset & dwMask) + static_cast<uint32_t>(dwFirst) * FAT_DE_SIZE;
    return qfat_writeDEs(x.pVol, dwStart == 0 ? pos.dwParent : dwStart, 0, dwOffset, pBuff,
                         static_cast<uint32_t>(dwCount) * FAT_DE_SIZE, kDeSync, nullptr, x.pCxt);
}

QFatErr CreateSet(const Replay& x, const SubLogView& v, const SetPos& pos)
{
    if (pos.dwCount == 0)
        return QFAT_OK;
    QFatErr rHolds = SetHolds(x, pos);
    if (rHolds < 0)
        return rHolds;
    auto wNameLen = static_cast<int16_t>(le16_get(v.p + SubLogCreateDe::wNameLen));
    bool bInExtra = le16_get(v.p + SubLogCreateDe::wNameInExtra) == 1;
    uint32_t dwSectorSize = static_cast<uint32_t>(x.pVol->stVolInfo.dwSectorSize);
    LocalBuffer set(static_cast<uint32_t>(FAT_DE_COUNT_MAX + 1) * FAT_DE_SIZE, x.pCxt);
    LocalBuffer name(dwSectorSize, x.pCxt);
    if (!set.Ok() || !name.Ok())
        return QFAT_ENOMEM;
    auto* pDE = set.As<FatDeSFN>();
    // The set's extended entry is rebuilt from the short entry and the record's owners;
    // only a mount with owners can (a plain one is refused and the log stays).
    if (OwnsExtendedEntry(pos.stDE) && !(x.pVol->dwFlag & VOL_ADDON_XDE))
        return QFAT_EACCESS;
    const int32_t dwXde = ExtendedEntries(x, pos);
    auto PutXde = [&](FatDeSFN* pAt) {
        if (dwXde != 0)
            qfat_xde_generateXDE(x.pVol, &pos.stDE, pAt, le32_get(v.p + SubLogCreateDe::udwUid),
                                 le32_get(v.p + SubLogCreateDe::udwGid), le16_get(v.p + SubLogCreateDe::uwPerm), 0);
    };
    if (wNameLen == 0) {
        if (x.bDryRun)
            return QFAT_OK;
        pDE[0] = pos.stDE;
        PutXde(&pDE[1]);
        return WriteSetEntries(x, pos, pos.dwCount - 1 - dwXde, set.As<uint8_t>(), 1 + dwXde);
    }
    auto* psName = name.As<wchar16>();
    if (bInExtra) {
        if (static_cast<uint32_t>(wNameLen + 1) * 2 > dwSectorSize)
            return QFAT_EINVALID;
        QFatErr r = qfat_log_readWriteLogSectors(x.pVol, LOG_MAX_SLOT, 1, name.As<uint8_t>(), true, x.pCxt);
        if (r < 0)
            return r;
        for (int32_t i = 0; i < wNameLen; ++i)
            psName[i] = le16_get(name.As<uint8_t>() + 2 * i);
    } else {
        for (int32_t i = 0; i < wNameLen; ++i)
            psName[i] = le16_get(v.p + SubLogCreateDe::psName + 2 * i);
    }
    psName[wNameLen] = 0;
    int32_t dwLFN = 0;
    QFatErr r = QFATFS_GenLFNE(psName, static_cast<uint16_t>(wNameLen), pDE, &dwLFN, QFATFS_GetCheckSum(&pos.stDE));
    if (r < 0)
        return r;
    // The rebuilt set must be the one the record placed.
    if (dwLFN + 1 + dwXde != pos.dwCount)
        return QFAT_EINVALID;
    if (x.bDryRun)
        return QFAT_OK;
    pDE[dwLFN] = pos.stDE;
    PutXde(&pDE[dwLFN + 1]);
    return WriteSetEntries(x, pos, 0, set.As<uint8_t>(), pos.dwCount);
}

// ---- Attribute lists ---------------------------------------------------------------------

// The longest entry a set appends: its head, a name and a value at their limits.
constexpr uint32_t kMaxEntryLength = (EA_ENTRY_SIZE + QFAT_EA_NAME_SIZE_MAX + QFAT_EA_VALUE_SIZE_MAX + 3) & ~3u;

struct EAChange {
    uint32_t udwFirstCluster, udwDelOffset, udwInsOffset;
    EAMain stMain;
    EAEntry stEntry;
};

bool ValidListOffset(uint32_t dwOffset, uint32_t dwEnd)
{
    return dwOffset >= EA_MAIN_SIZE && dwOffset < dwEnd && dwOffset % 4 == 0;
}

QFatErr ReadEAChange(const Replay& x, const SubLogView& v, EAChange* pC)
{
    // A set inserts at the old end; a removal names what it removes.
    if (v.uwSublogType == LM_SUBLOG_SET_EA &&
        le32_get(v.p + SubLogEA::udwInsOffset) != qfat_ea_getMain(v.p + SubLogEA::stEAMain).udwTotalSpace)
        return QFAT_EINVALID;
    if (v.uwSublogType == LM_SUBLOG_DELETE_EA && le32_get(v.p + SubLogEA::udwDelOffset) == 0)
        return QFAT_EINVALID;
    pC->udwFirstCluster = le32_get(v.p + SubLogEA::udwFirstCluster);
    pC->udwDelOffset = le32_get(v.p + SubLogEA::udwDelOffset);
    pC->udwInsOffset = le32_get(v.p + SubLogEA::udwInsOffset);
    pC->stMain = qfat_ea_getMain(v.p + SubLogEA::stEAMain);
    pC->stEntry = qfat_ea_getEntry(v.p + SubLogEA::stEAEntry);
    const EAMain& m = pC->stMain;
    bool bOk = ValidCluster(x, pC->udwFirstCluster) && m.uwSig == EA_SIG &&
               m.udwTotalSpace <= EA_COMPACTION_THRESHOLD && m.udwUsedSpace <= m.udwTotalSpace &&
               m.uwValidCount <= QFAT_EA_ENTRY_COUNT_MAX;
    if (pC->udwDelOffset != 0) {
        const EAEntry& e = pC->stEntry;
        bOk = bOk && ValidListOffset(pC->udwDelOffset, m.udwTotalSpace) &&
              e.udwEntryLength <= m.udwTotalSpace - pC->udwDelOffset && e.udwEntryLength <= m.udwUsedSpace &&
              e.udwEntryLength >= EA_ENTRY_SIZE && m.uwValidCount > 0;
    }
    return bOk ? QFAT_OK : QFAT_EINVALID;
}

// The list's header and, at the removed offset, the affected attribute's head as the disk
// holds them (only the last transaction's are read).
QFatErr ReadListState(const Replay& x, const EAChange& c, EAMain* pMain, EAEntry* pEntry)
{
    if (!x.bCheckState)
        return QFAT_OK;
    uint8_t b[EA_MAIN_SIZE];
    QFatErr r = qfat_ea_readList(x.pVol, c.udwFirstCluster, 0, b, EA_MAIN_SIZE, x.pCxt);
    if (r < 0)
        return r == QFAT_EFAT ? QFAT_ERECOVERYFAIL : r;
    *pMain = qfat_ea_getMain(b);
    if (pMain->uwSig != EA_SIG)
        return QFAT_ERECOVERYFAIL;
    if (c.udwDelOffset == 0)
        return QFAT_OK;
    uint8_t e[EA_ENTRY_SIZE];
    r = qfat_ea_readList(x.pVol, c.udwFirstCluster, c.udwDelOffset, e, EA_ENTRY_SIZE, x.pCxt);
    if (r < 0)
        return r == QFAT_EFAT ? QFAT_ERECOVERYFAIL : r;
    *pEntry = qfat_ea_getEntry(e);
    return QFAT_OK;
}

// An attribute-list step: its fields checked, the list's state judged (for the last
// transaction), then applied unless this is the dry run.
template <typename Holds, typename Apply>
QFatErr EAStep(const Replay& x, const SubLogView& v, Holds holds, Apply apply)
{
    EAChange c{};
    EAMain m{};
    EAEntry e{};
    QFatErr r = ReadEAChange(x, v, &c);
    if (r >= 0)
        r = ReadListState(x, c, &m, &e);
    if (r < 0)
        return r;
    if (x.bCheckState && !holds(c, m, e))
        return QFAT_ERECOVERYFAIL;
    return x.bDryRun ? QFAT_OK : apply(c);
}

// The attribute at the removed offset is the record's, live or removed.
bool SameAttribute(const EAEntry& a, const EAEntry& b)
{
    return a.ubNameSpaceID == b.ubNameSpaceID && a.uwNameSize == b.uwNameSize && a.udwEntryLength == b.udwEntryLength &&
           (a.ubTypeFlag == EA_ENTRY_USED || a.ubTypeFlag == EA_ENTRY_DELETE);
}

// Undo of a set: the header as it was, the replaced attribute live again, the new one
// removed. The list must show the set's old state or its new one: the old header, or one
// that took in one more entry appended at the old end.
QFatErr UndoSetEA(const Replay& x, const SubLogView& v)
{
    return EAStep(
        x, v,
        [](const EAChange& c, const EAMain& m, const EAEntry& e) {
            bool bOld = m.udwTotalSpace == c.stMain.udwTotalSpace;
            bool bNew =
                m.udwTotalSpace > c.stMain.udwTotalSpace && m.udwTotalSpace - c.stMain.udwTotalSpace <= kMaxEntryLength;
            return (bOld || bNew) && (c.udwDelOffset == 0 || SameAttribute(e, c.stEntry));
        },
        [&x](const EAChange& c) {
            return qfat_ea_undoSetEA(x.pVol, c.udwFirstCluster, c.udwDelOffset, c.udwInsOffset, &c.stMain, &c.stEntry,
                                     x.pCxt);
        });
}

// Redo of a removal: the list must hold the attribute, live or already removed, under the
// header before the removal or after it.
QFatErr RedoDeleteEA(const Replay& x, const SubLogView& v)
{
    return EAStep(
        x, v,
        [](const EAChange& c, const EAMain& m, const EAEntry& e) {
            bool bOld = m.udwUsedSpace == c.stMain.udwUsedSpace && m.uwValidCount == c.stMain.uwValidCount;
            bool bNew = m.udwUsedSpace + c.stEntry.udwEntryLength == c.stMain.udwUsedSpace &&
                        m.uwValidCount + 1 == c.stMain.uwValidCount;
            return m.udwTotalSpace == c.stMain.udwTotalSpace && (bOld || bNew) && SameAttribute(e, c.stEntry);
        },
        [&x](const EAChange& c) {
            return qfat_ea_redoDeleteEA(x.pVol, c.udwFirstCluster, c.udwDelOffset, &c.stMain, &c.stEntry, x.pCxt);
        });
}

struct RootAnchor {
    uint32_t udwOld, udwNew;
};

QFatErr ReadRootAnchor(const Replay& x, const SubLogView& v, RootAnchor* pA, uint32_t* pdwNow)
{
    pA->udwOld = le32_get(v.p + SubLogUpdateRootEA::udwOldFirstCluster);
    pA->udwNew = le32_get(v.p + SubLogUpdateRootEA::udwNewFirstCluster);
    if ((pA->udwOld != 0 && !ValidCluster(x, pA->udwOld)) || !ValidCluster(x, pA->udwNew))
        return QFAT_EINVALID;
    QFatErr r = qfat_ea_getRootEAFirstCluster(x.pVol, pdwNow, x.pCxt);
    if (r < 0)
        return r;
    return x.bCheckState && *pdwNow != pA->udwOld && *pdwNow != pA->udwNew ? QFAT_ERECOVERYFAIL : QFAT_OK;
}

// Undo of the root's anchor move: the boot sector points at the old list again.
QFatErr UndoRootAnchor(const Replay& x, const SubLogView& v)
{
    RootAnchor a{};
    uint32_t dwNow = 0;
    QFatErr r = ReadRootAnchor(x, v, &a, &dwNow);
    if (r < 0 || x.bDryRun)
        return r;
    return qfat_ea_setRootEAFirstCluster(x.pVol, a.udwOld, kFatForce, x.pCxt);
}

uint32_t ListClusterOf(const FatDeSFN& de)
{
    return (static_cast<uint32_t>(le16_get(de.wCrtDate)) << 16) | le16_get(de.wCrtTime);
}

// A compaction cut short: its anchor, on the disk, tells whether the new list took over.
// QFAT_OK with *pbRedo, or a failure when the anchor names neither list.
QFatErr CompactionTookOver(const Replay& x, const uint8_t* pRec, bool* pbRedo)
{
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pRec + 16)));
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView v{};
    QFatErr r = qfat_log_nextSubLog(pRec, used, &off, &v);
    if (r < 0)
        return r;
    *pbRedo = true;
    uint32_t dwNow = 0, dwOld = 0, dwNew = 0;
    if (v.uwSublogType == LM_SUBLOG_UPDATE_DE) {
        uint32_t dwCluster = le32_get(v.p + SubLogUpdateDe::dwClusterSFNE);
        uint32_t dwOffset = le32_get(v.p + SubLogUpdateDe::dwOffsetSFNE);
        if (!ValidDePosition(x, dwCluster, dwOffset))
            return QFAT_EINVALID;
        FatDeSFN cur{}, oldDE{}, newDE{};
        if ((r = ReadSfn(x, dwCluster, dwCluster, dwOffset, &cur)) < 0)
            return r;
        std::memcpy(&oldDE, v.p + SubLogUpdateDe::stOldDE, FAT_DE_SIZE);
        std::memcpy(&newDE, v.p + SubLogUpdateDe::stNewDE, FAT_DE_SIZE);
        dwNow = ListClusterOf(cur);
        dwOld = ListClusterOf(oldDE);
        dwNew = ListClusterOf(newDE);
    } else if (v.uwSublogType == LM_SUBLOG_UPDATE_ROOT_EA) {
        RootAnchor a{};
        if ((r = ReadRootAnchor(x, v, &a, &dwNow)) < 0)
            return r;
        dwOld = a.udwOld;
        dwNew = a.udwNew;
    } else {
        return QFAT_OK;  // an open-unlinked node: nothing points at either list
    }
    if (dwNow != dwOld && dwNow != dwNew)
        return QFAT_EINVALID;
    *pbRedo = dwNow == dwNew;
    return QFAT_OK;
}

// A compaction replays only its runs: the one the anchor left behind is freed.
bool CompactionSkips(LogType dwType, uint16_t uwSublogType, bool bRedo)
{
    if ((dwType & ~LM_LOG_FLAG_MASK) != LM_LOG_EA_COMPACTION)
        return false;
    return uwSublogType != (bRedo ? LM_SUBLOG_DEALLOC_FAT : LM_SUBLOG_ALLOC_FAT);
}

QFatErr Step(const Replay& x, LogType dwType, const SubLogView& v, bool bRedo)
{
    if (CompactionSkips(dwType, v.uwSublogType, bRedo))
        return QFAT_OK;
    switch (v.uwSublogType) {
        case LM_SUBLOG_NONE: return QFAT_OK;
        case LM_SUBLOG_ALLOC_FAT:
        case LM_SUBLOG_DEALLOC_FAT: {
            Run run{};
            QFatErr r = ReadRun(x, v, &run);
            if (r < 0)
                return r;
            bool bAlloc = (v.uwSublogType == LM_SUBLOG_ALLOC_FAT) == bRedo;
            // A finished open unlink keeps its chain: the registry frees it.
            if (bRedo && x.bFinished && (dwType & LM_LOG_OPEN_UNLINK) && v.uwSublogType == LM_SUBLOG_DEALLOC_FAT)
                return QFAT_OK;
            const bool bArea = run.udwHPAType == _HPA;
            // Runs of the hidden area's files keep its cluster map: only with the area active.
            // A mount that did not ask for the area is refused as any mount of a volume that
            // carries one, and the log stays for a mount that does.
            if (bArea && !qfat_hpa_isActivated(x.pVol))
                return QFAT_EACCESS;
            if (bAlloc) {
                r = Allocate(x, &run);
                return r >= 0 && bArea ? MarkAreaRun(x, run, true) : r;
            }
            if (bArea && (r = MarkAreaRun(x, run, false)) < 0)
                return r;
            return Free(x, &run);
        }
        case LM_SUBLOG_UPDATE_DE: return UpdateDe(x, v, bRedo);
        case LM_SUBLOG_CREATE_DE: {
            SetPos pos{};
            QFatErr r = ReadSetPos(x, v, SubLogCreateDe::stDE, &pos);
            if (r < 0)
                return r;
            return bRedo ? CreateSet(x, v, pos) : DeleteSet(x, pos);
        }
        case LM_SUBLOG_DELETE_DE: {
            SetPos pos{};
            QFatErr r = ReadSetPos(x, v, SubLogDeleteDe::stDE, &pos);
            if (r < 0)
                return r;
            return bRedo ? DeleteSet(x, pos) : QFAT_OK;
        }
        case LM_SUBLOG_SET_EA: return bRedo ? QFAT_OK : UndoSetEA(x, v);
        case LM_SUBLOG_DELETE_EA: return bRedo ? RedoDeleteEA(x, v) : QFAT_OK;
        case LM_SUBLOG_UPDATE_ROOT_EA: return bRedo ? QFAT_OK : UndoRootAnchor(x, v);
        default: return QFAT_EINVALID;
    }
}

// Walks the sub-logs in order; the record was checked whole when it was read.
QFatErr Walk(const Replay& x, const uint8_t* pRec, bool bRedo)
{
    LogType t = le32_get(pRec + 4);
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pRec + 16)));
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView v{};
    do {
        QFatErr r = qfat_log_nextSubLog(pRec, used, &off, &v);
        if (r >= 0)
            r = Step(x, t, v, bRedo);
        if (r < 0)
            return r;
    } while (v.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    return QFAT_OK;
}

// A finished record: checked (bDryRun) or redone. Its fields are all it is judged by: the
// tree it was written against is not on the medium before the records ahead of it are.
QFatErr ReplayFinished(Replay x, const uint8_t* pRec)
{
    LogType op = le32_get(pRec + 4) & ~LM_LOG_FLAG_MASK;
    uint32_t f = le32_get(pRec + 12);
    x.bFinished = true;
    x.bCheckState = false;
    x.dwEdits = 0;
    switch (op) {
        case LM_LOG_NONE:
        case LM_LOG_CONFIRM: return QFAT_OK;
        case LM_LOG_CREATE_NEW:
        case LM_LOG_UNLINK:
        case LM_LOG_EXTEND:
        case LM_LOG_SHRINK:
        case LM_LOG_WRITE:
        case LM_LOG_RENAME:
        case LM_LOG_SET_STATE:
        case LM_LOG_TRUNCATE_DIR:
        case LM_LOG_EXPAND_DIR:
        case LM_LOG_CREATE_SYMLINK: return (f & LM_FLAG_DIRTY) ? Walk(x, pRec, true) : QFAT_OK;
        // Written through, they are only ever the last transaction.
        case LM_LOG_HPA_CREATE:
        case LM_LOG_EA_CREATE:
        case LM_LOG_EA_SET:
        case LM_LOG_EA_DELETE:
        case LM_LOG_EA_COMPACTION: return QFAT_EPROG;
        default: return QFAT_EINVALID;
    }
}

// Records hold at most a sector of sub-logs, the smallest entry-set sub-log 52 bytes.
constexpr uint32_t kMaxEdits = FAT_SECTOR_MAX_SIZE / SUBLOG_DELETE_DE_SIZE;

// The entries the last transaction removes or rewrites, in *pEdits.
QFatErr CollectEdits(const Replay& x, const uint8_t* pRec, bool bRedo, LogClaimEdit* pEdits, uint32_t* pdwEdits)
{
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pRec + 16)));
    uint32_t off = LOG_HEADER_SIZE, n = 0;
    SubLogView v{};
    do {
        QFatErr r = qfat_log_nextSubLog(pRec, used, &off, &v);
        if (r < 0)
            return r;
        LogClaimEdit e{};
        if (v.uwSublogType == LM_SUBLOG_UPDATE_DE) {
            const uint8_t* pDE = v.p + (bRedo ? SubLogUpdateDe::stNewDE : SubLogUpdateDe::stOldDE);
            if (!bRedo && pDE[0] == 0)
                continue;  // nothing is put back
            e.dwDir = le32_get(v.p + SubLogUpdateDe::dwClusterSFNE);
            e.dwOffset = le32_get(v.p + SubLogUpdateDe::dwOffsetSFNE);
            e.dwEnd = e.dwOffset + FAT_DE_SIZE;
            e.bHolder = e.bReplaced = true;
            std::memcpy(&e.stDE, pDE, FAT_DE_SIZE);
        } else if (v.uwSublogType == LM_SUBLOG_CREATE_DE || (v.uwSublogType == LM_SUBLOG_DELETE_DE && bRedo)) {
            const bool bCreate = v.uwSublogType == LM_SUBLOG_CREATE_DE;
            SetPos pos{};
            if ((r = ReadSetPos(x, v, bCreate ? SubLogCreateDe::stDE : SubLogDeleteDe::stDE, &pos)) < 0)
                return r;
            e = LogClaimEdit{
                pos.dwParent, pos.dwOffset,     pos.dwOffset + static_cast<uint32_t>(pos.dwCount) * FAT_DE_SIZE,
                false,        bCreate && bRedo, pos.stDE};
        } else {
            continue;
        }
        if (n == kMaxEdits)
            return QFAT_EINVALID;
        pEdits[n++] = e;
    } while (v.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    *pdwEdits = n;
    return QFAT_OK;
}

// A new entry the replay writes names a chain that no entry left in place reaches, nor the
// root's or the log's: a record whose removals miss the entry it moves would otherwise
// leave two names on one chain.
QFatErr NamesStaySingle(const Replay& x, LogClaimEdit* pEdits, uint32_t dwEdits)
{
    for (uint32_t i = 0; i < dwEdits; ++i) {
        LogClaimEdit& e = pEdits[i];
        const uint32_t c = DeGetCluster(&e.stDE, VolIsFat32(x.pVol));
        if (!e.bReplaced || e.bHolder || c == 0)
            continue;
        e.bReplaced = false;
        QFatErr r = qfat_log_checkRelease(x.pVol, LogRelease{0, c, nullptr, 0}, pEdits, dwEdits, true, x.pCxt);
        e.bReplaced = true;
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

// The last transaction, possibly interrupted: with bFieldsOnly only its fields are checked
// (before any record is replayed); otherwise it is judged against the medium whole, its
// releases against everything still in use, and then replayed.
QFatErr ReplayLast(Replay x, const uint8_t* pRec, bool bFieldsOnly = false)
{
    LogType op = le32_get(pRec + 4) & ~LM_LOG_FLAG_MASK;
    x.bFinished = false;
    x.bCheckState = !bFieldsOnly;
    bool bRedo = false;
    switch (op) {
        case LM_LOG_NONE:
        case LM_LOG_CONFIRM: return QFAT_OK;
        case LM_LOG_CREATE_NEW:
        case LM_LOG_EXTEND:
        case LM_LOG_WRITE:
        case LM_LOG_EXPAND_DIR:
        case LM_LOG_EA_CREATE:
        case LM_LOG_EA_SET:
        case LM_LOG_CREATE_SYMLINK: bRedo = false; break;
        case LM_LOG_UNLINK:
        case LM_LOG_SHRINK:
        case LM_LOG_RENAME:
        case LM_LOG_SET_STATE:
        case LM_LOG_TRUNCATE_DIR:
        case LM_LOG_EA_DELETE: bRedo = true; break;
        case LM_LOG_EA_COMPACTION: {
            QFatErr r = CompactionTookOver(x, pRec, &bRedo);
            if (r < 0)
                return r;
            break;
        }
        case LM_LOG_HPA_CREATE:
            // What the creation touched is found from the geometry, not from the record;
            // the undo checks each FAT link before it frees it.
            if (!bFieldsOnly)
                qfat_hpa_undoHPACreate(x.pVol, x.pCxt);
            return QFAT_OK;
        default: return QFAT_EINVALID;
    }
    LocalBuffer edits(kMaxEdits * sizeof(LogClaimEdit), x.pCxt);
    if (!edits.Ok())
        return QFAT_ENOMEM;
    x.pEdits = edits.As<LogClaimEdit>();
    QFatErr r = CollectEdits(x, pRec, bRedo, edits.As<LogClaimEdit>(), &x.dwEdits);
    if (r < 0)
        return r;
    x.bDryRun = true;
    r = Walk(x, pRec, bRedo);
    if (r < 0 || bFieldsOnly || (r = NamesStaySingle(x, edits.As<LogClaimEdit>(), x.dwEdits)) < 0)
        return r;
    x.bDryRun = false;
    return Walk(x, pRec, bRedo);
}

// A slot record written whole ends with its inverted sequence number where its used size
// says; a torn one does not.
bool TailMatches(const uint8_t* pRec, uint32_t dwSize)
{
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pRec + 16)));
    if (used < LOG_HEADER_SIZE + LOG_TAIL_SIZE || used > dwSize)
        return used > dwSize;
    return le32_get(pRec + used - LOG_TAIL_SIZE) == ~le32_get(pRec + 8);
}

// Reading the ring: slot records and lazy batches, one record at a time.
class RingReader {
public:
    RingReader(QFatVol* pVol, ComCxt* pCxt) : m_pVol(pVol), m_pCxt(pCxt) {}

    // The record at slot w or the next one in the current batch: QFAT_OK with it in
    // *ppRec, QFAT_ENOENT when there is none that continues the log, or a read failure.
    QFatErr Next(const uint8_t** ppRec)
    {
        if (m_pBatch != nullptr && m_dwBatchOff < m_dwBatchData) {
            *ppRec = m_pBatch + m_dwBatchOff;
            m_dwBatchOff += static_cast<uint32_t>(static_cast<int16_t>(le16_get(*ppRec + 16)));
            return QFAT_OK;
        }
        if (m_pBatch != nullptr) {
            m_w += m_dwBatchSlots;
            m_pBatch = nullptr;
        } else if (m_bStarted) {
            ++m_w;
        }
        m_bStarted = true;
        if (m_w >= LOG_MAX_SLOT)
            return QFAT_ENOENT;
        return ReadSlot(ppRec);
    }
    uint32_t Slot() const { return m_w; }
    uint8_t* SlotBuffer() { return m_slot; }

private:
    QFatErr ReadSlot(const uint8_t** ppRec)
    {
        uint32_t dwSize = static_cast<uint32_t>(m_pVol->stVolInfo.dwSectorSize);
        QFatErr r = qfat_log_readWriteLogSectors(m_pVol, m_w, 1, m_slot, true, m_pCxt);
        if (r < 0)
            return r;
        QFatErr h = qfat_log_checkHeader(m_slot);
        *ppRec = m_slot;
        if (h != QFAT_OK)
            return h == QFAT_EINVALID && TailMatches(m_slot, dwSize) ? QFAT_EINVALID : QFAT_ENOENT;
        if (!(le32_get(m_slot + 4) & LM_LOG_FLAG_LLW)) {
            if (qfat_log_checkSlotRecord(m_slot, dwSize) == QFAT_OK)
                return QFAT_OK;
            // A record cut short by the power lies in its slot with a tail that does not
            // match: it never started its operation, so the log ends before it. A whole
            // record that does not hold together is no log of this engine's.
            return TailMatches(m_slot, dwSize) ? QFAT_EINVALID : QFAT_ENOENT;
        }
        m_dwBatchSlots = LOG_LLW_CACHE_SIZE / dwSize;
        if (m_w + m_dwBatchSlots > LOG_MAX_SLOT)
            return QFAT_ENOENT;
        LogLazyWriter* pLLW = qfat_log_lazyWriter();
        if (pLLW->pVol != nullptr) {
            r = qfat_log_flushLLW(pLLW->pVol, m_pCxt);
            if (r < 0)
                return r;
        }
        r = qfat_log_readWriteLogSectors(m_pVol, m_w, m_dwBatchSlots, pLLW->pBuff, true, m_pCxt);
        if (r < 0)
            return r;
        uint32_t dwLogSize = 0;
        if (qfat_log_checkBatch(pLLW->pBuff, LOG_LLW_CACHE_SIZE, &dwLogSize) != QFAT_OK)
            return QFAT_ENOENT;
        m_pBatch = pLLW->pBuff;
        m_dwBatchData = dwLogSize - LOG_CONFIRM_SIZE;
        m_dwBatchSlots = (dwLogSize + dwSize - 1) / dwSize;
        *ppRec = m_pBatch;
        m_dwBatchOff = static_cast<uint32_t>(static_cast<int16_t>(le16_get(m_pBatch + 16)));
        return QFAT_OK;
    }

    QFatVol* m_pVol;
    ComCxt* m_pCxt;
    uint32_t m_w = 0;
    bool m_bStarted = false;
    uint8_t* m_pBatch = nullptr;
    uint32_t m_dwBatchOff = 0, m_dwBatchData = 0, m_dwBatchSlots = 0;
    uint8_t m_slot[4096]{};
};

// The highest sequence number any slot holds: new records must never be taken for
// successors of stale ones. With bEvery an unreadable slot fails the scan; otherwise it
// counts as holding none.
QFatErr HighestSeq(QFatVol* pVol, uint8_t* pBuff, bool bEvery, uint32_t* pudwMax, ComCxt* pCxt)
{
    *pudwMax = 0;
    for (uint32_t s = 0; s < LOG_MAX_SLOT; ++s) {
        QFatErr r = qfat_log_readWriteLogSectors(pVol, s, 1, pBuff, true, pCxt);
        if (r < 0 && bEvery)
            return r;
        if (r >= 0 && le32_get(pBuff + LogHeader::udwSeqNum) > *pudwMax)
            *pudwMax = le32_get(pBuff + LogHeader::udwSeqNum);
    }
    return QFAT_OK;
}

// A record copied out of its slot or batch: its used bytes, zeros after them.
void CopyRecord(uint8_t* pDst, const uint8_t* pSrc, uint32_t dwSize)
{
    auto used = static_cast<uint32_t>(static_cast<int16_t>(le16_get(pSrc + 16)));
    if (used > dwSize)
        used = dwSize;
    std::memcpy(pDst, pSrc, used);
    std::memset(pDst + used, 0, dwSize - used);
}

}  // namespace

namespace {

// What a read of the log found: its records up to the last, which is left in pLast.
struct LogExtent {
    int32_t dwRecords;
    uint32_t dwSlot;
};

// Reads the log from slot 0 on, as long as each record is a whole, valid successor of the
// one before, handing each finished record to onFinished. QFAT_ENOENT when slot 0 holds no
// record to replay (empty, torn or foreign; its header is left in pLast).
template <typename OnFinished>
QFatErr ReadLog(QFatVol* pVol, uint8_t* pLast, OnFinished onFinished, LogExtent* pExtent, ComCxt* pCxt)
{
    const auto dwSize = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    LocalBuffer reader(sizeof(RingReader), pCxt);
    if (!reader.Ok())
        return QFAT_ENOMEM;
    auto* pRing = new (reader.As<void>()) RingReader(pVol, pCxt);
    const uint8_t* pRec = nullptr;
    QFatErr r = pRing->Next(&pRec);
    if (r < 0 && r != QFAT_ENOENT)
        return r;
    if (r != QFAT_OK) {
        std::memcpy(pLast, pRing->SlotBuffer(), LOG_HEADER_SIZE);
        return QFAT_ENOENT;
    }
    CopyRecord(pLast, pRec, dwSize);
    pExtent->dwRecords = 1;
    for (;;) {
        r = pRing->Next(&pRec);
        if (r == QFAT_ENOENT)
            break;
        if (r < 0 && r != QFAT_EINVALID)
            return r;
        if (le32_get(pRec + 4) == 0 || !qfat_log_isSuccessor(le32_get(pLast + 8), le32_get(pRec + 8)))
            break;
        // The next record of the log, whole but out of range: the log is refused.
        if (r == QFAT_EINVALID)
            return r;
        if ((r = onFinished(pLast)) < 0)
            return r;
        CopyRecord(pLast, pRec, dwSize);
        ++pExtent->dwRecords;
    }
    pExtent->dwSlot = pRing->Slot();
    return QFAT_OK;
}

// The log replayed as it is read, each record written as it goes: every record's fields
// were checked before the first write, and the last one is judged against the medium
// before its own.
QFatErr ReplayDirect(const Replay& x, uint8_t* pCur, LogExtent* pLog)
{
    QFatErr r = ReadLog(
        x.pVol, pCur, [&](const uint8_t* pRec) { return ReplayFinished(x, pRec); }, pLog, x.pCxt);
    return r < 0 ? r : ReplayLast(x, pCur);
}

// The whole log replayed into memory, the volume it leaves judged, and only then written: a
// finished record is replayed on the tree the records before it leave, which the medium
// holds only once they are replayed, so nothing short of the whole replay can judge it.
// *pbNoRoom when the hold ran out of room: nothing is written, and the caller replays
// directly rather than leave a genuine log (a release in thousands of scattered pieces)
// keeping the volume from ever mounting; the field checks stand between it and a hostile
// log, as they did before there was a hold.
QFatErr ReplayHeld(const Replay& x, uint8_t* pCur, LogExtent* pLog, bool* pbNoRoom)
{
    *pbNoRoom = false;
    LocalBuffer place(sizeof(LogShadow), x.pCxt);
    if (!place.Ok())
        return QFAT_ENOMEM;
    struct Owner {
        LogShadow* p;
        ~Owner() { p->~LogShadow(); }
    } shadow{new (place.As<void>()) LogShadow(x.pVol, x.pCxt)};
    QFatErr r = shadow.p->Begin();
    if (r < 0) {
        *pbNoRoom = shadow.p->Full();
        return r;
    }
    r = ReplayDirect(x, pCur, pLog);
    if (r >= 0)
        r = shadow.p->Judge();
    if (r < 0) {
        shadow.p->Drop();
        *pbNoRoom = shadow.p->Full();
        return r;
    }
    return shadow.p->Commit();
}

}  // namespace

QFatErr qfat_log_recovery(QFatVol* pVol, int32_t* pdwValidSlots, uint32_t* pudwSeqNum, ComCxt* pCxt)
{
    *pdwValidSlots = 0;
    uint32_t dwSize = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    if (dwSize > 4096)
        return QFAT_EINVALID;
    LocalBuffer cur(dwSize, pCxt);
    if (!cur.Ok())
        return QFAT_ENOMEM;
    uint8_t* pCur = cur.As<uint8_t>();
    Replay x{pVol, pCxt, false, false, false, nullptr, 0};
    // Every record is checked before the first write: a log refused part way would leave
    // the volume changed by half a replay.
    Replay check = x;
    check.bDryRun = true;
    LogExtent log{};
    QFatErr r = ReadLog(
        pVol, pCur, [&](const uint8_t* pRec) { return ReplayFinished(check, pRec); }, &log, pCxt);
    if (r == QFAT_ENOENT) {
        // Slot 0 holds no record to replay: nothing was pending.
        if (qfat_log_checkHeader(pCur) == _ENO_VALID_LOG) {
            *pudwSeqNum = le32_get(pCur + 8);
            return QFAT_OK;
        }
        HighestSeq(pVol, pCur, false, pudwSeqNum, pCxt);
        ++*pudwSeqNum;
        return QFAT_OK;
    }
    if (r < 0 || (r = ReplayLast(x, pCur, true)) < 0)
        return r;
    bool bNoRoom = false;
    r = ReplayHeld(x, pCur, &log, &bNoRoom);
    if (bNoRoom)
        r = ReplayDirect(x, pCur, &log);
    if (r < 0)
        return r;
    *pudwSeqNum = le32_get(pCur + 8);
    bool bEmpty = log.dwRecords == 1 && (le32_get(pCur + 4) & ~LM_LOG_FLAG_MASK) == LM_LOG_NONE;
    *pdwValidSlots = bEmpty ? 0 : static_cast<int32_t>(log.dwSlot) + 1;
    return QFAT_OK;
}

QFatErr qfat_log_replayLastRecord(QFatVol* pVol, ComCxt* pCxt)
{
    const LogInfo* pLI = LI(pVol);
    if (!LogIsOn(pVol) || (pLI->dwFlag & LI_FLAG_NO_LOG))
        return QFAT_ENOENT;
    // A record still in the lazy writer, or in a batch, is not the last one of a slot: the
    // caller finishes the operation without it.
    LogLazyWriter* pLLW = pLI->pLLW;
    if (pLLW != nullptr && pLLW->pVol == pVol)
        return QFAT_ENOENT;
    const bool bSync = (pLI->uwPrevDirtyFlag & LM_FLAG_SYNC) != 0;
    const uint32_t dwSlot = bSync ? 0 : (static_cast<uint32_t>(pLI->wCurSlot) + LOG_MAX_SLOT - 1) % LOG_MAX_SLOT;
    uint32_t dwSize = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    LocalBuffer rec(dwSize, pCxt);
    if (!rec.Ok())
        return QFAT_ENOMEM;
    QFatErr r = qfat_log_readWriteLogSectors(pVol, dwSlot, 1, rec.As<uint8_t>(), true, pCxt);
    if (r < 0)
        return r;
    if (qfat_log_checkSlotRecord(rec.As<uint8_t>(), dwSize) != QFAT_OK ||
        le32_get(rec.As<uint8_t>() + LogHeader::udwSeqNum) != pLI->udwSeqNum)
        return QFAT_ENOENT;
    return ReplayLast(Replay{pVol, pCxt, false, false, false, nullptr, 0}, rec.As<uint8_t>());
}

QFatErr qfat_log_forget(QFatVol* pVol, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    LocalBuffer slot(static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize), pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    QFatErr r = HighestSeq(pVol, slot.As<uint8_t>(), true, &pLI->udwSeqNum, pCxt);
    if (r < 0)
        return r;
    pLI->dwFlag &= ~LI_FLAG_NO_LOG;
    r = qfat_log_reset(pVol, QFAT_CACHE_SYNC, pCxt);
    return r < 0 ? r : QFATFS_SyncVol(&pVol->stVolInfo, QFAT_CACHE_SYNC, pCxt);
}
