// The calls the engine's core modules make of one another.
#pragma once

#include "qfat_core.h"

struct ReaddirInfo;

// ---- Main module -----------------------------------------------------------------------
struct QFatMainInfo {
    void* pLock;
    int32_t dwRefCount;
    uint32_t dwFlag;
    uint32_t dwCurTimeStamp;
};
constexpr uint32_t QFAT_MAIN_NONE = 0, QFAT_MAIN_INIT = 0x1;
QFatMainInfo* qfat_main_getMainInfo();
uint32_t qfat_main_nextTimeStamp();
QFatErr qfat_main_init(bool bForce);
QFatErr qfat_main_terminate();
QFatErr qfat_main_fsctl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2, ComCxt* pCxt);
QFatErr qfat_core_lock(ComCxt* pCxt);
QFatErr qfat_core_unlock(ComCxt* pCxt);

// ---- Volumes ---------------------------------------------------------------------------
QFatErr qfat_vol_init();
QFatErr qfat_vol_terminate();
QFatErr qfat_vol_mount(QFatVol* pVol, QFatNode* pRoot, QFatMountFlag* pdwFlag, QFatLDevInfo* pLDevInfo, void* pDev,
                       ComCxt* pCxt);
QFatErr qfat_vol_remount(QFatVol* pVol, QFatMountFlag* pdwFlag, ComCxt* pCxt);
QFatErr qfat_vol_umount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_vol_getBSInfoFromBS(void* pDev, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                                 uint32_t* pdwFirstDataSector, ComCxt* pCxt);
QFatErr qfat_vol_sync(QFatVol* pVol, bool bLock, ComCxt* pCxt);
QFatErr qfat_vol_getStatus(QFatVol* pVol, struct QFatVolumeStatus* pStatus, uint8_t* pBuff, int32_t dwSize,
                           ComCxt* pCxt);
QFatErr qfat_vol_getVolumeLabel(QFatVol* pVol, wchar16* psVolLabel, int32_t dwVolLabelLen, ComCxt* pCxt);
QFatErr qfat_vol_setVolumeLabel(QFatVol* pVol, const wchar16* psVolLabel, ComCxt* pCxt);

// ---- Cluster chains (misc) and cluster/sector transfers (share) ----------------------------
QFatErr qfat_misc_getClusterOfOffset(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwCluster, NodePAL* pPAL,
                                     ComCxt* pCxt);
QFatErr qfat_misc_getNextCluster(QFatNode* pNode, uint32_t dwCluster, uint32_t* pdwNext, ComCxt* pCxt);
QFatErr qfat_misc_getLastCluster(QFatVol* pVol, uint32_t dwCluster, uint32_t* pdwLast, uint32_t* pdwCount,
                                 ComCxt* pCxt);
QFatErr qfat_misc_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                  uint32_t* pdwFreeCount, uint32_t dwAllocFlag, ComCxt* pCxt);
QFatErr qfat_misc_getFreeClusterForDir(QFatNode* pNode, QFatVC* pVC, uint32_t dwClusterCount, ComCxt* pCxt);
QFatErr qfat_misc_deallocateCluster(QFatNode* pNode, uint32_t dwNewEOC, uint32_t dwFirstCluster, uint32_t dwCount,
                                    QFatVC* pVC, uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_misc_makeClusterChainVC(QFatNode* pNode, uint32_t dwPrevEOF, QFatVC* pVC, uint32_t dwFUFlag,
                                     QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_misc_allocateCluster(QFatNode* pNode, uint32_t dwEOC, uint32_t dwCount, QFatVC* pVC, QFatVCE* pLastVCE,
                                  uint32_t dwFAFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_misc_getVectoredCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset,
                                     uint32_t dwCount, QFatVC* pVC, NodePAL* pPAL, ComCxt* pCxt);
QFatErr qfat_misc_flushVol(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_misc_ldevIO(QFatVol* pVol, struct QFatLDevIO* pLDevIO, ComCxt* pCxt);
// Sector of a cluster: 1 is the fixed root area.
uint32_t qfat_misc_sectorOfCluster(QFatVol* pVol, uint32_t dwCluster);

int32_t qfat_readWriteCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint8_t* pBuff, uint32_t dwCount,
                              bool bRead, QFatCacheFlag dwFlag, ComCxt* pCxt);
int32_t qfat_readWritePartialCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwOffset,
                                     uint32_t dwSize, uint8_t* pBuff, bool bRead, QFatCacheFlag dwFlag, ComCxt* pCxt);
int32_t qfat_initCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwCount, QFatCacheFlag dwFlag,
                         ComCxt* pCxt);
