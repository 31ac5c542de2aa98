#include "qfat_addon_xde.h"

#include <cstring>

#include "qfat_addon_debug.h"
#include "qfat_addon_log.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"
#include "qfatfs_bs.h"

namespace {

constexpr uint8_t _XDE_ATTR_VALUE = 0xCF, _XDE_TYPE_VALUE = 0x00, _XDE_ROOT_CHKSUM = 0xDE;
constexpr uint32_t _XDE_UPDATE_POSITION = 14, _XDE_UPDATE_SIZE = 10;

bool Active(const QFatVol* pVol) { return (pVol->dwFlag & VOL_ADDON_XDE) != 0; }
uint8_t* Raw(FatDeSFN* pDE) { return reinterpret_cast<uint8_t*>(pDE); }

XDEInfo Defaults() { return {QFAT_ADDON_DEFAULT_UID, QFAT_ADDON_DEFAULT_GID, QFAT_ADDON_DEFAULT_PERMISSION}; }

void BuildXDE(uint8_t* p, const XDEInfo& info, uint8_t bCheckSum)
{
    std::memcpy(p + ExtendedDe::szSignature, QFAT_XDE_SIGNATURE_STR, QFAT_XDE_SIGNATURE_STR_SIZE);
    p[ExtendedDe::bCheckSum1] = bCheckSum;
    p[ExtendedDe::bAttr] = _XDE_ATTR_VALUE;
    p[ExtendedDe::bType] = _XDE_TYPE_VALUE;
    p[ExtendedDe::bCheckSum2] = bCheckSum;
    le16_put(p + ExtendedDe::wPerm, info.dwPerm);
    le32_put(p + ExtendedDe::dwUID, info.dwUID);
    le32_put(p + ExtendedDe::dwGID, info.dwGID);
    le32_put(p + ExtendedDe::dwReserved1, 0);
    le32_put(p + ExtendedDe::dwReserved2, 0);
}

// The ten bytes rewritten in place: permissions, owner, group.
void BuildUpdate(uint8_t* p, const XDEInfo& info)
{
    le16_put(p, info.dwPerm);
    le32_put(p + 2, info.dwUID);
    le32_put(p + 6, info.dwGID);
}

bool _isExtendedDE(const uint8_t* p, uint8_t bCheckSum)
{
    return p[ExtendedDe::bAttr] == _XDE_ATTR_VALUE && p[ExtendedDe::bType] == _XDE_TYPE_VALUE &&
           p[ExtendedDe::bCheckSum1] == bCheckSum && p[ExtendedDe::bCheckSum2] == bCheckSum &&
           std::memcmp(p, QFAT_XDE_SIGNATURE_STR, QFAT_XDE_SIGNATURE_STR_SIZE) == 0;
}

XDEInfo ReadXDE(const uint8_t* p)
{
    return {le32_get(p + ExtendedDe::dwUID), le32_get(p + ExtendedDe::dwGID), le16_get(p + ExtendedDe::wPerm)};
}

// The checksum a written set carries: the caller's, or the short name's own for a node
// known by its short name only.
uint8_t SetCheckSum(const QFatNode* pNode, uint8_t bCheckSum)
{
    return (pNode->dwFlag & NODE_NAME_SFN) ? QFATFS_GetCheckSum(&pNode->stDE) : bCheckSum;
}

// Puts the extended entry after the short entry, the last of the set so far.
void AppendXDE(QFatNode* pNode, FatDeSFN* pSet, int32_t* pdwEntryCount, uint8_t bCheckSum, const XDEInfo& info)
{
    pNode->stDE.bNTRes |= ADDON_SFNE_MARK_XDE;
    pSet[*pdwEntryCount - 1].bNTRes |= ADDON_SFNE_MARK_XDE;
    BuildXDE(Raw(&pSet[*pdwEntryCount]), info, SetCheckSum(pNode, bCheckSum));
    ++*pdwEntryCount;
}

// After a set with an extended entry is written, its short entry is the one before the
// end: in the end cluster, unless the extended entry opened a new cluster.
void PlaceShortEntry(QFatNode* pParent, QFatNode* pNode, const uint32_t* pdwClustersDE, int32_t dwClusterCountDE)
{
    QFatVol* pVol = pNode->pVol;
    if (!Active(pVol) || !(pNode->stDE.bNTRes & ADDON_SFNE_MARK_XDE))
        return;
    NodeDeInfo& d = pNode->stDeInfo;
    d.dwDeOffsetSFNE = d.dwDeEndOffset - FAT_DE_SIZE;
    bool bFixedRoot = IsFat16Root(&pVol->stVolInfo, pParent->dwCluster);
    bool bOpensCluster = (d.dwDeEndOffset & static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeMask)) == 0;
    d.dwDeClusterSFNE =
        bFixedRoot || !bOpensCluster || dwClusterCountDE < 2 ? d.dwDeEndCluster : pdwClustersDE[dwClusterCountDE - 2];
}

