// File operations through the API.
#include "fs/rz_misc.h"
#include "qtl4_api_internal.h"

namespace {
constexpr uint32_t kModeAttrMask = READONLY_ATTR | HIDDEN_ATTR | SYSTEM_ATTR | ARCHIVE_ATTR;  // 0x27
constexpr uint32_t kReadDefaultMask = 0xFFFCF9FF;
constexpr int64_t kMax32 = 0x7FFFFFFF;

struct OpenMode {
    FILE_ACCESS_TYPES dwAccess;
    CREATION_MODE dwCreation;
    FILE_ATTR dwAttr;
};

OpenMode TranslateMode(t_int32 f)
{
    OpenMode m{FILE_ACCESS_SHARE_READ | FILE_ACCESS_SHARE_WRITE, FILE_DONT_CREATE, 0};
    if (f & QTL4_O_RDWR)
        m.dwAccess |= FILE_ACCESS_READ | FILE_ACCESS_WRITE;
    else if (f & QTL4_O_WRONLY)
        m.dwAccess |= FILE_ACCESS_WRITE;
    else if (f & QTL4_O_RDONLY)
        m.dwAccess |= FILE_ACCESS_READ;
    if (f & QTL4_O_RDONLY)
        m.dwAttr |= FILE_ATTR_READONLY;
    if (f & QTL4_O_NO_INIT_CLUSTER)
        m.dwAttr |= FILE_ATTR_NO_INIT_CLUSTER;
    if (f & QTL4_O_DIRECTIO)
        m.dwAccess |= FILE_ACCESS_NO_BUFFERING;
    if (f & QTL4_O_SYNC)
        m.dwAccess |= FILE_ACCESS_SYNCHRONOUS;
    if (f & QTL4_O_NO_WRITE_UPDATE)
        m.dwAccess |= FILE_NO_MODTIME_UPDATE | FILE_NO_ACSTIME_UPDATE;
    if ((m.dwAccess & kReadDefaultMask) == (FILE_ACCESS_SHARE_READ | FILE_ACCESS_SHARE_WRITE))
        m.dwAccess |= FILE_ACCESS_READ;
    if (f & QTL4_O_CREAT)
        m.dwCreation = (f & QTL4_O_EXCL) ? FILE_CREATE_NEW : FILE_CREATE;
    if (f & QTL4_O_TRUNC) {
        m.dwCreation |= FILE_TRUNCATE;
        m.dwAccess |= FILE_ACCESS_WRITE;
    }
    if (f & QTL4_O_APPEND)
        m.dwAccess |= FILE_ACCESS_APPEND;
    return m;
}

bool OpenLimitReached() { return dwOpenFileCount + dwOpenDirCount >= static_cast<uint32_t>(QTL4_MAX_FILE_OPEN); }

// Runs body on the pinned control block of a descriptor.
template <typename Body>
t_int32 WithOpenFd(t_int32 dwFd, Body body)
{
    FILE_CONTROL_BLOCK* fcb = nullptr;
    t_int32 err = EnterOpenFd(dwFd, &fcb);
    if (err != 0)
        return err;
    err = body(fcb);
    ExitOpenFile(fcb);
    return err;
}

// Runs body on the volume of a path and the path relative to it.
template <typename Body>
t_int32 WithVolume(const t_char* pwszPath, Body body)
{
    t_int32 err = VerifyPath(pwszPath);
    if (err != 0)
        return err;
    const t_char* rest = pwszPath;
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    err = FindVolume(&rest, &vcb);
    return err != 0 ? err : body(vcb, rest);
}

t_int32 Seek64(t_int32 dwFd, int64_t llOffset, t_int32 dwWhence, int64_t* pllPosition)
{
    if (dwWhence < 0 || dwWhence > 2)
        return QTL4_EINVAL;
    return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
        uint32_t low = 0, high = 0;
        t_int32 err = TranslateError(FileSeekFile(fcb, static_cast<SEEKFILE_METHOD>(dwWhence), llOffset, &low, &high));
        *pllPosition = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
        return err;
    });
}

int64_t Fail64(t_int32 err)
{
    Fail(err);
    return -1;
}

void FillStat(VNODE* v, t_stat* pStat)
{
    FILE_ATTR attr = 0;
    FileGetAttributes(v, &attr);
    SYS_TIME created, accessed, modified;
    FileGetFileTime(v, &created, &accessed, &modified);
    *pStat = t_stat{};
    pStat->st_ino = static_cast<uint32_t>(VnodeGetIndex(v));
    pStat->st_size = static_cast<uint32_t>(VnodeGetSize(v));
    pStat->st_ctime = TranslateTimeToApi(created, &pStat->st_ctimeHundredth);
    pStat->st_atime = TranslateTimeToApi(accessed, nullptr) >> 16;
    pStat->st_mtime = TranslateTimeToApi(modified, nullptr);
    pStat->st_mode = TranslateAttrToApi(attr);
}

