#include "qfat_addon_xattr.h"

#include <cstring>

#include "qfat_addon_debug.h"
#include "qfat_addon_fcc.h"
#include "qfat_addon_log.h"
#include "qfat_addon_xde.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t _INIT_EA_CLUSTER = 1, _NO_EA_CLUSTER = 0;
constexpr uint32_t _EA_BYTE_ALIGN = 4, _EA_TEMP_BUFF_SIZE = 1024;
constexpr int32_t EA_VCE_BUFF_SIZE = 256;

struct NameSpace {
    QFatXAttrNSID dwID;
    uint32_t dwPrefixLen;
    const char* psPrefix;
};
// Indexed by id minus 1.
constexpr NameSpace _pNameSpaceTable[] = {{QFAT_XATTR_NS_USER, 5, "user."},
                                          {QFAT_XATTR_ID_POSIX_ACL_ACCESS, 23, "system.posix_acl_access"},
                                          {QFAT_XATTR_ID_POSIX_ACL_DEFAULT, 24, "system.posix_acl_default"},
                                          {QFAT_XATTR_NS_TRUSTED, 8, "trusted."},
                                          {QFAT_XATTR_NS_SECURITY, 9, "security."}};
constexpr uint32_t kNameSpaceCount = sizeof(_pNameSpaceTable) / sizeof(_pNameSpaceTable[0]);

bool Active(const QFatVol* pVol) { return (pVol->dwFlag & VOL_ADDON_XATTR) != 0; }
bool IsRoot(const QFatNode* pNode) { return (pNode->dwFlag & NODE_ROOT_DIR) != 0; }
bool IsAclID(uint32_t dwNSID)
{
    return dwNSID == QFAT_XATTR_ID_POSIX_ACL_ACCESS || dwNSID == QFAT_XATTR_ID_POSIX_ACL_DEFAULT;
}
QFatCacheFlag MetaSync(const QFatVol* pVol, bool bAlways = false)
{
    return (bAlways || (pVol->dwFlag & VOL_SYNC_META)) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
}
uint32_t Align(uint32_t n) { return (n + _EA_BYTE_ALIGN - 1) & ~(_EA_BYTE_ALIGN - 1); }

// Bytes of a list at a byte offset from the start of its first cluster.
QFatErr ListIO(QFatNode* pNode, uint32_t dwFirst, uint32_t dwOffset, void* pBuff, uint32_t dwSize, bool bRead,
               QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    FatVolInfo* pVI = &pVol->stVolInfo;
    auto* p = static_cast<uint8_t*>(pBuff);
    uint32_t dwCluster = 0;
    QFatErr r = QFATFS_GetClusterOfOffset(pVI, dwFirst, dwOffset, &dwCluster, pCxt);
    while (r >= 0 && dwSize > 0) {
        if (!IsDataCluster(pVI, dwCluster))
            return QFAT_EFAT;
        uint32_t dwIn = dwOffset & static_cast<uint32_t>(pVI->dwClusterSizeMask);
        uint32_t n = ClusterSize(pVol) - dwIn < dwSize ? ClusterSize(pVol) - dwIn : dwSize;
        int32_t done =
            qfat_readWritePartialCluster(pVol, pNode, dwCluster, dwIn, n, p, bRead, dwFlag | QFAT_CACHE_DATA_FS, pCxt);
        if (done != static_cast<int32_t>(n))
            return done < 0 ? done : QFAT_EIO;
        p += n;
        dwOffset += n;
        dwSize -= n;
        if (dwSize > 0)
            r = QFATFS_GetNextCluster(pVI, dwCluster, &dwCluster, pCxt);
    }
    return r == QFAT_EEOF ? QFAT_EFAT : (r < 0 ? r : QFAT_OK);
}

QFatErr WriteMain(QFatNode* pNode, uint32_t dwFirst, const EAMain& m, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    uint8_t b[EA_MAIN_SIZE];
    qfat_ea_putMain(b, m);
    return ListIO(pNode, dwFirst, 0, b, EA_MAIN_SIZE, false, dwFlag, pCxt);
}
QFatErr WriteType(QFatNode* pNode, uint32_t dwFirst, uint32_t dwOffset, uint8_t bType, QFatCacheFlag dwFlag,
                  ComCxt* pCxt)
{
    return ListIO(pNode, dwFirst, dwOffset, &bType, 1, false, dwFlag, pCxt);
}

// The common checks of the four commands, the name's last.
QFatErr CommonChecks(const QFatNode* pNode)
{
    if (!Active(pNode->pVol))
        return QFAT_ENOXATTR;
    return qfat_debug_isDubugFile(pNode) ? QFAT_EACCESS : QFAT_OK;
}
QFatErr _getEANameSize(const QFatXAttrInfo* pInfo, uint32_t* pdwSize)
{
    if (pInfo->dwNSID < 1 || pInfo->dwNSID > kNameSpaceCount)
        return QFAT_EINVALID;
    size_t n = pInfo->psName != nullptr ? strnlen(pInfo->psName, QFAT_EA_NAME_SIZE_MAX + 1) : 0;
    if (n > QFAT_EA_NAME_SIZE_MAX || (n == 0) != IsAclID(pInfo->dwNSID))
        return QFAT_EINVALID;
    *pdwSize = static_cast<uint32_t>(n);
    return QFAT_OK;
}
QFatErr ChecksWithName(const QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwNameSize)
{
    QFatErr r = CommonChecks(pNode);
    return r < 0 ? r : _getEANameSize(pInfo, pdwNameSize);
}