bool IsLogOrDebugFile(const QFatNode* pNode) { return qfat_debug_isDubugFile(pNode); }

// The ten bytes at offset 14 of the node's extended entry, written in place.
QFatErr WriteInPlace(QFatNode* pNode, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    uint8_t bytes[_XDE_UPDATE_SIZE];
    BuildUpdate(bytes, pNode->stAddon.stXDE);
    const NodeDeInfo& d = pNode->stDeInfo;
    return qfat_writeDEs(pNode->pVol, pNode->dwClusterOfParent, d.dwDeEndCluster,
                         d.dwDeEndOffset + _XDE_UPDATE_POSITION, bytes, _XDE_UPDATE_SIZE,
                         dwFlag | QFAT_CACHE_DATA_DE | QFAT_CACHE_SYNC, pNode, pCxt);
}

// The node's owners written in place; a failed write puts the old ones back, in the node
// and in the sector cache, which would otherwise write the new ones with its next flush.
QFatErr WriteOwnersOrRestore(QFatNode* pNode, const XDEInfo& before, ComCxt* pCxt,
                             QFatCacheFlag dwFlag = QFAT_CACHE_NONE)
{
    QFatErr r = WriteInPlace(pNode, dwFlag, pCxt);
    if (r < 0) {
        pNode->stAddon.stXDE = before;
        WriteInPlace(pNode, QFAT_CACHE_FORCE, pCxt);
    }
    return r;
}

// A short entry's attribute written back after a failure, past a cache that may hold the
// new one.
void RestoreAttr(QFatNode* pNode, uint8_t bAttr, ComCxt* pCxt)
{
    qfat_node_updateSFNE(pNode, 0, bAttr, 0, FAT_UPDATE_DE_ATTR | FAT_UPDATE_DE_WRITE_DE,
                         QFAT_CACHE_FORCE | QFAT_CACHE_SYNC, pCxt);
}

QFatErr WriteRootXDE(QFatVol* pVol, const XDEInfo& info, ComCxt* pCxt)
{
    uint8_t bytes[FAT_DE_SIZE];
    BuildXDE(bytes, info, _XDE_ROOT_CHKSUM);
    return qfat_addon_bpbIO(pVol, AddonBPB::stRootXDE, bytes, FAT_DE_SIZE, false,
                            QFAT_CACHE_DATA_FS | QFAT_CACHE_DIRECT_IO, pCxt);
}

}  // namespace

namespace {
QFatErr BootSectorIO(QFatVol* pVol, uint32_t dwSector, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, bool bRead,
                     QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatCacheInfo ci{nullptr, pVol->stVolInfo.pDevice, nullptr};
    int32_t n = QFATFS_ReadWritePartialSector(&pVol->stVolInfo, dwSector, dwOffset, dwSize, pBuff,
                                              dwFlag | QFAT_CACHE_DATA_FS, &ci, bRead, pCxt);
    return n == static_cast<int32_t>(dwSize) ? QFAT_OK : QFAT_EIO;
}
}  // namespace

