// The on-disk layer's module state: initialisation, the mount stamp and the attachment of
// a mounted volume to the sector cache.
#pragma once

#include "qfatfs_types.h"

using FatFSCtlCmd = uint32_t;
constexpr FatFSCtlCmd FAT_FSCTL_DEBUG_BASE = 0x10000000, FAT_FSCTL_IVIC = 0x10000000,
                      FAT_FSCTL_IS_DIRTY_SECTOR_IN_CACHE = 0x10000001;

bool qfat_fs_isInitialized();
QFatErr qfat_fs_init(bool bForce);
QFatErr qfat_fs_terminate();
QFatErr qfat_fs_initVolInfo(FatVolInfo* pVI);
QFatErr qfat_fs_fsctl(FatFSCtlCmd dwCmd, void* pParam1, void* pParam2, void* pParam3);
uint32_t qfat_fs_incTimeStamp();
uint32_t qfat_fs_getTimeStamp();
