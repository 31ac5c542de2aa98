#include "qfat_al.h"

#include "qfat_api.h"

#include "fs/qtl4_ldev.h"
#include "fs/rz_bcache.h"
#include "fs/glue_oam.h"
#include "fs/rz_misc.h"

namespace {
QFatConfig g_stConfig;
bool g_bConfigured;

// The boot loader has no heap: engine memory comes from a few fixed blocks, each large
// enough for one sector cache of the configured size or the private-stack block.
constexpr uint32_t kMemBlockSize = 0x20000;
constexpr uint32_t kMemBlockCount = 4;
alignas(8) uint8_t g_abMem[kMemBlockCount][kMemBlockSize];
bool g_abMemUsed[kMemBlockCount];

QFatErr SetName(wchar16* psDst, const char* pszSrc)
{
    int32_t n = 0;
    while (pszSrc[n] != 0)
        ++n;
    if (n == 0 || n >= QFAT_LOG_FILE_NAME_MAX_LENGTH)
        return QFAT_EINVALID;
    for (int32_t i = 0; i <= n; ++i)
        psDst[i] = static_cast<uint8_t>(pszSrc[i]);
    return QFAT_OK;
}

QFatErr initConfigLog() { return SetName(g_stConfig.stLog.psFileName, "qtl4_300.log"); }

QFatErr initConfigHPA()
{
    QFatErr r = SetName(g_stConfig.stHPA.psHPARootName, "__hidden__");
    if (r < 0)
        return r;
    g_stConfig.stHPA.wHPAVolCount = 1;
    g_stConfig.stHPA.wHPABitmapSize = 2048;
    return QFAT_OK;
}

QFatErr qfat_al_initConfig()
{
    g_stConfig = QFatConfig{};
    g_stConfig.dwSectorSize = 512;
    g_stConfig.dwQFatfsCacheSize = 0x20000;
    QFatErr r = initConfigLog();
    if (r < 0)
        return r;
    r = initConfigHPA();
    if (r < 0)
        return r;
    g_bConfigured = true;
    return QFAT_OK;
}

QFatErr qfat_al_terminateConfig()
{
    g_bConfigured = false;
    return QFAT_OK;
}

// Engine memory is the fixed blocks below, free again at every start.
QFatErr qfat_al_initMem()
{
    for (bool& used : g_abMemUsed)
        used = false;
    return QFAT_OK;
}

QFatErr qfat_al_terminateMem() { return QFAT_OK; }
QFatErr qfat_al_initBlockIO() { return QFAT_OK; }
QFatErr qfat_al_termianteBlockIO() { return QFAT_OK; }

struct FlagConvert {
    QFatCacheFlag dwQFat;
    BCM_OP_FLAG dwBcm;
};
constexpr FlagConvert pCacheFlags[] = {
    {QFAT_CACHE_SYNC, BCM_OP_SYNC},
    {0x10, BCM_OP_DIRECT},
    {QFAT_CACHE_DATA_META, BCM_OP_META},
    {QFAT_CACHE_DATA_LOG, BCM_OP_HOT},
};

struct ErrorNoConvert {
    QFatErr dwQFat;
    FERROR dwParvo;
};
constexpr ErrorNoConvert pErrnoTbl[] = {
    {QFAT_OK, FERROR_NO_ERROR},      {QFAT_ENOMEM, FERROR_INSUFFICIENT_MEMORY}, {QFAT_EIO, FERROR_IO_ERROR},
    {QFAT_EINVALID, FERROR_INVALID}, {QFAT_EXDEV, FERROR_MEDIA_EJECTED},
};

VOLUME_CONTROL_BLOCK* VolumeOf(const QFatCacheInfo* pCI) { return static_cast<VOLUME_CONTROL_BLOCK*>(pCI->pDev); }

// The buffer cache files a node's data under its vnode, so that syncing the vnode finds it;
// metadata from the sector cache comes without a node and belongs to the volume.
VNODE* VnodeOf(const QFatCacheInfo* pCI)
{
    return pCI->pNode != nullptr ? static_cast<VNODE*>(QFAT_NodeGetInode(pCI->pNode)) : nullptr;
}

// Data left in the cache makes its vnode dirty, whatever the write's result: part of it
// may be cached already, and only a dirty vnode is written back by its sync.
void MarkDataDirty(const QFatCacheInfo* pCI, BCM_OP_FLAG dwBcm)
{
    VNODE* pVnode = VnodeOf(pCI);
    if (pVnode != nullptr && (dwBcm & (BCM_OP_SYNC | BCM_OP_DIRECT)) == 0)
        VnodeMarkDataDirty(pVnode);
}

int32_t CountOrError(FERROR err, int32_t dwCount) { return err == FERROR_NO_ERROR ? dwCount : qfat_al_fromFerror(err); }

int32_t ValidSectors(const QFatVS* pVS)
{
    int32_t n = 0;
    for (int32_t i = 0; i < pVS->dwValidEntryCount; ++i)
        n += pVS->pVSE[i].dwCount;
    return n;
}

QFatSectorOverlay* g_pOverlay;

QFatSectorOverlay* OverlayOf(const QFatCacheInfo* pCI)
{
    return g_pOverlay != nullptr && g_pOverlay->pDev == pCI->pDev ? g_pOverlay : nullptr;
}

int32_t HeldOrError(QFatErr r, int32_t dwCount) { return r < 0 ? r : dwCount; }

VECTOR_INFO* AsVectorInfo(QFatVS* pVS)
{
    static_assert(sizeof(QFatVS) == sizeof(VECTOR_INFO) && sizeof(QFatVSE) == sizeof(VECTOR_ENTRY));
    return reinterpret_cast<VECTOR_INFO*>(pVS);
}
}  // namespace

