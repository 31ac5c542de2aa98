#include "qfatfs_bs.h"

#include <cstring>

#include "qfat_al.h"
#include "qfat_common.h"
#include "qfatfs_cache.h"
#include "qfatfs_de.h"
#include "qfatfs_fat.h"
#include "qfatfs_main.h"
#include "fs/rz_misc.h"

const FatVolOperation gstVolOp16 = {qfat_fs_fat_getNextCluster16, qfat_fs_fat_isEOF16, qfat_fs_fat_getFreeFromTo16,
                                    qfat_fs_fat_updateCluster16};
const FatVolOperation gstVolOp32 = {qfat_fs_fat_getNextCluster32, qfat_fs_fat_isEOF32, qfat_fs_fat_getFreeFromTo32,
                                    qfat_fs_fat_updateCluster32};

namespace {
struct Bpb {
    uint32_t dwBytesPerSec, dwSecPerClus, dwRsvdSecCnt, dwNumFATs, dwRootEntCnt, dwTotSec, dwFatSz16, dwFatSz;
    uint32_t dwRootClus;
};

Bpb ReadBpb(const uint8_t* bs)
{
    Bpb b{};
    b.dwBytesPerSec = le16_get(bs + BPB_BYTES_PER_SEC);
    b.dwSecPerClus = bs[BPB_SEC_PER_CLUS];
    b.dwRsvdSecCnt = le16_get(bs + BPB_RSVD_SEC_CNT);
    b.dwNumFATs = bs[BPB_NUM_FATS];
    b.dwRootEntCnt = le16_get(bs + BPB_ROOT_ENT_CNT);
    b.dwTotSec = le16_get(bs + BPB_TOT_SEC16);
    if (b.dwTotSec == 0)
        b.dwTotSec = le32_get(bs + BPB_TOT_SEC32);
    b.dwFatSz16 = le16_get(bs + BPB_FAT_SZ16);
    b.dwFatSz = b.dwFatSz16 != 0 ? b.dwFatSz16 : le32_get(bs + BPB_FAT_SZ32);
    b.dwRootClus = le32_get(bs + BPB_ROOT_CLUS);
    return b;
}

bool HasSignature(const uint8_t* bs) { return bs[BS_SIG0_OFFSET] == BS_SIG0 && bs[BS_SIG1_OFFSET] == BS_SIG1; }

uint32_t getRootDirSectorCount(const Bpb& b)
{
    if (b.dwRootEntCnt == 0 || b.dwBytesPerSec == 0)
        return 0;
    return (b.dwRootEntCnt * FAT_DE_SIZE + b.dwBytesPerSec - 1) / b.dwBytesPerSec;
}

// Sectors in front of the data area; 64-bit so that no field combination wraps around.
uint64_t MetadataSectors(const Bpb& b)
{
    return b.dwRsvdSecCnt + static_cast<uint64_t>(b.dwFatSz) * b.dwNumFATs + getRootDirSectorCount(b);
}

uint32_t getDataClusterCount(const Bpb& b)
{
    uint64_t meta = MetadataSectors(b);
    if (b.dwSecPerClus == 0 || !RtlIsPow2(b.dwSecPerClus) || meta >= b.dwTotSec)
        return 0;
    return static_cast<uint32_t>((b.dwTotSec - meta) >> RtlLog2(b.dwSecPerClus));
}

QFatFatType getFatType(uint32_t dwClusterCount)
{
    if (dwClusterCount < BS_FAT12_MAX_CLUSTER_COUNT)
        return QFAT_FAT12;
    if (dwClusterCount >= BS_FAT16_MAX_CLUSTER_COUNT)
        return QFAT_FAT32;
    return QFAT_FAT16;
}

uint32_t getEOC(QFatFatType t) { return t == QFAT_FAT12 ? 0xFFF : t == QFAT_FAT16 ? 0xFFFF : 0x0FFFFFFF; }
uint32_t getBAD(QFatFatType t) { return t == QFAT_FAT12 ? 0xFF7 : t == QFAT_FAT16 ? 0xFFF7 : 0x0FFFFFF7; }

bool IsPow2(uint32_t n) { return n != 0 && RtlIsPow2(n); }

// Fields that would make the layer's fixed buffers overflow, or its arithmetic wrap, are
// refused before anything is computed from them.
QFatErr CheckBpbFields(const Bpb& b)
{
    if (!IsPow2(b.dwBytesPerSec) || b.dwBytesPerSec < FAT_SECTOR_MIN_SIZE || b.dwBytesPerSec > FAT_SECTOR_MAX_SIZE)
        return QFAT_ENOSUPPORT;
    if (!IsPow2(b.dwSecPerClus) || b.dwSecPerClus * b.dwBytesPerSec > FAT_CLUSTER_MAX_SIZE)
        return QFAT_ENOSUPPORT;
    if (b.dwNumFATs < 1 || b.dwNumFATs > FAT_FAT_COUNT_MAX)
        return QFAT_ENOSUPPORT;
    if (b.dwRsvdSecCnt == 0 || b.dwFatSz == 0)
        return QFAT_ENOSUPPORT;
    if (MetadataSectors(b) >= b.dwTotSec)
        return QFAT_ENOSUPPORT;
    return QFAT_OK;
}

// The FAT16 layout keeps its FAT size in the 16-bit field and a fixed root area; the
// FAT32 layout neither. A count that contradicts the layout is refused.
bool LayoutMatchesType(const Bpb& b, QFatFatType t)
{
    if (t == QFAT_FAT32)
        return b.dwFatSz16 == 0 && b.dwRootEntCnt == 0;
    return b.dwFatSz16 != 0 && b.dwRootEntCnt != 0;
}

bool FitsDevice(const FatVolInfo* pVI, uint32_t dwDevSectorCount, uint32_t dwDevSectorSizeBits)
{
    uint64_t first = pVI->dwClusterCount == 0 ? 0 : FirstSectorOfCluster(pVI, LastCluster(pVI));
    uint64_t last = first + static_cast<uint64_t>(pVI->wSectorPerCluster) - 1;
    uint32_t bits = static_cast<uint32_t>(pVI->wSectorSizeBits);
    if (bits >= dwDevSectorSizeBits)
        return (last << (bits - dwDevSectorSizeBits)) < dwDevSectorCount;
    return last < (static_cast<uint64_t>(dwDevSectorCount) << (dwDevSectorSizeBits - bits));
}

int32_t ReadBootSector(void* pDevice, uint32_t dwSector, uint8_t* pBuff)
{
    QFatCacheInfo ci{nullptr, pDevice, nullptr};
    return qfat_al_readSector2(dwSector, pBuff, 1, QFAT_CACHE_BOOT_SECTOR_READ, &ci);
}

void SetSectorsPerBlock(QFatLDevInfo* pLDev, const FatVolInfo* pVI)
{
    int32_t block = pLDev->dwBlockSize, sector = pVI->dwSectorSize;
    if (block >= sector) {
        pLDev->dwFATSectorPerBlock = block / sector;
        pLDev->dwFATSectorPerBlockBits = pLDev->dwBlockSizeBits - pVI->wSectorSizeBits;
        pLDev->dwFATSectorPerBlockMask = pLDev->dwFATSectorPerBlock - 1;
    } else {
        pLDev->dwFATSectorPerBlock = -(sector / block);
        pLDev->dwFATSectorPerBlockBits = pVI->wSectorSizeBits - pLDev->dwBlockSizeBits;
        pLDev->dwFATSectorPerBlockMask = sector / block - 1;
    }
}
}  // namespace

