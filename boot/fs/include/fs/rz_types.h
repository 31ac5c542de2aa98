// Vocabulary shared by the virtual file system, the API above it and the native file
// systems below it: scalar types, error codes, flag sets, control codes and the records
// that cross the API.
#pragma once

#include <cstdint>

using FERROR = int32_t;
using FHANDLE = uint32_t;
using FILE_OFFSET = uint64_t;
using FILE_SIZE = uint64_t;
using COMP_TIME = uint32_t;
using COMP_DATE = uint32_t;
using wchar16 = char16_t;  // one UTF-16 code unit; every VFS name and path is UTF-16

constexpr FHANDLE INVALID_FHANDLE = 0xFFFFFFFFu;

struct COMP_TIMESPEC {
    COMP_TIME dwTime;
    COMP_DATE dwDate;
};

// Fields of the packed time (milliseconds, seconds, minutes, hours from bit 0 up) and date
// (day, month, year - 1980 from bit 0 up).
constexpr uint32_t TIME_HOUR(COMP_TIME t) { return (t & 0x07C00000) >> 22; }
constexpr uint32_t TIME_MIN(COMP_TIME t) { return (t & 0x003F0000) >> 16; }
constexpr uint32_t TIME_SEC(COMP_TIME t) { return (t & 0x0000FC00) >> 10; }
constexpr uint32_t TIME_MILISEC(COMP_TIME t) { return t & 0x000003FF; }
constexpr uint32_t DATE_YEAR(COMP_DATE d) { return (d & 0x0000FE00) >> 9; }
constexpr uint32_t DATE_MONTH(COMP_DATE d) { return (d & 0x000001E0) >> 5; }
constexpr uint32_t DATE_DAY(COMP_DATE d) { return d & 0x0000001F; }
constexpr COMP_TIME MAKE_TIME(uint32_t hour, uint32_t minute, uint32_t second, uint32_t milliseconds)
{
    return (hour << 22 & 0x07C00000) | (minute << 16 & 0x003F0000) | (second << 10 & 0x0000FC00) |
           (milliseconds & 0x000003FF);
}
constexpr COMP_DATE MAKE_DATE(uint32_t yearSince1980, uint32_t month, uint32_t day)
{
    return (yearSince1980 << 9 & 0x0000FE00) | (month << 5 & 0x000001E0) | (day & 0x0000001F);
}

struct SYS_TIME {
    uint16_t wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds;
};
using FILE_TIME = SYS_TIME;

enum : FERROR {
    FERROR_NO_ERROR = 0,
    FERROR_INSUFFICIENT_MEMORY = -1,
    FERROR_IO_ERROR = -2,
    FERROR_NEGATIVE_FILE_SEEK = -3,
    FERROR_INVALID = -4,
    FERROR_MAX_SYMLINK_LOOP = -5,
    FERROR_NOT_SUPPORTED = -6,
    FERROR_SYSTEM_PANIC = -7,
    FERROR_DEVICE_NOT_FOUND = -8,
    FERROR_BUSY = -9,
    FERROR_INVALID_HANDLE = -10,
    FERROR_INVALID_BLOCK_SIZE = -11,
    FERROR_ALREADY_EXISTS = -12,
    FERROR_PATH_NOT_FOUND = -13,
    FERROR_NO_MORE_ENTRIES = -14,
    FERROR_ACCESS_DENIED = -15,
    FERROR_NAME_TOO_LONG = -16,
    FERROR_NOT_A_FILE = -17,
    FERROR_MEDIA_EJECTED = -18,
    FERROR_NOT_A_DIRECTORY = -19,
    FERROR_TOO_MANY_OPEN_FILES = -20,
    FERROR_READONLY_FS = -21,
    FERROR_NOT_EMPTY = -22,
    FERROR_EXCLUSIVE_VOLUME = -23,
    FERROR_NO_FREE_SPACE = -24,
    FERROR_RECOVERY_FAILURE = -25,
    FERROR_FILESYSTEM_CORRUPT = -26,
    FERROR_ALREADY_INITIALIZED = -27,
    FERROR_NOT_INITIALIZED = -28,
    FERROR_DIR_FULL = -29,
    FERROR_FULL_XATTR = -30,
    FERROR_NO_XATTR = -31,
    FERROR_RANGE = -32,
    FERROR_SHARING_VIOLATION = -33,
    FERROR_ACCESS_SYSTEMFILE = -34,
    FERROR_END_OF_FILE = -35,
    FERROR_FILE_NOT_FOUND = -36,
    FERROR_RETRY = -256,  // path rewritten by a symbolic link; never leaves the VFS
};

