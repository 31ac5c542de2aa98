// The records a native file system shares with the VFS (volume, vnode, open file), the
// four operation tables through which the VFS drives it, and the VFS services it may
// call back. Every slot of a table may be empty; the VFS's answer to an empty slot is
// fixed per slot.
#pragma once

#include <cstdint>

#include "fs/ess_dlist.h"
#include "fs/rz_types.h"

struct LOGICAL_DISK;
struct PATH_ENTRY;
struct VN_BUFFER_INFO;
struct VOL_BUFFER_INFO;
struct VNODE;
struct VOLUME_CONTROL_BLOCK;
struct FILE_CONTROL_BLOCK;

struct NATIVEFS_OPERATIONS;
struct VCB_OPERATIONS;
struct VNODE_OPERATIONS;
struct FILE_OPERATIONS;

constexpr uint64_t INVALID_VNODE_ID = ~0ull;

struct VNODE {
    uint64_t llVnodeID;
    uint32_t cRef;
    uint64_t llParentVnodeID;
    FILE_SIZE llSize;
    VNODE_ATTR dwAttr;
    uint32_t dwStatus;
    uint16_t wLinkCnt;
    COMP_TIMESPEC dwCreated, dwLastAccess, dwLastModified;
    EssDList dlOpenedFcbs;
    EssDList dleSiblings;
    EssDList dlLockedRegions;
    VOLUME_CONTROL_BLOCK* pVcb;
    PATH_ENTRY* pPathEntry;
    const VNODE_OPERATIONS* pVnodeOps;
    const FILE_OPERATIONS* pFileOps;
    void* pNative;
    VN_BUFFER_INFO* pVnBch;
    uint32_t dwUID, dwGID;
    ACL_MODE wPerm;
};

struct VOLUME_CONTROL_BLOCK {
    wchar16 wszName[MAX_MOUNT_NAME_LENGTH + 1];
    uint32_t cchName;
    MOUNT_FLAG dwFlag;
    uint32_t dwStatus;
    uint32_t dwBlockSize, dwBlockSizeBits;
    VNODE* pnRoot;
    LOGICAL_DISK* pDisk;
    VOL_BUFFER_INFO* pVolBch;
    const NATIVEFS_OPERATIONS* pNativeFSOps;
    const VCB_OPERATIONS* pVolumeOps;
    void* pNativeVcb;
    void* pPrivate;
    EssDList dlVnodes;
    EssDList dleSiblings;
    FILE_SIZE llVolumeSize;
};

struct FILE_CONTROL_BLOCK {
    uint16_t wIndex;
    uint16_t wChecksum;  // generation number: tells a stale handle from a live one
    VNODE* pVnode;
    const FILE_OPERATIONS* pFileOps;
    FILE_OFFSET llOffset;
    FCB_ACCESS_MODE dwAccessMode;
    uint32_t dwThreads;
    EssDList dleSiblings;
    void* pPrivate;
};

struct LOCKED_REGION {
    uint32_t dwTaskId;
    FILE_CONTROL_BLOCK* pFcb;
    uint32_t dwLockType;
    FILE_OFFSET llStartOffset, llEndOffset;
    EssDList dleSiblings;
};

// clang-format off
struct NATIVEFS_OPERATIONS {
    const wchar16* pwszName = nullptr;
    FERROR (*pfnMountDisk)(VOLUME_CONTROL_BLOCK* pVcb, MOUNT_FLAG* pdwFlag, VNODE** ppRoot) = nullptr;
    FERROR (*pfnFormat)(LOGICAL_DISK* pDisk, const FORMAT_PARAMETER* pParam, const FORMAT_DISK_INFO* pInfo) = nullptr;
    FERROR (*pfnChkdsk)(VOLUME_CONTROL_BLOCK* pVcb, void* pIn, uint32_t dwIn, void* pOut, uint32_t dwOut) = nullptr;
    FERROR (*pfnNativeInit)() = nullptr;
    FERROR (*pfnNativeUninit)() = nullptr;
    FERROR (*pfnFsctl)(uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut, uint32_t dwOut) = nullptr;
};

