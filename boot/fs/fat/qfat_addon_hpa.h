// The hidden protected area: a directory tree under a configured root name whose clusters
// stay apart from the rest of the volume. Its clusters come preferably from FAT sectors
// given wholly to it (full sectors, counted from the end of the FAT), else are marked one by
// one in the cluster map (partial sectors). Its bookkeeping lies in the last clusters of the
// volume: from the end, the information cluster, the area's root directory, the full-sector
// bitmap and the cluster map.
#pragma once

#include "qfat_core.h"

struct QFatVolumeStatus;

// The information record at the start of the last cluster's first sector.
constexpr uint32_t HPA_SIG1 = 0x19761225, HPA_SIG2 = ~HPA_SIG1;
constexpr uint32_t HPA_INFO_RECORD_SIZE = 100;
constexpr uint32_t HPA_ROOT_DE_MAX = 2;
namespace HPAInfoOffset {
constexpr uint32_t dwSig1 = 0, dwHPARootCluster = 4, dwFSMCluster = 8, dwCMCluster = 12, dwEntryCount = 16,
                   dwDummy = 20, pHPARootDE = 32, dwSig2 = 96;
}
constexpr uint32_t HPA_ROOT_DE_OFFSET = HPAInfoOffset::pHPARootDE;

struct HPAInfoSector {
    uint32_t dwSig1;
    uint32_t dwHPARootCluster, dwFSMCluster, dwCMCluster;
    uint32_t dwEntryCount;
    uint8_t pHPARootDE[HPA_ROOT_DE_MAX * FAT_DE_SIZE];
    uint32_t dwSig2;
};

// Where an area's own clusters lie on a volume, from the volume's geometry alone.
struct HPALayout {
    uint32_t dwFatSectorCount;  // FAT sectors of the first FAT that describe valid clusters
    uint32_t dwFSMBytes, dwCMBytes;
    uint32_t dwFSMClusterCount, dwCMClusterCount;
    uint32_t dwInfoCluster, dwRootCluster, dwFSMCluster, dwCMCluster;
};

using HPAFlag = uint32_t;
constexpr HPAFlag HPA_FREE_FAT_CHECKED = 0x1, HPA_VALID_FREE_BITMAP = 0x2, HPA_VALID_UPDATE_BITMAP = 0x4,
                  HPA_FAT_UPDATED = 0x8, HPA_NO_FREE_CLUSTER = 0x10;

// The state of an active area; a volume's add-on record points at it.
struct HPAInfo {
    HPAFlag dwFlag;
    uint32_t dwInfoCluster, dwRootCluster, dwFSMCluster, dwCMCluster;
    uint32_t dwCMSector;
    uint32_t dwFreeClusterHint;
    uint32_t dwTotalClusterCount;
    uint8_t pRootDe[HPA_ROOT_DE_MAX * FAT_DE_SIZE];
    uint32_t dwEntryCount;
    // One bit per FAT sector index of the first FAT, dwBitmapBytes bytes each.
    uint8_t* pBitmapFullHPA;
    uint8_t* pBitmapPartialHPA;
    uint8_t* pBitmapFree;
    uint8_t* pBitmapUpdated;
    uint32_t dwBitmapBytes;
    uint32_t dwFreeFATSectorsNormal;
    uint32_t dwLowestFullHPASector, dwHighestFreeFullHPASector;
    EssDList slFree;
};

inline HPAInfo* VOL_HPA(const QFatVol* pVol) { return static_cast<HPAInfo*>(pVol->stAddon.pHPA); }

// Whether the node lies in the hidden area (its root and everything below it).
inline bool IsHPANode(const QFatNode* pNode) { return (pNode->stAddon.dwFlag & ADDON_NODE_HPA) != 0; }

// The layout of an area on the volume. QFAT_ENOSUPPORT when the first FAT has more sectors
// than dwBitmapBytes of bitmap hold; QFAT_ENOSPC when the volume is too small to hold the
// area's own clusters.
QFatErr qfat_hpa_getLayout(const FatVolInfo* pVI, uint32_t dwBitmapBytes, HPALayout* pLayout);