// Mount flags (MOUNT_FLAG).
using MOUNT_FLAG = uint32_t;
constexpr MOUNT_FLAG MOUNT_NORMAL = 0x0, MOUNT_READ_ONLY = 0x1, MOUNT_SYNC_META = 0x4, MOUNT_FAT_MIRROR = 0x8,
                     MOUNT_NO_LOCK = 0x10, MOUNT_LOG_INIT = 0x20, MOUNT_TRANSACTION_OFF = 0x40,
                     MOUNT_TRANSACTION_ON_FORCE = 0x80, MOUNT_CLEAN_NAND = 0x100, MOUNT_IOCTL_ONLY = 0x200,
                     MOUNT_HPA = 0x400, MOUNT_HPA_CREATE = 0x800, MOUNT_LLW = 0x1000, MOUNT_FULL_LLW = 0x2000,
                     MOUNT_ERASE_SECTOR = 0x4000, MOUNT_FILE_GUID = 0x10000, MOUNT_FILE_XATTR = 0x20000,
                     MOUNT_FILE_SPECIAL = 0x40000, MOUNT_ALLOW_OS_NAMING_RULE = 0x80000, MOUNT_NO_DEVICE = 0x100000,
                     MOUNT_ALLOW_DEVICE_IO = 0x200000, MOUNT_EXTERNAL_DEVICE = 0x400000,
                     MOUNT_AUTO_ADAPTATION = 0x800000, MOUNT_OS_PRIVATE = 0x1000000, MOUNT_CASE_INSENSITIVE = 0x2000000,
                     MOUNT_SYNC_FLAG_MASK = 0x402000, MOUNT_TRANSACTION_ON_MASK = 0x3020, MOUNT_WRITE_ON_MASK = 0x4120,
                     MOUNT_FLAG_MASK = 0xFF7FFD, MOUNT_NATIVE_FLAG_MASK = 0xFF7FFD;

using UNMOUNT_FLAG = uint32_t;
constexpr UNMOUNT_FLAG UNMOUNT_NORMAL = 0x0, UNMOUNT_FORCE = 0x10000000, UMMOUNT_FLAG_MASK = 0x10000000;

using REMOUNT_FLAG = uint32_t;

// Creation modes of a file open and the bits of the creation result.
using CREATION_MODE = uint32_t;
constexpr CREATION_MODE FILE_CREATE = 0x1, FILE_EXCL = 0x2, FILE_TRUNCATE = 0x4, FILE_DONT_CREATE = 0x0,
                        FILE_OPEN_ALWAYS = 0x1, FILE_CREATE_NEW = 0x3, FILE_CREATE_EXCL = 0x3,
                        FILE_TRUNCATE_EXISTING = 0x4, FILE_TRUNCATE_CREATE = 0x5, FILE_TRUNCATE_CREATE_NEW = 0x7;
constexpr uint32_t FILE_CREATED = 0x1, FILE_TRUNCATED = 0x4;

// Access types of a file open; the file control block keeps the same bits.
using FILE_ACCESS_TYPES = uint32_t;
using FCB_ACCESS_MODE = uint32_t;
constexpr uint32_t FILE_ACCESS_SHARE_READ = 0x1, FILE_ACCESS_SHARE_WRITE = 0x2, FILE_ACCESS_RANDOM_ACCESS = 0x100,
                   FILE_ACCESS_NO_BUFFERING = 0x200, FILE_ACCESS_SYNCHRONOUS = 0x400, FILE_NO_MODTIME_UPDATE = 0x10000,
                   FILE_NO_ACSTIME_UPDATE = 0x20000, FILE_ACCESS_VOL = 0x100000, FILE_ACCESS_APPEND = 0x10000000,
                   FILE_ACCESS_WRITE = 0x20000000, FILE_ACCESS_READ = 0x40000000, FILE_ACCESS_MASK = 0x70010703;