struct VCB_OPERATIONS {
    FERROR (*pfnWriteVolume)(VOLUME_CONTROL_BLOCK* pVcb) = nullptr;
    FERROR (*pfnGetVolumeInformation)(VOLUME_CONTROL_BLOCK* pVcb, VOLUME_INFORMATION* pInfo) = nullptr;
    // A failure keeps the volume mounted, except under UNMOUNT_FORCE: the volume is gone
    // then, and the failure names writes that were lost.
    FERROR (*pfnUnmountDisk)(VOLUME_CONTROL_BLOCK* pVcb, UNMOUNT_FLAG dwFlag) = nullptr;
    FERROR (*pfnRemountDisk)(VOLUME_CONTROL_BLOCK* pVcb, REMOUNT_FLAG* pdwFlag) = nullptr;
    FERROR (*pfnFsIoctl)(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwCode, void* pIn, uint32_t dwIn,
                         void* pOut, uint32_t dwOut) = nullptr;
};

// Names are a pointer and a character count, not NUL-terminated.
struct VNODE_OPERATIONS {
    FERROR (*pfnOpen)(FILE_CONTROL_BLOCK* pFcb) = nullptr;
    FERROR (*pfnLookupChild)(VNODE* pDir, const wchar16* pwsName, uint32_t cchName, LOOKUP_FLAG dwFlag,
                             VNODE** ppVnode) = nullptr;
    FERROR (*pfnCreateDirectory)(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, FILE_ATTR dwAttr,
                                 uint32_t dwUID, uint32_t dwGID, ACL_MODE wPerm, VNODE** ppVnode) = nullptr;
    FERROR (*pfnCreateFile)(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, FILE_ATTR dwAttr,
                            uint32_t dwUID, uint32_t dwGID, ACL_MODE wPerm, VNODE** ppVnode) = nullptr;
    FERROR (*pfnCreateSymlink)(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, FILE_ATTR dwAttr,
                               uint32_t dwUID, uint32_t dwGID, ACL_MODE wPerm, const wchar16* pwszTarget,
                               VNODE** ppVnode) = nullptr;
    FERROR (*pfnReadSymlink)(VNODE* pLink, wchar16* pBuf, uint32_t cchCapacity, uint32_t* pcchLength) = nullptr;
    FERROR (*pfnUnlink)(VNODE* pParent, VNODE* pTarget, uint32_t bTargetOpened) = nullptr;
    FERROR (*pfnMove)(VNODE* pSrcParent, VNODE* pSrc, VNODE* pDstParent, const wchar16* pwsName,
                      uint32_t cchName, uint32_t dwFlag) = nullptr;
    FERROR (*pfnMove2)(VNODE* pSrcParent, VNODE* pSrc, VNODE* pDstParent, VNODE* pDst, const wchar16* pwsName,
                       uint32_t cchName, uint32_t bSrcOpened, uint32_t bDstOpened) = nullptr;
    FERROR (*pfnIndexUnlink)(VNODE* pDir, FILE_CONTROL_BLOCK* pFcb, uint64_t llIndex) = nullptr;
    FERROR (*pfnCleanDirectory)(VNODE* pDir) = nullptr;
    FERROR (*pfnDeleteNode)(VNODE* pVnode) = nullptr;
    FERROR (*pfnDestroyNode)(VNODE* pVnode) = nullptr;
    FERROR (*pfnSetAttributes)(VNODE* pVnode, FILE_ATTR dwAttr) = nullptr;
    FERROR (*pfnSetFileSize)(VNODE* pVnode, FILE_SIZE llSize, uint32_t bFillZero) = nullptr;
    FERROR (*pfnSetFileTime)(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed,
                             const SYS_TIME* pModified) = nullptr;
    FERROR (*pfnSetGuidMode)(VNODE* pVnode, uint32_t dwUID, uint32_t dwGID, ACL_MODE wPerm) = nullptr;
    FERROR (*pfnMapBlocks)(VNODE* pVnode, uint32_t dwBlockIndex, uint32_t dwBlockCnt, uint32_t* pdwBlock,
                           uint32_t* pdwContig) = nullptr;
    FERROR (*pfnSyncFile)(VNODE* pVnode, FILE_SIZE llValidSize, uint32_t bUpdateAccess, uint32_t bUpdateModify) = nullptr;
    FERROR (*pfnPermission)(VNODE* pVnode, OPERATION_MODE dwMode) = nullptr;
    FERROR (*pfnExpandClusters)(VNODE* pVnode, FILE_SIZE llSize) = nullptr;
    FERROR (*pfnConvertName)(VNODE* pVnode, const wchar16* pwsName, uint32_t cchName, wchar16* pOut,
                             uint32_t cchOut, uint32_t dwType) = nullptr;
    FERROR (*pfnSetXAttribute)(VNODE* pVnode, const char* pName, const void* pValue, uint32_t dwSize,
                               uint32_t dwNamespace, int32_t dwFlag) = nullptr;
    FERROR (*pfnGetXAttribute)(VNODE* pVnode, const char* pName, void* pValue, uint32_t dwSize,
                               uint32_t dwNamespace, uint32_t* pdwSize) = nullptr;
    FERROR (*pfnListXAttributes)(VNODE* pVnode, char* pBuf, uint32_t dwSize, uint32_t* pdwSize) = nullptr;
    FERROR (*pfnRemoveXAttribute)(VNODE* pVnode, const char* pName, uint32_t dwNamespace) = nullptr;
};

