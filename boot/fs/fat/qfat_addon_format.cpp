// Format settles the whole layout and checks every limit before the first sector is
// written, so a refused format leaves the device exactly as it was. Once writing starts,
// sector 0 is cleared first: an interrupted format leaves nothing that mounts.
#include "qfat_addon_format.h"

#include <cstring>

#include "qfat_addon_log.h"
#include "qfat_al.h"
#include "qfatfs_bs.h"
#include "qfatfs_de.h"
#include "fs/rz_misc.h"

namespace {

struct ClusterPerDiskSize {
    uint32_t dwSectorCount;  // the largest volume of the row, in 512-byte sectors
    uint32_t dwSecPerClus;
};
// The first row of each table is its lower limit; a row of 0 ends it.
const ClusterPerDiskSize stCPD16[] = {{8400, 0},     {32680, 2},    {262144, 4},   {524288, 8},
                                      {1048576, 16}, {2097152, 32}, {4194304, 64}, {0, 0}};
const ClusterPerDiskSize stCPD32[] = {{66600, 0},     {133120, 1},    {264192, 2},       {532480, 4}, {16777216, 8},
                                      {33554432, 16}, {67108864, 32}, {0xFFFFFFFFu, 64}, {0, 0}};

constexpr uint8_t FAT_SIG_QFAT1 = 0x12;
constexpr uint32_t kRootAreaBytes = 16384;  // the FAT16 root: 512 entries of 32 bytes
constexpr uint16_t kAlignBasisMin = 16;
constexpr uint32_t kMaxClusterBytes = 32768;
constexpr uint32_t kFat16MinClusters = 4085, kFat16MaxClusters = 65524, kFat32MinClusters = 65525;
constexpr uint32_t kFSInfoSector = 1, kBackupBootSector = 6, kFat32RootCluster = 2;
constexpr uint32_t BS_OEM_NAME = 3, BS16_DRV_NUM = 36, BS32_DRV_NUM = 64, BS16_VOL_ID = 39, BS32_VOL_ID = 67,
                   BS16_FS_TYPE = 54, BS32_FS_TYPE = 82;
constexpr uint32_t kWorkBufferBytes = 16384;
// A pass that moved the data area asks for another.
constexpr QFatErr kAnotherPass = QFAT_OK1;

uint32_t SectorSize(const QFatFormatInfo* p) { return static_cast<uint32_t>(p->dwSectorSize); }
uint32_t CeilDiv(uint64_t a, uint64_t b) { return static_cast<uint32_t>((a + b - 1) / b); }
bool IsFat32(const QFatFormatInfo* p) { return p->dwFatType == QFAT_FAT32; }

QFatErr _checkDeviceInfo(const QFatFormatInfo* p)
{
    if (p->dwSectorCount < LOG_SECTOR_COUNT)
        return QFAT_EINVALID;
    if (p->dwSectorSize < 512 || p->dwSectorSize > 4096 || !RtlIsPow2(SectorSize(p)))
        return QFAT_EINVALID;
    if (p->dwSectorSizeBits != static_cast<int32_t>(RtlLog2(SectorSize(p))))
        return QFAT_EINVALID;
    return QFAT_OK;
}

// The row of the type's table that the volume's size falls in. Clusters keep their size
// in bytes on devices with larger sectors.
QFatErr _getClusterSize(const QFatFormatInfo* p, int32_t* pdwSectorsPerCluster)
{
    const ClusterPerDiskSize* table = p->dwFatType == QFAT_FAT16 ? stCPD16 : IsFat32(p) ? stCPD32 : nullptr;
    if (table == nullptr)
        return QFAT_EINVALID;
    uint32_t unitsPerSector = SectorSize(p) / 512;
    uint64_t units = static_cast<uint64_t>(p->dwSectorCount) * unitsPerSector;
    if (units <= table[0].dwSectorCount)
        return QFAT_EINVALID;
    for (const ClusterPerDiskSize* row = table + 1; row->dwSectorCount != 0; ++row) {
        if (row->dwSectorCount >= units) {
            uint32_t spc = row->dwSecPerClus / unitsPerSector;
            *pdwSectorsPerCluster = static_cast<int32_t>(spc == 0 ? 1 : spc);
            return QFAT_OK;
        }
    }
    return QFAT_EINVALID;
}

QFatErr _checkFormatInfo(QFatFormatInfo* p)
{
    if (p->dwSectorsPerCluster < 0 || p->dwSectorsPerCluster > 128)
        return QFAT_EINVALID;
    if (p->dwSectorsPerCluster == 0) {
        QFatErr r = _getClusterSize(p, &p->dwSectorsPerCluster);
        if (r < 0)
            return r;
    }
    if (!RtlIsPow2(static_cast<uint32_t>(p->dwSectorsPerCluster)))
        return QFAT_EINVALID;
    if (p->dwRsvdSector < 0 || static_cast<uint32_t>(p->dwRsvdSector) > p->dwSectorCount)
        return QFAT_EINVALID;
    return QFAT_OK;
}

void PutText(uint8_t* pBS, uint32_t dwOffset, const char* psText, uint32_t dwLen)
{
    std::memcpy(pBS + dwOffset, psText, dwLen);
}

QFatErr _buildBSCommon(uint8_t* pBS, const QFatFormatInfo* p, uint32_t dwReserved)
{
    uint32_t spc = static_cast<uint32_t>(p->dwSectorsPerCluster);
    if (spc > 128 || spc * SectorSize(p) > kMaxClusterBytes)
        return QFAT_EINVALID;
    if (p->dwFatType != QFAT_FAT16 && !IsFat32(p))
        return QFAT_EINVALID;
    if (kRootAreaBytes % SectorSize(p) != 0 || dwReserved > 0xFFFF)
        return QFAT_EINVALID;
    pBS[0] = 0xEB;
    pBS[1] = FAT_SIG_QFAT1;
    pBS[2] = 0x90;
    PutText(pBS, BS_OEM_NAME, "MSWIN4.1", 8);
    le16_put(pBS + BPB_BYTES_PER_SEC, static_cast<uint16_t>(SectorSize(p)));
    pBS[BPB_SEC_PER_CLUS] = static_cast<uint8_t>(spc);
    le16_put(pBS + BPB_RSVD_SEC_CNT, static_cast<uint16_t>(dwReserved));
    pBS[BPB_NUM_FATS] = 2;
    le16_put(pBS + BPB_ROOT_ENT_CNT, static_cast<uint16_t>(IsFat32(p) ? 0 : kRootAreaBytes / FAT_DE_SIZE));
    bool bShort = !IsFat32(p) && p->dwSectorCount <= 0xFFFF;
    le16_put(pBS + BPB_TOT_SEC16, static_cast<uint16_t>(bShort ? p->dwSectorCount : 0));
    le32_put(pBS + BPB_TOT_SEC32, bShort ? 0 : p->dwSectorCount);
    pBS[BPB_MEDIA] = 0xF8;
    le16_put(pBS + BPB_SEC_PER_TRK, p->wAlignBasis);
    le16_put(pBS + BPB_NUM_HEADS, 1);
    le32_put(pBS + BPB_HIDD_SEC, 0);
    return QFAT_OK;
}

void PutExtendedBoot(uint8_t* pBS, uint32_t dwDrvNum, const char* psType)
{
    pBS[dwDrvNum] = 0;
    pBS[dwDrvNum + 1] = 0;
    pBS[dwDrvNum + 2] = BS_EXTENDED_BOOT_SIG;
    PutText(pBS, dwDrvNum + 7, "NO NAME    ", 11);
    PutText(pBS, dwDrvNum + 18, psType, 8);
}

// Moves the data area onto the basis, or makes the FAT exactly as large as its clusters
// need; either asks for another pass. Each pass only raises the reserved count.
QFatErr AlignAndFit(const QFatFormatInfo* p, uint32_t dwFirstData, uint32_t dwFatSize, uint32_t dwClusters,
                    uint32_t dwEntriesPerSector, uint32_t* pdwReserved)
{
    uint32_t basis = p->wAlignBasis;
    if (basis != 0) {
        uint32_t mis = static_cast<uint32_t>((static_cast<uint64_t>(p->dwStartSector) + dwFirstData) % basis);
        if (mis != 0) {
            *pdwReserved += basis - mis;
            return kAnotherPass;
        }
    }
    if (dwFatSize != CeilDiv(static_cast<uint64_t>(dwClusters) + 2, dwEntriesPerSector)) {
        *pdwReserved += 1;
        return kAnotherPass;
    }
    return QFAT_OK;
}

QFatErr _buildBS16(uint8_t* pBS, const QFatFormatInfo* p, uint32_t* pdwReserved)
{
    if (p->dwSectorCount > (0x80000000u >> p->dwSectorSizeBits))
        return QFAT_EINVALID;
    uint32_t size = SectorSize(p), spc = static_cast<uint32_t>(p->dwSectorsPerCluster);
    uint32_t root = kRootAreaBytes / size;
    if (static_cast<uint64_t>(*pdwReserved) + root >= p->dwSectorCount)
        return QFAT_EINVALID;
    uint64_t data = p->dwSectorCount - *pdwReserved - root;
    uint32_t fat = CeilDiv(2 * data, static_cast<uint64_t>(spc) * size + 2 * 2);
    if (2ull * fat >= data)
        return QFAT_EINVALID;
    uint32_t clusters = static_cast<uint32_t>((data - 2ull * fat) / spc);
    if (clusters < kFat16MinClusters || clusters > kFat16MaxClusters || fat > 0xFFFF)
        return QFAT_EINVALID;
    le16_put(pBS + BPB_FAT_SZ16, static_cast<uint16_t>(fat));
    PutExtendedBoot(pBS, BS16_DRV_NUM, "FAT16   ");
    if (p->wAlignBasis == 0 || !RtlIsPow2(p->wAlignBasis))
        return QFAT_EINVALID;
    return AlignAndFit(p, *pdwReserved + 2 * fat + root, fat, clusters, size / 2, pdwReserved);
}

QFatErr _buildBS32(uint8_t* pBS, const QFatFormatInfo* p, uint32_t* pdwReserved)
{
    uint32_t size = SectorSize(p), spc = static_cast<uint32_t>(p->dwSectorsPerCluster);
    if (*pdwReserved >= p->dwSectorCount)
        return QFAT_EINVALID;
    uint64_t data = p->dwSectorCount - *pdwReserved;
    uint32_t fat = CeilDiv(4 * data, static_cast<uint64_t>(spc) * size + 4 * 2);
    le16_put(pBS + BPB_FAT_SZ16, 0);
    le32_put(pBS + BPB_FAT_SZ32, fat);
    le16_put(pBS + BPB_EXT_FLAGS, 0);
    le16_put(pBS + BPB_EXT_FLAGS + 2, 0);  // version
    le32_put(pBS + BPB_ROOT_CLUS, kFat32RootCluster);
    le16_put(pBS + BPB_FS_INFO, kFSInfoSector);
    le16_put(pBS + BPB_BK_BOOT_SEC, kBackupBootSector);
    std::memset(pBS + BPB_BK_BOOT_SEC + 2, 0, 12);
    PutExtendedBoot(pBS, BS32_DRV_NUM, "FAT32   ");
    if (2ull * fat >= data)
        return QFAT_EINVALID;
    uint32_t clusters = static_cast<uint32_t>((data - 2ull * fat) / spc);
    if (clusters < kFat32MinClusters)
        return QFAT_EINVALID;
    if (p->wAlignBasis != 0 && !RtlIsPow2(p->wAlignBasis))
        return QFAT_EINVALID;
    return AlignAndFit(p, *pdwReserved + 2 * fat, fat, clusters, size / 4, pdwReserved);
}

QFatErr _buildBS(uint8_t* pBS, const QFatFormatInfo* p, uint32_t* pdwFatSize)
{
    uint32_t reserved =
        static_cast<uint32_t>(p->dwRsvdSector != 0 ? p->dwRsvdSector : QFAT_BPB_RESERVED_SECTOR) + LOG_SECTOR_COUNT;
    for (;;) {
        QFatErr r = _buildBSCommon(pBS, p, reserved);
        if (r < 0)
            return r;
        r = IsFat32(p) ? _buildBS32(pBS, p, &reserved) : _buildBS16(pBS, p, &reserved);
        if (r < 0)
            return r;
        if (r != kAnotherPass) {
            *pdwFatSize = IsFat32(p) ? le32_get(pBS + BPB_FAT_SZ32) : le16_get(pBS + BPB_FAT_SZ16);
            return QFAT_OK;
        }
    }
}

// The label's 11 blank-padded bytes go into the boot sector too: readers compare the
// two copies and take a root label beside "NO NAME" for a damaged volume.
QFatErr PutLabel(uint8_t* pBS, const QFatFormatInfo* p, const FatVolInfo* pVI)
{
    const wchar16* psLabel = p->psVolumeLabel;
    QFatErr r = qfat_fs_de_isValidVolumeLabel(psLabel);
    if (r < 0)
        return r;
    FatDeSFN de{};
    qfat_fs_de_adjustNameToVolumeLabel(pVI, psLabel, static_cast<int32_t>(RtlWcsLen(psLabel)), &de);
    std::memcpy(pBS + (IsFat32(p) ? BS32_VOL_LAB : BS16_VOL_LAB), de.sName, BS_VOLUME_LABEL_MAX_LENGTH);
    return QFAT_OK;
}

void PutVolumeId(uint8_t* pBS, const QFatFormatInfo* p)
{
    QFatTime t{};
    qfat_localTime(&t);
    int32_t year = t.dwYear + 1900 - 1980;
    uint32_t date = static_cast<uint32_t>(t.dwDay) + (static_cast<uint32_t>(t.dwMonth + 1) << 5) +
                    (year > 0 ? static_cast<uint32_t>(year) << 9 : 0);
    uint32_t time = static_cast<uint32_t>(t.dwSecond / 2) + (static_cast<uint32_t>(t.dwMinute) << 5) +
                    (static_cast<uint32_t>(t.dwHour) << 11);
    le32_put(pBS + (IsFat32(p) ? BS32_VOL_ID : BS16_VOL_ID), (date << 16) + time);
}

bool WriteSectors(void* pDevice, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount)
{
    return qfat_ldev_writeSector(static_cast<LOGICAL_DISK*>(pDevice), dwSector, pBuff, dwCount) == dwCount;
}

QFatErr _eraseAll(const QFatFormatInfo* p)
{
    constexpr uint32_t kMaxRun = 0x40000000;
    for (uint32_t done = 0; done < p->dwSectorCount;) {
        uint32_t n = p->dwSectorCount - done < kMaxRun ? p->dwSectorCount - done : kMaxRun;
        int32_t r = qfat_ldev_eraseSector(static_cast<LOGICAL_DISK*>(p->pDevice), done, static_cast<int32_t>(n));
        if (r != static_cast<int32_t>(n))
            return QFAT_EIO;
        done += n;
    }
    return QFAT_OK;
}

void _formatMarkFat(uint8_t* pSector, uint32_t dwIndex, uint32_t dwValue, QFatFatType dwType)
{
    if (dwType == QFAT_FAT16)
        le16_put(pSector + 2 * dwIndex, static_cast<uint16_t>(dwValue));
    else
        le32_put(pSector + 4 * dwIndex, dwIndex == 1 ? dwValue : dwValue & 0x0FFFFFFF);
}

// The work buffer, whole sectors of it.
struct WorkBuffer {
    uint8_t* p;
    uint32_t dwSectors;
};

QFatErr _initFat(const FatVolInfo* pVI, const QFatFormatInfo* p, WorkBuffer buf)
{
    const uint32_t size = SectorSize(p), fat = pVI->dwFatSize, first = pVI->dwFirstFatSector;
    uint32_t chunk = buf.dwSectors < fat ? buf.dwSectors : fat;
    std::memset(buf.p, 0, static_cast<size_t>(chunk) * size);
    bool b16 = pVI->dwFatType == QFAT_FAT16;
    _formatMarkFat(buf.p, 0, b16 ? 0xFFF8 : 0x0FFFFFF8, pVI->dwFatType);
    _formatMarkFat(buf.p, 1, b16 ? 0xFFFF : 0x0FFFFFFF, pVI->dwFatType);
    if (!b16)
        _formatMarkFat(buf.p, kFat32RootCluster, 0x0FFFFFFF, pVI->dwFatType);
    // The first chunk ends on a basis boundary, so the later ones are written aligned.
    uint32_t firstChunk = chunk, basis = p->wAlignBasis;
    uint64_t end = static_cast<uint64_t>(p->dwStartSector) + first + chunk;
    if (end % basis != 0 && chunk >= basis)
        firstChunk = chunk - static_cast<uint32_t>(end % basis);
    for (uint32_t pos = 0; pos < fat;) {
        uint32_t n = pos == 0 ? firstChunk : chunk;
        if (n > fat - pos)
            n = fat - pos;
        for (uint32_t copy = 0; copy < pVI->dwFatCount; ++copy)
            if (!WriteSectors(p->pDevice, first + copy * fat + pos, buf.p, static_cast<int32_t>(n)))
                return QFAT_EIO;
        if (pos == 0)
            std::memset(buf.p, 0, static_cast<size_t>(chunk) * size);
        pos += n;
        qfat_reportProgress("writing the FATs", pos, fat);
    }
    return QFAT_OK;
}

QFatErr _InitRootDirectory(FatVolInfo* pVI, const QFatFormatInfo* p, WorkBuffer buf)
{
    uint32_t first = pVI->dwFirstRootSector;
    uint32_t count =
        IsFat32(p) ? static_cast<uint32_t>(pVI->wSectorPerCluster) : static_cast<uint32_t>(pVI->dwRootSectorCount);
    std::memset(buf.p, 0, static_cast<size_t>(buf.dwSectors) * SectorSize(p));
    for (uint32_t pos = 0; pos < count;) {
        uint32_t n = count - pos < buf.dwSectors ? count - pos : buf.dwSectors;
        if (!WriteSectors(p->pDevice, first + pos, buf.p, static_cast<int32_t>(n)))
            return QFAT_EIO;
        pos += n;
    }
    if (p->psVolumeLabel == nullptr || p->psVolumeLabel[0] == 0)
        return QFAT_OK;
    return qfat_fs_de_setVolLabel(pVI, p->psVolumeLabel, true);
}

void _buildFAT32FSInfo(uint8_t* pSector, uint32_t dwSize)
{
    std::memset(pSector, 0, dwSize);
    le32_put(pSector + FSI_LEAD_SIG, BS_FSI_LEAD_SIG);
    le32_put(pSector + FSI_STRUC_SIG, BS_FSI_STRUCT_SIG);
    le32_put(pSector + FSI_FREE_COUNT, 0xFFFFFFFF);
    le32_put(pSector + FSI_NXT_FREE, kFat32RootCluster);
    le32_put(pSector + FSI_TRAIL_SIG, BS_FSI_TRAIL_SIG);
}

// The boot sector goes last, so that a format cut short anywhere leaves no volume.
QFatErr WriteBootSectors(const QFatFormatInfo* p, const uint8_t* pBS, uint8_t* pScratch)
{
    if (IsFat32(p)) {
        if (!WriteSectors(p->pDevice, kBackupBootSector, pBS, 1))
            return QFAT_EIO;
        _buildFAT32FSInfo(pScratch, SectorSize(p));
        if (!WriteSectors(p->pDevice, kFSInfoSector, pScratch, 1))
            return QFAT_EIO;
    }
    return WriteSectors(p->pDevice, 0, pBS, 1) ? QFAT_OK : QFAT_EIO;
}

// Everything after the checks: the device is changed from the first write on.
QFatErr WriteVolume(QFatFormatInfo* p, uint8_t* pBS, QFatVol* pVol, WorkBuffer buf, ComCxt* pCxt)
{
    std::memset(buf.p, 0, SectorSize(p));
    int32_t n = qfat_ldev_writeSector(static_cast<LOGICAL_DISK*>(p->pDevice), 0, buf.p, 1);
    if (n != 1)
        return n < 0 ? n : QFAT_EIO;
    pBS[BS_SIG0_OFFSET] = BS_SIG0;
    pBS[BS_SIG1_OFFSET] = BS_SIG1;
    QFatErr r = _eraseAll(p);
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (r >= 0)
        r = qfat_fs_bs_retrieveCommon(pVI, pBS, p->dwSectorCount, static_cast<uint32_t>(p->dwSectorSizeBits));
    if (r >= 0)
        r = _initFat(pVI, p, buf);
    if (r >= 0)
        r = _InitRootDirectory(pVI, p, buf);
    if (r >= 0)
        r = qfat_log_initLogArea(pVol, static_cast<LOGICAL_DISK*>(p->pDevice), pVI->dwFirstFatSector - LOG_SECTOR_COUNT,
                                 pVI->dwFirstFatSector - 1, pCxt);
    if (r >= 0)
        r = WriteBootSectors(p, pBS, buf.p);
    return r;
}

// The whole sectors of the caller's buffer, from its first 4-byte boundary.
WorkBuffer CallersBuffer(const QFatFormatInfo* p)
{
    if (p->pBuff == nullptr || p->dwBuffSize <= 0)
        return WorkBuffer{nullptr, 0};
    const uintptr_t start = reinterpret_cast<uintptr_t>(p->pBuff);
    const uint32_t skip = static_cast<uint32_t>((4 - (start & 3)) & 3);
    const uint32_t bytes = static_cast<uint32_t>(p->dwBuffSize);
    const uint32_t usable = bytes > skip ? bytes - skip : 0;
    return WorkBuffer{p->pBuff + skip, usable / SectorSize(p)};
}

// Through a private work buffer: kWorkBufferBytes when the private stack has them, else
// one sector.
QFatErr WriteVolumeThroughOwnBuffer(QFatFormatInfo* p, uint8_t* pBS, QFatVol* pVol, ComCxt* pCxt)
{
    const uint32_t size = SectorSize(p);
    const uint32_t bytes = size > kWorkBufferBytes ? size : kWorkBufferBytes;
    LocalBuffer large(bytes, pCxt);
    if (large.Ok())
        return WriteVolume(p, pBS, pVol, WorkBuffer{large.As<uint8_t>(), bytes / size}, pCxt);
    LocalBuffer sector(size, pCxt);
    if (!sector.Ok())
        return QFAT_ENOMEM;
    return WriteVolume(p, pBS, pVol, WorkBuffer{sector.As<uint8_t>(), 1}, pCxt);
}

}  // namespace