constexpr uint32_t FCB_ACCESS_NO_BUFFERING = 0x200, FCB_ACCESS_SYNCHRONOUS = 0x400, FCB_NO_MODTIME_UPDATE = 0x10000,
                   FCB_NO_ACSTIME_UPDATE = 0x20000, FCB_ACCESS_APPEND = 0x10000000, FCB_ACCESS_WRITE = 0x20000000,
                   FCB_ACCESS_READ = 0x40000000, FCB_ACCESS_MASK = 0x70130703, FCB_RW_MASK = 0x70000000,
                   FCB_DIR_OPEN = 0x40000001;

// File attributes; vnode attributes use the same values.
using FILE_ATTR = uint32_t;
using VNODE_ATTR = uint32_t;
constexpr uint32_t FILE_ATTR_FILE = 0x0, FILE_ATTR_READONLY = 0x1, FILE_ATTR_HIDDEN = 0x2, FILE_ATTR_SYSTEM = 0x4,
                   FILE_ATTR_DIRECTORY = 0x10, FILE_ATTR_ARCHIVE = 0x20, FILE_ATTR_FILE_ARCHI = 0x20,
                   FILE_ATTR_DIR_ARCHI = 0x30, FILE_ATTR_NORMAL = 0x80, FILE_ATTR_DEVICE = 0x100,
                   FILE_ATTR_ENCRYPTED = 0x4000, FILE_ATTR_LINKED = 0x8000, FILE_ATTR_NESTED = 0x10000,
                   FILE_ATTR_NO_INIT_CLUSTER = 0x100000, FILE_ATTR_FIFO = 0x1000000, FILE_ATTR_SOCKET = 0x2000000,
                   FILE_SETTABLE_ATTR = 0xA7, FILE_ATTR_MASK = 0x311C1B7;
constexpr uint32_t VNODE_ATTR_READONLY = 0x1, VNODE_ATTR_HIDDEN = 0x2, VNODE_ATTR_SYSTEM = 0x4,
                   VNODE_ATTR_DIRECTORY = 0x10, VNODE_ATTR_ARCHIVE = 0x20, VNODE_ATTR_DEVICE = 0x100,
                   VNODE_ATTR_LINKED = 0x8000, VNODE_ATTR_NO_INIT_CLUSTER = 0x100000, VNODE_ATTR_MASK = 0x1C1B7;

using ACL_MODE = uint16_t;
constexpr ACL_MODE ACL_WRITES = 0x92, ACL_RWX = 0x1FF, ACL_ALL = 0xFFF;

using OPERATION_MODE = uint32_t;
constexpr OPERATION_MODE OP_EXEC = 0x1, OP_WRITE = 0x2, OP_READ = 0x4, OP_APPEND = 0x8, OP_RESIZE = 0x10,
                         OP_DELETE = 0x20, OP_METAUPDATE = 0x40, OP_MASK = 0x7F, OP_MODIFYING = 0x72;

using CONVERT_TYPE = uint32_t;
constexpr CONVERT_TYPE FILE_NAME_SHORT_TO_LONG = 1, FILE_NAME_LONG_TO_SHORT = 2;

using LOOKUP_FLAG = uint32_t;
constexpr LOOKUP_FLAG LOOKUP_FOR_CREATE = 0x1, LOOKUP_FOR_SEARCH = 0x2, LOOKUP_FOR_RENAME = 0x4;

// Buffer-cache request flags and entry states.
using BCM_OP_FLAG = uint32_t;
constexpr BCM_OP_FLAG BCM_OP_NONE = 0x0, BCM_OP_SYNC = 0x1, BCM_OP_DIRECT = 0x2, BCM_OP_META = 0x10,
                      BCM_OP_NORMAL = 0x20, BCM_OP_HOT = 0x40, BCM_OP_COLD = 0x80, BCM_OP_ALL = 0x100,
                      BCM_OP_MASK_DISCARD = 0x100, BCM_OP_VECTOR = 0x1000, BCM_OP_READ = 0x10000,
                      BCM_OP_WRITE = 0x20000, BCM_OP_MASK_RW = 0x300F0, BCM_OP_MASK = 0x300F3;
constexpr uint32_t BCM_BE_FREE = 0x0, BCM_BE_UPTODATE = 0x1, BCM_BE_DIRTY = 0x2, BCM_BE_META = 0x10,
                   BCM_BE_NORMAL = 0x20, BCM_BE_HOT = 0x40, BCM_BE_COLD = 0x80, BCM_BE_VECTOR = 0x1000;