struct FILE_OPERATIONS {
    FERROR (*pfnClose)(FILE_CONTROL_BLOCK* pFcb) = nullptr;
    FERROR (*pfnReadDirectory)(FILE_CONTROL_BLOCK* pFcb, const wchar16* pwszPattern, DIRECTORY_ENTRY* pEntry,
                               uint32_t* pdwCount) = nullptr;
    FERROR (*pfnReadFile)(FILE_CONTROL_BLOCK* pFcb, uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwRead) = nullptr;
    FERROR (*pfnWriteFile)(FILE_CONTROL_BLOCK* pFcb, const uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwWritten) = nullptr;
    FERROR (*pfnWriteFileBegin)(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET llOffset, uint32_t dwCount) = nullptr;
    FERROR (*pfnWriteFileEnd)(FILE_CONTROL_BLOCK* pFcb, uint32_t dwCount, FERROR nResult) = nullptr;
    FERROR (*pfnSeekFile)(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET llOffset) = nullptr;
};
// clang-format on

// ---- Volume control blocks -------------------------------------------------------------
FERROR VcbInitialize();
FERROR VcbUninitialize();
VOLUME_CONTROL_BLOCK* VcbCreate(LOGICAL_DISK* pDisk, const wchar16* pwszName, MOUNT_FLAG dwFlag, uint32_t cchName,
                                const NATIVEFS_OPERATIONS* pNativeOps);
void VcbDestroy(VOLUME_CONTROL_BLOCK* pVcb);
VNODE* VcbGetRoot(VOLUME_CONTROL_BLOCK* pVcb);
LOGICAL_DISK* VcbGetLogicalDisk(VOLUME_CONTROL_BLOCK* pVcb);
void* VcbGetNative(VOLUME_CONTROL_BLOCK* pVcb);
uint32_t VcbGetBlockSize(VOLUME_CONTROL_BLOCK* pVcb);
uint32_t VcbGetBlockSizeBits(VOLUME_CONTROL_BLOCK* pVcb);
void VcbSetNative(VOLUME_CONTROL_BLOCK* pVcb, void* pNative);
void VcbSetOperation(VOLUME_CONTROL_BLOCK* pVcb, const VCB_OPERATIONS* pOps);
FERROR VcbSetBlockSize(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwBlockSize);
VNODE* VcbFindOrCreateVnode(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID, VNODE* pParent,
                            const FILE_OPERATIONS* pFileOps, const VNODE_OPERATIONS* pVnodeOps, uint32_t* pbNew);
