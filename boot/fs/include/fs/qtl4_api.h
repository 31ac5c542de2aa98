// The file-system API: POSIX-like calls on UTF-16 paths, integer descriptors and a
// per-task error number. Calls return 0, a count, a descriptor or a pointer on success
// and -1 or null on failure, after storing the failure's error number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs/qtl4_errno.h"
#include "fs/qtl4_pdev.h"

// A hosted C library may define some of the API's names as macros; the API's own
// definitions below are the ones meant.
#undef R_OK
#undef W_OK
#undef X_OK
#undef F_OK
#undef st_atime
#undef st_mtime
#undef st_ctime

using t_char = char16_t;
using t_wchar = char16_t;
using t_int32 = int32_t;
using t_uint32 = uint32_t;
using t_boolean = bool;
using t_mount_attr = uint32_t;

constexpr int32_t QTL4_MAX_FILE_OPEN = 500;
constexpr int32_t QTL4_MAX_OPEN_DIR = 50;
constexpr int32_t QTL4_MAX_THREADS = 8;
constexpr uint32_t QTL4_MAX_PATH_LENGTH = 259;
constexpr uint32_t QTL4_MAX_DEVICE_NAME_LENGTH = 20;
constexpr uint32_t QTL4_MAX_DRIVE_PATH_LENGTH = 3;
constexpr uint32_t QTL4_MAX_FS_NAME_LENGTH = 16;

// Open flags: the system's own values (read-only is 1).
constexpr t_int32 QTL4_O_RDONLY = 0x1, QTL4_O_WRONLY = 0x2, QTL4_O_RDWR = 0x4, QTL4_O_CREAT = 0x8, QTL4_O_EXCL = 0x10,
                  QTL4_O_APPEND = 0x20, QTL4_O_SYNC = 0x40, QTL4_O_TRUNC = 0x80, QTL4_O_DIRECTIO = 0x100000,
                  QTL4_O_NO_WRITE_UPDATE = 0x400000, QTL4_O_NO_INIT_CLUSTER = 0x800000;

// File attributes as st_mode shows them.
constexpr uint32_t READONLY_ATTR = 0x1, HIDDEN_ATTR = 0x2, SYSTEM_ATTR = 0x4, VOLUME_ATTR = 0x8,
                   DIR_NOARCHI_ATTR = 0x10, ARCHIVE_ATTR = 0x20, DIR_ARCHI_ATTR = 0x30, FILE_NOARCHI_ATTR = 0,
                   FILE_ARCHI_ATTR = 0x20;

constexpr t_int32 R_OK = 4, W_OK = 2, X_OK = 1, F_OK = 0;
constexpr t_int32 QTL4_R_OK = 4, QTL4_W_OK = 2, QTL4_X_OK = 1, QTL4_F_OK = 0;

constexpr t_mount_attr QTL4_MOUNT_NO_FLAG = 0, QTL4_MOUNT_RDONLY = 0x1, QTL4_MOUNT_FORCE = 0x2, QTL4_MOUNT_NOLOCK = 0x4,
                       QTL4_MOUNT_FAT_MIRROR = 0x8, QTL4_MOUNT_LOG_INIT = 0x10, QTL4_MOUNT_NO_LOG = 0x20,
                       QTL4_MOUNT_CLEAN_NAND = 0x40, QTL4_MOUNT_NOINFO = 0x80, QTL4_MOUNT_IOCTL_ONLY = 0x100,
                       QTL4_MOUNT_HPA = 0x200, QTL4_MOUNT_HPA_CREATE = 0x400, QTL4_MOUNT_LOG = 0x800,
                       QTL4_MOUNT_SYNC_META = 0x1000, QTL4_MOUNT_AUTO = 0x2000, QTL4_MOUNT_MASK = 0x3FFF;
constexpr t_int32 QTL4_UMOUNT_FORCE = 0x2;

constexpr bool QTL4_IS_REG(uint32_t mode) { return (mode & (0x10 | 0x08)) == 0; }
constexpr bool QTL4_IS_DIR(uint32_t mode) { return (mode & (0x10 | 0x08)) == 0x10; }