// Logical-disk request flags: the buffer cache passes hint and direction bits through.
constexpr uint32_t LDEV_NONE = 0x0, LDEV_SYNC = 0x1, LDEV_DIRECT = 0x2, LDEV_META = 0x10, LDEV_HOT = 0x40,
                   LDEV_READ = 0x10000, LDEV_WRITE = 0x20000;

using NFS_TYPE = uint32_t;
constexpr NFS_TYPE NFS_NONE = 0, NFS_TYPE_FAT12 = 1, NFS_TYPE_FAT16 = 2, NFS_TYPE_FAT32 = 4, NFS_TYPE_EXFAT = 5;
constexpr uint32_t NFS_NAME_DUNX = 0x10, NFS_NAME_EXFAT = 0x20;

using SEEKFILE_METHOD = uint32_t;
constexpr SEEKFILE_METHOD SEEKFILE_BEGIN = 0, SEEKFILE_CURRENT = 1, SEEKFILE_END = 2;

constexpr uint32_t FLOCK_EXCLUSIVE_LOCK = 0x2;

using DISK_FLAGS = uint32_t;
constexpr DISK_FLAGS DISK_NO_INFO = 0x0, DISK_REMOVABLE_MEDIA = 0x8, DISK_SUPPORT_ERASE_SECTORS = 0x20;

constexpr uint32_t VCB_STATUS_INITIALIZED = 0x0, VCB_STATUS_MOUNTING = 0x1, VCB_STATUS_MOUNTED = 0x2,
                   VCB_STATUS_UNMOUNTING = 0x10, VCB_STATUS_DIRTY = 0x20, VCB_STATUS_MASK = 0x13;

constexpr uint32_t VNODE_CLEAN = 0x0, VNODE_DIRTY_DATA = 0x1, VNODE_DIRTY_META = 0x2, VNODE_DIRTY = 0x3,
                   VNODE_DIRECT = 0x10;

constexpr uint32_t LOGICAL_DISK_INITIALIZED = 0, LOGICAL_DISK_MOUNTING = 1, LOGICAL_DISK_MOUNTED = 2,
                   LOGICAL_DISK_FORMATTING = 4, LOGICAL_DISK_SCANNING = 8;

// Control codes: target << 24 | function << 8 | input << 1 | output.
constexpr uint32_t CTLCODE(uint32_t target, uint32_t function, uint32_t in, uint32_t out)
{
    return target << 24 | function << 8 | in << 1 | out;
}
constexpr uint32_t IOCTL_TARGET(uint32_t code) { return code >> 24; }
constexpr uint32_t IOCTL_CODE(uint32_t code) { return (code >> 8) & 0xFFFF; }
constexpr uint32_t IOCTL_IN(uint32_t code) { return (code >> 1) & 1; }
constexpr uint32_t IOCTL_OUT(uint32_t code) { return code & 1; }
constexpr uint32_t TARGET_PARVO = 0x1, TARGET_NATIVE = 0x2, TARGET_DEVICE = 0x4;
constexpr uint32_t IOCTL_PARVO_FLUSH = 0x0100C902;
constexpr uint32_t UTCTL_DISK_FORMAT = 0x02000102, UTCTL_DISK_CHKDSK = 0x02000302;
// What a volume's or a native file system's control entry is asked.
constexpr uint32_t IOCTL_NATIVE_READ_SECTOR = 0x02012C01, IOCTL_NATIVE_WRITE_SECTOR = 0x02012D02,
                   IOCTL_NATIVE_ERASE_SECTOR = 0x02012E02, IOCTL_NATIVE_FAT_CLEAN = 0x02012F02;
constexpr uint32_t FSCTL_NATIVE_GET_VOL_NAME = 0x02013701, FSCTL_NATIVE_SET_VOL_NAME = 0x02013802,
                   FSCTL_NATIVE_ADD_CACHE = 0x02013902, FSCTL_NATIVE_REMOVE_CACHE = 0x02013A02,
                   FSCTL_NATIVE_CHECK_CACHE = 0x02013B02, FSCTL_NATIVE_SET_DEC = 0x02013C02,
                   FSCTL_NATIVE_RELEASE_DEC = 0x02013D03, FSCTL_NATIVE_GET_DEC_INFO = 0x02013E01,
                   FSCTL_NATIVE_CHECK_BOOT_SECTOR = 0x02013F02;
