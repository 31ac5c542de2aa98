// Directory operations through the API.
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
struct OPEN_DIR {
    uint32_t dwIndex;
    EssDList dleSiblings;
    t_DIR stDir;
};

OPEN_DIR OpenDirPool[QTL4_MAX_OPEN_DIR];
EssDList dlFreeDirs, dlUsedDirs;
DIRECTORY_ENTRY stDirEntry;
const wchar16 SEARCH_ALL_WILD_CHAR[] = u"*";
constexpr FILE_ATTR kUnlinkMask = 0x27;

OPEN_DIR* OfSibling(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, OPEN_DIR, dleSiblings); }
OPEN_DIR* OfDir(t_DIR* d) { return ESS_DLIST_GET_ENTRY(d, OPEN_DIR, stDir); }

OPEN_DIR* CreateOpenDir()
{
    if (ESS_DLIST_IS_EMPTY(&dlFreeDirs))
        return nullptr;
    OPEN_DIR* d = OfSibling(dlFreeDirs.pNext);
    ESS_DLIST_MOVE_TAIL(&dlUsedDirs, &d->dleSiblings);
    RtlAtomicIncrement(&dwOpenDirCount);
    return d;
}

void DestroyOpenDir(OPEN_DIR* d)
{
    ESS_DLIST_MOVE_TAIL(&dlFreeDirs, &d->dleSiblings);
    d->stDir.dwFd = -1;
    RtlAtomicDecrement(&dwOpenDirCount);
}

t_int32 CheckDir(t_DIR* pDir)
{
    if (pDir == nullptr)
        return QTL4_EINVAL;
    return CheckFD(pDir->dwFd);
}

template <typename Body>
t_int32 WithOpenDir(t_DIR* pDir, Body body)
{
    t_int32 err = CheckDir(pDir);
    FILE_CONTROL_BLOCK* fcb = nullptr;
    if (err == 0)
        err = EnterOpenFd(pDir->dwFd, &fcb);
    if (err != 0)
        return err;
    err = body(fcb);
    ExitOpenFile(fcb);
    return err;
}

void CopyName(t_DIR* pDir)
{
    uint32_t i = 0;
    for (; i < MAX_FILE_NAME_LENGTH && stDirEntry.wszName[i] != 0; ++i)
        pDir->stDent.d_name[i] = stDirEntry.wszName[i];
    pDir->stDent.d_name[i] = 0;
}

t_int32 ReadEntry(t_DIR* pDir)
{
    return WithOpenDir(pDir, [](FILE_CONTROL_BLOCK* fcb) {
        return TranslateError(DirReadDirectory(fcb, SEARCH_ALL_WILD_CHAR, &stDirEntry));
    });
}

t_dirent* FailNull(t_int32 err)
{
    Fail(err);
    return nullptr;
}

// Runs a directory read under the gate: null with the error stored, or the record's entry.
template <typename Body>
t_dirent* GatedRead(t_DIR* pDir, Body body)
{
    t_int32 err = EnterGate(true);
    if (err == 0) {
        err = body();
        ExitGate(true);
    }
    if (err != 0)
        return FailNull(err);
    CopyName(pDir);
    return &pDir->stDent;
}
}  // namespace

void InitOpenDirPool()
{
    ESS_DLIST_INIT(&dlFreeDirs);
    ESS_DLIST_INIT(&dlUsedDirs);
    for (uint32_t i = 0; i < QTL4_MAX_OPEN_DIR; ++i) {
        OpenDirPool[i].dwIndex = i;
        OpenDirPool[i].stDir.dwFd = -1;
        ESS_DLIST_ADD_HEAD(&dlFreeDirs, &OpenDirPool[i].dleSiblings);
    }
}

void DestroyOpenDirAll()
{
    while (!ESS_DLIST_IS_EMPTY(&dlUsedDirs))
        DestroyOpenDir(OfSibling(dlUsedDirs.pNext));
}

t_int32 qtl4_mkdir(const t_char* pwszPath, int dwMode)
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = VerifyPath(pwszPath);
        const t_char* rest = pwszPath;
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        if (err == 0)
            err = FindVolume(&rest, &vcb);
        if (err != 0)
            return err;
        FILE_ATTR attr = (TranslateAttrToVfs(static_cast<uint32_t>(dwMode)) & ~FILE_ATTR_DEVICE) | FILE_ATTR_DIRECTORY;
        return TranslateError(DirCreateDirectory(vcb, rest, attr));
    });
}

t_int32 qtl4_rmdir(const t_char* pwszPath)
{
    return GatedCall([&]() { return FsDelete(pwszPath, true); });
}

