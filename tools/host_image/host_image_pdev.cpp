// The disk-image driver exists only on the host: it reaches its medium through the host's
// file calls, where the phone's drivers reach flash and cards.
#include "host_image/host_image_pdev.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "fs/qtl4_errno.h"
#include "fs/rz_misc.h"

namespace {
constexpr uint32_t kMaxSectorSize = 4096;

t_host_image_ctx* ImageOf(void* pUser) { return static_cast<t_host_image_ctx*>(pUser); }

int32_t image_init(void*) { return 0; }
int32_t image_open(void* pUser) { return ImageOf(pUser)->nFd >= 0 ? 0 : QTL4_EIO; }
int32_t image_close(void*) { return 0; }

int32_t image_stat(t_physical_device_info* pInfo, void* pUser)
{
    const t_host_image_ctx* ctx = ImageOf(pUser);
    if (pInfo == nullptr)
        return QTL4_EINVAL;
    if (ctx->nFd < 0)
        return QTL4_EIO;
    *pInfo = t_physical_device_info{};
    pInfo->dwSectorSize = ctx->dwSectorSize;
    pInfo->dwSectorCount = ctx->dwSectorCount;
    pInfo->dwStartSector = 0;
    pInfo->dwEndSector = ctx->dwSectorCount - 1;
    pInfo->dwOptimalIOSize = 1;
    pInfo->dwFlag = ctx->dwPDevFlag;
    for (uint32_t i = 0; i <= PDEV_NAME_LENGTH; ++i)
        pInfo->szDeviceName[i] = ctx->szDeviceName[i];
    return 0;
}

bool InsideImage(const t_host_image_ctx* ctx, uint32_t dwSector, uint32_t dwCount)
{
    return static_cast<uint64_t>(dwSector) + dwCount <= ctx->dwSectorCount;
}

// Moves whole sectors; a short transfer of the host is continued, a failed one ends it.
int32_t TransferImage(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, void* pUser, bool bRead)
{
    t_host_image_ctx* ctx = ImageOf(pUser);
    if (ctx->nFd < 0 || pBuf == nullptr)
        return QTL4_EIO;
    if (!InsideImage(ctx, dwSector, dwCount))
        return QTL4_EINVAL;
    uint64_t total = static_cast<uint64_t>(dwCount) * ctx->dwSectorSize;
    off_t offset = static_cast<off_t>(static_cast<uint64_t>(dwSector) * ctx->dwSectorSize);
    uint64_t done = 0;
    while (done < total) {
        ssize_t n = bRead ? pread(ctx->nFd, pBuf + done, total - done, offset + static_cast<off_t>(done))
                          : pwrite(ctx->nFd, pBuf + done, total - done, offset + static_cast<off_t>(done));
        if (n <= 0)
            return QTL4_EIO;
        done += static_cast<uint64_t>(n);
    }
    return static_cast<int32_t>(dwCount);
}

int32_t image_read(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t, void* pUser)
{
    return TransferImage(dwSector, pBuf, dwCount, pUser, true);
}

int32_t image_write(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t, void* pUser)
{
    return TransferImage(dwSector, pBuf, dwCount, pUser, false);
}

int32_t image_erase(uint32_t dwSector, uint32_t dwCount, void* pUser)
{
    return InsideImage(ImageOf(pUser), dwSector, dwCount) ? static_cast<int32_t>(dwCount) : QTL4_EINVAL;
}

int32_t image_ioctl(uint32_t dwCommand, void* pBuf, void* pUser)
{
    switch (dwCommand) {
        case QTL4_IOCTL_PDEV_INIT: return image_init(pUser);
        case QTL4_IOCTL_PDEV_OPEN: return image_open(pUser);
        case QTL4_IOCTL_PDEV_CLOSE: return image_close(pUser);
        case QTL4_IOCTL_PDEV_STAT: return image_stat(static_cast<t_physical_device_info*>(pBuf), pUser);
        default: return QTL4_EINVAL;
    }
}

t_fault_ctx* FaultOf(void* pUser) { return static_cast<t_fault_ctx*>(pUser); }

// Counts one sector call and tells whether it may reach the driver underneath.
bool PassesFaults(t_fault_ctx* ctx)
{
    ++ctx->dwCalls;
    return !ctx->bPowerLost && ctx->dwCalls != ctx->dwIoErrorAtCall;
}

int32_t fault_init(void* pUser) { return FaultOf(pUser)->stInner.pfInit(FaultOf(pUser)->stInner.pUser); }
int32_t fault_open(void* pUser) { return FaultOf(pUser)->stInner.pfOpen(FaultOf(pUser)->stInner.pUser); }
int32_t fault_close(void* pUser) { return FaultOf(pUser)->stInner.pfClose(FaultOf(pUser)->stInner.pUser); }

int32_t fault_stat(t_physical_device_info* pInfo, void* pUser)
{
    return FaultOf(pUser)->stInner.pfReadStatus(pInfo, FaultOf(pUser)->stInner.pUser);
}

int32_t fault_read(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser)
{
    t_fault_ctx* ctx = FaultOf(pUser);
    if (!PassesFaults(ctx))
        return QTL4_EIO;
    return ctx->stInner.pfReadSector(dwSector, pBuf, dwCount, dwType, ctx->stInner.pUser);
}

void NoteWrite(t_fault_ctx* ctx, uint32_t dwSector, uint32_t dwCount)
{
    if (ctx->pfOnWrite != nullptr && dwCount > 0)
        ctx->pfOnWrite(dwSector, dwCount, ctx->pOnWriteArg);
}

// The cut inside a write: its first sectors whole, then the first bytes of the next one
// over what that sector held.
void TearWrite(t_fault_ctx* ctx, uint32_t dwSector, uint8_t* pBuf, uint32_t dwType)
{
    const t_physical_device_op& in = ctx->stInner;
    uint32_t dwKeep = ctx->dwTearKeepSectors;
    if (dwKeep > 0)
        in.pfWriteSector(dwSector, pBuf, dwKeep, dwType, in.pUser);
    NoteWrite(ctx, dwSector, dwKeep);
    t_physical_device_info info{};
    if (ctx->dwTearKeepBytes == 0 || in.pfReadStatus(&info, in.pUser) != 0 || info.dwSectorSize == 0)
        return;
    std::vector<uint8_t> sector(info.dwSectorSize);
    if (in.pfReadSector(dwSector + dwKeep, sector.data(), 1, dwType, in.pUser) != 1)
        return;
    uint32_t dwBytes = ctx->dwTearKeepBytes < info.dwSectorSize ? ctx->dwTearKeepBytes : info.dwSectorSize;
    std::memcpy(sector.data(), pBuf + static_cast<size_t>(dwKeep) * info.dwSectorSize, dwBytes);
    in.pfWriteSector(dwSector + dwKeep, sector.data(), 1, dwType, in.pUser);
    NoteWrite(ctx, dwSector + dwKeep, 1);
}

int32_t fault_write(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser)
{
    t_fault_ctx* ctx = FaultOf(pUser);
    if (!PassesFaults(ctx))
        return QTL4_EIO;
    bool bCutHere = ctx->dwWrites + 1 == ctx->dwPowerCutAfterWrite;
    bool bTears = ctx->dwTearKeepSectors != 0 || ctx->dwTearKeepBytes != 0;
    if (bCutHere && bTears && dwCount > ctx->dwTearKeepSectors) {
        TearWrite(ctx, dwSector, pBuf, dwType);
        ctx->bPowerLost = ctx->bTorn = true;
        return QTL4_EIO;
    }
    int32_t done = ctx->stInner.pfWriteSector(dwSector, pBuf, dwCount, dwType, ctx->stInner.pUser);
    if (done > 0)
        NoteWrite(ctx, dwSector, static_cast<uint32_t>(done));
    if (done == static_cast<int32_t>(dwCount) && ++ctx->dwWrites == ctx->dwPowerCutAfterWrite)
        ctx->bPowerLost = true;
    return done;
}

int32_t fault_erase(uint32_t dwSector, uint32_t dwCount, void* pUser)
{
    t_fault_ctx* ctx = FaultOf(pUser);
    if (!PassesFaults(ctx))
        return QTL4_EIO;
    if (ctx->stInner.pfEraseSector == nullptr)
        return static_cast<int32_t>(dwCount);
    return ctx->stInner.pfEraseSector(dwSector, dwCount, ctx->stInner.pUser);
}

int32_t fault_ioctl(uint32_t dwCommand, void* pBuf, void* pUser)
{
    t_fault_ctx* ctx = FaultOf(pUser);
    if (ctx->stInner.pfIoctl == nullptr)
        return QTL4_EINVAL;
    return ctx->stInner.pfIoctl(dwCommand, pBuf, ctx->stInner.pUser);
}
}  // namespace