// The first word of a check disk's input.
constexpr uint32_t CHKDSK_REPAIR = 0x1, CHKDSK_SHOW = 0x2, CHKDSK_REPAIR_INTERACTIVE = 0x4, CHKDSK_CHECK_ONLY = 0x8,
                   CHKDSK_MASK = 0xF;

// Limits fixed at build time.
constexpr uint32_t VCB_POOL_SIZE = 8;
constexpr uint32_t VNODE_POOL_SIZE = 649;
constexpr uint32_t FCB_POOL_SIZE = 500;
constexpr uint32_t MAX_FILE_NAME_LENGTH = 255;
constexpr uint32_t MAX_DIR_NAME_LENGTH = 243;
constexpr uint32_t MAX_PATH_LENGTH = 259;  // buffers of MAX_PATH_LENGTH + 1
constexpr uint32_t MAX_NESTED_SYMLINK = 4;
constexpr uint32_t MAX_MOUNT_NAME_LENGTH = 5;
constexpr uint32_t MAX_ALT_FILE_NAME_LENGTH = 12;
constexpr uint32_t MAX_VOLUME_LABEL_LENGTH = 11;

constexpr wchar16 PATH_DELIMITER1 = u'/', PATH_DELIMITER2 = u'\\';
constexpr wchar16 WILD_CHARACTER1 = u'*', WILD_CHARACTER2 = u'?';
inline bool IsPathDelimiter(wchar16 c) { return c == PATH_DELIMITER1 || c == PATH_DELIMITER2; }

struct DIRECTORY_ENTRY {
    uint64_t llVnodeID;
    uint32_t dwFileAttribute;
    SYS_TIME ftCreated, ftLastAccessed, ftLastModified;
    uint64_t llFileSize;
    wchar16 wszName[MAX_FILE_NAME_LENGTH + 1];
    wchar16 wszAltName[MAX_ALT_FILE_NAME_LENGTH + 1];
    uint32_t dwVolId;
};

struct HPA_INFORMATION {
    uint32_t dwClusterCount, dwFreeClusterCount, dwAvailableBlockCount;
};

struct VOLUME_INFORMATION {
    uint32_t dwFsName, dwFsType, dwClusterSize, dwSectorsPerCluster, dwBytesPerSector, dwNumClusters, dwNumFreeClusters,
        dwNumAvailClusters, dwMaxFileNameLen, ullMaxFileSize;
    wchar16 wszVolumeLabel[MAX_VOLUME_LABEL_LENGTH + 1];
    HPA_INFORMATION stHpa;
};

struct FORMAT_PARAMETER {
    NFS_TYPE dwFileSystemType;
    uint32_t dwClusterSize;
    const wchar16* pwszLabel;
};

struct FORMAT_DISK_INFO {
    uint32_t dwNumSectors, dwBytesPerSector;
    DISK_FLAGS dwFlags;
    uint32_t dwStartSectorNum;
};

struct FS_VOL_INFO {
    uint16_t wVcbCnt, wNodeCnt;
    uint32_t dwVcbMap;
};

struct VOLUME_CONTROL_BLOCK;
struct FILE_CONTROL_BLOCK;
// The records of those control entries.
struct FS_VOLUME_NAME {
    VOLUME_CONTROL_BLOCK* pVcb;
    uint32_t dwLen;  // characters of the label; on a get, the room first
    wchar16 wszVolumeName[MAX_VOLUME_LABEL_LENGTH + 1];
};
struct FS_DE_CACHE {
    uint8_t* pBuff;
    int32_t dwSize;
    FILE_CONTROL_BLOCK* pFcb;
};
struct FS_NATIVE_CACHE {
    uint8_t* pBuff;
    int32_t dwSize, dwSectorSize;
};
struct DISK_IO_REQUEST {
    uint32_t dwSectorNum, dwNumSectors;
    uint8_t* pBuf;
};
struct FAT_CLEAN_PARAMETER {
    uint32_t dwStartCluster, dwClusterCount;
};

struct VECTOR_ENTRY {
    uint32_t dwBlock, dwCount;  // in blocks, or in sectors once handed to the disk
    uint8_t* pBuff;
};

struct VECTOR_INFO {
    uint32_t dwTotalEntryCount, dwValidEntryCount;
    VECTOR_ENTRY* pVE;
};