// The node's list: its first cluster and header.
QFatErr _getEAMain(QFatNode* pNode, uint32_t* pdwFirst, EAMain* pMain, ComCxt* pCxt)
{
    if (!IsRoot(pNode) && !(pNode->stDE.bNTRes & ADDON_SFNE_MARK_XATTR))
        return QFAT_ENOXATTR;
    EAInfo& ea = pNode->stAddon.stEA;
    if (ea.dwEAFirstCluster == _INIT_EA_CLUSTER) {
        if (IsRoot(pNode)) {
            QFatErr r = qfat_ea_getRootEAFirstCluster(pNode->pVol, &ea.dwEAFirstCluster, pCxt);
            if (r < 0)
                return r;
        } else {
            ea.dwEAFirstCluster =
                (static_cast<uint32_t>(le16_get(pNode->stDE.wCrtDate)) << 16) | le16_get(pNode->stDE.wCrtTime);
        }
    }
    if (ea.dwEAFirstCluster == _NO_EA_CLUSTER)
        return QFAT_ENOXATTR;
    uint8_t b[EA_MAIN_SIZE];
    QFatErr r = IsDataCluster(VI(pNode), ea.dwEAFirstCluster)
                    ? ListIO(pNode, ea.dwEAFirstCluster, 0, b, EA_MAIN_SIZE, true, QFAT_CACHE_NONE, pCxt)
                    : QFAT_EFAT;
    if (r >= 0 && le16_get(b) != EA_SIG)
        r = QFAT_EFAT;
    if (r < 0) {
        ea = {_INIT_EA_CLUSTER, 0};
        return r == QFAT_EFAT ? r : QFAT_EIO;
    }
    *pdwFirst = ea.dwEAFirstCluster;
    *pMain = qfat_ea_getMain(b);
    ea.dwTotalSize = pMain->udwTotalSpace;
    return QFAT_OK;
}

// Walks the entries from the header on, live and removed, and hands each to the visitor
// until it says stop, all live entries have been seen (unless bAll) or the total space
// ends. An entry that is shorter than its head, name and value, or that runs past the
// total space, ends the walk with QFAT_EFAT: a length of 0 would otherwise never move on,
// and a value running past its entry would be read from the next one.
template <typename Visit>
QFatErr WalkEntries(QFatNode* pNode, uint32_t dwFirst, const EAMain& m, bool bAll, Visit visit, ComCxt* pCxt)
{
    uint32_t dwLive = 0, dwOffset = EA_MAIN_SIZE;
    while (dwOffset < m.udwTotalSpace && (bAll || dwLive < m.uwValidCount)) {
        uint8_t b[EA_ENTRY_SIZE];
        QFatErr r = ListIO(pNode, dwFirst, dwOffset, b, EA_ENTRY_SIZE, true, QFAT_CACHE_NONE, pCxt);
        if (r < 0)
            return r;
        EAEntry e = qfat_ea_getEntry(b);
        const uint64_t qwContent = uint64_t{EA_ENTRY_SIZE} + e.uwNameSize + e.udwValueSize;
        if (e.udwEntryLength < qwContent || e.udwEntryLength > m.udwTotalSpace - dwOffset)
            return QFAT_EFAT;
        if (e.ubTypeFlag == EA_ENTRY_USED) {
            ++dwLive;
            r = visit(dwOffset, e);
            if (r != QFAT_OK)
                return r;
        }
        dwOffset += e.udwEntryLength;
    }
    return bAll && dwOffset != m.udwTotalSpace ? QFAT_EFAT : QFAT_OK;
}

// The live entry of the namespace and name: its offset and head, or QFAT_ENOENT.
QFatErr _lookupEAEntry(QFatNode* pNode, uint32_t dwFirst, const EAMain& m, uint32_t dwNSID, const char* psName,
                       uint32_t dwNameSize, uint32_t* pdwOffset, EAEntry* pEntry, ComCxt* pCxt)
{
    if (m.uwValidCount == 0)
        return QFAT_ENOENT;
    char name[QFAT_EA_NAME_SIZE_MAX];
    QFatErr r = WalkEntries(
        pNode, dwFirst, m, false,
        [&](uint32_t dwOffset, const EAEntry& e) -> QFatErr {
            if (e.ubNameSpaceID != dwNSID || e.uwNameSize != dwNameSize)
                return QFAT_OK;
            if (dwNameSize > 0) {
                QFatErr rr =
                    ListIO(pNode, dwFirst, dwOffset + EA_ENTRY_SIZE, name, dwNameSize, true, QFAT_CACHE_NONE, pCxt);
                if (rr < 0)
                    return rr;
                if (std::memcmp(name, psName, dwNameSize) != 0)
                    return QFAT_OK;
            }
            *pdwOffset = dwOffset;
            *pEntry = e;
            return QFAT_DONE;
        },
        pCxt);
    return r == QFAT_DONE ? QFAT_OK : (r < 0 ? r : QFAT_ENOENT);
}

// A node's list and one live entry of it.
struct FoundEntry {
    uint32_t dwFirst = 0, dwOffset = 0;
    EAMain m{};
    EAEntry e{};
};

// The node's list and its live entry of the request's namespace and name; QFAT_ENOXATTR
// when either is missing.
QFatErr FindNamed(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t dwNameSize, FoundEntry* pFound, ComCxt* pCxt)
{
    FoundEntry& f = *pFound;
    QFatErr r = _getEAMain(pNode, &f.dwFirst, &f.m, pCxt);
    if (r >= 0)
        r = _lookupEAEntry(pNode, f.dwFirst, f.m, pInfo->dwNSID, pInfo->psName, dwNameSize, &f.dwOffset, &f.e, pCxt);
    return r == QFAT_ENOENT ? QFAT_ENOXATTR : r;
}