void qfat_hpa_encodeInfoSector(const HPAInfoSector* pInfo, uint8_t* pRecord);
void qfat_hpa_decodeInfoSector(const uint8_t* pRecord, HPAInfoSector* pInfo);
// Whether a decoded record can describe an area on this volume: both signatures, its
// clusters inside the data area and one or two root entries. Its name and FAT entries are
// the caller's to check.
bool qfat_hpa_isInfoSectorSound(const FatVolInfo* pVI, const HPAInfoSector* pInfo);

uint32_t qfat_hpa_getBitmapSize(const QFatVol* pVol);
uint32_t qfat_hpa_getClusterBitmapSize(const QFatVol* pVol);
bool qfat_hpa_isActivated(const QFatVol* pVol);

// Whether a sector of any FAT copy is a full (or partial) sector of the area.
bool qfat_hpa_isFullSector(const QFatVol* pVol, uint32_t dwSector);
bool qfat_hpa_isPartialSector(const QFatVol* pVol, uint32_t dwSector);

inline bool HpaBit(const uint8_t* pBitmap, uint32_t i) { return (pBitmap[i >> 3] >> (i & 7)) & 1; }
inline void HpaSetBit(uint8_t* pBitmap, uint32_t i) { pBitmap[i >> 3] = uint8_t(pBitmap[i >> 3] | 1u << (i & 7)); }
inline void HpaClearBit(uint8_t* pBitmap, uint32_t i) { pBitmap[i >> 3] = uint8_t(pBitmap[i >> 3] & ~(1u << (i & 7))); }

// The sectors of the full-sector bitmap that hold the bits of FAT sectors F1 to F2 of the
// first FAT, as indexes from the bitmap's first sector: all written whole from the bitmap
// but the bitmap's own last sector, of which dwLastSectorBytes are written.
struct HPAFSMSpan {
    uint32_t dwFirstSector, dwLastSector;
    uint32_t dwLastSectorBytes;
};
QFatErr qfat_hpa_getFSMSpan(const FatVolInfo* pVI, uint32_t dwFatSector1, uint32_t dwFatSector2, HPAFSMSpan* pSpan);

// Takes dwBytes of the cluster map, starting dwOffset bytes into it: every FAT sector with
// one of its clusters marked becomes partial and stops being full. True when a full bit
// was cleared, so that the full-sector bitmap on the medium must be stored again.
bool qfat_hpa_applyClusterMap(HPAInfo* pHPA, const FatVolInfo* pVI, uint32_t dwOffset, const uint8_t* pBytes,
                              uint32_t dwBytes);

// The information record on the medium: read from the first sector of the volume's last
// cluster (QFAT_EIO when that sector cannot be read), written as its first 100 bytes.
QFatErr qfat_hpa_readInfoSector(QFatVol* pVol, HPAInfoSector* pInfo, ComCxt* pCxt);
QFatErr qfat_hpa_writeInfoSector(QFatVol* pVol, const HPAInfoSector* pInfo, ComCxt* pCxt);
// Writes the full-sector bitmap's bits of FAT sectors F1 to F2 of the first FAT.
QFatErr qfat_hpa_storeFSM(QFatVol* pVol, uint32_t dwFatSector1, uint32_t dwFatSector2, ComCxt* pCxt);
// Reads the full-sector bitmap and the cluster map into the active area's bitmaps; a full
// sector with a cluster marked in the map becomes partial, on the medium too.
QFatErr qfat_hpa_loadBitmaps(QFatVol* pVol, ComCxt* pCxt);

// The device routines the device-I/O filter reaches the medium with, by request type
// (read, write, erase), bound at engine start.
using HPASectorRoutine = int32_t (*)(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                                     const QFatCacheInfo* pCI);
struct HPASectorIO {
    HPASectorRoutine pfRoutine[3];
};
const HPASectorIO* qfat_hpa_sectorIO();

