// The FAT engine as a native file system of the VFS: its registration, the storage of
// engine volumes and nodes, and the file-system and volume operations.
#include <cstring>

#include "qfat_parvo.h"
#include "qfat_parvo_tables.h"
#include "qfat_addon.h"
#include "qfat_addon_chkdsk.h"
#include "qfat_addon_dec.h"
#include "qfat_addon_format.h"
#include "qfat_addon_nand.h"
#include "fs/boot_native_fs.h"
#include "fs/ess_math.h"
#include "fs/qtl4_ldev.h"
#include "fs/rz_misc.h"
#include "fs/rz_vfs.h"

namespace {

// Free slots are kept last-in first-out, so the last slot is handed out first.
template <typename T, uint32_t N>
class SlotPool {
public:
    void Create()
    {
        m_dwFree = 0;
        for (uint32_t i = 0; i < N; ++i)
            m_apFree[m_dwFree++] = &m_slots[i];
    }
    void Destroy() { m_dwFree = 0; }
    T* Take() { return m_dwFree == 0 ? nullptr : m_apFree[--m_dwFree]; }
    void Give(T* p)
    {
        if (p != nullptr && m_dwFree < N)
            m_apFree[m_dwFree++] = p;
    }

private:
    T m_slots[N];
    T* m_apFree[N];
    uint32_t m_dwFree = 0;
};

SlotPool<QFatVol, QFAT_MAX_VOL_COUNT> VolStorage;
SlotPool<QFatNode, QFAT_MAX_NODE_COUNT> NodeStorage;

FERROR _init()
{
    VolStorage.Create();
    NodeStorage.Create();
    QFatErr r = QFAT_Init(true);
    if (r < 0) {
        NodeStorage.Destroy();
        VolStorage.Destroy();
    }
    return errnoToParvo(r);
}

FERROR terminate()
{
    QFatErr r = QFAT_Terminate();
    NodeStorage.Destroy();
    VolStorage.Destroy();
    return errnoToParvo(r);
}

void getLDevStatus(VOLUME_CONTROL_BLOCK* pVcb, QFatLDevInfo* pInfo)
{
    LOGICAL_DISK* pDisk = VcbGetLogicalDisk(pVcb);
    std::memset(pInfo, 0, sizeof(*pInfo));
    pInfo->dwFlag = convertFlag(pDeviceFlagTable, pDisk->dwLogDiskFlags);
    pInfo->wAlignBasis = 16;
    pInfo->dwDevSectorSize = static_cast<int32_t>(pDisk->dwBytesPerSector);
    pInfo->dwDevSectorSizeBits = static_cast<int32_t>(pDisk->dwBytesPerSectorBits);
    pInfo->dwDevStartSector = pDisk->dwStartSectorNum;
    pInfo->dwDevSectorCount = pDisk->dwNumSectors;
}

void setLDevBlockInfo(QFatLDevInfo* pInfo, uint32_t dwBlockSize)
{
    pInfo->dwBlockSize = static_cast<int32_t>(dwBlockSize);
    pInfo->dwBlockSizeBits = EssMath_Log2(dwBlockSize);
    int32_t b = pInfo->dwBlockSizeBits, d = pInfo->dwDevSectorSizeBits;
    if (b < d) {
        pInfo->dwBlockCount = pInfo->dwDevSectorCount << (d - b);
        pInfo->dwStartBlock = pInfo->dwDevStartSector << (d - b);
    } else {
        pInfo->dwBlockCount = pInfo->dwDevSectorCount >> (b - d);
        pInfo->dwStartBlock = pInfo->dwDevStartSector >> (b - d);
    }
}

FERROR _mount(VOLUME_CONTROL_BLOCK* pVcb, MOUNT_FLAG* pMountFlag, VNODE** ppVnodeRoot)
{
    QFatMountFlag dwFlag = convertFlag(pMountFlagTable, *pMountFlag);
    QFatVol* pVol = VolStorage.Take();
    QFatNode* pRoot = NodeStorage.Take();
    if (pVol == nullptr || pRoot == nullptr) {
        VolStorage.Give(pVol);
        NodeStorage.Give(pRoot);
        return FERROR_INSUFFICIENT_MEMORY;
    }
    VcbSetNative(pVcb, pVol);
    QFatLDevInfo stInfo;
    getLDevStatus(pVcb, &stInfo);
    setLDevBlockInfo(&stInfo, VcbGetBlockSize(pVcb));
    QFatErr r = QFAT_Mount(pVol, pRoot, &dwFlag, &stInfo, pVcb);
    bool bMounted = r >= 0;
    if (r >= 0) {
        bool bNew = false;
        r = setupVnode(pVcb, nullptr, pRoot, ppVnodeRoot, &bNew);
    }
    if (r >= 0) {
        VcbSetOperation(pVcb, &opVCB);
        VcbSetNative(pVcb, pVol);
        QFatLDevInfo* pInfo = QFAT_GetLDevInfo(pVol);
        pInfo->dwBlockPerCluster = pVol->stVolInfo.dwClusterSize / pInfo->dwBlockSize;
        pInfo->dwBlockPerClusterBits = EssMath_Log2(static_cast<uint32_t>(pInfo->dwBlockPerCluster));
        pInfo->dwBlockPerClusterMask = pInfo->dwBlockPerCluster - 1;
        *pMountFlag = (*pMountFlag & ~revertFlag(pMountFlagTable, ~0u)) | revertFlag(pMountFlagTable, dwFlag);
        return FERROR_NO_ERROR;
    }
    if (bMounted)
        QFAT_Umount(pVol, QFAT_UMOUNT_FORCE);
    VcbSetNative(pVcb, nullptr);
    NodeStorage.Give(pRoot);
    VolStorage.Give(pVol);
    return errnoToParvo(r);
}

FERROR _format(LOGICAL_DISK* pLogDisk, const FORMAT_PARAMETER* pParam, const FORMAT_DISK_INFO* pDiskInfo)
{
    uint32_t t = pParam->dwFileSystemType;
    QFatFatType type = t == NFS_TYPE_FAT12 ? QFAT_FAT12 : t == NFS_TYPE_FAT16 ? QFAT_FAT16 : QFAT_FAT32;
    if (t != NFS_TYPE_FAT12 && t != NFS_TYPE_FAT16 && t != NFS_TYPE_FAT32)
        return FERROR_INVALID;
    QFatFormatInfo info{};
    info.psVolumeLabel = pParam->pwszLabel;
    info.dwSectorsPerCluster = static_cast<int32_t>(pParam->dwClusterSize);
    info.dwFatType = type;
    info.wAlignBasis = 16;
    info.dwStartSector = pDiskInfo->dwStartSectorNum;
    info.dwSectorCount = pDiskInfo->dwNumSectors;
    info.dwSectorSize = static_cast<int32_t>(pDiskInfo->dwBytesPerSector);
    info.dwSectorSizeBits = static_cast<int32_t>(EssMath_Log2(pDiskInfo->dwBytesPerSector));
    info.pDevice = pLogDisk;
    return errnoToParvo(QFAT_FSCtl(QFAT_FSCTL_FORMAT, &info, nullptr, nullptr));
}

FERROR _chkdsk(VOLUME_CONTROL_BLOCK* pVcb, void* pInBuf, uint32_t dwInSize, void*, uint32_t)
{
    if (pInBuf == nullptr || dwInSize < sizeof(uint32_t))
        return FERROR_INVALID;
    uint32_t dwFlag = 0;
    std::memcpy(&dwFlag, pInBuf, sizeof dwFlag);
    QFatChkdskFlag dwQFatFlag = convertFlag(_pChkdskFlagTable, dwFlag);
    return errnoToParvo(QFAT_FSCtl(QFAT_FSCTL_CHKDSK, static_cast<QFatVol*>(VcbGetNative(pVcb)), &dwQFatFlag, nullptr));
}

QFatVol* VolOf(VOLUME_CONTROL_BLOCK* pVcb) { return static_cast<QFatVol*>(VcbGetNative(pVcb)); }

// The label goes out as long as it is, with its terminator when the room allows.
QFatErr fsctlGetVolName(FS_VOLUME_NAME* pIn, FS_VOLUME_NAME* pOut)
{
    if (pIn->pVcb == nullptr)
        return QFAT_EINVALID;
    wchar16 label[QFAT_VOLUME_NAME_MAX_LENGTH] = {};
    QFatErr r = QFAT_GetVolumeLabel(VolOf(pIn->pVcb), label, QFAT_VOLUME_NAME_MAX_LENGTH);
    if (r < 0)
        return r;
    uint32_t len = RtlWcsLen(label);
    std::memcpy(pOut->wszVolumeName, label, sizeof pOut->wszVolumeName);
    pOut->dwLen = len;
    return QFAT_OK;
}

QFatErr fsctlSetVolName(const FS_VOLUME_NAME* pIn)
{
    if (pIn->pVcb == nullptr)
        return QFAT_EINVALID;
    return QFAT_SetVolumeLabel(VolOf(pIn->pVcb), pIn->wszVolumeName);
}

QFatErr fsctlCache(uint32_t dwCmd, FS_NATIVE_CACHE* pIn)
{
    QFatAddCache cache{pIn->pBuff, pIn->dwSize, pIn->dwSectorSize};
    QFatErr r = QFAT_FSCtl(dwCmd, &cache, nullptr, nullptr);
    if (dwCmd != QFAT_FSCTL_CHK_CACHE || r < 0)
        return r;
    if (r != QFAT_OK1)
        return QFAT_ENOENT;
    pIn->pBuff = static_cast<uint8_t*>(cache.pBuff);
    return QFAT_OK;
}

// The directory-entry cache of an open directory; the cache memory stays the caller's.
QFatErr _fsctlDEC(uint32_t dwCode, FS_DE_CACHE* pDEC)
{
    if (pDEC->pFcb == nullptr || pDEC->pFcb->pVnode == nullptr || pDEC->dwSize < 0)
        return QFAT_EINVALID;
    auto* pNode = static_cast<QFatNode*>(VnodeGetNative(pDEC->pFcb->pVnode));
    QFatDECFlag dwFlag = dwCode == FSCTL_NATIVE_SET_DEC       ? QFAT_DEC_SET
                         : dwCode == FSCTL_NATIVE_RELEASE_DEC ? QFAT_DEC_RELEASE
                                                              : QFAT_DEC_GET_INFO;
    QFatDirEntryCacheInfo info{dwFlag == QFAT_DEC_SET ? pDEC->pBuff : nullptr,
                               dwFlag == QFAT_DEC_SET ? static_cast<uint32_t>(pDEC->dwSize) : 0u};
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, pNode, &dwFlag, &info);
    if (r >= 0 && dwFlag == QFAT_DEC_GET_INFO) {
        pDEC->pBuff = static_cast<uint8_t*>(info.pBuff);
        pDEC->dwSize = static_cast<int32_t>(info.dwSize);
    }
    return r;
}