t_int32 SetStat(VNODE* v, const t_stat* pStat)
{
    SYS_TIME created, accessed, modified;
    TranslateTimeToVfs(pStat->st_ctime, pStat->st_ctimeHundredth, &created);
    TranslateTimeToVfs(pStat->st_atime << 16, 0, &accessed);
    TranslateTimeToVfs(pStat->st_mtime, 0, &modified);
    t_int32 err = TranslateError(FileSetAttributes(v, TranslateAttrToVfs(pStat->st_mode)));
    if (err == 0)
        err = TranslateError(FileSetFileTime(v, &created, &accessed, &modified));
    return err;
}

t_int32 StatByPath(const t_char* pwszPath, t_stat* pStat, t_boolean bFollowLink)
{
    return GatedCall([&]() -> t_int32 {
        if (pwszPath == nullptr || pStat == nullptr)
            return QTL4_EINVAL;
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        VNODE* v = nullptr;
        t_int32 err = FsLookup(pwszPath, &vcb, &v, !bFollowLink);
        if (err != 0)
            return err;
        FillStat(v, pStat);
        VnodeRelease(v);
        return 0;
    });
}

// The two paths of a rename or link: each checked and its volume found.
struct PathPair {
    VOLUME_CONTROL_BLOCK *pFirstVcb = nullptr, *pSecondVcb = nullptr;
    const t_char *pwszFirst = nullptr, *pwszSecond = nullptr;
};

t_int32 FindBothVolumes(const t_char* pwszFirst, const t_char* pwszSecond, PathPair* pOut)
{
    t_int32 err = VerifyPath(pwszFirst);
    if (err == 0)
        err = VerifyPath(pwszSecond);
    pOut->pwszFirst = pwszFirst;
    pOut->pwszSecond = pwszSecond;
    if (err == 0)
        err = FindVolume(&pOut->pwszFirst, &pOut->pFirstVcb);
    if (err == 0)
        err = FindVolume(&pOut->pwszSecond, &pOut->pSecondVcb);
    return err;
}

bool EmptyAfterSlashes(const t_char* p)
{
    while (IsPathDelimiter(*p))
        ++p;
    return *p == 0;
}
}  // namespace

// ---- Translations shared with the directory calls ------------------------------------------

uint32_t TranslateAttrToApi(FILE_ATTR dwAttr)
{
    return dwAttr &
           (FILE_ATTR_READONLY | FILE_ATTR_HIDDEN | FILE_ATTR_SYSTEM | FILE_ATTR_ARCHIVE | FILE_ATTR_DIRECTORY);
}

FILE_ATTR TranslateAttrToVfs(uint32_t dwMode) { return dwMode & kModeAttrMask; }

uint32_t TranslateTimeToApi(const SYS_TIME& t, uint32_t* pdwHundredth)
{
    uint32_t date = t.wDay + t.wMonth * 32u + (t.wYear > 1980 ? (t.wYear - 1980u) * 512u : 0);
    uint32_t time = t.wSecond / 2u + t.wMinute * 32u + t.wHour * 2048u;
    if (pdwHundredth != nullptr)
        *pdwHundredth = t.wMilliseconds / 10u + (t.wSecond % 2 ? 100u : 0);
    return date * 65536u + time;
}

void TranslateTimeToVfs(uint32_t dwPacked, uint32_t dwHundredth, SYS_TIME* t)
{
    uint32_t date = dwPacked >> 16, time = dwPacked & 0xFFFF;
    t->wYear = static_cast<uint16_t>(1980 + (date >> 9));
    t->wMonth = static_cast<uint16_t>((date >> 5) & 0xF);
    t->wDay = static_cast<uint16_t>(date & 0x1F);
    t->wHour = static_cast<uint16_t>(time >> 11);
    t->wMinute = static_cast<uint16_t>((time >> 5) & 0x3F);
    t->wSecond = static_cast<uint16_t>((time & 0x1F) * 2 + ((dwHundredth / 100) & 1));
    t->wMilliseconds = static_cast<uint16_t>((dwHundredth % 100) * 10);
    t->wDayOfWeek = 0;
}

// ---- Open and close -------------------------------------------------------------------

