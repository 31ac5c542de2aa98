// The memory card on SD host channel 2, registered as "/dev/mmc0".
#include "base/le_bytes.h"
#include "drivers/sd_mem.h"
#include "fs/qtl4_errno.h"
#include "fs/qtl4_pdev_sd.h"
#include "sd_transfer.h"

uint32_t gbExceptionOccured = 0;

namespace {
constexpr uint32_t kMmcChannel = SD_CHANNEL_2;
constexpr uint32_t kBounceSize = 128 * 1024;
constexpr uint32_t kAttempts = 3;
constexpr uint32_t kBootCodeSize = 446, kFirstEntry = 0x1BE;
constexpr uint32_t kLastProbeSector = 3;  // sectors a partition probe reads before the size is known

alignas(4) uint8_t g4ByteAlign[kBounceSize];
SdCardLink gMmc = {kMmcChannel, g4ByteAlign, kBounceSize, true, 0, 0, 0, {}};
uint64_t u64RemoveableMemoryCardSize = 0;
uint32_t uQtl4MmcLastReadErrSector = 0;
uint32_t uQtl4MmcReadErrCounter = 0, uQtl4MmcWriteErrCounter = 0;
uint32_t uQtl4MmcReadErrCounterWoReset = 0, uQtl4MmcWriteErrCounterWoReset = 0;
uint32_t uQtl4MmcOpenCounterWoReset = 0, uQtl4MmcCloseCounterWoReset = 0;
SD_MEM_Phy_CardInfo gstSdhcCardInfo;

int32_t Fail(int32_t err)
{
    qtl4_set_errno(err);
    return err;
}

// Closes and reopens the channel in at most two rounds, then reads the card record.
int32_t mmc_init_driver()
{
    for (uint32_t round = 0; round < 2; ++round) {
        if (SDHC_IsOpened(kMmcChannel) && SDHC_Close(kMmcChannel) != SDHC_SUCCESS)
            SdRecordError(&gMmc, SDHC_FAIL_CLOSE);
        if (!SDHC_IsOpened(kMmcChannel)) {
            if (SDHC_Open(kMmcChannel) != SDHC_SUCCESS) {
                SdRecordError(&gMmc, SDHC_FAIL_OPEN);
                SDHC_Close(kMmcChannel);
                return -1;
            }
            break;
        }
    }
    SDHC_RESULT r = SDHC_GetCardInformation(kMmcChannel, &gstSdhcCardInfo);
    gMmc.dwLastErrorCode = r;
    if (r != SDHC_SUCCESS)
        return -1;
    u64RemoveableMemoryCardSize =
        static_cast<uint64_t>(gstSdhcCardInfo.OneBlockSize) * gstSdhcCardInfo.Card_Total_Block_Count;
    return 0;
}

bool qtl4_is_power2(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

int32_t mmc_init(void*)
{
    gMmc.stInfo = t_physical_device_info{};
    SdSetName(&gMmc.stInfo, "/dev/mmc0");
    if (mmc_init_driver() != 0)
        return QTL4_ENODEV;
    t_mmc_info stat{};
    mmc_get_stat(&stat);
    if (!qtl4_is_power2(stat.uiSectorSize))
        return QTL4_ENODEV;
    SdDescribeCard(&gMmc.stInfo, stat.uiSectorSize, stat.uiNumSectors);
    return 0;
}

int32_t mmc_open(void*)
{
    uQtl4MmcLastReadErrSector = 0;
    uQtl4MmcWriteErrCounter = 0;
    ++uQtl4MmcOpenCounterWoReset;
    return 0;
}

int32_t mmc_close(void*)
{
    gMmc.stInfo = t_physical_device_info{};
    SDHC_Close(kMmcChannel);
    ++uQtl4MmcCloseCounterWoReset;
    return 0;
}

int32_t mmc_read_status(t_physical_device_info* pInfo, void*)
{
    if ((gMmc.stInfo.dwFlag & QTL4_PDEV_STATE_INIT) == 0)
        return QTL4_EIO;
    if (pInfo == nullptr)
        return QTL4_EINVAL;
    *pInfo = gMmc.stInfo;
    return 0;
}

// A lone read of sector 0 that holds a plausible MBR loses its boot code, so that the
// partition module never takes the MBR for a file system's boot sector.
void HideBootCode(uint8_t* sector)
{
    if (sector[510] != 0x55 || sector[511] != 0xAA)
        return;
    const uint8_t* entry = sector + kFirstEntry;
    uint32_t start = le32_get(entry + 8), count = le32_get(entry + 12);
    bool bootOk = (entry[0] & 0x80) != 0 || entry[0] == 0;
    if (count == 0 || count > u64RemoveableMemoryCardSize || start >= u64RemoveableMemoryCardSize || !bootOk)
        return;
    for (uint32_t i = 0; i < kBootCodeSize; ++i)
        sector[i] = 0;
}

bool mmc_read_data(uint8_t* pBuf, uint32_t uiStartSector, uint32_t uiNumSectors)
{
    if (!SdTransfer(&gMmc, uiStartSector, uiNumSectors, pBuf, true))
        return false;
    if (uiStartSector == 0 && uiNumSectors == 1)
        HideBootCode(pBuf);
    return true;
}

int32_t mmc_read_sector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void*)
{
    if (uQtl4MmcLastReadErrSector != 0 && dwSectorNo == uQtl4MmcLastReadErrSector)
        return Fail(QTL4_EIO);
    if (dwSectorNo > kLastProbeSector && !SdInsideCard(&gMmc, dwSectorNo, dwCount) && mmc_init(nullptr) != 0)
        return Fail(QTL4_ENODEV);
    if (dwSectorNo > kLastProbeSector && !SdInsideCard(&gMmc, dwSectorNo, dwCount))
        return Fail(QTL4_EINVAL);
    for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
        if (mmc_read_data(pBuff, dwSectorNo, dwCount))
            return static_cast<int32_t>(dwCount);
        if (mmc_init(nullptr) != 0) {
            uQtl4MmcReadErrCounter = 0;
            uQtl4MmcLastReadErrSector = 0;
            return Fail(QTL4_ENODEV);
        }
    }
    ++uQtl4MmcReadErrCounter;
    ++uQtl4MmcReadErrCounterWoReset;
    uQtl4MmcLastReadErrSector = dwSectorNo;
    return Fail(QTL4_EIO);
}