struct t_stat {
    uint32_t st_mode;
    uint32_t st_ino;
    int16_t st_dev;
    uint32_t st_size;
    uint32_t st_atime;  // packed access date only
    uint32_t st_mtime;  // packed date << 16 | packed time
    uint32_t st_ctime;
    uint32_t st_ctimeHundredth;
};

struct t_statfs_hpa {
    uint32_t f_blocks;
};

struct t_statfs {
    uint32_t f_type, f_bsize, f_bsizebits, f_blocks, f_bfree, f_bavail, f_files, f_ffree;
    int32_t f_fsid;
    uint32_t f_maxfilesize;
    int16_t f_namelen;
    t_statfs_hpa stHPA;
};
constexpr uint32_t FS_FAT12 = 0x0012, FS_FAT16 = 0x0016, FS_FAT32 = 0x0032;

struct t_volume_ex_info {
    t_boolean bFormatted;
    t_boolean bMounted;
    t_char sVolLab[23];
    t_char sFileSysType[17];
};

struct t_dirent {
    t_char d_name[256];
};
struct t_wdirent {
    t_char psName[256];
};

struct t_Dir {
    t_int32 dwFd;
    t_dirent stDent;
};
using t_DIR = t_Dir;

t_int32 qtl4_init();
t_int32 qtl4_terminate();
const char* qtl4_version(t_uint32* pdwFsVersion, t_uint32* pdwFtlVersion);

t_int32 qtl4_util_init();
t_int32 qtl4_util_reset();
t_int32 qtl4_util_set_errno(t_int32 dwErrno);
t_int32 qtl4_util_get_errno();
t_boolean qtl4_util_isValid();

t_int32 qtl4_pdev_reg(const t_physical_device_op* pOp, t_boolean bInit, t_boolean bOpen);
t_int32 qtl4_pdev_unreg(const t_char* pwszDevName, t_boolean bClose, t_boolean bForce);
t_int32 qtl4_mount(const t_char* pwszDevName, const t_char* pwszDrivePath, const t_char* pwszFsName,
                   t_mount_attr dwFlag, const void* pData);
t_int32 qtl4_umount(const t_char* pwszDrivePath);
t_int32 qtl4_umount2(const t_char* pwszDrivePath, t_int32 dwFlag);
t_int32 qtl4_statfs(const t_char* pwszPath, t_statfs* pStatfs);
t_int32 qtl4_get_volume_info(const t_char* pwszPath, t_volume_ex_info* pInfo);
t_int32 qtl4_sync(const t_char* pwszDevName);

// Formatting, checking and partitioning storage.
struct t_fmt_param {
    t_char* psFilesystem;          // the FAT variant: "FAT12", "FAT16" or "FAT32"
    t_char* pLabel;                // at most 11 characters, or null for none
    t_uint32 dwSectorsPerCluster;  // 0: the file system chooses; else a power of two to 64
};
using t_fmt_method = uint32_t;
constexpr t_fmt_method QTL4_FORMAT_SCAN_SKIP = 0x1, QTL4_FORMAT_SCAN_WRITE = 0x2, QTL4_FORMAT_SCAN_READONLY = 0x4,
                       QTL4_FORMAT_RECOVERY_OFF = 0, QTL4_FORMAT_RECOVERY_ON = 0x10, QTL4_FORMAT_RESERVED = 0x0FFFFFFF;
using t_chkdsk_flag = uint32_t;
constexpr t_chkdsk_flag QTL4_CHKDSK_REPAIR = 0x1, QTL4_CHKDSK_SHOW = 0x2, QTL4_CHKDSK_REPAIR_INTERACTIVE = 0x4,
                        QTL4_CHKDSK_CHECK_ONLY = 0x8, QTL4_CHKDSK_MASK = 0xF;

// One partition as the API shows it.
struct t_pinfo {
    t_int32 dwPN;
    uint8_t bBootDescriptor;  // 0x80 when bootable
    uint8_t bPartitionType;
    t_uint32 dwStartSector;  // from the start of the device
    t_uint32 dwNumSectors;
    t_uint32 dwPageSizeInSector;  // the device's optimal transfer, in sectors
};
using t_pinfo_flag = uint32_t;
constexpr t_pinfo_flag QTL4_PINFO_GET_ALL = 0x1, QTL4_PINFO_GET_ONE = 0x2, QTL4_PINFO_GET_COUNT = 0x4,
                       QTL4_PINFO_GET_EXT = 0x20, QTL4_PINFO_OP_MASK = 0x27;
