// The vocabulary every piece of the FAT engine shares: result codes, the flag sets that
// cross its interfaces, vectored clusters and sectors, the per-call context and the
// build-time configuration.
#pragma once

#include <cstdint>

#include "fs/ess_containers.h"
#include "fs/rz_types.h"

// Results: 0 or a small positive value is success; a failure is bit 31 plus one bit that
// names it, so the glue can translate a failure by its lowest set bit.
using QFatErr = int32_t;

constexpr QFatErr QFatFailure(uint32_t bit) { return static_cast<QFatErr>(0x80000000u | bit); }

constexpr QFatErr QFAT_OK = 0x00000000, QFAT_OK1 = 0x00000001, QFAT_OK2 = 0x00000002, QFAT_DONE = 0x00000004;
constexpr QFatErr QFAT_ENOENT = QFatFailure(0x00000001), QFAT_ENOMOREENT = QFatFailure(0x00000002),
                  QFAT_ENOSPC = QFatFailure(0x00000004), QFAT_ENOMEM = QFatFailure(0x00000008),
                  QFAT_EINVALID = QFatFailure(0x00000010), QFAT_EBUSY = QFatFailure(0x00000020),
                  QFAT_ENOTEMPTY = QFatFailure(0x00000040), QFAT_ENOTDIR = QFatFailure(0x00000080),
                  QFAT_EISDIR = QFatFailure(0x00000100), QFAT_EEXIST = QFatFailure(0x00000200),
                  QFAT_EACCESS = QFatFailure(0x00000400), QFAT_ENOSUPPORT = QFatFailure(0x00000800),
                  QFAT_EROFS = QFatFailure(0x00001000), QFAT_EIO = QFatFailure(0x00002000),
                  QFAT_ETOOLONG = QFatFailure(0x00004000), QFAT_EXDEV = QFatFailure(0x00008000),
                  QFAT_EFAT = QFatFailure(0x00010000), QFAT_EPANIC = QFatFailure(0x00020000),
                  QFAT_EINIT = QFatFailure(0x00040000), QFAT_EINIT_ALREADY = QFatFailure(0x00080000),
                  QFAT_EDIRFULL = QFatFailure(0x00100000), QFAT_ENOXATTR = QFatFailure(0x00200000),
                  QFAT_EFULLXATTR = QFatFailure(0x00400000), QFAT_ERANGE = QFatFailure(0x00800000),
                  QFAT_EACCLOGFILE = QFatFailure(0x01000000), QFAT_ERECOVERYFAIL = QFatFailure(0x02000000),
                  QFAT_EEOF = QFatFailure(0x04000000), QFAT_ERR1 = QFatFailure(0x08000000),
                  QFAT_EXDE = QFatFailure(0x20000000), QFAT_EPROG = QFatFailure(0x40000000);
constexpr int32_t QFAT_NO_VALUE = 0x7FFFFFFF;
constexpr uint32_t VC_NO_OFFSET = 0xFFFFFFFFu, QFAT_NO_OFFSET = VC_NO_OFFSET;
constexpr uint32_t QFAT_FREE_CLUSTER_INVALID = 0xFFFFFFFFu - 10;

constexpr bool QFAT_IS_SUCCESS(QFatErr r) { return r >= 0; }
constexpr bool QFAT_IS_FAIL(QFatErr r) { return r < 0; }