int32_t qtl4_pdev_host_image_attach(t_host_image_ctx* pCtx, const char* pszPath, const wchar16* pwszDeviceName,
                                    uint32_t dwSectorSize)
{
    if (pCtx == nullptr || pszPath == nullptr || pwszDeviceName == nullptr)
        return QTL4_EINVAL;
    pCtx->nFd = -1;
    if (dwSectorSize < HOST_IMAGE_DEFAULT_SECTOR_SIZE || dwSectorSize > kMaxSectorSize || !RtlIsPow2(dwSectorSize))
        return QTL4_EINVAL;
    uint32_t len = RtlWcsLen(pwszDeviceName);
    if (len == 0 || len > PDEV_NAME_LENGTH)
        return QTL4_EINVAL;
    int fd = open(pszPath, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return QTL4_ENODEV;
    struct stat st {};
    uint64_t sectors = 0;
    if (fstat(fd, &st) == 0 && st.st_size > 0)
        sectors = static_cast<uint64_t>(st.st_size) / dwSectorSize;
    if (sectors == 0 || sectors > 0xFFFFFFFFu || static_cast<uint64_t>(st.st_size) % dwSectorSize != 0) {
        close(fd);
        return QTL4_ENODEV;
    }
    pCtx->nFd = fd;
    pCtx->dwSectorSize = dwSectorSize;
    pCtx->dwSectorCount = static_cast<uint32_t>(sectors);
    pCtx->dwPDevFlag = QTL4_PDEV_STATE_INIT | QTL4_PDEV_STATE_OPEN;
    for (uint32_t i = 0; i <= PDEV_NAME_LENGTH; ++i)
        pCtx->szDeviceName[i] = i < len ? pwszDeviceName[i] : 0;
    return 0;
}

void qtl4_pdev_host_image_detach(t_host_image_ctx* pCtx)
{
    if (pCtx->nFd >= 0)
        close(pCtx->nFd);
    pCtx->nFd = -1;
}

int32_t qtl4_pdev_host_image_get_op(t_physical_device_op* pOp, t_host_image_ctx* pCtx)
{
    if (pOp == nullptr || pCtx == nullptr)
        return QTL4_EINVAL;
    pOp->pfInit = image_init;
    pOp->pfOpen = image_open;
    pOp->pfClose = image_close;
    pOp->pfReadStatus = image_stat;
    pOp->pfReadSector = image_read;
    pOp->pfWriteSector = image_write;
    pOp->pfEraseSector = image_erase;
    pOp->pfIoctl = image_ioctl;
    pOp->pUser = pCtx;
    return 0;
}

int32_t qtl4_pdev_fault_get_op(t_physical_device_op* pOp, t_fault_ctx* pCtx, const t_physical_device_op* pInner,
                               uint32_t dwIoErrorAtCall, uint32_t dwPowerCutAfterWrite)
{
    if (pOp == nullptr || pCtx == nullptr || pInner == nullptr)
        return QTL4_EINVAL;
    *pCtx = t_fault_ctx{*pInner, dwIoErrorAtCall, dwPowerCutAfterWrite, 0, 0, false, 0, false, 0, nullptr, nullptr};
    *pOp = t_physical_device_op{};
    pOp->pfInit = fault_init;
    pOp->pfOpen = fault_open;
    pOp->pfClose = fault_close;
    pOp->pfReadStatus = fault_stat;
    pOp->pfReadSector = fault_read;
    pOp->pfWriteSector = fault_write;
    pOp->pfEraseSector = fault_erase;
    pOp->pfIoctl = fault_ioctl;
    pOp->pUser = pCtx;
    return 0;
}