constexpr t_int32 QTL4_MAX_PRIMARY_PART_NUM = 4;

t_int32 qtl4_format(const t_char* pwszDevName, const t_char* pwszFsName, const t_char* pwszVariant,
                    t_int32 dwSectorsPerCluster);
t_int32 qtl4_format_ex(const t_char* pwszDevName, const t_char* pwszFsName, const t_fmt_param* pParam);
t_int32 qtl4_chkdsk(const t_char* pwszDevName, const t_char* pwszFsName, t_chkdsk_flag dwFlag);
t_int32 qtl4_get_partition_info(const t_char* pwszDevName, t_pinfo* pInfo);
t_int32 qtl4_fdisk_pinfo(const t_char* pwszDevName, t_pinfo* pInfo, t_int32* pdwCount, t_pinfo_flag dwFlag);
t_int32 qtl4_fdisk_new(const t_char* pwszDevName, const t_pinfo* pInfo);
t_int32 qtl4_fdisk_delete(const t_char* pwszDevName, t_int32 dwPartNum);

t_int32 qtl4_open(const t_char* pwszPath, t_int32 dwFlags, int dwMode = 0);
t_int32 qtl4_creat(const t_char* pwszPath, int dwMode);
t_int32 qtl4_close(t_int32 dwFd);
t_int32 qtl4_read(t_int32 dwFd, void* pBuf, size_t dwCount);
t_int32 qtl4_write(t_int32 dwFd, const void* pBuf, size_t dwCount);
int64_t qtl4_lseek64(t_int32 dwFd, int64_t llOffset, t_int32 dwWhence);
t_int32 qtl4_lseek(t_int32 dwFd, int dwOffset, t_int32 dwWhence);
int64_t qtl4_ftell64(t_int32 dwFd);
t_int32 qtl4_ftell(t_int32 dwFd);
t_int32 qtl4_feof(t_int32 dwFd);
t_int32 qtl4_truncate64(const t_char* pwszPath, int64_t llLength);
t_int32 qtl4_truncate(const t_char* pwszPath, t_int32 dwLength);
t_int32 qtl4_ftruncate64(t_int32 dwFd, int64_t llLength);
t_int32 qtl4_ftruncate(t_int32 dwFd, t_int32 dwLength);
t_int32 qtl4_fsync(t_int32 dwFd);
t_int32 qtl4_stat(const t_char* pwszPath, t_stat* pStat);
t_int32 qtl4_lstat(const t_char* pwszPath, t_stat* pStat);
t_int32 qtl4_fstat(t_int32 dwFd, t_stat* pStat);
t_int32 qtl4_stat_set(const t_char* pwszPath, t_stat* pStat);
t_int32 qtl4_fstat_set(t_int32 dwFd, t_stat* pStat);
t_int32 qtl4_unlink(const t_char* pwszPath);
t_int32 qtl4_rename(const t_char* pwszOld, const t_char* pwszNew);
t_int32 qtl4_access(const t_char* pwszPath, t_int32 dwMode);
t_int32 qtl4_symlink(const t_char* pwszExisting, const t_char* pwszLink);
t_int32 qtl4_readlink(const t_char* pwszPath, t_char* pBuf, size_t dwBufferSize);
t_int32 qtl4_closeall();

t_int32 qtl4_mkdir(const t_char* pwszPath, int dwMode);
t_int32 qtl4_rmdir(const t_char* pwszPath);
t_DIR* qtl4_opendir(const t_char* pwszPath);
t_dirent* qtl4_readdir(t_DIR* pDir);
t_dirent* qtl4_readdir_stat(t_DIR* pDir, t_stat* pStat);
t_dirent* qtl4_readdir_unlink(t_DIR* pDir, t_int32 dwMode, t_int32* pdwResult);
t_int32 qtl4_rewinddir(t_DIR* pDir);
t_int32 qtl4_cleandir(t_DIR* pDir);
t_int32 qtl4_closedir(t_DIR* pDir);
