// Storage manager: the registry of physical devices, searched by full or short name.
#pragma once

#include <cstdint>

#include "fs/qtl4_pdev.h"

struct LOGICAL_DISK;

int32_t StgInitialize();
int32_t StgUninitialize();
int32_t StgLockStorageManager();
int32_t StgUnlockStorageManager();
int32_t StgOpenDevice(const DEVICE_OPERATIONS* pDevOps, bool bInit, bool bOpen);
int32_t StgGetDeviceName(const DEVICE_OPERATIONS* pDevOps, void* pUser, wchar16* pwszDeviceName);
int32_t StgRegisterDevice(const wchar16* pwszDeviceName, const DEVICE_OPERATIONS* pDeviceOps, uint32_t dwAttributes,
                          BLOCK_DEVICE** ppDevice);
int32_t StgDeregisterDevice(BLOCK_DEVICE* pBlockDevice);
int32_t StgCloseDevice(BLOCK_DEVICE* pBlockDevice);
BLOCK_DEVICE* StgFindPdevDiskByName(const wchar16* pwszDeviceName, uint32_t dwCchOfPdevName);
LOGICAL_DISK* StgGetLogicalDisk(const wchar16* pwszName, uint32_t cchName);
uint32_t StgGetPdevDiskCount();
int32_t StgGetFirstPdevDisk(BLOCK_DEVICE** ppBlockDevice);
int32_t StgUpdateLdevInfo(BLOCK_DEVICE* pBlockDevice, uint32_t dwIndex, bool bMount);