// Free clusters for a list, chosen but not chained yet: the log names them before the FAT
// links them.
QFatErr ChooseClusters(QFatNode* pNode, uint32_t dwHint, uint32_t dwCount, QFatVC* pVC, ComCxt* pCxt)
{
    VC_INIT(pVC, VC_NO_OFFSET);
    uint32_t dwFound = 0;
    QFatErr r = qfat_misc_getFreeClusters(pNode, dwCount, pVC, dwHint, &dwFound, 0, pCxt);
    if (r >= 0 && dwFound != dwCount)
        r = QFAT_ENOSPC;
    if (r < 0 && !VC_IS_EMPTY(pVC))
        qfat_fcc_addFreeClustersVC(pNode->pVol, pVC, pCxt);
    return r;
}

uint32_t FirstOf(const QFatVC* pVC) { return VC_IS_EMPTY(pVC) ? 0 : pVC->pVCE[0].dwCluster; }

uint32_t CountOf(const QFatVC* pVC)
{
    uint32_t n = 0;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i)
        n += pVC->pVCE[i].dwCount;
    return n;
}

// The whole chain of a list, for its record: as many clusters as its total space fills
// (EA_VCE_BUFF_SIZE runs hold the longest list), else the list is damaged.
QFatErr MapList(QFatNode* pNode, uint32_t dwFirst, uint32_t dwTotalSpace, QFatVC* pVC, ComCxt* pCxt)
{
    VC_INIT(pVC, VC_NO_OFFSET);
    QFatErr r = QFATFS_GetVectoredCluster(VI(pNode), dwFirst, 0, pVC, false, pCxt);
    if (r < 0)
        return r == QFAT_EEOF ? QFAT_EFAT : r;
    return CountOf(pVC) == ClustersForSize(pNode->pVol, dwTotalSpace) ? QFAT_OK : QFAT_EFAT;
}

QFatErr FreeChain(QFatNode* pNode, uint32_t dwFirst, ComCxt* pCxt)
{
    return qfat_misc_deallocateCluster(pNode, 0, dwFirst, 0, nullptr, FAT_DEALLOCATE_FORCE,
                                       QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, pCxt);
}

constexpr QFatCacheFlag kRepair = QFAT_CACHE_FORCE | QFAT_CACHE_SYNC;

QFatErr WriteShortEntry(QFatNode* pNode, FatDeUpdateFlag dwExtra, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return qfat_node_updateSFNE(pNode, 0, 0, 0,
                                dwExtra | FAT_UPDATE_DE_WRITE_DE | FAT_UPDATE_DE_NEED_WRITE | FAT_UPDATE_DE_FORCE,
                                dwFlag, pCxt);
}

// Points the node's anchor at a list (0: none). A short entry keeps its creation time in
// the list's header meanwhile. A write that fails puts the old anchor back: the sector it
// lies in would otherwise keep the new one, to be written with the next flush.
QFatErr SetAnchor(QFatNode* pNode, uint32_t dwFirst, uint32_t dwOld, FatDeUpdateFlag dwExtra, QFatCacheFlag dwFlag,
                  ComCxt* pCxt)
{
    if (IsRoot(pNode)) {
        QFatErr r = qfat_ea_setRootEAFirstCluster(pNode->pVol, dwFirst, dwFlag, pCxt);
        if (r < 0)
            qfat_ea_setRootEAFirstCluster(pNode->pVol, dwOld, kRepair, pCxt);
        return r;
    }
    FatDeSFN stUndo = pNode->stDE;
    le16_put(pNode->stDE.wCrtTime, dwFirst & 0xFFFF);
    le16_put(pNode->stDE.wCrtDate, dwFirst >> 16);
    pNode->stDE.bNTRes |= ADDON_SFNE_MARK_XATTR;
    QFatErr r = WriteShortEntry(pNode, dwExtra, dwFlag, pCxt);
    if (r < 0) {
        pNode->stDE = stUndo;
        WriteShortEntry(pNode, FAT_UPDATE_DE_NONE, kRepair, pCxt);
    }
    return r;
}

QFatErr WriteEntry(QFatNode* pNode, uint32_t dwFirst, uint32_t dwOffset, const EAEntry& e, const QFatXAttrInfo* pInfo,
                   QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    uint8_t b[EA_ENTRY_SIZE];
    qfat_ea_putEntry(b, e);
    QFatErr r = ListIO(pNode, dwFirst, dwOffset, b, EA_ENTRY_SIZE, false, dwFlag, pCxt);
    if (r >= 0 && e.uwNameSize > 0)
        r = ListIO(pNode, dwFirst, dwOffset + EA_ENTRY_SIZE, pInfo->psName, e.uwNameSize, false, dwFlag, pCxt);
    if (r >= 0 && e.udwValueSize > 0)
        r = ListIO(pNode, dwFirst, dwOffset + EA_ENTRY_SIZE + e.uwNameSize, pInfo->pValue, e.udwValueSize, false,
                   dwFlag, pCxt);
    return r;
}

// How far new clusters got: the record naming them written, their chain made.
struct NewChain {
    bool bLogged = false, bChained = false;
};

// After the record that names new clusters: clusters it could not be written for go back to
// the free-cluster cache, else they are chained after the previous end (0: a chain of their
// own).
QFatErr ChainAfterRecord(QFatNode* pNode, QFatErr rLog, uint32_t dwPrevEOF, QFatVC* pVC, QFatCacheFlag dwFlag,
                         NewChain* pChain, ComCxt* pCxt)
{
    pChain->bLogged = rLog >= 0;
    if (rLog < 0) {
        if (!VC_IS_EMPTY(pVC))
            qfat_fcc_addFreeClustersVC(pNode->pVol, pVC, pCxt);
        return rLog;
    }
    if (VC_IS_EMPTY(pVC))
        return QFAT_OK;
    pChain->bChained = true;
    return qfat_misc_makeClusterChainVC(pNode, dwPrevEOF, pVC, 0, dwFlag, pCxt);
}