QFatErr qfat_al_init()
{
    QFatErr r = qfat_al_initConfig();
    if (r >= 0)
        r = qfat_al_initMem();
    if (r >= 0)
        r = qfat_al_initLock();
    if (r >= 0)
        r = qfat_al_initBlockIO();
    return r;
}

QFatErr qfat_al_terminate()
{
    return qfat_al_termianteBlockIO() | qfat_al_terminateConfig() | qfat_al_terminateLock() | qfat_al_terminateMem();
}

QFatConfig* qfat_al_getConfig() { return &g_stConfig; }

void* qfat_al_allocMem(uint32_t dwSize, uint32_t)
{
    if (dwSize > kMemBlockSize)
        return nullptr;
    for (uint32_t i = 0; i < kMemBlockCount; ++i) {
        if (g_abMemUsed[i])
            continue;
        g_abMemUsed[i] = true;
        return g_abMem[i];
    }
    return nullptr;
}

void qfat_al_freeMem(void* p, uint32_t)
{
    for (uint32_t i = 0; i < kMemBlockCount; ++i)
        if (p == g_abMem[i])
            g_abMemUsed[i] = false;
}

QFatErr qfat_localTime(QFatTime* pTime)
{
    SYS_TIME t{};
    RtlGetCurSysTime(&t);
    *pTime = QFatTime{t.wMilliseconds, t.wSecond,      t.wMinute,    t.wHour, t.wDay,
                      t.wMonth - 1,    t.wYear - 1900, t.wDayOfWeek, 0,       0};
    return QFAT_OK;
}

int qfat_getChar() { return OamGetChar(); }
void qfat_reportProgress(const char* psStep, uint32_t dwDone, uint32_t dwTotal)
{
    OamReportProgress(psStep, dwDone, dwTotal);
}

QFatErr qfat_bc_sync(QFatCacheFlag, const QFatCacheInfo*) { return QFAT_OK; }
QFatErr qfat_al_syncDev(QFatCacheFlag, const QFatCacheInfo*) { return QFAT_OK; }

BCM_OP_FLAG qfat_al_bcmFlags(QFatCacheFlag dwFlag)
{
    BCM_OP_FLAG out = BCM_OP_NONE;
    for (const FlagConvert& row : pCacheFlags)
        if ((row.dwQFat & dwFlag) != 0)
            out |= row.dwBcm;
    return out;
}

// A VFS error without a row becomes an I/O error: negative, and none of the codes the
// engine's callers test for besides the plain failure of a transfer.
QFatErr qfat_al_fromFerror(FERROR err)
{
    for (const ErrorNoConvert& row : pErrnoTbl)
        if (row.dwParvo == err)
            return row.dwQFat;
    return QFAT_EIO;
}

void qfat_al_setOverlay(QFatSectorOverlay* pOverlay) { g_pOverlay = pOverlay; }

int32_t qfat_al_readDevice(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, const QFatCacheInfo* pCI)
{
    FERROR err = BcmReadBuffer(VolumeOf(pCI), VnodeOf(pCI), dwSector, static_cast<uint32_t>(dwCount), pBuff,
                               qfat_al_bcmFlags(QFAT_CACHE_DATA_META));
    return CountOrError(err, dwCount);
}