int32_t qfat_initPartialCluster(QFatVol* pVol, QFatNode* pNode, uint32_t dwCluster, uint32_t dwStartOffset,
                                uint32_t dwSize, QFatCacheFlag dwFlag, ComCxt* pCxt);
int32_t qfat_readWriteSectors(QFatVol* pVol, QFatNode* pNode, uint32_t dwSector, uint32_t dwCount, uint8_t* pBuff,
                              QFatCacheFlag dwFlag, bool bRead, ComCxt* pCxt);
QFatErr qfat_writeDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset, uint8_t* pBuff,
                      uint32_t dwSize, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_readDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwClusterOfOffset, uint32_t dwOffset, uint8_t* pBuff,
                     uint32_t dwSize, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_deleteDEs(QFatVol* pVol, uint32_t dwCluster, uint32_t dwOffset, uint32_t dwClusterOfOffset,
                       int32_t dwCount, bool bIntelligent, QFatCacheFlag dwFlag, QFatNode* pNode, ComCxt* pCxt);

// ---- Nodes -----------------------------------------------------------------------------
QFatErr qfat_node_init();
QFatErr qfat_node_terminate();
QFatErr qfat_node_initNode(QFatVol* pVol, QFatNode* pNodeParent, uint32_t dwParentCluster, QFatNode* pNodeChild,
                           bool bGetLock);
QFatErr qfat_node_terminateNode(QFatNode* pNode);
QFatErr qfat_node_initRootNode(QFatVol* pVol, QFatNode* pNode);
void qfat_node_resetNodeStruct(QFatNode* pNode);
QFatErr qfat_node_lookup(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwOffset,
                         uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt);
void qfat_node_fillNodeInfo(QFatNode* pNode, const FatGetNodeDe* pNodeDE, void* pAddonInfo);
// QFAT_EFAT when the node's short entry names a first cluster that no entry may hold.
QFatErr qfat_node_checkDeStart(const QFatNode* pNode);
QFatErr qfat_node_getStatusFromDe(QFatNode* pNode, const FatDeSFN* pDE, uint32_t dwDeCluster, uint32_t dwDeOffset,
                                  struct QFatNodeStatus* pStatus);
QFatErr qfat_node_create(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwFlag,
                         void* pAddonInfo, ComCxt* pCxt);
// A node made whole at its creation (a link): its body is written to clusters chosen for
// it and described to the log with its entry set in one record. pfnSeal builds the body
// once the new short entry has its times, and may change that entry.
struct NodeCreateBody {
    uint8_t* pData;
    uint32_t dwSize;
    void (*pfnSeal)(QFatNode* pChild, NodeCreateBody* pBody);
    const void* pArg;
};
QFatErr qfat_node_createWithBody(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwFlag,
                                 void* pAddonInfo, NodeCreateBody* pBody, ComCxt* pCxt);
QFatErr qfat_node_createExpandParent(QFatNode* pNodeParent, QFatNode* pNodeChild, uint32_t* pdwClustersDE,
                                     int32_t* pdwClusterCountDE, ComCxt* pCxt);
QFatErr qfat_node_writeDEs(QFatNode* pNodeParent, QFatNode* pNodeChild, FatDeSFN* pDE, int32_t dwEntryCount,
                           const uint32_t* pdwClustersDE, int32_t dwClusterCountDE, QFatCacheFlag dwCacheFlag,
                           ComCxt* pCxt);