// The clusters a failed change chained, or began to chain, freed by their runs: a chain cut
// short or never linked would hide some of them from a walk along it. The old chain, when
// there is one, ends at dwPrevEOF again.
void FreeNewRuns(QFatNode* pNode, uint32_t dwPrevEOF, QFatVC* pVC, ComCxt* pCxt)
{
    qfat_misc_deallocateCluster(pNode, dwPrevEOF, 0, CountOf(pVC), pVC, FAT_DEALLOCATE_FORCE, kRepair, pCxt);
}

// A change that failed after its record: the log forgets it (its own repairs are done).
void TellLogFailed(QFatNode* pNode, bool bLogged, LogType dwType, ComCxt* pCxt)
{
    if (bLogged)
        qfat_log_operationFail(pNode->pVol, dwType, nullptr, pCxt);
}

QFatErr _createEA(QFatNode* pNode, const EAEntry& e, const QFatXAttrInfo* pInfo, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    uint32_t dwTotal = EA_MAIN_SIZE + e.udwEntryLength;
    QFatCacheFlag dwFlag = MetaSync(pVol, IsRoot(pNode));
    LocalVC vc(EA_VCE_BUFF_SIZE, pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    qfat_core_lock(pCxt);
    QFatErr r = ChooseClusters(pNode, 0, ClustersForSize(pVol, dwTotal), vc.Get(), pCxt);
    NewChain chain;
    if (r >= 0) {
        QFatErr rLog = qfat_log_createEA(pNode, vc.Get(), &dwFlag, pCxt);
        r = ChainAfterRecord(pNode, rLog, 0, vc.Get(), dwFlag, &chain, pCxt);
    }
    const uint32_t dwFirst = FirstOf(vc.Get());
    if (r >= 0) {
        EAMain m{EA_SIG, le16_get(pNode->stDE.wCrtTime), le16_get(pNode->stDE.wCrtDate), 1, dwTotal, dwTotal};
        r = WriteMain(pNode, dwFirst, m, dwFlag, pCxt);
        if (r >= 0)
            r = WriteEntry(pNode, dwFirst, EA_MAIN_SIZE, e, pInfo, dwFlag, pCxt);
        // The list is complete on the disk before the anchor points at it.
        if (r >= 0)
            r = qfat_node_barrier(pVol, pCxt);
        if (r >= 0)
            r = SetAnchor(pNode, dwFirst, 0, FAT_UPDATE_DE_NONE, dwFlag, pCxt);
    }
    if (r >= 0) {
        pNode->stAddon.stEA = {dwFirst, dwTotal};
    } else {
        if (chain.bChained)
            FreeNewRuns(pNode, 0, vc.Get(), pCxt);
        TellLogFailed(pNode, chain.bLogged, LM_LOG_EA_CREATE, pCxt);
    }
    qfat_core_unlock(pCxt);
    return r;
}

// Copies the live entries of the old chain into the new one, from the header on.
QFatErr CopyLiveEntries(QFatNode* pNode, uint32_t dwOld, uint32_t dwNew, const EAMain& m, QFatCacheFlag dwFlag,
                        uint8_t* pCopy, ComCxt* pCxt)
{
    uint32_t dwTo = EA_MAIN_SIZE;
    QFatErr r = WalkEntries(
        pNode, dwOld, m, false,
        [&](uint32_t dwFrom, const EAEntry& e) -> QFatErr {
            for (uint32_t done = 0; done < e.udwEntryLength;) {
                uint32_t n =
                    e.udwEntryLength - done < _EA_TEMP_BUFF_SIZE ? e.udwEntryLength - done : _EA_TEMP_BUFF_SIZE;
                QFatErr rr = ListIO(pNode, dwOld, dwFrom + done, pCopy, n, true, QFAT_CACHE_NONE, pCxt);
                if (rr >= 0)
                    rr = ListIO(pNode, dwNew, dwTo + done, pCopy, n, false, dwFlag, pCxt);
                if (rr < 0)
                    return rr;
                done += n;
            }
            dwTo += e.udwEntryLength;
            return QFAT_OK;
        },
        pCxt);
    return r >= 0 && dwTo != m.udwUsedSpace ? QFAT_EFAT : r;
}

// Copies the live entries into a new chain as long as the used space, points the anchor
// at it and frees the old chain.
QFatErr _compactEA(QFatNode* pNode, uint32_t* pdwFirst, EAMain* pMain, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    QFatCacheFlag dwFlag = MetaSync(pVol, IsRoot(pNode));
    LocalBuffer copy(_EA_TEMP_BUFF_SIZE, pCxt);
    LocalVC vcOld(EA_VCE_BUFF_SIZE, pCxt), vcNew(EA_VCE_BUFF_SIZE, pCxt);
    if (!copy.Ok() || !vcOld.Ok() || !vcNew.Ok())
        return QFAT_ENOMEM;
    qfat_core_lock(pCxt);
    const uint32_t dwOld = *pdwFirst;
    QFatErr r = MapList(pNode, dwOld, pMain->udwTotalSpace, vcOld.Get(), pCxt);
    if (r >= 0)
        r = ChooseClusters(pNode, 0, ClustersForSize(pVol, pMain->udwUsedSpace), vcNew.Get(), pCxt);
    NewChain chain;
    if (r >= 0) {
        QFatErr rLog = qfat_log_compactEA(pNode, vcOld.Get(), vcNew.Get(), &dwFlag, pCxt);
        r = ChainAfterRecord(pNode, rLog, 0, vcNew.Get(), dwFlag, &chain, pCxt);
    }
    const uint32_t dwNew = FirstOf(vcNew.Get());
    EAMain m = *pMain;
    m.udwTotalSpace = m.udwUsedSpace;
    if (r >= 0)
        r = WriteMain(pNode, dwNew, m, dwFlag, pCxt);
    if (r >= 0)
        r = CopyLiveEntries(pNode, dwOld, dwNew, *pMain, dwFlag, copy.As<uint8_t>(), pCxt);
    if (r >= 0)
        r = qfat_node_barrier(pVol, pCxt);
    if (r >= 0)
        r = SetAnchor(pNode, dwNew, dwOld, FAT_UPDATE_DE_ATIME | FAT_UPDATE_DE_MTIME, dwFlag, pCxt);
    if (r >= 0) {
        r = FreeChain(pNode, dwOld, pCxt);
        if (r < 0)
            SetAnchor(pNode, dwOld, dwNew, FAT_UPDATE_DE_NONE, dwFlag | QFAT_CACHE_FORCE, pCxt);
    }
    if (r < 0) {
        if (chain.bChained)
            FreeNewRuns(pNode, 0, vcNew.Get(), pCxt);
        TellLogFailed(pNode, chain.bLogged, LM_LOG_EA_COMPACTION, pCxt);
    } else {
        *pdwFirst = dwNew;
        *pMain = m;
        pNode->stAddon.stEA = {dwNew, m.udwTotalSpace};
    }
    qfat_core_unlock(pCxt);
    return r;
}

// Step 7 on of a set into an existing list: room, the new entry, the header that makes it
// visible, then the old entry removed. Each step reaches the disk before the next, so a cut
// leaves the old value or the new one: the new entry lies past the total space until the
// header takes it in, and a header counting one live entry too many only makes the walks
// run to the end of the list. A failed step is undone as far as it got.
QFatErr AppendEntry(QFatNode* pNode, uint32_t dwFirst, EAMain m, const EAEntry& e, const QFatXAttrInfo* pInfo,
                    bool bReplace, uint32_t dwOldOffset, const EAEntry& old, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    QFatCacheFlag dwFlag = MetaSync(pVol);
    LocalVC vcOld(EA_VCE_BUFF_SIZE, pCxt), vcNew(EA_VCE_BUFF_SIZE, pCxt);
    if (!vcOld.Ok() || !vcNew.Ok())
        return QFAT_ENOMEM;
    qfat_core_lock(pCxt);
    uint32_t dwHave = ClustersForSize(pVol, m.udwTotalSpace);
    uint32_t dwNeed = ClustersForSize(pVol, m.udwTotalSpace + e.udwEntryLength);
    QFatErr r = MapList(pNode, dwFirst, m.udwTotalSpace, vcOld.Get(), pCxt);
    const QFatVCE& tail =
        vcOld.Get()->pVCE[vcOld.Get()->dwValidEntryCount > 0 ? vcOld.Get()->dwValidEntryCount - 1 : 0];
    const uint32_t dwLast = r >= 0 ? tail.dwCluster + tail.dwCount - 1 : 0;
    VC_INIT(vcNew.Get(), VC_NO_OFFSET);
    if (r >= 0 && dwNeed > dwHave)
        r = ChooseClusters(pNode, dwLast, dwNeed - dwHave, vcNew.Get(), pCxt);
    const EAMain before = m;
    const uint32_t dwInsert = m.udwTotalSpace;
    NewChain chain;
    if (r >= 0) {
        QFatErr rLog = qfat_log_setEA(pNode, vcOld.Get(), vcNew.Get(), bReplace ? dwOldOffset : 0, dwInsert, &before,
                                      &old, &dwFlag, pCxt);
        r = ChainAfterRecord(pNode, rLog, dwLast, vcNew.Get(), dwFlag, &chain, pCxt);
    }
    bool bHeaderTried = false, bOldRemoved = false;
    if (r >= 0)
        r = WriteEntry(pNode, dwFirst, dwInsert, e, pInfo, dwFlag, pCxt);
    if (r >= 0)
        r = qfat_node_barrier(pVol, pCxt);
    if (r >= 0) {
        m.udwTotalSpace += e.udwEntryLength;
        m.udwUsedSpace += e.udwEntryLength;
        ++m.uwValidCount;
        bHeaderTried = true;
        r = WriteMain(pNode, dwFirst, m, dwFlag, pCxt);
    }
    if (r >= 0 && bReplace) {
        r = qfat_node_barrier(pVol, pCxt);
        bOldRemoved = r >= 0;
        if (r >= 0)
            r = WriteType(pNode, dwFirst, dwOldOffset, EA_ENTRY_DELETE, dwFlag, pCxt);
        m.udwUsedSpace -= old.udwEntryLength;
        --m.uwValidCount;
        if (r >= 0)
            r = WriteMain(pNode, dwFirst, m, dwFlag, pCxt);
    }
    if (r >= 0) {
        pNode->stAddon.stEA.dwTotalSize = m.udwTotalSpace;
    } else {
        // Every byte a failed step may have left in the sector cache is written back as it
        // was, whether its own write failed or not.
        QFatCacheFlag dwRepair = kRepair;
        if (bOldRemoved)
            WriteType(pNode, dwFirst, dwOldOffset, EA_ENTRY_USED, dwRepair, pCxt);
        if (bHeaderTried) {
            WriteType(pNode, dwFirst, dwInsert, EA_ENTRY_DELETE, dwRepair, pCxt);
            WriteMain(pNode, dwFirst, before, dwRepair, pCxt);
        }
        if (chain.bChained)
            FreeNewRuns(pNode, dwLast, vcNew.Get(), pCxt);
        TellLogFailed(pNode, chain.bLogged, LM_LOG_EA_SET, pCxt);
    }
    qfat_core_unlock(pCxt);
    return r;
}

}  // namespace