QFatErr qfat_fs_bs_retrieveCommon(FatVolInfo* pVI, const uint8_t* pBS, uint32_t dwDevSectorCount,
                                  uint32_t dwDevSectorSizeBits)
{
    if (!HasSignature(pBS))
        return QFAT_ENOSUPPORT;
    Bpb b = ReadBpb(pBS);
    QFatErr r = CheckBpbFields(b);
    if (r < 0)
        return r;

    pVI->dwSectorSize = static_cast<int32_t>(b.dwBytesPerSec);
    pVI->wSectorSizeBits = static_cast<int16_t>(RtlLog2(b.dwBytesPerSec));
    pVI->wSectorSizeMask = static_cast<int16_t>(b.dwBytesPerSec - 1);
    pVI->dwSectorCount = b.dwTotSec;
    pVI->wSectorPerCluster = static_cast<int16_t>(b.dwSecPerClus);
    pVI->wSectorPerClusterBits = static_cast<int16_t>(RtlLog2(b.dwSecPerClus));
    pVI->dwClusterSize = static_cast<int32_t>(b.dwSecPerClus * b.dwBytesPerSec);
    pVI->dwClusterSizeMask = pVI->dwClusterSize - 1;
    pVI->dwClusterSizeBits = static_cast<int32_t>(RtlLog2(static_cast<uint32_t>(pVI->dwClusterSize)));

    pVI->dwClusterCount = getDataClusterCount(b);
    QFatFatType type = getFatType(pVI->dwClusterCount);
    if (type == QFAT_FAT12 || !LayoutMatchesType(b, type))
        return QFAT_ENOSUPPORT;
    pVI->dwFatType = type;
    pVI->dwEOC = getEOC(type);
    pVI->dwBAD = getBAD(type);
    pVI->dwFatSize = b.dwFatSz;
    pVI->dwFatCount = b.dwNumFATs;
    pVI->wRootEntryCount = static_cast<uint16_t>(b.dwRootEntCnt);
    pVI->dwRootSectorCount = static_cast<int32_t>(getRootDirSectorCount(b));
    pVI->dwFirstFatSector = b.dwRsvdSecCnt;
    pVI->dwFirstDataSector = static_cast<uint32_t>(MetadataSectors(b));

    uint32_t entryBytes = type == QFAT_FAT32 ? 4 : 2;
    pVI->wClusterPerFatSector = static_cast<int16_t>(b.dwBytesPerSec / entryBytes);
    pVI->wClusterPerFatSectorBits = static_cast<int16_t>(RtlLog2(b.dwBytesPerSec / entryBytes));
    uint64_t fatEntries = static_cast<uint64_t>(pVI->dwFatSize) << pVI->wClusterPerFatSectorBits;
    if (fatEntries < static_cast<uint64_t>(pVI->dwClusterCount) + 2)
        pVI->dwClusterCount = static_cast<uint32_t>(fatEntries - 2);

    if (type == QFAT_FAT32) {
        // A root cluster outside the data area would put root entries on the boot sector
        // or the FATs; such a volume is refused rather than mounted without a root.
        if (!IsDataCluster(pVI, b.dwRootClus))
            return QFAT_EFAT;
        pVI->dwRootCluster = b.dwRootClus;
        pVI->dwFirstRootSector = FirstSectorOfCluster(pVI, b.dwRootClus);
        pVI->pVolOp = &gstVolOp32;
    } else {
        pVI->dwRootCluster = QFATFS_FAT16_ROOT_CLUSTER;
        pVI->dwFirstRootSector = pVI->dwFirstFatSector + pVI->dwFatCount * pVI->dwFatSize;
        pVI->pVolOp = &gstVolOp16;
    }
    pVI->dwLVFSOFF = pVI->dwFirstFatSector + ((pVI->dwClusterCount + 1) >> pVI->wClusterPerFatSectorBits);
    return FitsDevice(pVI, dwDevSectorCount, dwDevSectorSizeBits) ? QFAT_OK : QFAT_EINVALID;
}