using QFatMountFlag = uint32_t;
constexpr QFatMountFlag QFAT_MOUNT_NO_FLAG = 0, QFAT_MOUNT_RDONLY = 0x1, QFAT_MOUNT_FAT_MIRROR = 0x2,
                        QFAT_MOUNT_FORCE = 0x4, QFAT_UMOUNT_FORCE = 0x4, QFAT_MOUNT_SYNC_META = 0x8,
                        QFAT_MOUNT_NO_LOG = 0x100, QFAT_MOUNT_LOG_INIT = 0x200, QFAT_MOUNT_LOG_LLW = 0x400,
                        QFAT_MOUNT_LOG_FULL_LLW = 0x800, QFAT_MOUNT_LOG_MASK = 0xE00, QFAT_MOUNT_CLEAN_NAND = 0x1000,
                        QFAT_MOUNT_HPA = 0x2000, QFAT_MOUNT_HPA_CREATE = 0x4000, QFAT_MOUNT_HPA_SHOW = 0x8000,
                        QFAT_MOUNT_HPA_REMOVE = 0x10000, QFAT_MOUNT_HPA_MASK = 0x1E000,
                        QFAT_MOUNT_ERASE_SECTOR = 0x20000, QFAT_MOUNT_XDE = 0x40000, QFAT_MOUNT_XATTR = 0x80000,
                        QFAT_MOUNT_SPECIAL_FILES = 0x100000, QFAT_MOUNT_CASE_SENSITIVE = 0x200000,
                        QFAT_MOUNT_OS_SPECIFIC_CHAR = 0x400000, QFAT_MOUNT_HPA_NO_CHECK = 0x800000,
                        QFAT_MOUNT_LOG_REPLAY = 0x1000000;

// The FAT directory-entry attribute byte.
using QFatNodeAttr = uint32_t;
constexpr QFatNodeAttr QFAT_ATTR_RO = 0x1, QFAT_ATTR_HIDDEN = 0x2, QFAT_ATTR_SYS = 0x4, QFAT_ATTR_VOLUME = 0x8,
                       QFAT_ATTR_LONG_NAME = 0xF, QFAT_ATTR_DIR = 0x10, QFAT_ATTR_ARCH = 0x20,
                       QFAT_ATTR_DIR_ARCH = 0x30, QFAT_ATTR_MASK = 0x3F;

using QFatCacheFlag = uint32_t;
constexpr QFatCacheFlag QFAT_CACHE_NONE = 0, QFAT_CACHE_FREE = 0, QFAT_CACHE_DIRTY = 0x1, QFAT_CACHE_LOCK = 0x2,
                        QFAT_CACHE_UNLOCK = 0x4, QFAT_CACHE_SYNC = 0x8, QFAT_CACHE_DIRECT_IO = 0x18,
                        QFAT_CACHE_META_IO = 0x18, QFAT_CACHE_NOREAD = 0x20, QFAT_CACHE_DISCARD = 0x40,
                        QFAT_CACHE_FORCE = 0x80, QFAT_CACHE_SYNC_CALLBACK = 0x100, QFAT_CACHE_DATA_FAT = 0x200,
                        QFAT_CACHE_DATA_DE = 0x400, QFAT_CACHE_DATA_FS = 0x800, QFAT_CACHE_DATA_META = 0xE00,
                        QFAT_CACHE_DATA_LOG = 0x1000, QFAT_CACHE_DATA_HOT = 0x1000, QFAT_CACHE_SHARED = 0x10000;
inline bool QFAT_CACHE_IS_META(QFatCacheFlag f) { return (f & QFAT_CACHE_DATA_META) != 0; }

using QFatDevFlag = uint32_t;
constexpr QFatDevFlag QFAT_DEV_FLAG_NONE = 0, QFAT_DEV_FAT_CLEANING = 0x1, QFAT_DEV_REMOVABLE = 0x2,
                      QFAT_DEV_ERASE = 0x4;

using QFatFatType = uint32_t;
constexpr QFatFatType QFAT_FAT_UNKNOWN = 0, QFAT_FAT12 = 1, QFAT_FAT16 = 2, QFAT_FAT32 = 4;

// Opaque to this layer: the engine's node, carried along for dirty tracking.
struct QFatNode;

// A lock of the OS layer's pool.
struct t_lock;
using QFatLock = t_lock*;

using t_atomic32 = int32_t;
using t_atomic16 = int16_t;

// Embedded in every volume and node; in this build no lock is ever attached to it.
struct ComRWLock {
    t_atomic32 dwRefCount;
    QFatLock pLock;
    QFatLock pLockRW;
};

