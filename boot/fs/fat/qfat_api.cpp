// The public entries: each refuses to run before initialisation, gives the core a fresh
// per-call context and returns the core's result.
#include "qfat_api.h"

#include "qfat_addon.h"
#include "qfat_modules.h"

namespace {

bool Initialised() { return (qfat_main_getMainInfo()->dwFlag & QFAT_MAIN_INIT) != 0; }

template <typename Work>
int32_t WithContext(Work work)
{
    if (!Initialised())
        return QFAT_EINIT;
    ComCxt cxt{};
    QFatErr r = qfat_cxt_create(&cxt);
    if (r < 0)
        return r;
    int32_t result = work(&cxt);
    QFatErr rd = qfat_cxt_delete(&cxt);
    return rd < 0 ? rd : result;
}

}  // namespace

QFatErr QFAT_Init(bool bForce) { return qfat_main_init(bForce); }

QFatErr QFAT_Terminate() { return Initialised() ? qfat_main_terminate() : QFAT_EINIT; }

QFatErr QFAT_Mount(QFatVol* pVol, QFatNode* pRoot, QFatMountFlag* pdwFlag, QFatLDevInfo* pLDevInfo, void* pDev)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_mount(pVol, pRoot, pdwFlag, pLDevInfo, pDev, c); });
}
QFatErr QFAT_Remount(QFatVol* pVol, QFatMountFlag* pdwFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_remount(pVol, pdwFlag, c); });
}
QFatErr QFAT_Umount(QFatVol* pVol, QFatMountFlag dwFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_umount(pVol, dwFlag, c); });
}
QFatErr QFAT_GetBSInfoFromBS(void* pDev, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                             uint32_t* pdwFirstDataSector)
{
    return WithContext([&](ComCxt* c) {
        return qfat_vol_getBSInfoFromBS(pDev, dwIOSize, pdwSectorSize, pdwClusterSize, pdwFirstDataSector, c);
    });
}
QFatErr QFAT_GetVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, uint8_t* pBuff, int32_t dwSize)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_getStatus(pVol, pStatus, pBuff, dwSize, c); });
}
QFatErr QFAT_GetVolumeLabel(QFatVol* pVol, wchar16* psVolLabel, int32_t dwVolLabelLen)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_getVolumeLabel(pVol, psVolLabel, dwVolLabelLen, c); });
}
QFatErr QFAT_SetVolumeLabel(QFatVol* pVol, const wchar16* psVolLabel)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_setVolumeLabel(pVol, psVolLabel, c); });
}
QFatErr QFAT_FSCtl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2)
{
    return WithContext([&](ComCxt* c) { return qfat_main_fsctl(dwCmd, pParam0, pParam1, pParam2, c); });
}
QFatErr QFAT_Lookup(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatLookupFlag dwFlag,
                    void* pAddonInfo)
{
    return WithContext(
        [&](ComCxt* c) { return qfat_node_lookup(pNodeParent, pNodeChild, psName, 0, dwFlag, pAddonInfo, c); });
}
QFatErr QFAT_Open(QFatNode* pNode, void* pInode)
{
    return WithContext([&](ComCxt* c) { return qfat_node_open(pNode, pInode, c); });
}
QFatErr QFAT_Close(QFatNode* pNode, QFatNodeCloseFlag dwFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_node_close(pNode, dwFlag, c); });
}
QFatErr QFAT_Makedir(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatCreateFlag dwFlag,
                     void* pAddonInfo)
{
    dwFlag = (dwFlag & ~QFAT_CREATE_ATTR_VOLUME) | QFAT_CREATE_ATTR_DIR;
    return WithContext(
        [&](ComCxt* c) { return qfat_node_create(pNodeParent, pNodeChild, psName, dwFlag, pAddonInfo, c); });
}
QFatErr QFAT_Create(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatCreateFlag dwFlag,
                    void* pAddonInfo)
{
    return WithContext(
        [&](ComCxt* c) { return qfat_node_create(pNodeParent, pNodeChild, psName, dwFlag, pAddonInfo, c); });
}
QFatErr QFAT_Removedir(QFatNode* pNodeParent, QFatNode* pNode, bool bIsOpened)
{
    if (!NodeIsDir(pNode))
        return QFAT_ENOTDIR;
    return WithContext([&](ComCxt* c) {
        if (pNodeParent == nullptr)
            return qfat_node_unlinkOpenUnlinked(pNode, c);
        return qfat_dir_remove(pNodeParent, pNode, bIsOpened ? NODE_UNLINK_OPEN : NODE_UNLINK_NONE, c);
    });
}
QFatErr QFAT_Unlink(QFatNode* pNodeParent, QFatNode* pNode, bool bIsOpened)
{
    if (NodeIsDir(pNode))
        return QFAT_EISDIR;
    return WithContext([&](ComCxt* c) {
        if (pNodeParent == nullptr)
            return qfat_node_unlinkOpenUnlinked(pNode, c);
        return qfat_file_unlink(pNodeParent, pNode, bIsOpened ? NODE_UNLINK_OPEN : NODE_UNLINK_NONE, c);
    });
}
QFatErr QFAT_SecureUnlink(QFatNode* pNodeParent, QFatNode* pNode)
{
    return WithContext([&](ComCxt* c) { return qfat_file_unlink(pNodeParent, pNode, NODE_UNLINK_SECURE, c); });
}
QFatErr QFAT_Readdir(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwOffsetNext, wchar16* psName, int32_t dwNameLen)
{
    return WithContext([&](ComCxt* c) {
        ReaddirInfo ri{};
        ri.psLFN = psName;
        ri.dwLenLFN = dwNameLen;
        QFatErr r = qfat_dir_readdir(pNode, dwOffset, &ri, READDIR_LFN, c);
        if (r >= 0 && pdwOffsetNext != nullptr)
            *pdwOffsetNext = ri.dwOffsetNext;
        return r;
    });
}
int32_t QFAT_Read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, QFatReadFlag dwReadFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_file_read(pNode, dwOffset, pBuff, dwSize, dwReadFlag, c); });
}
int32_t QFAT_Write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize, QFatWriteFlag dwWriteFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_file_write(pNode, dwOffset, pBuff, dwSize, dwWriteFlag, c); });
}
QFatErr QFAT_SyncNode(QFatNode* pNode, uint32_t dwSizeToBe)
{
    return WithContext([&](ComCxt* c) { return qfat_node_sync(pNode, dwSizeToBe, NODE_SYNC_NONE, c); });
}
QFatErr QFAT_SyncVol(QFatVol* pVol)
{
    return WithContext([&](ComCxt* c) { return qfat_vol_sync(pVol, true, c); });
}
QFatErr QFAT_GetNodeStatus(QFatNode* pNode, QFatNodeStatus* pStatus)
{
    return WithContext([&](ComCxt* c) { return qfat_node_getStatus(pNode, pStatus, c); });
}
QFatErr QFAT_SetNodeStatus(QFatNode* pNode, const QFatNodeStatus* pStatus)
{
    return WithContext([&](ComCxt* c) { return qfat_node_setStatus(pNode, pStatus, c); });
}
QFatErr QFAT_Rename(QFatNode* pNodeSrcParent, QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes,
                    const wchar16* psName, QFatRenameFlag dwFlag)
{
    return WithContext([&](ComCxt* c) {
        return qfat_node_rename(pNodeSrcParent, pNodeSrc, pNodeDesParent, pNodeDes, psName, dwFlag, c);
    });
}
QFatErr QFAT_ChangeSize(QFatNode* pNode, uint32_t dwSize, QFatChangeSizeFlag dwFlag)
{
    return WithContext([&](ComCxt* c) { return qfat_file_changeSize(pNode, dwSize, dwFlag, QFAT_CACHE_NONE, c); });
}
QFatErr QFAT_GetNodeClusters(QFatNode* pNode, uint32_t dwOffset, uint32_t dwSize, QFatVC* pVC)
{
    return WithContext([&](ComCxt* c) { return qfat_file_getClusters(pNode, dwOffset, dwSize, pVC, c); });
}