void qfat_ea_putMain(uint8_t* p, const EAMain& m)
{
    le16_put(p, m.uwSig);
    le16_put(p + 2, m.uwCrtTime);
    le16_put(p + 4, m.uwCrtDate);
    le16_put(p + 6, m.uwValidCount);
    le32_put(p + 8, m.udwTotalSpace);
    le32_put(p + 12, m.udwUsedSpace);
}
EAMain qfat_ea_getMain(const uint8_t* p)
{
    return {le16_get(p), le16_get(p + 2), le16_get(p + 4), le16_get(p + 6), le32_get(p + 8), le32_get(p + 12)};
}
void qfat_ea_putEntry(uint8_t* p, const EAEntry& e)
{
    p[0] = e.ubTypeFlag;
    p[1] = e.ubNameSpaceID;
    le16_put(p + 2, e.uwNameSize);
    le32_put(p + 4, e.udwEntryLength);
    le32_put(p + 8, e.udwValueSize);
}
EAEntry qfat_ea_getEntry(const uint8_t* p) { return {p[0], p[1], le16_get(p + 2), le32_get(p + 4), le32_get(p + 8)}; }

QFatErr qfat_ea_mount(QFatVol* pVol, QFatMountFlag dwFlag)
{
    if (dwFlag & QFAT_MOUNT_XATTR)
        pVol->dwFlag |= VOL_ADDON_XATTR;
    return QFAT_OK;
}