// Deletes a node's entry set where its position says, the short entry's sector first.
QFatErr qfat_node_deleteEntrySet(QFatNode* pNode, QFatCacheFlag dwCache, bool bIntelligent, ComCxt* pCxt);
int32_t qfat_node_setPieces(const QFatVol* pVol, uint32_t dwStartOffset, int32_t dwEntryCount, NodeSetPiece* pPieces);
QFatErr qfat_node_barrier(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_node_buildEntrySet(QFatNode* pNode, const wchar16* psName, FatDeSFN* pDE, int32_t* pdwEntryCount);
QFatErr qfat_node_updateSFNE(QFatNode* pNode, uint32_t dwSize, uint8_t bAttr, uint32_t dwCluster,
                             FatDeUpdateFlag dwDUFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
QFatErr qfat_node_open(QFatNode* pNode, void* pInode, ComCxt* pCxt);
QFatErr qfat_node_sync(QFatNode* pNode, uint32_t dwSizeToBe, NodeSyncFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_node_close(QFatNode* pNode, uint32_t dwNCFlag, ComCxt* pCxt);
QFatErr qfat_node_getStatus(QFatNode* pNode, struct QFatNodeStatus* pStatus, ComCxt* pCxt);
QFatErr qfat_node_setStatus(QFatNode* pNode, const struct QFatNodeStatus* pStatus, ComCxt* pCxt);
QFatErr qfat_node_unlink(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt);
QFatErr qfat_node_unlinkOpenUnlinked(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_node_rename(QFatNode* pNodeSrcParent, QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes,
                         const wchar16* psName, uint32_t dwFlag, ComCxt* pCxt);
bool qfat_node_isSameNode(const QFatNode* pNode1, const QFatNode* pNode2);

// Data transfer of a node and its cluster-position cache.
using QFatRWFlag = uint32_t;
constexpr QFatRWFlag QFAT_RW_NONE = 0, QFAT_RW_READ = 0x1, QFAT_RW_WRITE = 0x2, QFAT_RW_INIT = 0x4;
int32_t qfat_node_readWriteInit(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, QFatVC* pVC,
                                QFatRWFlag dwRWFlag, QFatCacheFlag dwCacheFlag, ComCxt* pCxt);
void qfat_node_setPAL(QFatNode* pNode, const NodePAL* pPAL);
void qfat_node_getPAL(const QFatNode* pNode, NodePAL* pPAL);
void qfat_node_initPAL(QFatNode* pNode);

// ---- Directories -----------------------------------------------------------------------
using ReaddirFlag = uint32_t;
constexpr ReaddirFlag READDIR_STAT = 0x01, READDIR_GET_NODE = 0x02, READDIR_LFN = 0x04, READDIR_SFN = 0x08,
                      READDIR_GET_SIZE_OF_DIR = 0x10, READDIR_NO_LOCK = 0x20;
struct ReaddirInfo {
    uint32_t dwOffsetNext;
    wchar16* psLFN;
    wchar16* psSFN;
    int32_t dwLenLFN, dwLenSFN;
    struct QFatNodeStatus* pNodeStatus;
    QFatNode* pNode;
};
QFatErr qfat_dir_init();
QFatErr qfat_dir_terminate();
QFatErr qfat_dir_getDirEntry(QFatVol* pVol, QFatNode* pNode, FatGetNodeDe* pNodeDE, bool bIgnoreVolLabel,
                             bool bCheckAddon, ComCxt* pCxt);
// Ends a scan of a directory that found its answer (an entry set, or none): the chain is
// walked on to its end, so that a directory whose chain loops or runs on answers
// QFAT_EFAT whichever entry the scan stopped at. Other results pass through.
QFatErr qfat_dir_finishScan(QFatVol* pVol, FatGetNodeDe* pNodeDE, QFatErr r, ComCxt* pCxt);
QFatErr qfat_dir_readdir(QFatNode* pNode, uint32_t dwOffset, ReaddirInfo* pRI, ReaddirFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_dir_isEmpty(QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_dir_remove(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt);
QFatErr qfat_dir_initCluster(QFatNode* pNodeParent, QFatNode* pNode, ComCxt* pCxt);
QFatErr qfat_dir_expand(QFatNode* pNode, uint32_t dwNewClusterCount, uint32_t dwLastCluster, uint32_t* pdwClusters,
                        ComCxt* pCxt);
// Grows the chain by new clusters after its known last cluster, following no link.
QFatErr qfat_dir_expandAtEnd(QFatNode* pNode, uint32_t dwNewClusterCount, uint32_t dwLastCluster, uint32_t* pdwClusters,
                             ComCxt* pCxt);
QFatErr qfat_dir_getSize(QFatNode* pNode, uint32_t* pdwSize, ComCxt* pCxt);

// ---- Files -----------------------------------------------------------------------------
QFatErr qfat_file_init();
QFatErr qfat_file_terminate();
int32_t qfat_file_read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, uint32_t dwReadFlag,
                       ComCxt* pCxt);
int32_t qfat_file_write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize, uint32_t dwWriteFlag,
                        ComCxt* pCxt);
QFatErr qfat_file_changeSize(QFatNode* pNode, uint32_t dwSize, uint32_t dwCSFlag, QFatCacheFlag dwCacheFlag,
                             ComCxt* pCxt);
QFatErr qfat_file_unlink(QFatNode* pNodeParent, QFatNode* pNode, NodeUnlinkFlag dwNUFlag, ComCxt* pCxt);
QFatErr qfat_file_getClusters(QFatNode* pNode, uint32_t dwOffset, uint32_t dwSize, QFatVC* pVC, ComCxt* pCxt);