QFatErr qfat_fs_bs_retrieveFat32FSInfo(FatVolInfo* pVI, const uint8_t* pFSInfo)
{
    bool valid = le32_get(pFSInfo + FSI_LEAD_SIG) == BS_FSI_LEAD_SIG &&
                 le32_get(pFSInfo + FSI_STRUC_SIG) == BS_FSI_STRUCT_SIG &&
                 le32_get(pFSInfo + FSI_TRAIL_SIG) == BS_FSI_TRAIL_SIG;
    if (!valid)
        return QFAT_EINVALID;
    uint32_t next = le32_get(pFSInfo + FSI_NXT_FREE);
    pVI->stVolInfoCache.dwFreeClusterHint = IsDataCluster(pVI, next) ? next : QFATFS_FREE_CLUSTER_INVALID;
    return QFAT_OK;
}

QFatErr qfat_fs_bs_mount(FatVolInfo* pVI, QFatLDevInfo* pLDevInfo, void* pDevice, ComCxt* pCxt, QFatMountFlag dwFlag)
{
    pVI->pDevice = pDevice;
    pVI->pCxt = pCxt;
    const uint32_t bufSize = static_cast<uint32_t>(pLDevInfo->dwDevSectorSize);
    if (bufSize < FAT_SECTOR_MIN_SIZE || bufSize > FAT_SECTOR_MAX_SIZE)
        return QFAT_ENOSUPPORT;
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(bufSize, pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    pVI->dwTimeStamp = qfat_fs_incTimeStamp();

    QFatErr r = QFAT_OK;
    if (ReadBootSector(pDevice, 0, buf) != 1) {
        r = QFAT_EIO;
    } else {
        r = qfat_fs_bs_retrieveCommon(pVI, buf, pLDevInfo->dwDevSectorCount,
                                      static_cast<uint32_t>(pLDevInfo->dwDevSectorSizeBits));
    }
    if (r >= 0 && (pLDevInfo->dwBlockSize == 0 || pVI->dwSectorSize == 0))
        r = QFAT_ENOSUPPORT;
    if (r >= 0) {
        SetSectorsPerBlock(pLDevInfo, pVI);
        if (pVI->dwFatType == QFAT_FAT32 && ReadBootSector(pDevice, 1, buf) == 1)
            qfat_fs_bs_retrieveFat32FSInfo(pVI, buf);
        pVI->dwVIFlag = VI_FLAG_NONE;
        if ((dwFlag & QFAT_MOUNT_FAT_MIRROR) != 0)
            pVI->dwVIFlag |= VI_FLAG_FAT_MIRROR;
        if ((dwFlag & QFAT_MOUNT_CASE_SENSITIVE) != 0)
            pVI->dwVIFlag |= VI_FLAG_CASE_SENSITIVE;
        if ((dwFlag & QFAT_MOUNT_OS_SPECIFIC_CHAR) != 0)
            pVI->dwVIFlag |= VI_FLAG_OS_SPECIFIC_CHAR;
    }
    qfat_common_localFree(buf, bufSize, pCxt);
    return r;
}

QFatErr qfat_fs_bs_getBSInfoFromBS(void* pDevice, int32_t dwIOSize, int32_t* pdwSectorSize, int32_t* pdwClusterSize,
                                   uint32_t* pdwFirstDataSector, ComCxt* pCxt)
{
    if (dwIOSize < static_cast<int32_t>(FAT_SECTOR_MIN_SIZE) || !RtlIsPow2(static_cast<uint32_t>(dwIOSize)) ||
        dwIOSize > static_cast<int32_t>(FAT_SECTOR_MAX_SIZE))
        return QFAT_EINVALID;
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(static_cast<uint32_t>(dwIOSize), pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    QFatErr r = QFAT_OK;
    if (ReadBootSector(pDevice, 0, buf) != 1) {
        r = QFAT_EIO;
    } else {
        Bpb b = ReadBpb(buf);
        if (getFatType(getDataClusterCount(b)) == QFAT_FAT32)
            b.dwRootEntCnt = 0;
        *pdwSectorSize = static_cast<int32_t>(b.dwBytesPerSec);
        *pdwClusterSize = static_cast<int32_t>(b.dwBytesPerSec * b.dwSecPerClus);
        *pdwFirstDataSector = static_cast<uint32_t>(MetadataSectors(b));
        r = IsPow2(b.dwBytesPerSec) && b.dwBytesPerSec >= FAT_SECTOR_MIN_SIZE ? QFAT_OK : QFAT_ENOSUPPORT;
    }
    qfat_common_localFree(buf, static_cast<uint32_t>(dwIOSize), pCxt);
    return r;
}

QFatErr qfat_fs_bs_getVolLabel(FatVolInfo* pVI, wchar16* psLabel, int32_t dwLen)
{
    if (dwLen < FAT_DE_SFN_MAX_LENGTH)
        return QFAT_EINVALID;
    for (int32_t i = 0; i < FAT_DE_SFN_MAX_LENGTH; ++i)
        psLabel[i] = 0;
    const uint32_t size = static_cast<uint32_t>(pVI->dwSectorSize);
    auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(size, pVI->pCxt));
    if (buf == nullptr)
        return QFAT_ENOMEM;
    QFatErr r = QFAT_OK;
    if (qfat_fs_cache_readSector(0, buf, 1, QFAT_CACHE_BOOT_SECTOR_READ, pVI) != 1) {
        r = QFAT_EIO;
    } else {
        FatDeSFN de;
        memset(&de, 0x20, sizeof de);
        memcpy(de.sName, buf + (pVI->dwFatType == QFAT_FAT32 ? BS32_VOL_LAB : BS16_VOL_LAB),
               BS_VOLUME_LABEL_MAX_LENGTH);
        bool blank = true;
        for (uint8_t c : de.sName)
            blank = blank && c == 0x20;
        if (blank)
            memcpy(de.sName, "NO NAME    ", BS_VOLUME_LABEL_MAX_LENGTH);
        de.bNTRes = 0;
        r = qfat_fs_de_genShortVolumeLabel(pVI, &de, psLabel);
        if (r >= 0)
            r = QFAT_OK;
    }
    qfat_common_localFree(buf, size, pVI->pCxt);
    return r;
}

namespace {
// Writes the label into one boot sector when it carries the extended fields; tells the
// FAT32 backup's sector number.
QFatErr SetLabelInBootSector(FatVolInfo* pVI, uint32_t dwSector, const uint8_t* pLabel, uint32_t* pdwBackup)
{
    bool bFat32 = pVI->dwFatType == QFAT_FAT32;
    QFatfsCacheEntry* e = nullptr;
    QFatErr r = qfat_fs_cache_getSector(dwSector, QFAT_CACHE_DATA_FS | QFAT_CACHE_LOCK, &e, pVI);
    if (r < 0)
        return r;
    if (pdwBackup != nullptr)
        *pdwBackup = bFat32 ? le16_get(e->pBuff + BPB_BK_BOOT_SEC) : 0;
    if (e->pBuff[bFat32 ? BS32_BOOT_SIG : BS16_BOOT_SIG] != BS_EXTENDED_BOOT_SIG)
        return qfat_fs_cache_putSector(pVI, e, QFAT_CACHE_DATA_FS | QFAT_CACHE_UNLOCK, nullptr);
    memcpy(e->pBuff + (bFat32 ? BS32_VOL_LAB : BS16_VOL_LAB), pLabel, BS_VOLUME_LABEL_MAX_LENGTH);
    return qfat_fs_cache_putSector(pVI, e, QFAT_CACHE_DATA_FS | QFAT_CACHE_DIRTY | QFAT_CACHE_SYNC, nullptr);
}
}  // namespace

QFatErr qfat_fs_bs_setVolLabel(FatVolInfo* pVI, const uint8_t* pLabel)
{
    uint32_t dwBackup = 0;
    QFatErr r = SetLabelInBootSector(pVI, 0, pLabel, &dwBackup);
    if (r >= 0 && dwBackup != 0 && dwBackup < pVI->dwFirstFatSector)
        r = SetLabelInBootSector(pVI, dwBackup, pLabel, nullptr);
    return r;
}

QFatErr qfat_fs_bs_isValidBootSector(const uint8_t* pBS)
{
    if (!HasSignature(pBS))
        return QFAT_EINVALID;
    Bpb b = ReadBpb(pBS);
    if (!IsPow2(b.dwBytesPerSec) || !IsPow2(b.dwSecPerClus) || !IsPow2(b.dwBytesPerSec * b.dwSecPerClus))
        return QFAT_EINVALID;
    uint32_t count = getDataClusterCount(b);
    QFatFatType type = getFatType(count);
    if (type == QFAT_FAT12 || (b.dwFatSz16 != 0) != (type == QFAT_FAT16))
        return QFAT_EINVALID;
    if (b.dwNumFATs > FAT_FAT_COUNT_MAX)
        return QFAT_EINVALID;
    return QFAT_OK;
}

QFatErr qfat_fs_bs_markFSInfoUnknown(FatVolInfo* pVI)
{
    if (pVI->dwFatType != QFAT_FAT32 || (pVI->dwVIFlag & VI_FLAG_FSINFO_UNKNOWN) != 0)
        return QFAT_OK;
    QFatfsCacheEntry* e = nullptr;
    QFatErr r = qfat_fs_cache_getSector(1, QFAT_CACHE_DATA_FS | QFAT_CACHE_LOCK, &e, pVI);
    if (r < 0)
        return r;
    bool valid =
        le32_get(e->pBuff + FSI_LEAD_SIG) == BS_FSI_LEAD_SIG && le32_get(e->pBuff + FSI_STRUC_SIG) == BS_FSI_STRUCT_SIG;
    if (!valid) {
        pVI->dwVIFlag |= VI_FLAG_FSINFO_UNKNOWN;
        return qfat_fs_cache_putSector(pVI, e, QFAT_CACHE_DATA_FS | QFAT_CACHE_UNLOCK, nullptr);
    }
    le32_put(e->pBuff + FSI_FREE_COUNT, 0xFFFFFFFFu);
    le32_put(e->pBuff + FSI_NXT_FREE, 0xFFFFFFFFu);
    r = qfat_fs_cache_putSector(pVI, e, QFAT_CACHE_DATA_FS | QFAT_CACHE_DIRTY | QFAT_CACHE_SYNC, nullptr);
    // Only a mark that reached the disk stands: until then every FAT change tries again, or
    // the old count would outlive the changes it no longer describes.
    if (r >= 0)
        pVI->dwVIFlag |= VI_FLAG_FSINFO_UNKNOWN;
    return r;
}