// A FAT32 boot sector's backup gets the same bytes after it: the tools hold the two equal.
QFatErr qfat_addon_bpbIO(QFatVol* pVol, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, bool bRead,
                         QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatErr r = BootSectorIO(pVol, 0, dwOffset, pBuff, dwSize, bRead, dwFlag, pCxt);
    if (r < 0 || bRead || pVol->stVolInfo.dwFatType != QFAT_FAT32)
        return r;
    uint8_t backup[2];
    r = BootSectorIO(pVol, 0, BPB_BK_BOOT_SEC, backup, sizeof backup, true, QFAT_CACHE_NONE, pCxt);
    const uint32_t dwBackup = le16_get(backup);
    if (r < 0 || dwBackup == 0 || dwBackup >= pVol->stVolInfo.dwFirstFatSector)
        return r;
    return BootSectorIO(pVol, dwBackup, dwOffset, pBuff, dwSize, false, dwFlag, pCxt);
}

QFatErr qfat_xde_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    XDEInfo& root = pVol->pRoot->stAddon.stXDE;
    root = Defaults();
    if (!(dwFlag & QFAT_MOUNT_XDE))
        return QFAT_OK;
    pVol->dwFlag |= VOL_ADDON_XDE;
    pVol->wMaxSizeDE = static_cast<uint16_t>(pVol->wMaxSizeDE + FAT_DE_SIZE);
    uint8_t bytes[FAT_DE_SIZE];
    QFatErr r = qfat_addon_bpbIO(pVol, AddonBPB::stRootXDE, bytes, FAT_DE_SIZE, true,
                                 QFAT_CACHE_DATA_FS | QFAT_CACHE_DIRECT_IO, pCxt);
    if (r < 0)
        return r;
    if (_isExtendedDE(bytes, _XDE_ROOT_CHKSUM))
        root = ReadXDE(bytes);
    return QFAT_OK;
}

void qfat_xde_lookup(QFatNode* pChild)
{
    if (Active(pChild->pVol))
        ++pChild->stDeInfo.dwDeCount;
}

void qfat_xde_create(QFatNode* pChild, FatDeSFN* pSet, int32_t* pdwEntryCount, uint8_t bCheckSum, const XDEInfo* pInfo)
{
    pChild->stAddon.stXDE = pInfo != nullptr ? *pInfo : Defaults();
    if (Active(pChild->pVol))
        AppendXDE(pChild, pSet, pdwEntryCount, bCheckSum, pChild->stAddon.stXDE);
}

QFatErr qfat_xde_afterCreate(QFatNode* pParent, QFatNode* pChild, const uint32_t* pdwClustersDE,
                             int32_t dwClusterCountDE)
{
    PlaceShortEntry(pParent, pChild, pdwClustersDE, dwClusterCountDE);
    return QFAT_OK;
}

void qfat_xde_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, XDEInfo* pInfo)
{
    const FatDeSFN* pS = &pNodeDE->pDE[pNodeDE->dwEntryCount - 1];
    XDEInfo& info = pNode->stAddon.stXDE;
    if (Active(pNode->pVol) && (pS->bNTRes & ADDON_SFNE_MARK_XDE) && pNodeDE->dwTotalEntryCount > pNodeDE->dwEntryCount)
        info = ReadXDE(Raw(&pNodeDE->pDE[pNodeDE->dwTotalEntryCount - 1]));
    else if (IsLogOrDebugFile(pNode))
        info = {QFAT_ADDON_DEBUG_FILE_UID, QFAT_ADDON_DEBUG_FILE_GID, QFAT_ADDON_DEBUG_FILE_PERMISSION};
    else
        info = {QFAT_ADDON_DEFAULT_UID, QFAT_ADDON_DEFAULT_GID,
                (pS->bAttr & QFAT_ATTR_RO) ? QFAT_ADDON_DEFAULT_PERMISSION & ~QFAT_XDE_WRITES
                                           : QFAT_ADDON_DEFAULT_PERMISSION};
    if (pInfo != nullptr)
        *pInfo = info;
}

