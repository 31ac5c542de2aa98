// What the API's calls share: the gate, error translation, string checks, the descriptor
// table, handles and the volume-side helpers used by more than one call.
#pragma once

#include "fs/qtl4_api.h"
#include "fs/rz_vfs.h"

struct FD_VALUE {
    t_wchar wcVol;       // drive letter of the descriptor's volume; 0 when free
    t_int32 dwFD;        // the VFS handle; EMPTY_FD when free
    t_boolean bEjected;  // its volume was unmounted by force while it was open
};
constexpr t_int32 EMPTY_FD = -1;

extern FD_VALUE stFDInfo[QTL4_MAX_FILE_OPEN];
extern uint32_t dwOpenFileCount;
extern uint32_t dwOpenDirCount;

t_int32 EnterGate(t_boolean bExclusive);
void ExitGate(t_boolean bExclusive);
t_int32 TranslateError(FERROR nError);
t_int32 Fail(t_int32 dwError);

// Runs one call under the gate: a negative answer is an error number, stored for the
// task and reported as QTL4_EERROR; anything else is returned.
template <typename Body>
t_int32 GatedCall(Body body)
{
    t_int32 result = EnterGate(true);
    if (result == 0) {
        result = body();
        ExitGate(true);
    }
    return result < 0 ? Fail(result) : result;
}

t_int32 VerifyAndConvertString(uint32_t dwLimit, const t_char* psSrc, const t_char* pwsTargetBuf,
                               const t_char** ppwsDest);
t_int32 VerifyPathString(const t_char* pwszPath);
t_int32 VerifyPath(const t_char* pwszPath);

t_int32 GetFD(t_int32 dwParvoFD, t_wchar wcVol, t_boolean bFile);
t_int32 PutFD(t_int32 dwFD, t_boolean bFile);
void InitFDTable();
bool FILE_IS_VALID_FD(t_int32 dwFd);
t_int32 CheckFD(t_int32 dwFd);  // -12 outside the table, -21 ejected, else 0

FHANDLE ConvertFcb2Handle(FILE_CONTROL_BLOCK* pFcb);
FILE_CONTROL_BLOCK* ConvertHandle2Fcb(FHANDLE hFile);
t_int32 EnterOpenFile(FHANDLE hFile, FILE_CONTROL_BLOCK** ppFcb);
void ExitOpenFile(FILE_CONTROL_BLOCK* pFcb);
t_int32 EnterOpenFd(t_int32 dwFd, FILE_CONTROL_BLOCK** ppFcb);

t_int32 FindVolume(const t_char** ppwszPath, VOLUME_CONTROL_BLOCK** ppVcb);
t_int32 FsLookup(const t_char* pwszPath, VOLUME_CONTROL_BLOCK** ppVcb, VNODE** ppVnode, t_boolean bSymlink);
bool IsDeviceVolume(const VOLUME_CONTROL_BLOCK* pVcb);

// "KFATFS" in any case names the FAT engine; device names are at most 20 characters.
bool IsKfatName(const t_char* s);
t_int32 CheckDevice(const t_char* pwszDevName);
// The node of a device name ("img0") in the device volume, held.
t_int32 LookupDeviceNode(VOLUME_CONTROL_BLOCK* pDevVcb, const t_char* pwszRest, VNODE** ppNode);

// The mount point of a partition's volume ("/dev/img1" -> "/a"): -9 without such a
// partition, -16 when nothing is mounted on it. The buffer holds MAX_MOUNT_NAME_LENGTH + 1.
t_int32 FsGetMountPoint(const t_char* pwszDevName, t_char* pwszMountPoint);
t_int32 FsMountVolume(const t_char* pwszDevice, const t_char* pwszMountPoint, const t_char* pwszFsName,
                      MOUNT_FLAG dwFlag);
t_int32 UnmountVolume(const t_char* pwszMountPoint, UNMOUNT_FLAG dwFlag);
t_int32 FSUnmountVolumeAll();
t_int32 FsUnregisterAllDevice();
t_int32 FsClose(FHANDLE hFile, t_boolean bFile);
t_int32 FsDelete(const t_char* pwszPath, t_boolean bDirectory);
void DestroyOpenDirAll();
void InitOpenDirPool();

uint32_t TranslateAttrToApi(FILE_ATTR dwAttr);
FILE_ATTR TranslateAttrToVfs(uint32_t dwMode);
uint32_t TranslateTimeToApi(const SYS_TIME& stTime, uint32_t* pdwHundredth);
void TranslateTimeToVfs(uint32_t dwPacked, uint32_t dwHundredth, SYS_TIME* pTime);
