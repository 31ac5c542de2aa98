// The hidden area's life at mount: whether it is looked for, created or refused, and its
// creation on a volume that has none. Creation is logged as one transaction: a power cut
// anywhere inside it leaves the log record that has the next mount undo what was written.
#include <cstring>
#include <initializer_list>

#include "qfat_addon_fcc.h"
#include "qfat_addon_hpa.h"
#include "qfat_addon_log.h"
#include "qfat_al.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr QFatCacheFlag kRecordWrite = QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC;
constexpr uint8_t kRootAttr = QFAT_ATTR_HIDDEN | QFAT_ATTR_SYS | QFAT_ATTR_DIR;

uint32_t BitmapBytes() { return static_cast<uint32_t>(qfat_al_getConfig()->stHPA.wHPABitmapSize); }

// What a creation on this volume chains in the FAT for cluster c of the area's own clusters:
// an end mark for the information cluster, the root and the last cluster of each map, else
// the next cluster of its map.
uint32_t CreatedLink(const FatVolInfo* pVI, const HPALayout& l, uint32_t c)
{
    const bool bLast =
        c == l.dwInfoCluster || c == l.dwRootCluster || c == l.dwRootCluster - 1 || c == l.dwFSMCluster - 1;
    return bLast ? pVI->dwEOC : c + 1;
}

bool HoldsCreatedLink(const FatVolInfo* pVI, const HPALayout& l, uint32_t c, uint32_t v)
{
    const uint32_t want = CreatedLink(pVI, l, c);
    return want == pVI->dwEOC ? IsEndOfChain(pVI, v) : v == want;
}

// The FAT sectors the area's own clusters need, up to the last: all entirely free.
QFatErr EndOfFatIsFree(QFatVol* pVol, const HPALayout& l, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    QFatErr r = qfat_fcc_syncVol(pVol, QFAT_CACHE_SYNC, pCxt);
    for (uint32_t s = FatSectorOfCluster(pVI, l.dwCMCluster); r >= 0 && s <= pVI->dwLVFSOFF; ++s) {
        r = QFATFS_IsFreeFatSector(pVI, s, QFAT_CACHE_DATA_FAT, pCxt);
        if (r == 0)
            return QFAT_ENOSPC;
    }
    return r < 0 ? r : QFAT_OK;
}

// The root's entries from the configured name: a long-name entry unless the name is a
// valid short name, then the short entry of a hidden system directory at the root cluster.
QFatErr BuildRootEntries(QFatNode* pNode, HPAInfoSector* pInfo)
{
    int32_t dwLen = 0;
    const wchar16* psConfigured = qfat_hpa_rootName(&dwLen);
    if (psConfigured == nullptr || dwLen == 0)
        return QFAT_EINVALID;
    if (dwLen > FAT_LFN_CHAR)
        return QFAT_EINVALID;
    wchar16 name[FAT_LFN_CHAR + 1] = {};
    memcpy(name, psConfigured, sizeof(wchar16) * static_cast<size_t>(dwLen));
    int32_t dwNamePart = 0, dwExtPart = 0, dwSfnSize = 0;
    FatNameType dwType = 0;
    memset(&pNode->stDE, 0, sizeof(pNode->stDE));
    QFatErr r = QFATFS_AdjustNameToFatFormat(&pNode->pVol->stVolInfo, name, &dwLen, &dwNamePart, &dwExtPart, &dwSfnSize,
                                             &dwType, &pNode->stDE);
    if (r < 0)
        return r;
    if (dwLen > FAT_LFN_CHAR)
        return QFAT_EINVALID;
    pNode->wNameLen = static_cast<int16_t>(dwLen);
    if (dwType & FAT_NAME_SFN)
        pNode->dwFlag |= NODE_NAME_SFN;
    r = qfat_node_updateSFNE(pNode, 0, kRootAttr, pInfo->dwHPARootCluster, FAT_UPDATE_DE_ALL, QFAT_CACHE_NONE, nullptr);
    if (r < 0)
        return r;
    FatDeSFN set[HPA_ROOT_DE_MAX] = {};
    int32_t dwCount = 0;
    if ((r = qfat_node_buildEntrySet(pNode, name, set, &dwCount)) < 0)
        return r;
    if (dwCount < 1 || dwCount > static_cast<int32_t>(HPA_ROOT_DE_MAX))
        return QFAT_EINVALID;
    memcpy(pInfo->pHPARootDE, set, sizeof(FatDeSFN) * static_cast<size_t>(dwCount));
    pInfo->dwEntryCount = static_cast<uint32_t>(dwCount);
    return QFAT_OK;
}

