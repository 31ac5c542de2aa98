// A sector-translated NAND partition as a block device: sector reads, writes and erases map
// one to one onto the flash layer's read, write and delete of one volume and partition.
#include "fs/qtl4_pdev_nand_vlx.h"

#include "ftl/VLX1PAM.h"
#include "ftl/VLX_BML.h"
#include "ftl/VLX_STL.h"
#include "fs/ess_unicode.h"
#include "fs/qtl4_errno.h"

namespace {

constexpr uint32_t kReadAttempts = 5;
constexpr uint32_t kWriteFlags = 4;  // what this device has always passed; the layer ignores it
constexpr int32_t kInitFailed = -34, kCloseFailed = -3;

struct t_pdev_info {
    uint8_t psPDevName[PDEV_NAME_LENGTH];
    uint32_t dwBML_Vol;
    uint32_t dwSTL_ID;
    uint32_t nOptSctsPerPg;
    uint32_t dwPDevFlag;
    t_physical_device_info stPDevInfo;
};

t_pdev_info gstVLXInfo[2] = {
    {"/dev/nf", 0, 20, 0, QTL4_PDEV_ERASE, {}},
    {"/dev/nfa", 0, 21, 0, QTL4_PDEV_ERASE, {}},
};

bool gbDisableIO = false;
bool gbVLXLogOnOff = false;
uint32_t gnSTLWriteReqs = 0, gnSTLReadReqs = 0, gnSTLDeleteReqs = 0;
uint32_t uinTotalLogScts = 0;
VLXLowFuncTbl gstLFT[VLX_MAX_VOLS];
VLXLowFuncTbl* gpstLFT[VLX_MAX_VOLS] = {&gstLFT[0], &gstLFT[1]};

t_pdev_info& Device(void* pUser) { return *static_cast<t_pdev_info*>(pUser); }
bool IsOpen(const t_pdev_info& dev) { return dev.stPDevInfo.dwFlag & QTL4_PDEV_STATE_OPEN; }

void CountRequest(uint32_t& counter, uint32_t dwCount)
{
    if (gbVLXLogOnOff)
        counter += dwCount;
}

int32_t pdev_init(void* pUser)
{
    t_pdev_info& dev = Device(pUser);
    if (!(dev.stPDevInfo.dwFlag & QTL4_PDEV_STATE_INIT)) {
        const VLXResult r = VLX_STL_Init();
        if (r != VLX_STL_SUCCESS && r != VLX_STL_ALREADY_INITIALIZED)
            return kInitFailed;
    }
    dev.stPDevInfo.dwFlag |= QTL4_PDEV_STATE_INIT;
    return 0;
}

int32_t OpenPartition(const t_pdev_info& dev, VLXStlInfo* pInfo)
{
    const VLXResult r = VLX_STL_Open(dev.dwBML_Vol, dev.dwSTL_ID, pInfo, 0);
    if (r == VLX_STL_SUCCESS || r == VLX_STL_PARTITION_ALREADY_OPENED)
        return 0;
    return r == VLX_STL_CRITICAL_ERROR ? QTL4_EPANIC : QTL4_EINVAL;
}

// The file system works in whole optimal I/O units, so a tail shorter than one is hidden.
void DescribeGeometry(t_pdev_info& dev, const VLXStlInfo& info)
{
    t_physical_device_info& out = dev.stPDevInfo;
    const uint32_t keptFlags = out.dwFlag & QTL4_PDEV_STATE_INIT;
    out = t_physical_device_info{};
    dev.nOptSctsPerPg = info.nLogSctsPerPage;
    out.dwSectorSize = 512;
    out.dwOptimalIOSize = info.nLogSctsPerPage ? info.nLogSctsPerPage : 1;
    out.dwSectorCount = info.nTotalLogScts - info.nTotalLogScts % out.dwOptimalIOSize;
    out.dwStartSector = 0;
    out.dwEndSector = out.dwSectorCount - 1;
    uni_mbstowcs(out.szDeviceName, dev.psPDevName, PDEV_NAME_LENGTH);
    out.dwFlag = keptFlags | dev.dwPDevFlag | QTL4_PDEV_STATE_OPEN;
    uinTotalLogScts = info.nTotalLogScts;
}

int32_t pdev_open(void* pUser)
{
    t_pdev_info& dev = Device(pUser);
    if (IsOpen(dev))
        return 0;
    VLXStlInfo info{};
    if (const int32_t err = OpenPartition(dev, &info))
        return err;
    if (VLX_PAM_RegLFT(gpstLFT) != VLX_PAM_SUCCESS)
        return kCloseFailed;
    DescribeGeometry(dev, info);
    return 0;
}

int32_t pdev_close(void* pUser)
{
    t_pdev_info& dev = Device(pUser);
    if (!IsOpen(dev))
        return 0;
    if (VLX_STL_Close(dev.dwBML_Vol, dev.dwSTL_ID) != VLX_STL_SUCCESS)
        return kCloseFailed;
    const uint32_t keptFlags = dev.stPDevInfo.dwFlag & QTL4_PDEV_STATE_INIT;
    dev.stPDevInfo = t_physical_device_info{};
    dev.stPDevInfo.dwFlag = keptFlags;
    return 0;
}

int32_t pdev_stat(t_physical_device_info* pInfo, void* pUser)
{
    const t_pdev_info& dev = Device(pUser);
    if (!pInfo)
        return QTL4_EINVAL;
    if (!IsOpen(dev))
        return QTL4_EIO;
    *pInfo = dev.stPDevInfo;
    return 0;
}

int32_t pdev_read_sector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void* pUser)
{
    const t_pdev_info& dev = Device(pUser);
    CountRequest(gnSTLReadReqs, dwCount);
    for (uint32_t attempt = 0; attempt < kReadAttempts; ++attempt)
        if (VLX_STL_Read(dev.dwBML_Vol, dev.dwSTL_ID, dwSectorNo, dwCount, pBuff) == VLX_STL_SUCCESS)
            return static_cast<int32_t>(dwCount);
    return QTL4_EIO;
}