t_DIR* qtl4_opendir(const t_char* pwszPath)
{
    OPEN_DIR* record = nullptr;
    t_int32 result = GatedCall([&]() -> t_int32 {
        if (dwOpenFileCount + dwOpenDirCount >= static_cast<uint32_t>(QTL4_MAX_FILE_OPEN))
            return QTL4_EMFILE;
        t_int32 err = VerifyPath(pwszPath);
        if (err != 0)
            return err;
        if ((record = CreateOpenDir()) == nullptr)
            return QTL4_EMFILE;
        const t_char* rest = pwszPath;
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        FILE_CONTROL_BLOCK* fcb = nullptr;
        err = FindVolume(&rest, &vcb);
        if (err == 0)
            err = TranslateError(DirOpenDirectory(rest, vcb, &fcb));
        if (err != 0) {
            DestroyOpenDir(record);
            return err;
        }
        record->stDir.dwFd = GetFD(static_cast<t_int32>(ConvertFcb2Handle(fcb)), pwszPath[1], false);
        return 0;
    });
    return result < 0 ? nullptr : &record->stDir;
}

t_dirent* qtl4_readdir(t_DIR* pDir)
{
    return GatedRead(pDir, [&]() { return ReadEntry(pDir); });
}

t_dirent* qtl4_readdir_stat(t_DIR* pDir, t_stat* pStat)
{
    return GatedRead(pDir, [&]() -> t_int32 {
        if (pStat == nullptr || pDir == nullptr || pDir->dwFd < 0)
            return QTL4_EINVAL;
        t_int32 err = ReadEntry(pDir);
        if (err != 0)
            return err;
        *pStat = t_stat{};
        pStat->st_dev = static_cast<int16_t>(stDirEntry.dwVolId & 0xFFFF);
        pStat->st_ino = static_cast<uint32_t>(stDirEntry.llVnodeID);
        pStat->st_size = static_cast<uint32_t>(stDirEntry.llFileSize);
        pStat->st_ctime = TranslateTimeToApi(stDirEntry.ftCreated, &pStat->st_ctimeHundredth);
        pStat->st_atime = TranslateTimeToApi(stDirEntry.ftLastAccessed, nullptr) >> 16;
        pStat->st_mtime = TranslateTimeToApi(stDirEntry.ftLastModified, nullptr);
        pStat->st_mode = TranslateAttrToApi(stDirEntry.dwFileAttribute);
        return 0;
    });
}

t_dirent* qtl4_readdir_unlink(t_DIR* pDir, t_int32 dwMode, t_int32* pdwResult)
{
    t_int32 err = EnterGate(true);
    if (err != 0) {
        if (pdwResult != nullptr)
            *pdwResult = QTL4_EERROR;
        return FailNull(err);
    }
    if (pdwResult == nullptr) {
        ExitGate(true);
        return FailNull(QTL4_EINVAL);
    }
    err = CheckDir(pDir);
    if (err == 0 && dwMode < 0)
        err = QTL4_EACCES;
    if (err == 0) {
        err = WithOpenDir(pDir, [&](FILE_CONTROL_BLOCK* fcb) -> t_int32 {
            if (IsDeviceVolume(VnodeGetVcb(FcbGetVnode(fcb))))
                return QTL4_EACCES;
            FILE_ATTR mask = static_cast<FILE_ATTR>(dwMode) & kUnlinkMask & ~FILE_ATTR_DEVICE;
            return TranslateError(DirReadDirUnlink(fcb, mask, &stDirEntry));
        });
    }
    ExitGate(true);
    *pdwResult = err;
    if (err != 0)
        return FailNull(err);
    CopyName(pDir);
    return &pDir->stDent;
}

t_int32 qtl4_rewinddir(t_DIR* pDir)
{
    return GatedCall([&]() {
        return WithOpenDir(pDir, [](FILE_CONTROL_BLOCK* fcb) { return TranslateError(DirRewindDirectory(fcb)); });
    });
}

t_int32 qtl4_cleandir(t_DIR* pDir)
{
    return GatedCall([&]() {
        return WithOpenDir(pDir, [](FILE_CONTROL_BLOCK* fcb) -> t_int32 {
            VNODE* v = FcbGetVnode(fcb);
            if (IsDeviceVolume(VnodeGetVcb(v)))
                return QTL4_EACCES;
            return TranslateError(DirCleanDirectory(v));
        });
    });
}

t_int32 qtl4_closedir(t_DIR* pDir)
{
    return GatedCall([&]() -> t_int32 {
        if (pDir == nullptr)
            return QTL4_EINVAL;
        t_int32 fd = pDir->dwFd;
        if (!FILE_IS_VALID_FD(fd))
            return QTL4_EBADF;
        if (!stFDInfo[fd].bEjected) {
            t_int32 err = FsClose(static_cast<FHANDLE>(stFDInfo[fd].dwFD), false);
            if (err != 0)
                return err;
        }
        DestroyOpenDir(OfDir(pDir));
        PutFD(fd, false);
        return 0;
    });
}