QFatErr FsctlEngine(uint32_t dwControlCode, void* pIn, void* pOut)
{
    switch (dwControlCode) {
        case FSCTL_NATIVE_GET_VOL_NAME:
            return fsctlGetVolName(static_cast<FS_VOLUME_NAME*>(pIn),
                                   static_cast<FS_VOLUME_NAME*>(pOut != nullptr ? pOut : pIn));
        case FSCTL_NATIVE_SET_VOL_NAME: return fsctlSetVolName(static_cast<const FS_VOLUME_NAME*>(pIn));
        case FSCTL_NATIVE_ADD_CACHE: return fsctlCache(QFAT_FSCTL_ADD_CACHE, static_cast<FS_NATIVE_CACHE*>(pIn));
        case FSCTL_NATIVE_REMOVE_CACHE: return fsctlCache(QFAT_FSCTL_REMOVE_CACHE, static_cast<FS_NATIVE_CACHE*>(pIn));
        case FSCTL_NATIVE_CHECK_CACHE: return fsctlCache(QFAT_FSCTL_CHK_CACHE, static_cast<FS_NATIVE_CACHE*>(pIn));
        case FSCTL_NATIVE_SET_DEC:
        case FSCTL_NATIVE_RELEASE_DEC:
        case FSCTL_NATIVE_GET_DEC_INFO: return _fsctlDEC(dwControlCode, static_cast<FS_DE_CACHE*>(pIn));
        case FSCTL_NATIVE_CHECK_BOOT_SECTOR: return QFAT_FSCtl(QFAT_FSCTL_IS_VALID_BOOTSECTOR, pIn, nullptr, nullptr);
        default: return QFAT_ENOSUPPORT;
    }
}

