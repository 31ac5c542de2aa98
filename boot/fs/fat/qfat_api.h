// The FAT engine's public interface, used by its glue to the VFS: life cycle, volumes,
// nodes, directories, file data, control commands and plain accessors. Every call but the
// accessors refuses to run before the engine is initialised and runs with its own
// per-call context.
#pragma once

#include "qfat_core.h"

using QFatCreateFlag = uint32_t;
constexpr QFatCreateFlag QFAT_CREATE_NONE = 0, QFAT_CREATE_ATTR_RO = 0x1, QFAT_CREATE_ATTR_HIDDEN = 0x2,
                         QFAT_CREATE_ATTR_SYS = 0x4, QFAT_CREATE_ATTR_VOLUME = 0x8, QFAT_CREATE_ATTR_DIR = 0x10,
                         QFAT_CREATE_ATTR_ARCH = 0x20, QFAT_CREATE_ATTR_MASK = 0x3F, QFAT_CREATE_LOOKUP = 0x10000,
                         QFAT_CREATE_EXCL = 0x20000, QFAT_CREATE_FIFO = 0x40000, QFAT_CREATE_SOCKET = 0x80000,
                         QFAT_CREATE_NO_LOCK = 0x100000;
using QFatNodeFlag = uint32_t;
constexpr QFatNodeFlag QFAT_NODE_RO = 0x1, QFAT_NODE_SYMLINK = 0x2000, QFAT_NODE_FIFO = 0x4000,
                       QFAT_NODE_SOCKET = 0x8000, QFAT_NODE_SPECIAL_FILES = 0xE000;
using QFatLookupFlag = uint32_t;
constexpr QFatLookupFlag QFAT_LOOKUP_NONE = 0, QFAT_LOOKUP_FOR_CREATE = 0x1, QFAT_LOOKUP_FOR_RENAME = 0x2,
                         QFAT_LOOKUP_SET_CHILD = 0x4, QFAT_LOOKUP_NO_LOCK = 0x8, QFAT_LOOKUP_FREE_DE = 0x10;
using QFatRenameFlag = uint32_t;
constexpr QFatRenameFlag QFAT_RENAME_NONE = 0, QFAT_RENAME_LOOKUP = 0x1, QFAT_RENAME_EXCL = 0x2,
                         QFAT_RENAME_TARGET_OPENED = 0x4, QFAT_RENAME_NO_LOCK = 0x8;
using QFatReadFlag = uint32_t;
constexpr QFatReadFlag QFAT_READ_NONE = 0, QFAT_READ_UPDATE_ADATE = 0x1, QFAT_READ_DIRECT_IO = 0x2;
using QFatWriteFlag = uint32_t;
constexpr QFatWriteFlag QFAT_WRITE_NONE = 0, QFAT_WRITE_NO_META_UPDATE = 0x1, QFAT_WRITE_SYNC = 0x2,
                        QFAT_WRITE_DIRECT_IO = 0x4, QFAT_WRITE_NO_INIT_CLUSTER = 0x8, QFAT_WRITE_NO_LOCK = 0x10,
                        QFAT_WRITE_RECORD_DIRTY_SIZE = 0x20;
using QFatChangeSizeFlag = uint32_t;
constexpr QFatChangeSizeFlag QFAT_CHANGE_SIZE_NONE = 0, QFAT_CHANGE_SIZE_NO_LOCK = 0x1,
                             QFAT_CHANGE_SIZE_NO_INIT_CLUSTER = 0x2, QFAT_CHANGE_SIZE_FOR_CREATE = 0x8,
                             QFAT_CHANGE_SIZE_AVAILABLE = 0x10, QFAT_CHANGE_SIZE_LAZY_SYNC = 0x20,
                             QFAT_CHANGE_SIZE_RECORD_DIRTY_SIZE = 0x40, QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE = 0x80;
using QFatNodeCloseFlag = uint32_t;
constexpr QFatNodeCloseFlag QFAT_NODE_CLOSE_NONE = 0, QFAT_NODE_CLOSE_SYNC = 0x1, QFAT_NODE_CLOSE_DEC_REFERENCE = 0x4,
                            QFAT_NODE_CLOSE_RELEASE_RESOURCE = 0x8;
using QFatIOType = uint32_t;
constexpr QFatIOType QFAT_IO_READ_SECTOR = 0, QFAT_IO_WRITE_SECTOR = 1, QFAT_IO_ERASE_SECTOR = 2;

struct QFatLDevIO {
    QFatIOType dwFlag;
    uint32_t dwSectorNo;
    int32_t dwCount;
    uint8_t* pBuff;
};