QFatErr qfat_xde_getXDE(QFatVol* pVol, FatGetNodeDe* pNodeDE, ComCxt* pCxt)
{
    if (!Active(pVol))
        return QFAT_OK;
    if (pNodeDE->dwEntryCount == 1 &&
        _isExtendedDE(Raw(&pNodeDE->pDE[0]), Raw(&pNodeDE->pDE[0])[ExtendedDe::bCheckSum1]))
        return QFAT_OK1;
    const FatDeSFN* pS = &pNodeDE->pDE[pNodeDE->dwEntryCount - 1];
    if (!(pS->bNTRes & ADDON_SFNE_MARK_XDE))
        return QFAT_OK;
    const FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t dwOffset = pNodeDE->dwDeEndOffset + FAT_DE_SIZE;
    uint32_t dwCluster = pNodeDE->dwDeEndCluster;
    bool bFixedRoot = IsFat16Root(pVI, pNodeDE->dwCluster);
    if (!bFixedRoot && (dwOffset & static_cast<uint32_t>(pVI->dwClusterSizeMask)) == 0) {
        QFatErr r = QFATFS_GetNextCluster(&pVol->stVolInfo, pNodeDE->dwDeEndCluster, &dwCluster, pCxt);
        if (r < 0)
            return r;
        if (IsEndOfChain(pVI, dwCluster) || !IsDataCluster(pVI, dwCluster))
            return QFAT_EXDE;
    }
    FatDeSFN* pXDE = &pNodeDE->pDE[pNodeDE->dwEntryCount];
    QFatErr r = qfat_readDEs(pVol, pNodeDE->dwCluster, bFixedRoot ? 0 : dwCluster, dwOffset, Raw(pXDE), FAT_DE_SIZE,
                             QFAT_CACHE_DATA_DE, nullptr, pCxt);
    if (r < 0)
        return r == QFAT_EFAT ? r : QFAT_EIO;
    uint8_t bExpected = pNodeDE->dwEntryCount > 1 ? AsLFN(&pNodeDE->pDE[0])->bChecksum : QFATFS_GetCheckSum(pS);
    if (!_isExtendedDE(Raw(pXDE), bExpected))
        return QFAT_EXDE;
    pNodeDE->dwTotalEntryCount = pNodeDE->dwEntryCount + 1;
    pNodeDE->dwDeEndCluster = bFixedRoot ? pNodeDE->dwDeEndCluster : dwCluster;
    pNodeDE->dwDeEndOffset = dwOffset;
    return QFAT_OK;
}

void qfat_xde_rename(QFatNode* pSrc, QFatNode* pNew)
{
    // Every set written on a volume with the add-on has its extended entry, also one
    // whose source was written before the add-on was on: its room is already reserved.
    // Without the add-on the new set has none, and must not claim one.
    if (Active(pSrc->pVol))
        pNew->stDE.bNTRes |= ADDON_SFNE_MARK_XDE;
    else
        pNew->stDE.bNTRes &= static_cast<uint8_t>(~ADDON_SFNE_MARK_XDE);
}

void qfat_xde_renameUpdateDE(QFatNode* pSrc, QFatNode* pNew, FatDeSFN* pSet, int32_t* pdwEntryCount, uint8_t bCheckSum)
{
    pNew->stAddon.stXDE = pSrc->stAddon.stXDE;
    if (Active(pNew->pVol) && (pNew->stDE.bNTRes & ADDON_SFNE_MARK_XDE))
        AppendXDE(pNew, pSet, pdwEntryCount, bCheckSum, pSrc->stAddon.stXDE);
}

QFatErr qfat_xde_afterRename(QFatNode* pDesParent, QFatNode* pNew, const uint32_t* pdwClustersDE,
                             int32_t dwClusterCountDE)
{
    PlaceShortEntry(pDesParent, pNew, pdwClustersDE, dwClusterCountDE);
    return QFAT_OK;
}

bool qfat_xde_permAfterStatus(uint32_t dwPerm, uint32_t dwAttr, uint32_t* pdwNew)
{
    bool bWritable = (dwPerm & QFAT_XDE_WRITES) != 0, bReadOnly = (dwAttr & QFAT_NODE_RO) != 0;
    if (bWritable != bReadOnly)
        return false;
    *pdwNew = bReadOnly ? dwPerm & ~QFAT_XDE_WRITES : dwPerm | QFAT_XDE_WRITES;
    return true;
}