t_int32 qtl4_open(const t_char* pwszPath, t_int32 dwFlags, int dwMode)
{
    return GatedCall([&]() -> t_int32 {
        if (OpenLimitReached())
            return QTL4_EMFILE;
        t_int32 err = VerifyPath(pwszPath);
        if (err != 0)
            return err;
        if (pwszPath[2] != u'/')
            return QTL4_EACCES;
        OpenMode m = TranslateMode(dwFlags);
        if ((static_cast<uint32_t>(dwMode) & ~kModeAttrMask) == 0)
            m.dwAttr |= static_cast<uint32_t>(dwMode);
        m.dwAccess |= FILE_NO_ACSTIME_UPDATE;
        FILE_CONTROL_BLOCK* fcb = nullptr;
        err = WithVolume(pwszPath, [&](VOLUME_CONTROL_BLOCK* vcb, const t_char* rest) {
            uint32_t created = 0;
            return TranslateError(FileCreateFile(vcb, rest, m.dwAttr, m.dwAccess, m.dwCreation, &created, &fcb));
        });
        if (err != 0)
            return err;
        return GetFD(static_cast<t_int32>(ConvertFcb2Handle(fcb)), pwszPath[1], true);
    });
}

t_int32 qtl4_creat(const t_char* pwszPath, int dwMode)
{
    return qtl4_open(pwszPath, QTL4_O_WRONLY | QTL4_O_CREAT | QTL4_O_TRUNC, dwMode);
}

t_int32 FsClose(FHANDLE hFile, t_boolean bFile)
{
    FILE_CONTROL_BLOCK* fcb = nullptr;
    t_int32 err = EnterOpenFile(hFile, &fcb);
    if (err != 0)
        return err;
    VNODE* v = FcbGetVnode(fcb);
    if (VnodeIsDirectory(v) == bFile) {
        ExitOpenFile(fcb);
        return bFile ? QTL4_EISDIR : QTL4_ENOTDIR;
    }
    // A handle that could not write has nothing to write back, and a file that cannot be
    // changed (the transaction log's) still closes after a read.
    bool bWriter = FcbCheckAccessMode(fcb, false) == FERROR_NO_ERROR;
    if (bFile && bWriter && (VnodeGetVcbFlag(VnodeGetVcb(v)) & MOUNT_READ_ONLY) == 0)
        err = TranslateError(FileSyncFile(v));
    if (err == 0)
        err = TranslateError(FileClose(fcb));
    if (err != 0)
        ExitOpenFile(fcb);
    return err;
}

t_int32 qtl4_close(t_int32 dwFd)
{
    return GatedCall([&]() -> t_int32 {
        if (!FILE_IS_VALID_FD(dwFd))
            return QTL4_EBADF;
        if (!stFDInfo[dwFd].bEjected) {
            t_int32 err = FsClose(static_cast<FHANDLE>(stFDInfo[dwFd].dwFD), true);
            if (err != 0)
                return err == QTL4_EISDIR ? QTL4_EBADF : err;
        }
        return PutFD(dwFd, true);
    });
}

// ---- Data -----------------------------------------------------------------------------

t_int32 qtl4_read(t_int32 dwFd, void* pBuf, size_t dwCount)
{
    return GatedCall([&]() -> t_int32 {
        if (pBuf == nullptr)
            return QTL4_EINVAL;
        t_int32 err = CheckFD(dwFd);
        if (err != 0 || dwCount == 0)
            return err;
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
            uint32_t read = 0;
            t_int32 e =
                TranslateError(FileReadFile(fcb, static_cast<uint8_t*>(pBuf), static_cast<uint32_t>(dwCount), &read));
            return e != 0 ? e : static_cast<t_int32>(read);
        });
    });
}

t_int32 qtl4_write(t_int32 dwFd, const void* pBuf, size_t dwCount)
{
    return GatedCall([&]() -> t_int32 {
        if (pBuf == nullptr)
            return QTL4_EINVAL;
        t_int32 err = CheckFD(dwFd);
        if (err != 0 || dwCount == 0)
            return err;
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
            uint32_t written = 0;
            t_int32 e = TranslateError(
                FileWriteFile(fcb, static_cast<const uint8_t*>(pBuf), static_cast<uint32_t>(dwCount), &written));
            return e != 0 ? e : static_cast<t_int32>(written);
        });
    });
}

int64_t qtl4_lseek64(t_int32 dwFd, int64_t llOffset, t_int32 dwWhence)
{
    int64_t position = 0;
    t_int32 err = EnterGate(true);
    if (err == 0) {
        err = Seek64(dwFd, llOffset, dwWhence, &position);
        ExitGate(true);
    }
    return err != 0 ? Fail64(err) : position;
}