QFatErr qfat_ea_initNode(QFatNode* pNode)
{
    pNode->stAddon.stEA = {_INIT_EA_CLUSTER, 0};
    return QFAT_OK;
}

QFatErr qfat_ea_set(QFatNode* pNode, const QFatXAttrInfo* pInfo, ComCxt* pCxt)
{
    uint32_t dwNameSize = 0;
    QFatErr r = ChecksWithName(pNode, pInfo, &dwNameSize);
    if (r < 0)
        return r;
    if (pInfo->psName == nullptr || pInfo->pValue == nullptr || pInfo->dwSize < 0 ||
        static_cast<uint32_t>(pInfo->dwSize) > QFAT_EA_VALUE_SIZE_MAX ||
        (pInfo->dwSetFlag & ~(QFAT_XATTR_SET_FLAG_CREATE | QFAT_XATTR_SET_FLAG_REPLACE)) != 0)
        return QFAT_EINVALID;
    if (VolIsRdOnly(pNode->pVol))
        return QFAT_EROFS;
    auto dwValue = static_cast<uint32_t>(pInfo->dwSize);
    EAEntry e{EA_ENTRY_USED, static_cast<uint8_t>(pInfo->dwNSID), static_cast<uint16_t>(dwNameSize),
              Align(EA_ENTRY_SIZE + dwNameSize + dwValue), dwValue};
    uint32_t dwFirst = 0;
    EAMain m{};
    r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r == QFAT_ENOXATTR)
        return (pInfo->dwSetFlag & QFAT_XATTR_SET_FLAG_REPLACE) ? QFAT_ENOXATTR : _createEA(pNode, e, pInfo, pCxt);
    if (r < 0)
        return r;
    if (m.udwTotalSpace + e.udwEntryLength > EA_COMPACTION_THRESHOLD) {
        r = _compactEA(pNode, &dwFirst, &m, pCxt);
        if (r < 0)
            return r;
    }
    uint32_t dwOldOffset = 0;
    EAEntry old{};
    r = _lookupEAEntry(pNode, dwFirst, m, pInfo->dwNSID, pInfo->psName, dwNameSize, &dwOldOffset, &old, pCxt);
    bool bReplace = r >= 0;
    if (r < 0 && r != QFAT_ENOENT)
        return r;
    if (bReplace && (pInfo->dwSetFlag & QFAT_XATTR_SET_FLAG_CREATE))
        return QFAT_EEXIST;
    if (!bReplace && (pInfo->dwSetFlag & QFAT_XATTR_SET_FLAG_REPLACE))
        return QFAT_ENOXATTR;
    if (!bReplace && m.uwValidCount >= QFAT_EA_ENTRY_COUNT_MAX)
        return QFAT_EFULLXATTR;
    if (m.udwUsedSpace - (bReplace ? old.udwEntryLength : 0) + e.udwEntryLength > QFAT_EA_LIST_SIZE_MAX)
        return QFAT_ENOSPC;
    return AppendEntry(pNode, dwFirst, m, e, pInfo, bReplace, dwOldOffset, old, pCxt);
}

QFatErr qfat_ea_get(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwSize, ComCxt* pCxt)
{
    uint32_t dwNameSize = 0;
    QFatErr r = ChecksWithName(pNode, pInfo, &dwNameSize);
    if (r < 0)
        return r;
    if (pInfo->dwSize < 0 || (pInfo->dwSize != 0 && pInfo->pValue == nullptr))
        return QFAT_EINVALID;
    FoundEntry f;
    r = FindNamed(pNode, pInfo, dwNameSize, &f, pCxt);
    if (r < 0)
        return r;
    *pdwSize = f.e.udwValueSize;
    if (pInfo->dwSize == 0)
        return QFAT_OK;
    if (static_cast<uint32_t>(pInfo->dwSize) < f.e.udwValueSize)
        return QFAT_ERANGE;
    return ListIO(pNode, f.dwFirst, f.dwOffset + EA_ENTRY_SIZE + f.e.uwNameSize, pInfo->pValue, f.e.udwValueSize, true,
                  QFAT_CACHE_NONE, pCxt);
}