FERROR fsctl(uint32_t dwControlCode, void* pInBuf, uint32_t, void* pOutBuf, uint32_t)
{
    if (pInBuf == nullptr)
        return FERROR_INVALID;
    return errnoToParvo(FsctlEngine(dwControlCode, pInBuf, pOutBuf));
}

FERROR syncVol(VOLUME_CONTROL_BLOCK* pVcb) { return errnoToParvo(QFAT_SyncVol(VolOf(pVcb))); }

FERROR getVolumeInfo(VOLUME_CONTROL_BLOCK* pVcb, VOLUME_INFORMATION* pInfo)
{
    QFatVolumeStatus st;
    QFatErr r = QFAT_GetVolumeStatus(VolOf(pVcb), &st, nullptr, 0);
    if (r < 0)
        return errnoToParvo(r);
    std::memset(pInfo, 0, sizeof(*pInfo));
    uint32_t dwSector = static_cast<uint32_t>(VolOf(pVcb)->stVolInfo.dwSectorSize);
    pInfo->dwFsName = NFS_NAME_DUNX;
    pInfo->dwFsType = st.dwFatType == QFAT_FAT32 ? NFS_TYPE_FAT32 : NFS_TYPE_FAT16;
    pInfo->dwClusterSize = st.dwClusterSize;
    pInfo->dwSectorsPerCluster = st.dwClusterSize / dwSector;
    pInfo->dwBytesPerSector = dwSector;
    pInfo->dwNumClusters = st.dwClusterCount;
    pInfo->dwNumFreeClusters = pInfo->dwNumAvailClusters = st.dwFreeClusterCount;
    pInfo->dwMaxFileNameLen = 255;
    pInfo->ullMaxFileSize = st.dwMaxFileSize;
    pInfo->stHpa.dwClusterCount = st.stHPA.dwClusterCount;
    pInfo->stHpa.dwFreeClusterCount = pInfo->stHpa.dwAvailableBlockCount = st.dwFreeClusterCount;
    return FERROR_NO_ERROR;
}