uint32_t QFAT_GetSize(const QFatNode* pNode) { return pNode->dwSize; }
uint32_t QFAT_GetCluster(const QFatNode* pNode) { return pNode->dwCluster; }
uint32_t QFAT_GetDeStartCluster(const QFatNode* pNode) { return pNode->stDeInfo.dwDeStartCluster; }
uint32_t QFAT_GetDeStartOffset(const QFatNode* pNode) { return pNode->stDeInfo.dwDeStartOffset; }
QFatErr QFAT_GetSectorOfCluster(QFatVol* pVol, uint32_t dwCluster, uint32_t* pdwSector)
{
    *pdwSector = qfat_misc_sectorOfCluster(pVol, dwCluster);
    return QFAT_OK;
}
QFatVol* QFAT_GetVol(QFatNode* pNode) { return pNode->pVol; }
QFatErr QFAT_GetRootNodePtr(QFatVol* pVol, QFatNode** ppNode)
{
    if (!Initialised())
        return QFAT_EINIT;
    *ppNode = pVol->pRoot;
    return QFAT_OK;
}
void* QFAT_NodeGetInode(const QFatNode* pNode) { return pNode->pInode; }
void QFAT_NodeSetInode(QFatNode* pNode, void* pInode) { pNode->pInode = pInode; }
bool QFAT_NodeIsDir(const QFatNode* pNode) { return NodeIsDir(pNode); }
bool QFAT_NodeIsRoot(const QFatNode* pNode) { return (pNode->dwFlag & NODE_ROOT_DIR) != 0; }
bool QFAT_NodeIsDirtySize(const QFatNode* pNode) { return (pNode->dwFlag & NODE_DIRTY_SIZE) != 0; }
bool QFAT_NodeIsDirtySizeRDOnly(const QFatNode* pNode) { return (pNode->dwFlag & NODE_DIRTY_SIZE_RDONLY) != 0; }
bool QFAT_VolIsFAT32(const QFatVol* pVol) { return VolIsFat32(pVol); }
bool QFAT_VolIsReadOnly(const QFatVol* pVol) { return VolIsRdOnly(pVol); }
QFatNode* QFAT_GetChildPtr(QFatNode* pNode, bool bReset)
{
    QFatNode* pChild = pNode->pChildNode;
    if (bReset)
        pNode->pChildNode = nullptr;
    return pChild;
}
QFatLDevInfo* QFAT_GetLDevInfo(QFatVol* pVol) { return &pVol->stDevInfo; }
void QFAT_SetLDevInfo(QFatVol* pVol, const QFatLDevInfo* pLDevInfo) { pVol->stDevInfo = *pLDevInfo; }
QFatErr QFAT_CheckPermission(QFatNode* pNode)
{
    return qfat_addon_isAccessable(pNode, 511) != 0 ? QFAT_EACCESS : QFAT_OK;
}