QFatErr qfat_xde_setStatus(QFatNode* pNode, uint32_t dwAttr, ComCxt* pCxt)
{
    const XDEInfo before = pNode->stAddon.stXDE;
    if (!qfat_xde_permAfterStatus(before.dwPerm, dwAttr, &pNode->stAddon.stXDE.dwPerm))
        return QFAT_OK;
    if ((pNode->dwFlag & NODE_OPEN_UNLINK) || !Active(pNode->pVol) || !(pNode->stDE.bNTRes & ADDON_SFNE_MARK_XDE))
        return QFAT_OK;
    return WriteOwnersOrRestore(pNode, before, pCxt);
}

QFatErr qfat_xde_updateXDE(QFatNode* pNode, const XDEInfo* pInfo, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    VolUse use(pVol, false, false);
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    if (qfat_debug_isDubugFile(pNode))
        return QFAT_EACCESS;
    if (pNode->dwFlag & NODE_OPEN_UNLINK)
        return QFAT_OK;
    bool bRoot = (pNode->dwFlag & NODE_ROOT_DIR) != 0, bAttrChanged = false;
    const uint8_t bOldAttr = pNode->stDE.bAttr;
    QFatCacheFlag dwCache = QFAT_CACHE_NONE;
    if (!bRoot) {
        // The log hears of the change first: the attribute and the owners reach the disk in
        // two writes, which a cut must not split.
        if (Active(pVol)) {
            QFatErr r = qfat_log_updateXDE(pNode, pInfo, &dwCache, pCxt);
            if (r < 0)
                return r;
        }
        bool bWrites = (pInfo->dwPerm & QFAT_XDE_WRITES) != 0, bReadOnly = (pNode->stDE.bAttr & QFAT_ATTR_RO) != 0;
        bAttrChanged = bWrites == bReadOnly;
        if (bAttrChanged) {
            auto bAttr =
                static_cast<uint8_t>(bWrites ? pNode->stDE.bAttr & ~QFAT_ATTR_RO : pNode->stDE.bAttr | QFAT_ATTR_RO);
            QFatErr r =
                qfat_node_updateSFNE(pNode, 0, bAttr, 0, FAT_UPDATE_DE_ATTR | FAT_UPDATE_DE_WRITE_DE, dwCache, pCxt);
            if (r < 0) {
                RestoreAttr(pNode, bOldAttr, pCxt);
                qfat_log_operationFail(pVol, LM_LOG_SET_STATE, nullptr, pCxt);
                return r;
            }
        }
    }
    XDEInfo before = pNode->stAddon.stXDE;
    pNode->stAddon.stXDE = {pInfo->dwUID, pInfo->dwGID, pInfo->dwPerm & (QFAT_XDE_RWX | QFAT_XDE_EXTRA_ALL)};
    if (!Active(pVol))
        return QFAT_OK;
    QFatErr r = QFAT_OK;
    if (bRoot)
        r = WriteRootXDE(pVol, pNode->stAddon.stXDE, pCxt);
    else if (pNode->stDE.bNTRes & ADDON_SFNE_MARK_XDE)
        r = WriteOwnersOrRestore(pNode, before, pCxt, dwCache);
    // The attribute written before goes back with the owners: both old or both new.
    if (r < 0 && bAttrChanged)
        RestoreAttr(pNode, bOldAttr, pCxt);
    if (r < 0) {
        pNode->stAddon.stXDE = before;
        qfat_log_operationFail(pVol, LM_LOG_SET_STATE, nullptr, pCxt);
    }
    return r;
}

void qfat_xde_generateXDE(QFatVol* pVol, const FatDeSFN* pSFN, FatDeSFN* pXDE, uint32_t dwUID, uint32_t dwGID,
                          uint16_t wPerm, uint8_t bCheckSum)
{
    if (!Active(pVol) || !(pSFN->bNTRes & ADDON_SFNE_MARK_XDE))
        return;
    BuildXDE(Raw(pXDE), {dwUID, dwGID, wPerm}, bCheckSum != 0 ? bCheckSum : QFATFS_GetCheckSum(pSFN));
}

QFatErr qfat_xde_getGUIDFromNode(const QFatNode* pNode, XDEInfo* pInfo)
{
    *pInfo = pNode->stAddon.stXDE;
    return QFAT_OK;
}