// The records of active areas, made once at engine start (wHPAVolCount records, each with
// its four bitmaps of wHPABitmapSize bytes), and the configured root name.
QFatErr qfat_hpa_init();
QFatErr qfat_hpa_terminate();
// A free record, or null when every one is bound to a volume.
HPAInfo* qfat_hpa_takeRecord();
void qfat_hpa_giveRecord(HPAInfo* pHPA);
const wchar16* qfat_hpa_rootName(int32_t* pdwLen);
// Whether a name is the configured root name: exactly on a case-sensitive volume, else in
// any case.
bool qfat_hpa_isRootName(const QFatVol* pVol, const wchar16* psName, int32_t dwLen);
// Looks for a valid information record: sound (as above), naming the configured root (in any
// case unless the volume is case-sensitive), and with the FAT entries of its root and both
// maps in use. QFAT_OK with the record, QFAT_ENOENT when there is none, QFAT_EIO when the
// sector cannot be read.
QFatErr qfat_hpa_findInfoSector(QFatVol* pVol, HPAInfoSector* pInfo, ComCxt* pCxt);

// Everything of a record but its bitmap buffers afresh: no sector full or partial, every
// one waiting to have its free state examined.
void qfat_hpa_resetRecord(HPAInfo* pHPA, const FatVolInfo* pVI);

// The mount's decision: without area flags a volume that carries an area is refused
// (QFAT_EACCESS) unless QFAT_MOUNT_HPA_NO_CHECK; with them the area is activated, or created
// and activated. Runs after the log is mounted, so that a creation is logged.
QFatErr qfat_hpa_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt);
// Undoes a creation a failure or a power cut interrupted: the information record is
// cleared, then the FAT links the creation made are freed. No valid record is left.
QFatErr qfat_hpa_undoHPACreate(QFatVol* pVol, ComCxt* pCxt);

// Binds a pool record to the volume and fills it from the medium: QFAT_ENOENT without a
// valid record, QFAT_ENOMEM with every record bound, QFAT_ENOSUPPORT for a FAT longer than
// the bitmaps hold. A failure leaves the volume without an active area.
QFatErr qfat_hpa_activate(QFatVol* pVol, ComCxt* pCxt);
QFatErr qfat_hpa_umount(QFatVol* pVol, ComCxt* pCxt);

// The naming rules that hide and guard the area's root: only an exact lookup of its name in
// the volume's root directory reaches it (answered from the information record, QFAT_DONE);
// nodes below it carry ADDON_NODE_HPA; it is neither removed nor changed (QFAT_EACCESS);
// no rename carries anything across its border (QFAT_ENOSUPPORT). Without an active area
// each answers QFAT_OK.
QFatErr qfat_hpa_lookup(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, int32_t dwLen,
                        uint32_t dwFlag, FatGetNodeDe* pGetNodeDE);
QFatErr qfat_hpa_afterLookup(QFatNode* pNodeParent, QFatNode* pNodeChild);
QFatErr qfat_hpa_initNode(QFatNode* pNodeParent, QFatNode* pNodeChild);
QFatErr qfat_hpa_removeDir(QFatNode* pNode);
QFatErr qfat_hpa_rename(QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes, QFatNode* pNodeDesNew);
QFatErr qfat_hpa_setStatus(QFatNode* pNode);

// ---- Cluster allocation and accounting -----------------------------------------------------
// FAT sectors as the allocation sees them: index from the first FAT sector, the clusters a
// sector describes (the first one from cluster 2, the last one up to the last cluster).
inline uint32_t HpaIndex(const FatVolInfo* pVI, uint32_t dwSector) { return dwSector - pVI->dwFirstFatSector; }
inline uint32_t HpaFirstCluster(const FatVolInfo* pVI, uint32_t dwSector)
{
    const uint32_t c = HpaIndex(pVI, dwSector) << pVI->wClusterPerFatSectorBits;
    return c < 2 ? 2 : c;
}
inline uint32_t HpaLastCluster(const FatVolInfo* pVI, uint32_t dwSector)
{
    const uint32_t c = ((HpaIndex(pVI, dwSector) + 1) << pVI->wClusterPerFatSectorBits) - 1;
    return c > LastCluster(pVI) ? LastCluster(pVI) : c;
}
inline bool HpaCountsValid(const HPAInfo* pHPA) { return pHPA->dwTotalClusterCount != QFAT_FREE_CLUSTER_INVALID; }
uint32_t qfat_hpa_lowestFullSector(const HPAInfo* pHPA, const FatVolInfo* pVI);

