// Control requests of the file-system API: to a device by its "/dev/" name (counts, raw
// sectors, device and partition status, NAND clean) and to a mounted drive or a native
// file system (label, directory-entry cache, flush, caches, and whatever the volume's file
// system takes itself).
#pragma once

#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"

using t_qtl4_ioctl = uint32_t;
// QTL4_IOCTL_PDEV_INIT, _OPEN, _CLOSE and _STAT come with the device layer's header.
constexpr t_qtl4_ioctl enuIOCTL_NONE = 0, QTL4_IOCTL_QTL4_GET_INFO = 0x1, QTL4_IOCTL_PDEV_READ_SECTOR = 0x100,
                       QTL4_IOCTL_PDEV_WRITE_SECTOR = 0x200, QTL4_IOCTL_PDEV_ERASE_SECTOR = 0x400,
                       QTL4_IOCTL_PDEV_GET_LAST_ACCESS_SIZE = 0x800, QTL4_IOCTL_PDEV_MASK = 0xF80,
                       QTL4_IOCTL_LDEV_READ_SECTOR = 0x2000, QTL4_IOCTL_LDEV_WRITE_SECTOR = 0x4000,
                       QTL4_IOCTL_LDEV_ERASE_SECTOR = 0x8000, QTL4_IOCTL_LDEV_STAT = 0x10000,
                       QTL4_IOCTL_LDEV_MASK = 0x1E000, QTL4_IOCTL_FAT_CLEAN_NAND = 0x20000;

using t_fsctl_cmd = uint32_t;
constexpr t_fsctl_cmd QTL4_FSCTL_DEC_SET = 0, QTL4_FSCTL_DEC_RELEASE = 1, QTL4_FSCTL_DEC_GET_INFO = 2,
                      QTL4_FSCTL_SET_VOLUME_NAME = 3, QTL4_FSCTL_GET_VOLUME_NAME = 4, QTL4_FSCTL_STATFS = 5,
                      QTL4_FSCTL_IS_SAME_DIR = 7, QTL4_FSCTL_FLUSH_CACHE = 8, QTL4_FSCTL_ADD_CACHE = 9,
                      QTL4_FSCTL_REMOVE_CACHE = 10, QTL4_FSCTL_CHK_CACHE = 11;

struct t_filesystem_info {
    t_uint32 dwVolumeMap;  // bit n: the drive a + n is mounted
    uint16_t wNumVolumes;
    uint16_t wMaxFiles;  // files that can still be opened
    uint16_t wMaxOpenFiles;
    uint16_t wMaxOpenDirs;
};

struct t_ioctl_fat_clean_nand {
    t_uint32 dwStartCluster, dwClusterCount;
};

struct t_fsctl_dec {
    t_DIR* pDir;
    uint8_t* pBuff;
    t_uint32 dwSize;
};
struct t_fsctl_namei {
    t_int32 len;
    t_char* name;  // on a get, room for 12 characters
};
struct t_fsctl_dirCompare {
    t_DIR* pDir1;
    t_DIR* pDir2;
    t_boolean isSame;
};
struct t_fsctl_add_cache {
    uint8_t* pBuff;
    t_uint32 dwSize, dwSectorSize;
};
using t_fsctl_remove_cache = t_fsctl_add_cache;
struct t_fsctl_statfs {
    t_statfs stStatfs;
    uint8_t* pBuff;
    t_uint32 dwSize;
};
struct t_fsctl_fcc {
    uint8_t* pBuff;
    t_uint32 dwSize;
};

t_int32 qtl4_ioctl(const t_char* pwszDevName, t_qtl4_ioctl dwCommand, void* pBuff);
t_int32 qtl4_fsctl(const t_char* pwszName, t_fsctl_cmd dwCommand, void* pBuff);