struct QFatNodeStatus {
    uint32_t dwAttr, dwCluster, dwIno1, dwIno2, dwSize, dwATime, dwMTime, dwCTime, dwCTimeTenth, dwAllocSize;
};

struct QFatVolumeStatusHPA {
    uint32_t dwClusterCount;
};
struct QFatVolumeStatus {
    uint32_t dwFatType, dwClusterSize, dwClusterSizeBits, dwClusterCount, dwFreeClusterCount, dwMaxFileSize;
    uint16_t dwMaxNameLen;
    QFatVolumeStatusHPA stHPA;
};

struct QFatAddCache {
    void* pBuff;
    int32_t dwSize, dwSectorSize;
};
using QFatRemoveCache = QFatAddCache;

// Core control commands; a command with bit 0x2000 belongs to the add-ons.
constexpr uint32_t QFAT_FSCTL_BASE = 0x1000, QFAT_FSCTL_VOL_IS_FAT32 = 0x1001, QFAT_FSCTL_GET_ROOT_CLUSTER_NO = 0x1002,
                   QFAT_FSCTL_GET_ROOT = 0x1003, QFAT_FSCTL_SYNC_VOL = 0x1004, QFAT_FSCTL_IS_VALID_BOOTSECTOR = 0x1005,
                   QFAT_FSCTL_ADD_CACHE = 0x1006, QFAT_FSCTL_REMOVE_CACHE = 0x1007, QFAT_FSCTL_CHK_CACHE = 0x1008,
                   QFAT_FSCTL_LDEV_IO = 0x1009, QFAT_FSCTL_CORE_END = 0x1009, QFAT_FSCTL_CORE_MASK = 0xFFF,
                   QFAT_FSCTL_ADDON_BASE = 0x2000;

QFatErr QFAT_Init(bool bForce);
QFatErr QFAT_Terminate();
QFatErr QFAT_Mount(QFatVol* pVol, QFatNode* pRoot, QFatMountFlag* pdwFlag, QFatLDevInfo* pLDevInfo, void* pDev);
QFatErr QFAT_Remount(QFatVol* pVol, QFatMountFlag* pdwFlag);
QFatErr QFAT_Umount(QFatVol* pVol, QFatMountFlag dwFlag);
QFatErr QFAT_GetBSInfoFromBS(void* pDev, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                             uint32_t* pdwFirstDataSector);
QFatErr QFAT_GetVolumeStatus(QFatVol* pVol, QFatVolumeStatus* pStatus, uint8_t* pBuff, int32_t dwSize);
QFatErr QFAT_GetVolumeLabel(QFatVol* pVol, wchar16* psVolLabel, int32_t dwVolLabelLen);
QFatErr QFAT_SetVolumeLabel(QFatVol* pVol, const wchar16* psVolLabel);
QFatErr QFAT_FSCtl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2);
QFatErr QFAT_Lookup(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatLookupFlag dwFlag,
                    void* pAddonInfo);
QFatErr QFAT_Open(QFatNode* pNode, void* pInode);
QFatErr QFAT_Close(QFatNode* pNode, QFatNodeCloseFlag dwFlag);
QFatErr QFAT_Makedir(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatCreateFlag dwFlag,
                     void* pAddonInfo);
QFatErr QFAT_Create(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, QFatCreateFlag dwFlag,
                    void* pAddonInfo);
QFatErr QFAT_Removedir(QFatNode* pNodeParent, QFatNode* pNode, bool bIsOpened);
QFatErr QFAT_Unlink(QFatNode* pNodeParent, QFatNode* pNode, bool bIsOpened);
// Unlinks a file and overwrites its clusters with zeros before they are freed.
QFatErr QFAT_SecureUnlink(QFatNode* pNodeParent, QFatNode* pNode);
QFatErr QFAT_Readdir(QFatNode* pNode, uint32_t dwOffset, uint32_t* pdwOffsetNext, wchar16* psName, int32_t dwNameLen);
int32_t QFAT_Read(QFatNode* pNode, uint32_t dwOffset, uint8_t* pBuff, uint32_t dwSize, QFatReadFlag dwReadFlag);
int32_t QFAT_Write(QFatNode* pNode, uint32_t dwOffset, const uint8_t* pBuff, uint32_t dwSize,
                   QFatWriteFlag dwWriteFlag);
QFatErr QFAT_CreateSymlink(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, const wchar16* psPath,
                           QFatCreateFlag dwFlag, void* pAddonInfo);