uint32_t QFAT_GetParentCluster(const QFatNode* pNode) { return pNode->dwClusterOfParent; }
uint8_t QFAT_GetAttribute(const QFatNode* pNode) { return pNode->stDE.bAttr; }
uint16_t QFAT_GetLastAccessDate(const QFatNode* pNode) { return le16_get(pNode->stDE.wLstAccDate); }
// FAT keeps a date of last access only.
uint16_t QFAT_GetLastAccessTime(const QFatNode*) { return 0; }
uint16_t QFAT_GetWriteDate(const QFatNode* pNode) { return le16_get(pNode->stDE.wWrtDate); }
uint16_t QFAT_GetWriteTime(const QFatNode* pNode) { return le16_get(pNode->stDE.wWrtTime); }
uint16_t QFAT_GetCreateDate(const QFatNode* pNode) { return le16_get(pNode->stDE.wCrtDate); }
uint16_t QFAT_GetCreateTime(const QFatNode* pNode) { return le16_get(pNode->stDE.wCrtTime); }
int32_t QFAT_GetClusterSize(const QFatVol* pVol) { return pVol->stVolInfo.dwClusterSize; }
int32_t QFAT_GetSectorSize(const QFatVol* pVol) { return pVol->stVolInfo.dwSectorSize; }
int32_t QFAT_GetSectorSizeBits(const QFatVol* pVol) { return pVol->stVolInfo.wSectorSizeBits; }
uint32_t QFAT_GetFirstDataSector(const QFatVol* pVol) { return pVol->stVolInfo.dwFirstDataSector; }
int32_t QFAT_GetClusterCountPerFATSectorBits(const QFatVol* pVol) { return pVol->stVolInfo.wClusterPerFatSectorBits; }