QFatErr ChainOwnClusters(QFatVol* pVol, const HPALayout& l, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    QFatErr r = QFATFS_UpdateCluster(pVI, l.dwInfoCluster, pVI->dwEOC, QFAT_CACHE_DATA_FAT, nullptr, pCxt);
    if (r >= 0)
        r = QFATFS_UpdateCluster(pVI, l.dwRootCluster, pVI->dwEOC, QFAT_CACHE_DATA_FAT, nullptr, pCxt);
    for (const QFatVCE& run :
         {QFatVCE{l.dwFSMCluster, l.dwFSMClusterCount}, QFatVCE{l.dwCMCluster, l.dwCMClusterCount}}) {
        QFatVCE e = run;
        QFatVC vc{1, VC_NO_OFFSET, e.dwCount, 1, &e};
        if (r >= 0)
            r = QFATFS_MakeClusterChainVC(pVI, 0, &vc, FAT_UPDATE_NONE, QFAT_CACHE_DATA_FAT, nullptr, pCxt);
    }
    if (r >= 0)
        r = QFATFS_DecFreeClusterCount(pVI, 2 + l.dwFSMClusterCount + l.dwCMClusterCount, pCxt);
    return r;
}

// Every FAT sector from the one that holds the cluster map's first cluster is the area's.
QFatErr StoreFullSectors(QFatVol* pVol, HPAInfo* pHPA, const HPALayout& l, ComCxt* pCxt)
{
    const FatVolInfo* pVI = &pVol->stVolInfo;
    qfat_hpa_resetRecord(pHPA, pVI);
    pHPA->dwFSMCluster = l.dwFSMCluster;
    pHPA->dwCMCluster = l.dwCMCluster;
    for (uint32_t s = FatSectorOfCluster(pVI, l.dwCMCluster); s <= pVI->dwLVFSOFF; ++s)
        HpaSetBit(pHPA->pBitmapFullHPA, s - pVI->dwFirstFatSector);
    // Bound only while the map is stored: creation leaves no area active.
    pVol->stAddon.pHPA = pHPA;
    QFatErr r = qfat_hpa_storeFSM(pVol, pVI->dwFirstFatSector, pVI->dwLVFSOFF, pCxt);
    pVol->stAddon.pHPA = nullptr;
    return r;
}

// Steps after the root node is set up; any failure is undone by the caller.
QFatErr WriteArea(QFatVol* pVol, QFatNode* pNode, HPAInfoSector* pInfo, HPAInfo* pHPA, const HPALayout& l, ComCxt* pCxt)
{
    QFatErr r = BuildRootEntries(pNode, pInfo);
    if (r >= 0)
        r = qfat_dir_initCluster(pVol->pRoot, pNode, pCxt);
    if (r >= 0)
        r = qfat_hpa_writeInfoSector(pVol, pInfo, pCxt);
    if (r >= 0)
        r = qfat_log_hpa(pVol, LM_LOG_HPA_CREATE, pCxt);
    if (r >= 0)
        r = ChainOwnClusters(pVol, l, pCxt);
    if (r >= 0)
        r = StoreFullSectors(pVol, pHPA, l, pCxt);
    // A map left as the clusters held it would mark clusters of strangers as the area's.
    if (r >= 0) {
        int32_t n = qfat_initCluster(pVol, nullptr, l.dwCMCluster, l.dwCMClusterCount, kRecordWrite, pCxt);
        r = n < 0 ? n : QFAT_OK;
    }
    if (r >= 0)
        r = qfat_vol_sync(pVol, false, pCxt);
    return r;
}

