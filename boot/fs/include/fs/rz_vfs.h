// What the file-system API calls of the VFS: native file-system registry, volume list,
// mounting, and the file and directory operations.
#pragma once

#include <cstdint>

#include "fs/rz_nativefs.h"

// Room in the registry: the FAT engine and the device file system.
constexpr uint32_t NATIVE_FS_COUNT = 2;

// A native file system joins the registry by name. The same table again is no error;
// another under a name already registered is refused (FERROR_ALREADY_EXISTS), as is one
// past the registry's room (FERROR_INSUFFICIENT_MEMORY) or one without a name.
FERROR NtvRegisterNativeFileSystem(const NATIVEFS_OPERATIONS* pOps);
FERROR NtvInitialize();
FERROR NtvUninitialize();
uint32_t NtvGetNativeFileSystemCount();
const NATIVEFS_OPERATIONS* NtvGetNativeFileSystemByIndex(uint32_t dwIndex);
const NATIVEFS_OPERATIONS* NtvGetNativeFileSystem(const wchar16* pwszName);
FERROR NtvFsControl(const NATIVEFS_OPERATIONS* pOps, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut,
                    uint32_t dwOut);

FERROR VlmInitialize();
FERROR VlmUninitialize();
FERROR VlmRegisterVolume(LOGICAL_DISK* pDisk, const wchar16* pwszPath, MOUNT_FLAG dwFlag,
                         const NATIVEFS_OPERATIONS* pOps, VOLUME_CONTROL_BLOCK** ppVcb);
void VlmDeregisterVolume(VOLUME_CONTROL_BLOCK* pVcb);
FERROR VlmFindVcb(const wchar16** ppwszPath, VOLUME_CONTROL_BLOCK** ppVcb);
FERROR VlmPrepareUnmount(const wchar16* pwszPath, UNMOUNT_FLAG dwFlag, VOLUME_CONTROL_BLOCK** ppVcb);
FERROR VlmCloseAll();
FERROR VlmSyncAll(MOUNT_FLAG dwSelector);
VOLUME_CONTROL_BLOCK* VlmGetActiveVcb();
FERROR VlmGetVcbNodeCount(void* pOut);

FERROR VolMountVolume(LOGICAL_DISK* pDisk, const wchar16* pwszPath, const wchar16* pwszFsName, MOUNT_FLAG dwFlag);
FERROR VolUmountVolume(VOLUME_CONTROL_BLOCK* pVcb, UNMOUNT_FLAG dwFlag);
FERROR VolGetVolumeInformation(VOLUME_CONTROL_BLOCK* pVcb, VOLUME_INFORMATION* pInfo);
FERROR VolIoControl(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwCode, void* pIn, uint32_t dwIn, void* pOut, uint32_t dwOut);
FERROR VolSyncVolume(VOLUME_CONTROL_BLOCK* pVcb);

// Format or check disk by a native file system directly on a logical disk.
FERROR UtlExeUtility(LOGICAL_DISK* pDisk, uint32_t dwCode, const wchar16* pwszFsName, void* pIn, uint32_t dwIn);

FERROR FileCreateFile(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, FILE_ATTR dwAttr, FILE_ACCESS_TYPES dwAccess,
                      CREATION_MODE dwMode, uint32_t* pdwResult, FILE_CONTROL_BLOCK** ppFcb);
FERROR FileClose(FILE_CONTROL_BLOCK* pFcb);
FERROR FileReadFile(FILE_CONTROL_BLOCK* pFcb, uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwRead);
FERROR FileWriteFile(FILE_CONTROL_BLOCK* pFcb, const uint8_t* pBuf, uint32_t dwCount, uint32_t* pdwWritten);
FERROR FileSeekFile(FILE_CONTROL_BLOCK* pFcb, SEEKFILE_METHOD dwMethod, int64_t llDistance, uint32_t* pdwLow,
                    uint32_t* pdwHigh);
FERROR FileGetFileSize(VNODE* pVnode, uint32_t* pdwLow, uint32_t* pdwHigh);
FERROR FileSetFileSize(FILE_CONTROL_BLOCK* pFcb, VNODE* pVnode, FILE_SIZE llSize);
FERROR FileSyncFile(VNODE* pVnode);
FERROR FileGetFileTime(VNODE* pVnode, SYS_TIME* pCreated, SYS_TIME* pAccessed, SYS_TIME* pModified);
FERROR FileSetFileTime(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed, const SYS_TIME* pModified);
FERROR FileGetAttributes(VNODE* pVnode, FILE_ATTR* pdwAttr);
FERROR FileSetAttributes(VNODE* pVnode, FILE_ATTR dwAttr);

FERROR DirOpenDirectory(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, FILE_CONTROL_BLOCK** ppFcb);
FERROR DirReadDirectory(FILE_CONTROL_BLOCK* pFcb, const wchar16* pwszPattern, DIRECTORY_ENTRY* pEntry);
FERROR DirRewindDirectory(FILE_CONTROL_BLOCK* pFcb);
FERROR DirCreateDirectory(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, FILE_ATTR dwAttr);
FERROR DirDelete(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, bool bDirectory);
FERROR DirMove(VOLUME_CONTROL_BLOCK* pSrcVcb, VOLUME_CONTROL_BLOCK* pDstVcb, const wchar16* pwszSrc,
               const wchar16* pwszDst);
FERROR DirLookupPath(const wchar16* pwszPath, VOLUME_CONTROL_BLOCK* pVcb, VNODE* pBase, VNODE** ppVnode,
                     bool bLinkItself);
FERROR DirReadDirUnlink(FILE_CONTROL_BLOCK* pFcb, FILE_ATTR dwMask, DIRECTORY_ENTRY* pEntry);
FERROR DirCleanDirectory(VNODE* pDir);
FERROR DirCreateSymlink(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, const wchar16* pwszTarget,
                        FILE_ATTR dwAttr);
FERROR DirReadSymlink(VOLUME_CONTROL_BLOCK* pVcb, const wchar16* pwszPath, wchar16* pBuf, uint32_t cchCapacity,
                      uint32_t* pcchLength);
