// The managed NAND on SD host channel 0, registered as "/dev/ms"; its MBR partitions 0-3
// are the volumes "/dev/ms0" to "/dev/ms3".
#include "drivers/pwm_driver_delay.h"
#include "drivers/sd_mem.h"
#include "fs/qtl4_errno.h"
#include "fs/qtl4_pdev_sd.h"
#include "sd_transfer.h"

namespace {
constexpr uint32_t kKeltChannel = SD_CHANNEL_0;
constexpr uint32_t kBounceSize = 32 * 1024;
constexpr uint32_t kAttempts = 3;
constexpr uint32_t kHwResetWait = 500000;

alignas(4) uint8_t gp4ByteAlignKelt[kBounceSize];
SdCardLink gKelt = {kKeltChannel, gp4ByteAlignKelt, kBounceSize, false, 0, 0, 0, {}};
uint32_t guQtl4PdevInitFailCountWoReset = 0;
SD_MEM_Phy_CardInfo gstSdhc2ndStorageInfo;

void Qtl4PdevKeltWaitHwReset() { PWM_Drv_Delay(kHwResetWait); }

void CloseChannelCounted()
{
    if (SDHC_IsOpened(kKeltChannel) && SDHC_Close(kKeltChannel) != SDHC_SUCCESS)
        ++guQtl4PdevInitFailCountWoReset;
}

int32_t Qtl4PdevKeltInitEx()
{
    gKelt.stInfo = t_physical_device_info{};
    SdSetName(&gKelt.stInfo, "/dev/ms");
    if (SDHC_Init() != SDHC_SUCCESS)
        return QTL4_EIO;
    CloseChannelCounted();
    if (!SDHC_IsOpened(kKeltChannel) && SDHC_Open(kKeltChannel) != SDHC_SUCCESS) {
        ++guQtl4PdevInitFailCountWoReset;
        SDHC_Close(kKeltChannel);
        Qtl4PdevKeltWaitHwReset();
        return QTL4_EIO;
    }
    if (SDHC_GetCardInformation(kKeltChannel, &gstSdhc2ndStorageInfo) != SDHC_SUCCESS) {
        ++guQtl4PdevInitFailCountWoReset;
        return QTL4_EIO;
    }
    SdDescribeCard(&gKelt.stInfo, gstSdhc2ndStorageInfo.OneBlockSize, gstSdhc2ndStorageInfo.Card_Total_Block_Count);
    return 0;
}

int32_t Qtl4PdevKeltInit(void*)
{
    for (uint32_t attempt = 0; attempt < kAttempts; ++attempt)
        if (Qtl4PdevKeltInitEx() == 0)
            return 0;
    return QTL4_EIO;
}

int32_t Qtl4PdevKeltOpen(void*) { return 0; }

int32_t Qtl4PdevKeltClose(void*)
{
    gKelt.stInfo = t_physical_device_info{};
    return 0;
}

int32_t Qtl4PdevKeltReadStatus(t_physical_device_info* pInfo, void*)
{
    if ((gKelt.stInfo.dwFlag & QTL4_PDEV_STATE_INIT) == 0)
        return QTL4_EIO;
    if (pInfo == nullptr)
        return QTL4_EINVAL;
    *pInfo = gKelt.stInfo;
    return 0;
}

// Each failed round closes the channel and initialises the device again before the next.
int32_t TransferWithRecovery(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, bool bRead)
{
    if (!SdInsideCard(&gKelt, dwSectorNo, dwCount))
        return QTL4_EINVAL;
    bool reinitialised = true;
    for (uint32_t round = 0; round < kAttempts; ++round) {
        if (reinitialised && SdTransfer(&gKelt, dwSectorNo, dwCount, pBuff, bRead))
            return static_cast<int32_t>(dwCount);
        CloseChannelCounted();
        if (round > 0)
            Qtl4PdevKeltWaitHwReset();
        reinitialised = Qtl4PdevKeltInit(nullptr) == 0;
    }
    return QTL4_EIO;
}

int32_t Qtl4PdevKeltReadSector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void*)
{
    return TransferWithRecovery(dwSectorNo, pBuff, dwCount, true);
}

int32_t Qtl4PdevKeltWriteSector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void*)
{
    return TransferWithRecovery(dwSectorNo, pBuff, dwCount, false);
}

int32_t Qtl4PdevKeltEraseSector(uint32_t, uint32_t dwCount, void*) { return static_cast<int32_t>(dwCount); }

int32_t Qtl4PdevKeltIoctl(uint32_t dwCommand, void* pBuf, void* pUser)
{
    switch (dwCommand) {
        case QTL4_IOCTL_PDEV_INIT: CloseChannelCounted(); return Qtl4PdevKeltInitEx();
        case QTL4_IOCTL_PDEV_OPEN: return Qtl4PdevKeltOpen(pUser);
        case QTL4_IOCTL_PDEV_CLOSE: return Qtl4PdevKeltClose(pUser);
        case QTL4_IOCTL_PDEV_STAT: return Qtl4PdevKeltReadStatus(static_cast<t_physical_device_info*>(pBuf), pUser);
        case CHANGE_BUS_WIDTH: return 0;
        default: return QTL4_EINVAL;
    }
}
}  // namespace

int32_t Qtl4PdevKeltReadSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount)
{
    return Qtl4PdevKeltReadSector(dwSectorNo, pBuff, dwCount, 0, nullptr);
}

int32_t Qtl4PdevKeltWriteSector4UMS(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount)
{
    return Qtl4PdevKeltWriteSector(dwSectorNo, pBuff, dwCount, 0, nullptr);
}

int32_t qtl4_pdev_kelt_mlp_get_op(t_physical_device_op* pOp)
{
    if (pOp == nullptr)
        return QTL4_EINVAL;
    pOp->pfInit = Qtl4PdevKeltInit;
    pOp->pfOpen = Qtl4PdevKeltOpen;
    pOp->pfClose = Qtl4PdevKeltClose;
    pOp->pfReadStatus = Qtl4PdevKeltReadStatus;
    pOp->pfReadSector = Qtl4PdevKeltReadSector;
    pOp->pfWriteSector = Qtl4PdevKeltWriteSector;
    pOp->pfEraseSector = Qtl4PdevKeltEraseSector;
    pOp->pfIoctl = Qtl4PdevKeltIoctl;
    return 0;
}