struct QFatLDevInfo {
    QFatDevFlag dwFlag;
    uint16_t wAlignBasis;
    int32_t dwDevSectorSize, dwDevSectorSizeBits;
    uint32_t dwDevStartSector, dwDevSectorCount;
    uint32_t dwStartBlock, dwBlockCount;
    int32_t dwBlockSize, dwBlockSizeBits;
    int32_t dwFATSectorPerBlock, dwFATSectorPerBlockBits, dwFATSectorPerBlockMask;
    int32_t dwBlockPerCluster, dwBlockPerClusterBits, dwBlockPerClusterMask;
};

// Who a transfer is done for: the node (may be none) and the device handle, which for
// this build is the VFS volume control block.
struct QFatCacheInfo {
    QFatNode* pNode;
    void* pDev;
    void* pPage;
};

struct QFatTime {
    int32_t dwMilliseconds, dwSecond, dwMinute, dwHour, dwDay, dwMonth, dwYear, dwWeekday, dwYearDay, dwDaylight;
};

// A file's clusters as runs of consecutive cluster numbers, in file order.
struct QFatVCE {
    uint32_t dwCluster, dwCount;
};
struct QFatVC {
    int32_t dwTotalEntryCount;
    uint32_t dwClusterOffset;
    uint32_t dwTotalClusterCount;
    int32_t dwValidEntryCount;
    QFatVCE* pVCE;
};
inline void VC_INIT(QFatVC* vc, uint32_t offset)
{
    vc->dwClusterOffset = offset;
    vc->dwTotalClusterCount = 0;
    vc->dwValidEntryCount = 0;
}
inline bool VC_IS_FULL(const QFatVC* vc) { return vc->dwValidEntryCount >= vc->dwTotalEntryCount; }
inline bool VC_IS_EMPTY(const QFatVC* vc) { return vc->dwValidEntryCount == 0; }
// The clusters the valid entries of `vc` hold (none for no chain).
inline uint32_t VC_CLUSTER_TOTAL(const QFatVC* vc)
{
    uint32_t n = 0;
    for (int32_t i = 0; vc != nullptr && i < vc->dwValidEntryCount; ++i)
        n += vc->pVCE[i].dwCount;
    return n;
}
inline uint32_t VC_LAST_CLUSTER(const QFatVC* vc)
{
    const QFatVCE& e = vc->pVCE[vc->dwValidEntryCount - 1];
    return e.dwCluster + e.dwCount - 1;
}

// Vectored sectors: laid out field for field like the buffer cache's VECTOR_INFO, which
// they are handed to unchanged.
struct QFatVSE {
    uint32_t dwSector;
    int32_t dwCount;
    uint8_t* pBuff;
};
struct QFatVS {
    int32_t dwTotalEntryCount, dwValidEntryCount;
    QFatVSE* pVSE;
};

// One per public call: the private stack its temporary buffers come from.
using ComFlag = uint32_t;
constexpr ComFlag COM_FLAG_NONE = 0, COM_FLAG_ADDON_LOCKED = 0x1, COM_FLAG_QFATFS_LOCKED = 0x2,
                  COM_FLAG_CORE_LOCKED = 0x4;
struct ComCxt {
    ComFlag dwFlag;
    EssPStack* pPStack;
    int32_t dwLockCore, dwLockAddon;
};

constexpr int32_t QFAT_LOG_FILE_NAME_MAX_LENGTH = 13;
struct QFatLogConfig {
    wchar16 psFileName[QFAT_LOG_FILE_NAME_MAX_LENGTH];
};
struct QFatHPAConfig {
    wchar16 psHPARootName[QFAT_LOG_FILE_NAME_MAX_LENGTH];
    int16_t wHPAVolCount, wHPABitmapSize;
};
struct QFatConfig {
    int32_t dwSectorSize;
    int32_t dwQFatfsCacheSize;
    QFatLogConfig stLog;
    QFatHPAConfig stHPA;
};

constexpr uint32_t QFAT_MAX_VOL_COUNT = 8, QFAT_MAX_NODE_COUNT = 649, QFAT_TASK_COUNT = 1;