// A write that was not done is reported as failed: a caller told otherwise would trust
// data that never reached the flash.
int32_t pdev_write_sector(uint32_t dwSectorNo, uint8_t* pBuff, uint32_t dwCount, uint32_t, void* pUser)
{
    const t_pdev_info& dev = Device(pUser);
    if (gbDisableIO)
        return QTL4_EIO;
    CountRequest(gnSTLWriteReqs, dwCount);
    if (VLX_STL_Write(dev.dwBML_Vol, dev.dwSTL_ID, dwSectorNo, dwCount, pBuff, kWriteFlags) != VLX_STL_SUCCESS)
        return QTL4_EIO;
    return static_cast<int32_t>(dwCount);
}

// Skipping an erase only keeps stale data that the file system no longer refers to.
int32_t pdev_erase_sector(uint32_t dwSectorNo, uint32_t dwCount, void* pUser)
{
    const t_pdev_info& dev = Device(pUser);
    if (gbDisableIO)
        return static_cast<int32_t>(dwCount);
    CountRequest(gnSTLDeleteReqs, dwCount);
    switch (VLX_STL_Delete(dev.dwBML_Vol, dev.dwSTL_ID, dwSectorNo, dwCount)) {
        case VLX_STL_SUCCESS: return static_cast<int32_t>(dwCount);
        case VLX_STL_CRITICAL_ERROR: return QTL4_EPANIC;
        case VLX_STL_INVALID_PARAM: return QTL4_EINVAL;
        default: return QTL4_EIO;
    }
}