QFatErr qfat_ea_delete(QFatNode* pNode, const QFatXAttrInfo* pInfo, ComCxt* pCxt)
{
    uint32_t dwNameSize = 0;
    QFatErr r = ChecksWithName(pNode, pInfo, &dwNameSize);
    if (r < 0)
        return r;
    if (VolIsRdOnly(pNode->pVol))
        return QFAT_EROFS;
    FoundEntry f;
    r = FindNamed(pNode, pInfo, dwNameSize, &f, pCxt);
    if (r < 0)
        return r;
    QFatCacheFlag dwFlag = MetaSync(pNode->pVol);
    r = qfat_log_deleteEA(pNode, f.dwFirst, f.dwOffset, &f.m, &f.e, &dwFlag, pCxt);
    if (r < 0)
        return r;
    r = WriteType(pNode, f.dwFirst, f.dwOffset, EA_ENTRY_DELETE, dwFlag, pCxt);
    if (r >= 0) {
        EAMain m = f.m;
        m.udwUsedSpace -= f.e.udwEntryLength;
        --m.uwValidCount;
        r = WriteMain(pNode, f.dwFirst, m, dwFlag, pCxt);
    }
    // A failed write leaves its bytes in the sector cache: both go back as they were.
    if (r < 0) {
        WriteType(pNode, f.dwFirst, f.dwOffset, EA_ENTRY_USED, kRepair, pCxt);
        WriteMain(pNode, f.dwFirst, f.m, kRepair, pCxt);
    }
    TellLogFailed(pNode, r < 0, LM_LOG_EA_DELETE, pCxt);
    return r;
}

QFatErr qfat_ea_list(QFatNode* pNode, const QFatXAttrInfo* pInfo, uint32_t* pdwSize, ComCxt* pCxt)
{
    QFatErr r = CommonChecks(pNode);
    if (r < 0)
        return r;
    if (pInfo->dwSize < 0 || (pInfo->dwSize != 0 && pInfo->psName == nullptr))
        return QFAT_EINVALID;
    *pdwSize = 0;
    uint32_t dwFirst = 0;
    EAMain m{};
    r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r == QFAT_ENOXATTR)
        return QFAT_OK;
    if (r < 0)
        return r;
    auto dwCapacity = static_cast<uint32_t>(pInfo->dwSize);
    uint32_t dwTotal = 0;
    r = WalkEntries(
        pNode, dwFirst, m, false,
        [&](uint32_t dwOffset, const EAEntry& e) -> QFatErr {
            if (e.ubNameSpaceID < 1 || e.ubNameSpaceID > kNameSpaceCount)
                return QFAT_EFAT;
            const NameSpace& ns = _pNameSpaceTable[e.ubNameSpaceID - 1];
            uint32_t n = ns.dwPrefixLen + e.uwNameSize + 1;
            if (dwCapacity != 0) {
                if (dwTotal + n > dwCapacity)
                    return QFAT_ERANGE;
                char* p = pInfo->psName + dwTotal;
                std::memcpy(p, ns.psPrefix, ns.dwPrefixLen);
                QFatErr rr = ListIO(pNode, dwFirst, dwOffset + EA_ENTRY_SIZE, p + ns.dwPrefixLen, e.uwNameSize, true,
                                    QFAT_CACHE_NONE, pCxt);
                if (rr < 0)
                    return rr;
                p[n - 1] = 0;
            }
            dwTotal += n;
            return QFAT_OK;
        },
        pCxt);
    if (r < 0)
        return r;
    *pdwSize = dwTotal;
    return QFAT_OK;
}

QFatErr qfat_ea_deallocate(QFatNode* pNode, ComCxt* pCxt)
{
    if (!Active(pNode->pVol))
        return QFAT_ENOXATTR;
    uint32_t dwFirst = 0;
    EAMain m{};
    QFatErr r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r < 0)
        return r;
    r = FreeChain(pNode, dwFirst, pCxt);
    pNode->stAddon.stEA = {_INIT_EA_CLUSTER, 0};
    return r;
}

QFatErr qfat_ea_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, ComCxt* pCxt)
{
    uint32_t dwFirst = 0;
    EAMain m{};
    QFatErr r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r < 0)
        return r;
    m.uwCrtDate = static_cast<uint16_t>(pStatus->dwCTime >> 16);
    m.uwCrtTime = static_cast<uint16_t>(pStatus->dwCTime);
    r = WriteMain(pNode, dwFirst, m, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        pStatus->dwCTime = dwFirst;
    return r;
}

QFatErr qfat_ea_getCreateTime(QFatNode* pNode, const FatDeSFN*, uint16_t* pwDate, uint16_t* pwTime, ComCxt* pCxt)
{
    uint32_t dwFirst = 0;
    EAMain m{};
    QFatErr r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r < 0)
        return r;
    *pwDate = m.uwCrtDate;
    *pwTime = m.uwCrtTime;
    return QFAT_OK;
}

QFatErr qfat_ea_getAllocSize(QFatNode* pNode, uint32_t* pdwSize, ComCxt* pCxt)
{
    uint32_t dwFirst = 0;
    EAMain m{};
    *pdwSize = Active(pNode->pVol) && _getEAMain(pNode, &dwFirst, &m, pCxt) >= 0
                   ? ClustersForSize(pNode->pVol, m.udwTotalSpace) << ClusterBits(pNode->pVol)
                   : 0;
    return QFAT_OK;
}

QFatErr qfat_ea_getEAFirstCluster(QFatNode* pNode, uint32_t* pdwCluster, ComCxt* pCxt)
{
    EAMain m{};
    return _getEAMain(pNode, pdwCluster, &m, pCxt);
}