// Before clusters are taken for a node: QFAT_OK when the volume has no active area (the
// free-cluster cache serves), else QFAT_DONE with dwCount clusters in pVC, or QFAT_ENOSPC.
// The area's files take clusters from its full sectors, then from sectors it takes over
// whole, then (marked in the cluster map) from the rest; other files take the area's
// free clusters last, turning those sectors partial.
QFatErr qfat_hpa_getFreeClusters(QFatNode* pNode, uint32_t dwCount, QFatVC* pVC, uint32_t dwHint,
                                 uint32_t* pdwFreeCount, uint32_t dwAllocFlag, ComCxt* pCxt);
QFatErr qfat_hpa_makeClusterChainVCAfter(QFatNode* pNode, QFatVC* pVC, QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_hpa_deallocateClusters(QFatNode* pNode, uint32_t dwCluster, uint32_t dwCount, QFatVC* pVC,
                                    QFatCacheFlag dwFlag, ComCxt* pCxt);
QFatErr qfat_hpa_afterDeallocateCluster(QFatNode* pNode, QFatVC* pVC, uint32_t dwDeallocCount, ComCxt* pCxt);
// Marks (bBitmapSet) or clears the clusters of a list, then of the chain after it (or from
// dwFirstCluster without a list), in the cluster map where their FAT sector is not full.
QFatErr qfat_hpa_updatePartialHPA(QFatVol* pVol, QFatNode* pNode, uint32_t dwFirstCluster, uint32_t dwCount,
                                  QFatVC* pVC, bool bBitmapSet, QFatCacheFlag dwFlag, ComCxt* pCxt);
// The counts the volume status reports: QFAT_OK and 0 without an area, else QFAT_DONE with
// the area's clusters in use and the volume's free count brought up to date.
QFatErr qfat_hpa_getVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, ComCxt* pCxt);
QFatErr qfat_hpa_getAvailableClusterCountForNode(QFatNode* pNode, uint32_t* pdwCount, ComCxt* pCxt);
// A full sector turned partial: its clusters in use stay the area's (marked in the map),
// its free ones become normal. A failure only leaves clusters counted as the area's.
QFatErr qfat_hpa_makePartialSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt);
// A candidate sector's free state, examined in the FAT.
QFatErr qfat_hpa_examineSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt);
// Hands entirely free full sectors (all but the last FAT sector) back to the normal area.
QFatErr qfat_hpa_handBackFreeSectors(QFatVol* pVol, ComCxt* pCxt);

// ---- Device-I/O filter ---------------------------------------------------------------------
// Raw sector access to a volume with an active area, region by region: FAT sectors wholly the
// area's read as bad clusters and are never written; the area's entries in partial sectors
// read as bad clusters and keep their values when the sector is written; data sectors of
// its clusters are neither read nor written (QFAT_EIO). QFAT_ENOSUPPORT without an area.
QFatErr qfat_hpa_ldevIO(QFatVol* pVol, struct QFatLDevIO* pLDevIO, ComCxt* pCxt);
// Whether cluster c is marked in the area's cluster map.
QFatErr qfat_hpa_isMarkedCluster(QFatVol* pVol, uint32_t dwCluster, bool* pbMarked, ComCxt* pCxt);
// FAT sectors written behind the engine's back: the counts are made afresh.
void qfat_hpa_forgetCounts(QFatVol* pVol);