QFatErr qfat_addon_format(QFatFormatInfo* p, ComCxt* pCxt)
{
    if (p == nullptr || p->pDevice == nullptr)
        return QFAT_EINVALID;
    QFatErr r = _checkDeviceInfo(p);
    if (r >= 0)
        r = _checkFormatInfo(p);
    if (r < 0)
        return r;
    if (p->wAlignBasis < kAlignBasisMin)
        p->wAlignBasis = kAlignBasisMin;

    QFatVol vol{};
    vol.stVolInfo.pDevice = p->pDevice;
    vol.stVolInfo.pCxt = pCxt;
    const uint32_t size = SectorSize(p);
    LocalBuffer bs(size, pCxt);
    if (!bs.Ok())
        return QFAT_ENOMEM;
    uint8_t* pBS = bs.As<uint8_t>();
    std::memset(pBS, 0, size);
    uint32_t fatSize = 0;
    r = _buildBS(pBS, p, &fatSize);
    if (r < 0)
        return r;
    if (2ull * fatSize * size > FAT_FAT_MAX_SIZE)
        return QFAT_EINVALID;
    if (p->psVolumeLabel != nullptr && p->psVolumeLabel[0] != 0) {
        r = PutLabel(pBS, p, &vol.stVolInfo);
        if (r < 0)
            return r;
    }
    PutVolumeId(pBS, p);

    // The caller's buffer when it holds a sector; else a private one.
    const WorkBuffer callers = CallersBuffer(p);
    r = callers.dwSectors > 0 ? WriteVolume(p, pBS, &vol, callers, pCxt)
                              : WriteVolumeThroughOwnBuffer(p, pBS, &vol, pCxt);
    return r < 0 ? r : QFAT_OK;
}