namespace {

// The geometry of the volume given when it is mounted, else of a valid node's volume.
const FatVolInfo* GeometryOf(const QFatVol* pVol, const QFatNode* pNode)
{
    if (pVol != nullptr && (pVol->dwFlag & VOL_MOUNTED) != 0)
        return &pVol->stVolInfo;
    if (pNode != nullptr && (pNode->dwFlag & NODE_VALID) != 0)
        return &pNode->pVol->stVolInfo;
    return nullptr;
}

template <typename Field>
QFatErr GetGeometry(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue, Field field)
{
    const FatVolInfo* pVI = GeometryOf(pVol, pNode);
    if (pVI == nullptr || pdwValue == nullptr)
        return QFAT_EINVALID;
    *pdwValue = field(*pVI);
    return QFAT_OK;
}

}  // namespace

QFatErr QFAT_GetClusterSizeBits(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue)
{
    return GetGeometry(pVol, pNode, pdwValue, [](const FatVolInfo& v) { return v.dwClusterSizeBits; });
}
QFatErr QFAT_GetClusterSizeMask(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue)
{
    return GetGeometry(pVol, pNode, pdwValue, [](const FatVolInfo& v) { return v.dwClusterSizeMask; });
}
QFatErr QFAT_GetSectorPerCluster(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue)
{
    return GetGeometry(pVol, pNode, pdwValue, [](const FatVolInfo& v) { return int32_t(v.wSectorPerCluster); });
}
QFatErr QFAT_GetSectorPerClusterBits(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue)
{
    return GetGeometry(pVol, pNode, pdwValue, [](const FatVolInfo& v) { return int32_t(v.wSectorPerClusterBits); });
}
QFatErr QFAT_GetSectorSizeMask(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue)
{
    return GetGeometry(pVol, pNode, pdwValue, [](const FatVolInfo& v) { return int32_t(v.wSectorSizeMask); });
}
uint32_t QFAT_GetFatSectorOfCluster(const QFatNode* pNode)
{
    const FatVolInfo& v = pNode->pVol->stVolInfo;
    return (pNode->dwCluster >> v.wClusterPerFatSectorBits) + v.dwFirstFatSector;
}
uint32_t QFAT_GetOffsetOfFatSector(const QFatNode* pNode)
{
    const FatVolInfo& v = pNode->pVol->stVolInfo;
    return pNode->dwCluster & ((1u << v.wClusterPerFatSectorBits) - 1);
}
QFatErr QFAT_GetRootNode(QFatVol* pVol, QFatNode* pNode)
{
    if (!Initialised())
        return QFAT_EINIT;
    *pNode = *pVol->pRoot;
    return QFAT_OK;
}
void* QFAT_GetInode(const QFatNode* pNode) { return pNode->pInode; }
bool QFAT_NodeIsFile(const QFatNode* pNode) { return !NodeIsDir(pNode); }
bool QFAT_NodeIsSymbolicFile(const QFatNode* pNode) { return qfat_addon_isSymlink(pNode); }
void QFAT_ResetNodeStruct(QFatNode* pNode) { qfat_node_resetNodeStruct(pNode); }
QFatErr QFAT_GetGUIDFromNode(QFatNode* pNode, QFatExtendedDirEntryInfo* pXDEInfo)
{
    return qfat_addon_GetGUIDFromNode(pNode, pXDEInfo);
}

QFatErr QFAT_CreateSymlink(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, const wchar16* psPath,
                           QFatCreateFlag dwFlag, void* pAddonInfo)
{
    if (pNodeParent == nullptr || pNodeChild == nullptr || psName == nullptr || psPath == nullptr)
        return QFAT_EINVALID;
    return WithContext([&](ComCxt* c) {
        return qfat_addon_createSymlink(pNodeParent, pNodeChild, psName, psPath, dwFlag, pAddonInfo, c);
    });
}
QFatErr QFAT_ReadSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen)
{
    if (pNode == nullptr || psPath == nullptr || pdwLen == nullptr || dwLen <= 0)
        return QFAT_EINVALID;
    return WithContext([&](ComCxt* c) { return qfat_addon_readSymlink(pNode, psPath, dwLen, pdwLen, c); });
}