int64_t qtl4_ftell64(t_int32 dwFd) { return qtl4_lseek64(dwFd, 0, SEEKFILE_CURRENT); }

t_int32 qtl4_ftell(t_int32 dwFd)
{
    int64_t position = qtl4_ftell64(dwFd);
    if (position < 0)
        return QTL4_EERROR;
    return position > kMax32 ? Fail(QTL4_EOVERFLOW) : static_cast<t_int32>(position);
}

t_int32 qtl4_lseek(t_int32 dwFd, int dwOffset, t_int32 dwWhence)
{
    int64_t p = qtl4_ftell64(dwFd);
    if (p < 0)
        return QTL4_EERROR;
    int64_t base = 0;
    if (dwWhence == 1) {
        base = p;
    } else if (dwWhence == 2) {
        base = qtl4_lseek64(dwFd, 0, 2);
        if (base < 0 || qtl4_lseek64(dwFd, p, 0) < 0)
            return QTL4_EERROR;
    }
    int64_t target = base + dwOffset;
    if (target > kMax32)
        return Fail(QTL4_EOVERFLOW);
    if (target < 0)
        return Fail(QTL4_EINVAL);
    int64_t result = qtl4_lseek64(dwFd, dwOffset, dwWhence);
    return result < 0 ? QTL4_EERROR : static_cast<t_int32>(result);
}

t_int32 qtl4_feof(t_int32 dwFd)
{
    return GatedCall([&]() -> t_int32 {
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
            uint32_t sizeLow = 0, sizeHigh = 0, posLow = 0, posHigh = 0;
            FileGetFileSize(FcbGetVnode(fcb), &sizeLow, &sizeHigh);
            t_int32 err = TranslateError(FileSeekFile(fcb, SEEKFILE_CURRENT, 0, &posLow, &posHigh));
            if (err != 0)
                return err;
            return (sizeLow == posLow && sizeHigh == posHigh) ? 1 : 0;
        });
    });
}

// ---- Size and flush -------------------------------------------------------------------

t_int32 qtl4_truncate64(const t_char* pwszPath, int64_t llLength)
{
    return GatedCall([&]() -> t_int32 {
        if (llLength < 0)
            return QTL4_EINVAL;
        return WithVolume(pwszPath, [&](VOLUME_CONTROL_BLOCK* vcb, const t_char* rest) -> t_int32 {
            if (IsDeviceVolume(vcb))
                return QTL4_EACCES;
            VNODE* v = nullptr;
            t_int32 err = TranslateError(DirLookupPath(rest, vcb, VcbGetRoot(vcb), &v, false));
            if (err != 0)
                return err;
            err = TranslateError(FileSetFileSize(nullptr, v, static_cast<FILE_SIZE>(llLength)));
            VnodeRelease(v);
            return err;
        });
    });
}

t_int32 qtl4_truncate(const t_char* pwszPath, t_int32 dwLength) { return qtl4_truncate64(pwszPath, dwLength); }

t_int32 qtl4_ftruncate64(t_int32 dwFd, int64_t llLength)
{
    return GatedCall([&]() -> t_int32 {
        if (llLength < 0)
            return QTL4_EINVAL;
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
            return TranslateError(FileSetFileSize(fcb, FcbGetVnode(fcb), static_cast<FILE_SIZE>(llLength)));
        });
    });
}

t_int32 qtl4_ftruncate(t_int32 dwFd, t_int32 dwLength) { return qtl4_ftruncate64(dwFd, dwLength); }

t_int32 qtl4_fsync(t_int32 dwFd)
{
    return GatedCall([&]() -> t_int32 {
        return WithOpenFd(dwFd, [](FILE_CONTROL_BLOCK* fcb) { return TranslateError(FileSyncFile(FcbGetVnode(fcb))); });
    });
}

// ---- Status ---------------------------------------------------------------------------

t_int32 qtl4_stat(const t_char* pwszPath, t_stat* pStat) { return StatByPath(pwszPath, pStat, true); }
t_int32 qtl4_lstat(const t_char* pwszPath, t_stat* pStat) { return StatByPath(pwszPath, pStat, false); }

t_int32 qtl4_fstat(t_int32 dwFd, t_stat* pStat)
{
    return GatedCall([&]() -> t_int32 {
        if (pStat == nullptr)
            return QTL4_EINVAL;
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) {
            FillStat(FcbGetVnode(fcb), pStat);
            return 0;
        });
    });
}