void qfat_ea_renameEA(const QFatNode* pSrc, QFatNode* pNew)
{
    if (Active(pSrc->pVol) && (pSrc->stDE.bNTRes & ADDON_SFNE_MARK_XATTR)) {
        pNew->stDE.bNTRes |= ADDON_SFNE_MARK_XATTR;
        pNew->stAddon.stEA = pSrc->stAddon.stEA;
    }
}

QFatErr qfat_ea_getRootEAFirstCluster(QFatVol* pVol, uint32_t* pdwCluster, ComCxt* pCxt)
{
    uint8_t b[ExtendedAttr::kSize];
    QFatErr r = qfat_addon_bpbIO(pVol, AddonBPB::stRootEA, b, sizeof b, true, QFAT_CACHE_NONE, pCxt);
    if (r < 0)
        return r;
    bool bSigned = std::memcmp(b + ExtendedAttr::szSignature, QFAT_EA_SIGNATURE, QFAT_EA_SIGNATURE_SIZE) == 0;
    *pdwCluster = bSigned ? le32_get(b + ExtendedAttr::dwEAFirstCluster) : _NO_EA_CLUSTER;
    return QFAT_OK;
}

QFatErr qfat_ea_setRootEAFirstCluster(QFatVol* pVol, uint32_t dwCluster, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    uint8_t b[ExtendedAttr::kSize] = {};
    if (dwCluster != 0) {
        std::memcpy(b + ExtendedAttr::szSignature, QFAT_EA_SIGNATURE, QFAT_EA_SIGNATURE_SIZE);
        le32_put(b + ExtendedAttr::dwEAFirstCluster, dwCluster);
    }
    return qfat_addon_bpbIO(pVol, AddonBPB::stRootEA, b, sizeof b, false, dwFlag | QFAT_CACHE_DATA_FS, pCxt);
}

QFatErr qfat_ea_checkEA(QFatNode* pNode, ComCxt* pCxt)
{
    if (!Active(pNode->pVol))
        return QFAT_ENOXATTR;
    uint32_t dwFirst = 0, dwLast = 0, dwCount = 0;
    EAMain m{};
    QFatErr r = _getEAMain(pNode, &dwFirst, &m, pCxt);
    if (r >= 0)
        r = qfat_misc_getLastCluster(pNode->pVol, dwFirst, &dwLast, &dwCount, pCxt);
    if (r < 0)
        return r;
    if (m.uwValidCount > QFAT_EA_ENTRY_COUNT_MAX || dwCount + 1 != ClustersForSize(pNode->pVol, m.udwTotalSpace))
        return QFAT_EFAT;
    uint32_t dwLive = 0, dwUsed = EA_MAIN_SIZE, dwAcls[2] = {0, 0};
    r = WalkEntries(
        pNode, dwFirst, m, true,
        [&](uint32_t, const EAEntry& e) -> QFatErr {
            ++dwLive;
            dwUsed += e.udwEntryLength;
            if (IsAclID(e.ubNameSpaceID) && (e.uwNameSize != 0 || ++dwAcls[e.ubNameSpaceID - 2] > 1))
                return QFAT_EFAT;
            return QFAT_OK;
        },
        pCxt);
    if (r < 0)
        return r == QFAT_EFAT ? r : QFAT_EIO;
    return dwLive == m.uwValidCount && dwUsed == m.udwUsedSpace ? QFAT_OK : QFAT_EFAT;
}

QFatErr qfat_ea_undoSetEA(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwRemovedOffset, uint32_t dwInsertedOffset,
                          const EAMain* pMain, const EAEntry* pOldEntry, ComCxt* pCxt)
{
    QFatNode* pRoot = pVol->pRoot;
    QFatErr r = WriteMain(pRoot, dwFirstCluster, *pMain, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0 && dwRemovedOffset != 0)
        r = WriteType(pRoot, dwFirstCluster, dwRemovedOffset, pOldEntry->ubTypeFlag, QFAT_CACHE_SYNC, pCxt);
    if (r < 0)
        return r;
    uint32_t dwCluster = 0;
    QFatErr rc = QFATFS_GetClusterOfOffset(&pVol->stVolInfo, dwFirstCluster, dwInsertedOffset, &dwCluster, pCxt);
    if (rc == QFAT_EFAT || rc == QFAT_EEOF || IsEndOfChain(&pVol->stVolInfo, dwCluster))
        return QFAT_OK;
    return WriteType(pRoot, dwFirstCluster, dwInsertedOffset, EA_ENTRY_DELETE, QFAT_CACHE_SYNC, pCxt);
}

QFatErr qfat_ea_readList(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize,
                         ComCxt* pCxt)
{
    if (!IsDataCluster(&pVol->stVolInfo, dwFirstCluster))
        return QFAT_EFAT;
    return ListIO(pVol->pRoot, dwFirstCluster, dwOffset, pBuff, dwSize, true, QFAT_CACHE_SYNC, pCxt);
}

QFatErr qfat_ea_redoDeleteEA(QFatVol* pVol, uint32_t dwFirstCluster, uint32_t dwRemovedOffset, const EAMain* pMain,
                             const EAEntry* pEntry, ComCxt* pCxt)
{
    QFatNode* pRoot = pVol->pRoot;
    QFatErr r = WriteType(pRoot, dwFirstCluster, dwRemovedOffset, EA_ENTRY_DELETE, QFAT_CACHE_SYNC, pCxt);
    if (r < 0)
        return r;
    EAMain m = *pMain;
    m.udwUsedSpace -= pEntry->udwEntryLength;
    --m.uwValidCount;
    return WriteMain(pRoot, dwFirstCluster, m, QFAT_CACHE_SYNC, pCxt);
}