QFatErr CreateArea(QFatVol* pVol, ComCxt* pCxt)
{
    HPAInfoSector info{};
    QFatErr r = qfat_hpa_findInfoSector(pVol, &info, pCxt);
    if (r != QFAT_ENOENT)
        return r;
    HPALayout l{};
    if ((r = qfat_hpa_getLayout(&pVol->stVolInfo, BitmapBytes(), &l)) < 0)
        return r;
    LocalBuffer node(sizeof(QFatNode), pCxt);
    if (!node.Ok())
        return QFAT_ENOMEM;
    QFatNode* pNode = node.As<QFatNode>();
    QFatNode* pRoot = pVol->pRoot;
    if ((r = qfat_node_initNode(pVol, pRoot, pRoot->dwCluster, pNode, false)) < 0)
        return r;
    int32_t dwLen = 0;
    const wchar16* psName = qfat_hpa_rootName(&dwLen);
    r = psName == nullptr ? QFAT_EINVALID
                          : qfat_node_lookup(pRoot, pNode, psName, 0, QFAT_LOOKUP_NO_LOCK, nullptr, pCxt);
    qfat_node_terminateNode(pNode);
    if (r >= 0)
        return QFAT_EEXIST;
    if (r != QFAT_ENOENT)
        return r;
    if ((r = EndOfFatIsFree(pVol, l, pCxt)) < 0)
        return r;
    HPAInfo* pHPA = qfat_hpa_takeRecord();
    if (pHPA == nullptr)
        return QFAT_ENOMEM;
    info = HPAInfoSector{HPA_SIG1, l.dwRootCluster, l.dwFSMCluster, l.dwCMCluster, 0, {}, HPA_SIG2};
    r = qfat_node_initNode(pVol, pRoot, pRoot->dwCluster, pNode, false);
    if (r >= 0) {
        pNode->dwCluster = l.dwRootCluster;
        r = WriteArea(pVol, pNode, &info, pHPA, l, pCxt);
        qfat_node_terminateNode(pNode);
    }
    qfat_hpa_giveRecord(pHPA);
    if (r < 0)
        qfat_hpa_undoHPACreate(pVol, pCxt);
    return r;
}

QFatErr CreateThenActivate(QFatVol* pVol, ComCxt* pCxt)
{
    QFatErr r = CreateArea(pVol, pCxt);
    return r < 0 ? r : qfat_hpa_activate(pVol, pCxt);
}

}  // namespace

QFatErr qfat_hpa_mount(QFatVol* pVol, QFatMountFlag dwFlag, ComCxt* pCxt)
{
    HPAInfoSector info{};
    if (!(dwFlag & QFAT_MOUNT_HPA_MASK)) {
        if (dwFlag & QFAT_MOUNT_HPA_NO_CHECK)
            return QFAT_OK;
        // A volume that carries an area is mounted only by a caller who asks for it.
        return qfat_hpa_findInfoSector(pVol, &info, pCxt) >= 0 ? QFAT_EACCESS : QFAT_OK;
    }
    if ((dwFlag & QFAT_MOUNT_RDONLY) && (dwFlag & QFAT_MOUNT_HPA_CREATE)) {
        QFatErr r = qfat_hpa_findInfoSector(pVol, &info, pCxt);
        if (r < 0)
            return r == QFAT_ENOENT ? QFAT_EROFS : r;
    }
    // Opened before the log's replay: the area is there, and asking to create it changes
    // nothing.
    if (qfat_hpa_isActivated(pVol))
        return QFAT_OK;
    if (dwFlag & QFAT_MOUNT_HPA) {
        QFatErr r = qfat_hpa_activate(pVol, pCxt);
        if (r == QFAT_ENOENT && (dwFlag & QFAT_MOUNT_HPA_CREATE))
            r = CreateThenActivate(pVol, pCxt);
        return r;
    }
    if (dwFlag & QFAT_MOUNT_HPA_CREATE)
        return CreateThenActivate(pVol, pCxt);
    return QFAT_ENOSUPPORT;
}

QFatErr qfat_hpa_undoHPACreate(QFatVol* pVol, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    HPALayout l{};
    QFatErr r = qfat_hpa_getLayout(pVI, BitmapBytes(), &l);
    if (r < 0)
        return r;
    // An area activated from a half-made creation goes with it.
    qfat_hpa_umount(pVol, pCxt);
    // The record first: once it is gone no search finds an area, whatever the FAT holds.
    const HPAInfoSector none{};
    if ((r = qfat_hpa_writeInfoSector(pVol, &none, pCxt)) < 0)
        return r;
    uint32_t dwFreed = 0;
    for (uint32_t c = l.dwCMCluster; c <= l.dwInfoCluster; ++c) {
        uint32_t v = 0;
        if ((r = QFATFS_GetNextCluster(pVI, c, &v, pCxt)) < 0)
            return r;
        // Only links the creation made go: anything else was never the area's.
        if (v == 0 || !HoldsCreatedLink(pVI, l, c, v))
            continue;
        if ((r = QFATFS_UpdateCluster(pVI, c, 0, QFAT_CACHE_DATA_FAT | QFAT_CACHE_FORCE, nullptr, pCxt)) < 0)
            return r;
        ++dwFreed;
    }
    if (dwFreed != 0 && (r = QFATFS_IncFreeClusterCount(pVI, dwFreed, pCxt)) < 0)
        return r;
    return QFATFS_SyncVol(pVI, QFAT_CACHE_SYNC, pCxt);
}
