// The fixed points at which the core gives the optional features (log, hidden area,
// extended entries and attributes, caches, special files) their say. A hook answers
// QFAT_OK to let the core go on, QFAT_DONE when it did the whole job, or a failure.
#pragma once

#include "qfat_api.h"
#include "qfat_core.h"

// Add-on control commands.
constexpr uint32_t QFAT_FSCTL_READDIR_GET_NODE = 0x2003, QFAT_FSCTL_READDIR_STAT = 0x2004, QFAT_FSCTL_FORMAT = 0x2006,
                   QFAT_FSCTL_CLEAN_DIR = 0x2007, QFAT_FSCTL_CHKDSK = 0x2008, QFAT_FSCTL_ADDON_END = 0x200C;
constexpr uint32_t QFAT_FSCTL_CLEAN_NAND = 0x2001, QFAT_FSCTL_READDIR_UNLINK = 0x2002,
                   QFAT_FSCTL_DIR_ENTRY_CACHE = 0x2005, QFAT_FSCTL_GET_SHORT_NAME = 0x2009,
                   QFAT_FSCTL_GET_LONG_NAME = 0x200A, QFAT_FSCTL_SET_GUID_PERM = 0x200B,
                   QFAT_FSCTL_EXTENDED_ATTRIBUTE = 0x200C;

constexpr int32_t QFAT_VOLUME_NAME_MAX_LENGTH = 12;

// What a directory read with status fills in for the glue.
struct QFatReaddirStatInfo {
    uint32_t dwOffset, dwOffsetNext;
    wchar16* psName;
    int32_t dwNameLen;
    wchar16* psShortFileName;
    int32_t dwShortFileNameLen;
    const wchar16* psNameToSearch;
    QFatNodeStatus stStat;  // out: the entry's status
};
struct QFatReaddirGetNodeInfo {
    uint32_t dwOffset, dwOffsetNext;
    QFatNode* pNode;
    wchar16* psName;  // optional: the entry's long name
    int32_t dwNameLen;
};

QFatErr qfat_addon_init(bool bForce);
QFatErr qfat_addon_terminate();
QFatErr qfat_addon_fsctl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2, ComCxt* pCxt);

QFatErr qfat_addon_afterMount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt);
QFatErr qfat_addon_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt);
QFatErr qfat_addon_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_addon_syncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterSyncVol(QFatVol* pVol, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_addon_getVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, ComCxt* pCxt);
QFatErr qfat_addon_afterSetVolumeLabel(QFatVol* pVol, ComCxt* pCxt);
// Raw sector access to a mounted volume: QFAT_DONE when an add-on served it,
// QFAT_ENOSUPPORT when the core performs the plain request.
QFatErr qfat_addon_ldevIO(QFatVol* pVol, struct QFatLDevIO* pLDevIO, ComCxt* pCxt);
// Sectors of a mounted volume were written behind the engine's back.
QFatErr qfat_addon_afterLDevWrite(QFatVol* pVol, uint32_t dwSector, int32_t dwCount, ComCxt* pCxt);
QFatErr qfat_addon_cacheCallBack(QFatVol* pVol, uint32_t dwSector, QFatCacheFlag dwFlag, ComCxt* pCxt);

QFatErr qfat_addon_initNode(QFatNode* pParent, QFatNode* pNode);
QFatErr qfat_addon_terminateNode(QFatNode* pNode);
QFatErr qfat_addon_afterCloseNode(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_addon_afterSyncNode(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_addon_isAccessable(QFatNode* pNode, uint32_t dwAccess);

// The cluster of an offset from a node's map: QFAT_DONE with it, or QFAT_OK with the
// cluster and its offset from which the caller walks the FAT.
QFatErr qfat_addon_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, uint32_t* pdwOffset,
                                      NodePAL* pPAL, ComCxt* pCxt);
// The clusters of a node from an offset (or from a given cluster) into the vector:
// QFAT_DONE when it is complete, else QFAT_OK with where and for how many the caller goes on.
QFatErr qfat_addon_getVectoredCluster(QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwCount,
                                      QFatVC* pVC, uint32_t* pdwCluster, uint32_t* pdwCount, NodePAL* pPAL,
                                      ComCxt* pCxt);
QFatErr qfat_addon_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                   uint32_t* pdwFreeCount, uint32_t dwAllocFlag, ComCxt* pCxt);
QFatErr qfat_addon_getAvailableClusterCountForNode(QFatNode* pNode, uint32_t* pdwCount, ComCxt* pCxt);
QFatErr qfat_addon_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t* pdwFirstCluster, uint32_t dwCount,
                                     uint32_t* pdwDeallocCount, QFatVC* pVC, uint32_t dwFAFlag,
                                     QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterDeallocateCluster(QFatNode* pNode, QFatVC* pVC, uint32_t dwFirstCluster, uint32_t dwCount,
                                          ComCxt* pCxt);