VNODE* VcbFindVnode(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID);
FERROR VcbSync(VOLUME_CONTROL_BLOCK* pVcb);
FERROR VcbMarkDirty(VOLUME_CONTROL_BLOCK* pVcb);
uint32_t VcbHasOpenedFile(VOLUME_CONTROL_BLOCK* pVcb);
FERROR VcbReleaseAllVnodes(VOLUME_CONTROL_BLOCK* pVcb);
FERROR VcbChangeParentVnodeId(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llOld, uint64_t llNew);
void VcbDetachRoot(VOLUME_CONTROL_BLOCK* pVcb);
void VcbSetCaseSensitivity(VOLUME_CONTROL_BLOCK* pVcb, uint32_t bCaseSensitive);
FERROR VcbRemoveNodeWithParent(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llParentID, FILE_ATTR dwMask);

// ---- Vnodes ----------------------------------------------------------------------------
FERROR VnodeInitialize();
FERROR VnodeUninitialize();
VNODE* VnodeCreate(VOLUME_CONTROL_BLOCK* pVcb, uint64_t llVnodeID, uint64_t llParentID, const FILE_OPERATIONS* pFileOps,
                   const VNODE_OPERATIONS* pVnodeOps);
FERROR VnodeRelease(VNODE* pVnode);
FERROR VnodeDispose(VNODE* pVnode);
FERROR VnodeWriteVnode(VNODE* pVnode);
void VnodeMarkDataDirty(VNODE* pVnode);
void VnodeMarkMetaDirty(VNODE* pVnode);
void VnodeCleanDirty(VNODE* pVnode);
bool VnodeIsDirty(const VNODE* pVnode);
FERROR VnodeChangeIndex(VNODE* pVnode, uint64_t llNewID);
void VnodeChangeParentIndex(VNODE* pVnode, uint64_t llParentID);
void VnodeAddPathEntry(VNODE* pParent, const wchar16* pwsName, uint32_t cchName, VNODE* pVnode);
void VnodeInvalidatePathEntry(VNODE* pVnode);
FERROR VnodeInvalidateBuffers(VNODE* pVnode, FILE_OFFSET llNewEnd);
FERROR VnodeCheckPermission(VNODE* pVnode, OPERATION_MODE dwMode);
FERROR VnodeFillZero(VNODE* pVnode, FILE_OFFSET llOffset, uint32_t dwCount, uint32_t* pdwFilled);
uint32_t VnodeGetRefCount(const VNODE* pVnode);

VOLUME_CONTROL_BLOCK* VnodeGetVcb(VNODE* pVnode);
void* VnodeGetNative(VNODE* pVnode);
void VnodeSetNative(VNODE* pVnode, void* pNative);
uint64_t VnodeGetIndex(VNODE* pVnode);
VNODE_ATTR VnodeGetAttr(VNODE* pVnode);
void VnodeSetAttr(VNODE* pVnode, VNODE_ATTR dwAttr);
uint16_t VnodeGetLinkCnt(VNODE* pVnode);
uint16_t VnodeSetLinkCnt(VNODE* pVnode, uint16_t wLinkCnt);
uint32_t VnodeGetUid(VNODE* pVnode);
void VnodeSetUid(VNODE* pVnode, uint32_t dwUID);
uint32_t VnodeGetGid(VNODE* pVnode);
void VnodeSetGid(VNODE* pVnode, uint32_t dwGID);
ACL_MODE VnodeGetAcl(VNODE* pVnode);
void VnodeSetAcl(VNODE* pVnode, ACL_MODE wPerm);
FILE_SIZE VnodeGetSize(VNODE* pVnode);
void VnodeSetSize(VNODE* pVnode, FILE_SIZE llSize);
bool VnodeIsVcbMounted(VNODE* pVnode);
uint32_t VnodeIsInitCluster(VNODE* pVnode);
MOUNT_FLAG VnodeGetVcbFlag(VOLUME_CONTROL_BLOCK* pVcb);
VNODE* VnodeGetRoot(VOLUME_CONTROL_BLOCK* pVcb);
void VnodeGetTimes(VNODE* pVnode, SYS_TIME* pCreated, SYS_TIME* pAccessed, SYS_TIME* pModified);
void VnodeSetTimes(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed, const SYS_TIME* pModified);
inline bool VnodeIsDirectory(const VNODE* pVnode) { return (pVnode->dwAttr & VNODE_ATTR_DIRECTORY) != 0; }
inline bool VnodeIsLink(const VNODE* pVnode) { return (pVnode->dwAttr & VNODE_ATTR_LINKED) != 0; }

void VnodeAttachFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb);
void VnodeDetachFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb);
void VnodeDestroyFcb(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb);
FERROR VnodeCloseAllFcbs(VNODE* pVnode);
void VnodeClearRegionLock(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb);
FERROR VnodeCheckRegionLock(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET llFirst, FILE_OFFSET llLast, bool bWrite);
inline bool VnodeHasOpenedFcb(const VNODE* pVnode) { return !ESS_DLIST_IS_EMPTY(&pVnode->dlOpenedFcbs); }

// ---- File control blocks ---------------------------------------------------------------
FERROR FcbInitialize();
FERROR FcbUninitialize();
FILE_CONTROL_BLOCK* FcbAllocate(bool bDirectory);
void FcbDeallocate(FILE_CONTROL_BLOCK* pFcb, bool bDirectory);
void FcbCreate(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FCB_ACCESS_MODE dwAccessMode);
FERROR FcbClose(FILE_CONTROL_BLOCK* pFcb, bool bForce);
FERROR FcbGetFcb(FILE_CONTROL_BLOCK* pFcb);
void FcbPutFcb(FILE_CONTROL_BLOCK* pFcb);
FERROR FcbMakeNoAccess(FILE_CONTROL_BLOCK* pFcb);
FILE_CONTROL_BLOCK* FcbGetFcbWithIndex(uint16_t wIndex);
FERROR FcbCheckAccessMode(FILE_CONTROL_BLOCK* pFcb, bool bRead);
VNODE* FcbGetVnode(FILE_CONTROL_BLOCK* pFcb);
FILE_OFFSET FcbGetOffset(FILE_CONTROL_BLOCK* pFcb);
void FcbSetOffset(FILE_CONTROL_BLOCK* pFcb, FILE_OFFSET llOffset);
uint32_t FcbIsSyncMode(FILE_CONTROL_BLOCK* pFcb);
uint32_t FcbIsBypassMode(FILE_CONTROL_BLOCK* pFcb);
uint32_t FcbIsModtimeUpdate(FILE_CONTROL_BLOCK* pFcb);
uint32_t FcbIsAcstimeUpdate(FILE_CONTROL_BLOCK* pFcb);
uint32_t FcbGetOpenedFileCount();

// Short names a native file system uses for the services above.
#define RZ_GetVnodeFromFcb FcbGetVnode
#define RZ_GetOffsetFromFcb FcbGetOffset
#define RZ_GetVnodeIndex VnodeGetIndex
#define RZ_GetFileSize VnodeGetSize
#define RZ_SetFileSize VnodeSetSize
#define RZ_GetVnodeAttr VnodeGetAttr
#define RZ_SetVnodeAttr VnodeSetAttr
#define RZ_SetVnodeLinkCnt VnodeSetLinkCnt
#define RZ_GetNativeNode VnodeGetNative
#define RZ_LinkNativeNode VnodeSetNative
#define RZ_MarkVnodeMetaDirty VnodeMarkMetaDirty
#define RZ_MarkVnodeDataDirty VnodeMarkDataDirty
#define RZ_ReleaseVnode VnodeRelease
#define RZ_RegisterNativeVcb VcbSetNative
#define RZ_GetNativeVcb VcbGetNative
#define RZ_GetRootFromVcb VcbGetRoot
#define RZ_RegisterVcbOperation VcbSetOperation
#define RZ_SetBlockSize VcbSetBlockSize
#define RZ_GetBlockSize VcbGetBlockSize
#define RZ_GetLogicalDisk VcbGetLogicalDisk
#define RZ_FindOrCreateVnodeFromVcb VcbFindOrCreateVnode
#define RZ_FindVnodeFromVcb VcbFindVnode
#define RZ_MarkDirtyVcb VcbMarkDirty
#define RZ_SetCaseSensitivity VcbSetCaseSensitivity