QFatErr QFAT_ReadSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen);
QFatErr QFAT_SyncNode(QFatNode* pNode, uint32_t dwSizeToBe);
QFatErr QFAT_SyncVol(QFatVol* pVol);
QFatErr QFAT_GetNodeStatus(QFatNode* pNode, QFatNodeStatus* pStatus);
QFatErr QFAT_SetNodeStatus(QFatNode* pNode, const QFatNodeStatus* pStatus);
QFatErr QFAT_Rename(QFatNode* pNodeSrcParent, QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes,
                    const wchar16* psName, QFatRenameFlag dwFlag);
QFatErr QFAT_ChangeSize(QFatNode* pNode, uint32_t dwSize, QFatChangeSizeFlag dwFlag);
QFatErr QFAT_GetNodeClusters(QFatNode* pNode, uint32_t dwOffset, uint32_t dwSize, QFatVC* pVC);

// Accessors: no initialisation check, no context.
uint32_t QFAT_GetSize(const QFatNode* pNode);
uint32_t QFAT_GetCluster(const QFatNode* pNode);
uint32_t QFAT_GetDeStartCluster(const QFatNode* pNode);
uint32_t QFAT_GetDeStartOffset(const QFatNode* pNode);
QFatErr QFAT_GetSectorOfCluster(QFatVol* pVol, uint32_t dwCluster, uint32_t* pdwSector);
QFatVol* QFAT_GetVol(QFatNode* pNode);
QFatErr QFAT_GetRootNodePtr(QFatVol* pVol, QFatNode** ppNode);
void* QFAT_NodeGetInode(const QFatNode* pNode);
void QFAT_NodeSetInode(QFatNode* pNode, void* pInode);
bool QFAT_NodeIsDir(const QFatNode* pNode);
bool QFAT_NodeIsRoot(const QFatNode* pNode);
bool QFAT_NodeIsDirtySize(const QFatNode* pNode);
bool QFAT_NodeIsDirtySizeRDOnly(const QFatNode* pNode);
bool QFAT_VolIsFAT32(const QFatVol* pVol);
bool QFAT_VolIsReadOnly(const QFatVol* pVol);
QFatNode* QFAT_GetChildPtr(QFatNode* pNode, bool bReset);
QFatLDevInfo* QFAT_GetLDevInfo(QFatVol* pVol);
void QFAT_SetLDevInfo(QFatVol* pVol, const QFatLDevInfo* pLDevInfo);
QFatErr QFAT_CheckPermission(QFatNode* pNode);

// The rest of the accessor set, for native callers that walk nodes themselves.
uint32_t QFAT_GetParentCluster(const QFatNode* pNode);
uint8_t QFAT_GetAttribute(const QFatNode* pNode);
uint16_t QFAT_GetLastAccessDate(const QFatNode* pNode);
uint16_t QFAT_GetLastAccessTime(const QFatNode* pNode);
uint16_t QFAT_GetWriteDate(const QFatNode* pNode);
uint16_t QFAT_GetWriteTime(const QFatNode* pNode);
uint16_t QFAT_GetCreateDate(const QFatNode* pNode);
uint16_t QFAT_GetCreateTime(const QFatNode* pNode);
int32_t QFAT_GetClusterSize(const QFatVol* pVol);
int32_t QFAT_GetSectorSize(const QFatVol* pVol);
int32_t QFAT_GetSectorSizeBits(const QFatVol* pVol);
uint32_t QFAT_GetFirstDataSector(const QFatVol* pVol);
int32_t QFAT_GetClusterCountPerFATSectorBits(const QFatVol* pVol);
QFatErr QFAT_GetClusterSizeBits(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue);
QFatErr QFAT_GetClusterSizeMask(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue);
QFatErr QFAT_GetSectorPerCluster(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue);
QFatErr QFAT_GetSectorPerClusterBits(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue);
QFatErr QFAT_GetSectorSizeMask(const QFatVol* pVol, const QFatNode* pNode, int32_t* pdwValue);
uint32_t QFAT_GetFatSectorOfCluster(const QFatNode* pNode);
uint32_t QFAT_GetOffsetOfFatSector(const QFatNode* pNode);
QFatErr QFAT_GetRootNode(QFatVol* pVol, QFatNode* pNode);
void* QFAT_GetInode(const QFatNode* pNode);
bool QFAT_NodeIsFile(const QFatNode* pNode);
bool QFAT_NodeIsSymbolicFile(const QFatNode* pNode);
void QFAT_ResetNodeStruct(QFatNode* pNode);
QFatErr QFAT_GetGUIDFromNode(QFatNode* pNode, QFatExtendedDirEntryInfo* pXDEInfo);