QFatErr qfat_addon_afterMakeClusterChainVC(QFatNode* pNode, uint32_t dwPrevEOC, QFatVC* pVC, uint32_t dwFUFlag,
                                           QFatCacheFlag dwCacheFlag, ComCxt* pCxt);

QFatErr qfat_addon_lookup(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwLen, uint32_t dwFlag,
                          FatGetNodeDe* pNodeDE, ComCxt* pCxt);
QFatErr qfat_addon_afterLookup(QFatNode* pParent, QFatNode* pChild, uint32_t dwFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterGetNodeDE(QFatVol* pVol, FatGetNodeDe* pNodeDE, ComCxt* pCxt);
QFatErr qfat_addon_expandDir(QFatNode* pNode, uint32_t dwPrevEOC, const QFatVC* pNew, QFatCacheFlag* pdwCacheFlag,
                             ComCxt* pCxt);
// pSet is the new node's entry set, its short entry last of *pdwEntryCount; the add-ons
// may append to it. pAddonInfo is the owner record (QFatExtendedDirEntryInfo) or null;
// pBodyVC the clusters of a link's body, null for any other node.
QFatErr qfat_addon_create(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, FatDeSFN* pSet,
                          int32_t* pdwEntryCount, uint8_t bCheckSum, void* pAddonInfo, uint32_t dwCreateFlag,
                          const QFatVC* pBodyVC, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterCreate(QFatNode* pParent, QFatNode* pChild, const wchar16* psName,
                               const uint32_t* pdwClustersDE, int32_t dwClusterCountDE, bool bSuccess, ComCxt* pCxt);
void qfat_addon_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, void* pAddonInfo);
QFatErr qfat_addon_GetGUIDFromNode(QFatNode* pNode, QFatExtendedDirEntryInfo* pInfo);
QFatErr qfat_addon_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, const wchar16* psPath,
                                 uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt);
QFatErr qfat_addon_readSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen, ComCxt* pCxt);
bool qfat_addon_isSymlink(const QFatNode* pNode);
QFatErr qfat_addon_writeFile(QFatNode* pNode, uint32_t dwLastOffset, uint32_t dwPrevEOC, QFatVC* pVCCur, QFatVC* pVCNew,
                             uint32_t dwWriteFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterWriteFile(QFatNode* pNode, uint32_t dwSizeBefore, QFatCacheFlag dwCacheFlag, bool bSuccess,
                                  ComCxt* pCxt);
QFatErr qfat_addon_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwEOC, QFatVC* pVC, uint32_t dwCSFlag,
                              QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterChangeSize(QFatNode* pNode, QFatVC* pVC, uint32_t dwSizeBefore, bool bExpand, bool bSuccess,
                                   ComCxt* pCxt);
QFatErr qfat_addon_rename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes, QFatNode* pNew,
                          const wchar16* psName, uint32_t dwFlag, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
// While a renamed node's new set is built: pDE is the set, its short entry last.
QFatErr qfat_addon_renameUpdateDE(QFatNode* pSrc, QFatNode* pNew, FatDeSFN* pDE, int32_t* pdwEntryCount,
                                  uint8_t bCheckSum);
QFatErr qfat_addon_afterRename(QFatNode* pSrcParent, QFatNode* pSrc, QFatNode* pDesParent, QFatNode* pDes,
                               QFatNode* pNew, uint32_t dwFlag, bool bSuccess, const uint32_t* pdwClustersDE,
                               int32_t dwClusterCountDE, ComCxt* pCxt);
QFatErr qfat_addon_unlink(QFatNode* pParent, QFatNode* pNode, QFatVC* pVC, uint32_t dwNUFlag,
                          QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterUnlink(QFatNode* pParent, QFatNode* pNode, uint32_t dwNUFlag, bool bSuccess, ComCxt* pCxt);
QFatErr qfat_addon_unlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_addon_afterUnlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt);
// The add-ons may change the status the core then writes (creation time and tenths).
QFatErr qfat_addon_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, QFatCacheFlag* pdwCacheFlag, ComCxt* pCxt);
QFatErr qfat_addon_afterSetStatus(QFatNode* pNode, bool bSuccess, ComCxt* pCxt);
QFatErr qfat_addon_getStatusFromDe(QFatNode* pNode, const FatDeSFN* pDE, uint32_t dwDeCluster, uint32_t dwDeOffset,
                                   QFatNodeStatus* pStatus, ComCxt* pCxt);