// A forced unmount reaches the engine forced: the volume goes even when its last writes
// fail, and that failure is still the answer.
FERROR umount(VOLUME_CONTROL_BLOCK* pVcb, UNMOUNT_FLAG dwFlag)
{
    QFatVol* pVol = VolOf(pVcb);
    QFatNode* pRoot = nullptr;
    QFatErr r = QFAT_GetRootNodePtr(pVol, &pRoot);
    if (r < 0)
        return errnoToParvo(r);
    r = QFAT_Umount(pVol, (dwFlag & UNMOUNT_FORCE) ? QFAT_UMOUNT_FORCE : 0);
    if (pVol->dwFlag & VOL_MOUNTED)
        return errnoToParvo(r);
    NodeStorage.Give(pRoot);
    VolStorage.Give(pVol);
    VNODE* pRootVnode = VcbGetRoot(pVcb);
    if (pRootVnode != nullptr)
        VnodeSetNative(pRootVnode, nullptr);
    return errnoToParvo(r);
}

FERROR _remount(VOLUME_CONTROL_BLOCK* pVcb, REMOUNT_FLAG* pdwFlag)
{
    constexpr uint32_t kUnsupported = 0x70120;
    if (*pdwFlag & kUnsupported)
        return FERROR_NOT_SUPPORTED;
    QFatMountFlag dwFlag = convertFlag(pRemountFlagTable, *pdwFlag);
    QFatErr r = QFAT_Remount(VolOf(pVcb), &dwFlag);
    if (r >= 0)
        *pdwFlag = revertFlag(pRemountFlagTable, dwFlag);
    return errnoToParvo(r);
}

// Raw sectors of a mounted volume go through the engine, which keeps its caches and the
// buffer cache true to what is written.
FERROR _ioctl(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwControlCode, void* pInBuf, uint32_t, void*, uint32_t)
{
    if (dwControlCode != IOCTL_NATIVE_READ_SECTOR && dwControlCode != IOCTL_NATIVE_WRITE_SECTOR &&
        dwControlCode != IOCTL_NATIVE_FAT_CLEAN)
        return FERROR_NOT_SUPPORTED;
    if (pInBuf == nullptr)
        return FERROR_INVALID;
    if (dwControlCode == IOCTL_NATIVE_FAT_CLEAN) {
        const auto* pParam = static_cast<const FAT_CLEAN_PARAMETER*>(pInBuf);
        QFatCleanNand cn{pParam->dwStartCluster, pParam->dwClusterCount};
        return errnoToParvo(QFAT_FSCtl(QFAT_FSCTL_CLEAN_NAND, VolOf(pVcb), &cn, nullptr));
    }
    const auto* pReq = static_cast<const DISK_IO_REQUEST*>(pInBuf);
    if (pReq->dwNumSectors > INT32_MAX)
        return FERROR_INVALID;
    QFatLDevIO io{dwControlCode == IOCTL_NATIVE_READ_SECTOR ? QFAT_IO_READ_SECTOR : QFAT_IO_WRITE_SECTOR,
                  pReq->dwSectorNum, static_cast<int32_t>(pReq->dwNumSectors), pReq->pBuf};
    return errnoToParvo(QFAT_FSCtl(QFAT_FSCTL_LDEV_IO, VolOf(pVcb), &io, nullptr));
}

}  // namespace

const VCB_OPERATIONS opVCB = {.pfnWriteVolume = syncVol,
                              .pfnGetVolumeInformation = getVolumeInfo,
                              .pfnUnmountDisk = umount,
                              .pfnRemountDisk = _remount,
                              .pfnFsIoctl = _ioctl};

QFatNode* allocNode()
{
    QFatNode* p = NodeStorage.Take();
    if (p != nullptr)
        std::memset(p, 0, sizeof(*p));
    return p;
}
void freeNode(QFatNode* pNode) { NodeStorage.Give(pNode); }

namespace {
const NATIVEFS_OPERATIONS g_nfDUNX = {.pwszName = u"dunx",
                                      .pfnMountDisk = _mount,
                                      .pfnFormat = _format,
                                      .pfnChkdsk = _chkdsk,
                                      .pfnNativeInit = _init,
                                      .pfnNativeUninit = terminate,
                                      .pfnFsctl = fsctl};
}  // namespace

FERROR RegisterDUNX() { return NtvRegisterNativeFileSystem(&g_nfDUNX); }