// After an exception the card is not written; the write is reported as failed, not done.
int32_t mmc_write_sector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void*)
{
    if (gbExceptionOccured != 0)
        return Fail(QTL4_EIO);
    if (gMmc.stInfo.dwEndSector == 0 && mmc_init(nullptr) != 0)
        return Fail(QTL4_ENODEV);
    if (!SdInsideCard(&gMmc, dwSectorNo, dwCount))
        return Fail(QTL4_EINVAL);
    for (uint32_t attempt = 0; attempt < kAttempts; ++attempt) {
        if (SdTransfer(&gMmc, dwSectorNo, dwCount, pBuff, false))
            return static_cast<int32_t>(dwCount);
        if (mmc_init(nullptr) != 0)
            return Fail(QTL4_ENODEV);
    }
    ++uQtl4MmcWriteErrCounter;
    ++uQtl4MmcWriteErrCounterWoReset;
    return Fail(QTL4_EIO);
}

int32_t mmc_erase_sector(uint32_t, uint32_t dwCount, void*) { return static_cast<int32_t>(dwCount); }

int32_t mmc_ioctl(uint32_t dwCommand, void* pBuf, void* pUser)
{
    switch (dwCommand) {
        case QTL4_IOCTL_PDEV_INIT: return mmc_init(pUser);
        case QTL4_IOCTL_PDEV_OPEN: return mmc_open(pUser);
        case QTL4_IOCTL_PDEV_CLOSE: return mmc_close(pUser);
        case QTL4_IOCTL_PDEV_STAT: return mmc_read_status(static_cast<t_physical_device_info*>(pBuf), pUser);
        case CHANGE_BUS_WIDTH: return 0;
        default: return QTL4_EINVAL;
    }
}
}  // namespace

// A card that reports no block size has no sectors, rather than a division by zero.
int32_t mmc_get_stat(t_mmc_info* pBuf)
{
    static constexpr char kProductName[] = "SDHC";
    static constexpr uint8_t kSectorsPerTrack = 63, kTracks = 255;
    *pBuf = t_mmc_info{};
    uint32_t blockSize = gstSdhcCardInfo.OneBlockSize;
    pBuf->uiDevSize = u64RemoveableMemoryCardSize;
    pBuf->uiSectorSize = blockSize;
    pBuf->uiNumSectors = blockSize == 0 ? 0 : static_cast<uint32_t>(u64RemoveableMemoryCardSize / blockSize);
    pBuf->bSectorsPerTrack = kSectorsPerTrack;
    pBuf->bTracks = kTracks;
    pBuf->wCylinders = static_cast<uint16_t>(pBuf->uiNumSectors / (kSectorsPerTrack * kTracks));
    for (uint32_t i = 0; i < sizeof kProductName - 1; ++i)
        pBuf->chProductName[i] = kProductName[i];
    return 0;
}

int32_t qtl4_pdev_mmc_mlp_get_op(t_physical_device_op* pOp)
{
    if (pOp == nullptr)
        return QTL4_EINVAL;
    pOp->pfInit = mmc_init;
    pOp->pfOpen = mmc_open;
    pOp->pfClose = mmc_close;
    pOp->pfReadStatus = mmc_read_status;
    pOp->pfReadSector = mmc_read_sector;
    pOp->pfWriteSector = mmc_write_sector;
    pOp->pfEraseSector = mmc_erase_sector;
    pOp->pfIoctl = mmc_ioctl;
    return 0;
}