t_int32 qtl4_stat_set(const t_char* pwszPath, t_stat* pStat)
{
    return GatedCall([&]() -> t_int32 {
        if (pStat == nullptr)
            return QTL4_EINVAL;
        t_int32 err = VerifyPath(pwszPath);
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        VNODE* v = nullptr;
        if (err == 0)
            err = FsLookup(pwszPath, &vcb, &v, false);
        if (err != 0)
            return err;
        err = SetStat(v, pStat);
        VnodeRelease(v);
        return err;
    });
}

t_int32 qtl4_fstat_set(t_int32 dwFd, t_stat* pStat)
{
    return GatedCall([&]() -> t_int32 {
        if (pStat == nullptr)
            return QTL4_EINVAL;
        return WithOpenFd(dwFd, [&](FILE_CONTROL_BLOCK* fcb) { return SetStat(FcbGetVnode(fcb), pStat); });
    });
}

// ---- Names ----------------------------------------------------------------------------

t_int32 FsDelete(const t_char* pwszPath, t_boolean bDirectory)
{
    return WithVolume(pwszPath, [&](VOLUME_CONTROL_BLOCK* vcb, const t_char* rest) -> t_int32 {
        if (IsDeviceVolume(vcb))
            return QTL4_EACCES;
        return TranslateError(DirDelete(vcb, rest, bDirectory));
    });
}

t_int32 qtl4_unlink(const t_char* pwszPath)
{
    return GatedCall([&]() { return FsDelete(pwszPath, false); });
}

t_int32 qtl4_rename(const t_char* pwszOld, const t_char* pwszNew)
{
    return GatedCall([&]() -> t_int32 {
        PathPair p;
        t_int32 err = FindBothVolumes(pwszOld, pwszNew, &p);
        if (err != 0)
            return err;
        if (EmptyAfterSlashes(p.pwszSecond) || EmptyAfterSlashes(p.pwszFirst))
            return QTL4_EINVAL;
        return TranslateError(DirMove(p.pFirstVcb, p.pSecondVcb, p.pwszFirst, p.pwszSecond));
    });
}

t_int32 qtl4_access(const t_char* pwszPath, t_int32 dwMode)
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = VerifyPath(pwszPath);
        VOLUME_CONTROL_BLOCK* vcb = nullptr;
        VNODE* v = nullptr;
        if (err == 0)
            err = FsLookup(pwszPath, &vcb, &v, false);
        if (err != 0)
            return err;
        VnodeRelease(v);
        return ((dwMode & 7) & W_OK) && (VnodeGetVcbFlag(vcb) & MOUNT_READ_ONLY) ? QTL4_EACCES : 0;
    });
}

t_int32 qtl4_symlink(const t_char* pwszExisting, const t_char* pwszLink)
{
    return GatedCall([&]() -> t_int32 {
        PathPair p;
        t_int32 err = FindBothVolumes(pwszLink, pwszExisting, &p);
        if (err != 0)
            return err;
        if (IsDeviceVolume(p.pFirstVcb) || IsDeviceVolume(p.pSecondVcb))
            return QTL4_EACCES;
        if (p.pFirstVcb != p.pSecondVcb)
            return QTL4_EXDEV;
        return TranslateError(DirCreateSymlink(p.pFirstVcb, p.pwszFirst, p.pwszSecond, FILE_ATTR_LINKED));
    });
}

t_int32 qtl4_readlink(const t_char* pwszPath, t_char* pBuf, size_t dwBufferSize)
{
    return GatedCall([&]() -> t_int32 {
        if (pwszPath == nullptr || pBuf == nullptr || dwBufferSize == 0)
            return QTL4_EINVAL;
        return WithVolume(pwszPath, [&](VOLUME_CONTROL_BLOCK* vcb, const t_char* rest) -> t_int32 {
            if (IsDeviceVolume(vcb))
                return QTL4_EACCES;
            t_char scratch[MAX_PATH_LENGTH + 1];
            uint32_t capacity =
                dwBufferSize < MAX_PATH_LENGTH + 1 ? static_cast<uint32_t>(dwBufferSize) : MAX_PATH_LENGTH + 1;
            uint32_t length = 0;
            t_int32 err = TranslateError(DirReadSymlink(vcb, rest, scratch, capacity, &length));
            if (err != 0)
                return err;
            for (uint32_t i = 0; i < length; ++i)
                pBuf[i] = scratch[i];
            return static_cast<t_int32>(length);
        });
    });
}

t_int32 qtl4_closeall()
{
    return GatedCall([&]() -> t_int32 {
        t_int32 err = TranslateError(VlmSyncAll(0));
        if (err == 0)
            err = TranslateError(VlmCloseAll());
        if (err != 0)
            return err;
        DestroyOpenDirAll();
        dwOpenFileCount = 0;
        InitFDTable();
        return 0;
    });
}