int32_t pdev_ioctl(uint32_t dwCommand, void* pBuf, void* pUser)
{
    switch (dwCommand) {
        case QTL4_IOCTL_PDEV_INIT: return pdev_init(pUser);
        case QTL4_IOCTL_PDEV_OPEN: return pdev_open(pUser);
        case QTL4_IOCTL_PDEV_CLOSE: return pdev_close(pUser);
        case QTL4_IOCTL_PDEV_STAT: return pdev_stat(static_cast<t_physical_device_info*>(pBuf), pUser);
        default: return QTL4_EINVAL;
    }
}

int32_t FillOperations(t_physical_device_op* pOp, t_pdev_info& dev)
{
    if (!pOp)
        return QTL4_EINVAL;
    pOp->pfInit = pdev_init;
    pOp->pfOpen = pdev_open;
    pOp->pfClose = pdev_close;
    pOp->pfReadStatus = pdev_stat;
    pOp->pfReadSector = pdev_read_sector;
    pOp->pfWriteSector = pdev_write_sector;
    pOp->pfEraseSector = pdev_erase_sector;
    pOp->pfIoctl = pdev_ioctl;
    pOp->pUser = &dev;
    return 0;
}

// The layer's negative status words keep their major part; anything else becomes `other`.
int32_t FormatFailure(VLXResult r, int32_t other) { return r < 0 ? static_cast<int32_t>(r & ~0xFFFF) : other; }

}  // namespace

int32_t qtl4_pdev_nand_vlx_get_op(t_physical_device_op* pOp) { return FillOperations(pOp, gstVLXInfo[0]); }
int32_t qtl4_pdev_nand_vlx_get_op1(t_physical_device_op* pOp) { return FillOperations(pOp, gstVLXInfo[1]); }

int32_t qtl4_pdev_nand_vlx_disable_io()
{
    gbDisableIO = true;
    return 0;
}

int32_t qtl4_pdev_nand_vlx_enable_io()
{
    gbDisableIO = false;
    return 0;
}

bool qtl4_pdev_nand_vlx_io_is_enabled() { return !gbDisableIO; }

int32_t qtl4_pdev_nand_vlx_init_stat()
{
    gnSTLWriteReqs = gnSTLReadReqs = gnSTLDeleteReqs = 0;
    return 0;
}

int32_t qtl4_pdev_nand_vlx_get_access_stat(uint32_t* pSTLWrReqs, uint32_t* pSTLRdReqs, uint32_t* pSTLDelReqs)
{
    if (pSTLWrReqs)
        *pSTLWrReqs = gnSTLWriteReqs;
    if (pSTLRdReqs)
        *pSTLRdReqs = gnSTLReadReqs;
    if (pSTLDelReqs)
        *pSTLDelReqs = gnSTLDeleteReqs;
    return 0;
}

int32_t qtl4_pdev_nand_vlx_log_onoff(bool bOnOff)
{
    gbVLXLogOnOff = bOnOff;
    return 0;
}

uint32_t Qtl4GetTotalLogScts() { return uinTotalLogScts; }

int32_t qtl4_pdev_nand_vlx_stl_format()
{
    constexpr uint32_t kVol = 0, kPartition = 20, kStlAttribute = 0x100;
    const VLXResult init = VLX_STL_Init();
    if (init != VLX_STL_SUCCESS && init != VLX_STL_ALREADY_INITIALIZED)
        return FormatFailure(init, kInitFailed);
    if (VLX_BML_Open(kVol, 0) != VLX_BML_SUCCESS)
        return 0;
    uint32_t firstVpn = 0, pagesPerUnit = 0;
    VLXPartEntry entry{};
    if (VLX_BML_LoadPIEntry(kVol, kPartition, &firstVpn, &pagesPerUnit, &entry) != VLX_BML_SUCCESS ||
        !(entry.nAttr & kStlAttribute))
        return 0;
    const VLXStlFmtInfo options{VLX_STL_FORMAT_NONE, 0, 0, 0, 0, nullptr};
    const VLXResult r = VLX_STL_Format(kVol, kPartition, &options);
    return r == VLX_STL_SUCCESS ? 0 : FormatFailure(r, QTL4_EPANIC);
}