int32_t qfat_al_readSector(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                           const QFatCacheInfo* pCI)
{
    FERROR err = BcmReadBuffer(VolumeOf(pCI), VnodeOf(pCI), dwSector, static_cast<uint32_t>(dwCount), pBuff,
                               qfat_al_bcmFlags(dwFlag));
    if (QFatSectorOverlay* pOverlay = OverlayOf(pCI); pOverlay != nullptr && err == FERROR_NO_ERROR)
        pOverlay->pfPatch(pOverlay->pOwner, dwSector, pBuff, dwCount);
    return CountOrError(err, dwCount);
}

int32_t qfat_al_readSector2(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                            const QFatCacheInfo* pCI)
{
    return qfat_al_readSector(dwSector, pBuff, dwCount, dwFlag, pCI);
}

int32_t qfat_al_readSectorVS(QFatVS* pVS, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    FERROR err = BcmReadBufferV(VolumeOf(pCI), VnodeOf(pCI), AsVectorInfo(pVS), qfat_al_bcmFlags(dwFlag));
    if (QFatSectorOverlay* pOverlay = OverlayOf(pCI); pOverlay != nullptr && err == FERROR_NO_ERROR)
        for (int32_t i = 0; i < pVS->dwValidEntryCount; ++i)
            pOverlay->pfPatch(pOverlay->pOwner, pVS->pVSE[i].dwSector, pVS->pVSE[i].pBuff, pVS->pVSE[i].dwCount);
    return CountOrError(err, ValidSectors(pVS));
}

int32_t qfat_al_writeSector(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                            const QFatCacheInfo* pCI)
{
    if (QFatSectorOverlay* pOverlay = OverlayOf(pCI); pOverlay != nullptr)
        return HeldOrError(pOverlay->pfHold(pOverlay->pOwner, dwSector, pBuff, dwCount), dwCount);
    BCM_OP_FLAG dwBcm = qfat_al_bcmFlags(dwFlag);
    FERROR err = BcmWriteBuffer(VolumeOf(pCI), VnodeOf(pCI), dwSector, static_cast<uint32_t>(dwCount), pBuff, dwBcm);
    MarkDataDirty(pCI, dwBcm);
    return CountOrError(err, dwCount);
}

int32_t qfat_al_writeSectorVS(QFatVS* pVS, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    if (QFatSectorOverlay* pOverlay = OverlayOf(pCI); pOverlay != nullptr) {
        for (int32_t i = 0; i < pVS->dwValidEntryCount; ++i) {
            QFatErr r =
                pOverlay->pfHold(pOverlay->pOwner, pVS->pVSE[i].dwSector, pVS->pVSE[i].pBuff, pVS->pVSE[i].dwCount);
            if (r < 0)
                return r;
        }
        return ValidSectors(pVS);
    }
    BCM_OP_FLAG dwBcm = qfat_al_bcmFlags(dwFlag);
    FERROR err = BcmWriteBufferV(VolumeOf(pCI), VnodeOf(pCI), AsVectorInfo(pVS), dwBcm);
    MarkDataDirty(pCI, dwBcm);
    return CountOrError(err, ValidSectors(pVS));
}

int32_t qfat_al_eraseSector(uint32_t dwSector, int32_t dwCount, QFatCacheFlag, const QFatCacheInfo* pCI)
{
    if (QFatSectorOverlay* pOverlay = OverlayOf(pCI); pOverlay != nullptr)
        return HeldOrError(pOverlay->pfHoldErase(pOverlay->pOwner, dwSector, dwCount), dwCount);
    DISK_SECTOR_RANGE range{dwSector, static_cast<uint32_t>(dwCount)};
    FERROR err = LdevEraseSectors(VcbGetLogicalDisk(VolumeOf(pCI)), &range);
    if (err == FERROR_NO_ERROR)
        return dwCount;
    return err == FERROR_NOT_SUPPORTED ? QFAT_ENOSUPPORT : QFAT_EIO;
}

int32_t qfat_ldev_writeSector(LOGICAL_DISK* pDevice, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount)
{
    FERROR err = LdevReadWriteSectors(pDevice, dwSector, static_cast<uint32_t>(dwCount), const_cast<uint8_t*>(pBuff),
                                      LDEV_WRITE);
    return CountOrError(err, dwCount);
}

int32_t qfat_ldev_eraseSector(LOGICAL_DISK* pDevice, uint32_t dwSector, int32_t dwCount)
{
    DISK_SECTOR_RANGE range{dwSector, static_cast<uint32_t>(dwCount)};
    FERROR err = LdevEraseSectors(pDevice, &range);
    return err == FERROR_NOT_SUPPORTED ? dwCount : CountOrError(err, dwCount);
}
