// Start, shut-down, the gate, error translation, string checks, descriptors and handles.
#include "fs/boot_native_fs.h"
#include "fs/ess_bitmap.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_bcache.h"
#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "qtl4_api_internal.h"

FD_VALUE stFDInfo[QTL4_MAX_FILE_OPEN];
uint32_t dwOpenFileCount;
uint32_t dwOpenDirCount;

namespace {
constexpr uint32_t FD_BITMAP_BYTES = 63;  // 504 bits; those above 499 are never used
uint8_t pFDBitmap[FD_BITMAP_BYTES];
bool bSystemInitialized;

const char version_str[] = "QTL4_3.0.0p1_b017_VLX_1.2.1p1_b129";
constexpr t_uint32 _qtl4_version = 0x03000001;
constexpr t_uint32 ftl_version = 0x01020101;

// VFS code c (0 to -36) becomes anErrorTable[-c].
const int16_t anErrorTable[37] = {0,   -4,  -5,  -39, -6,  -7,  -7,  -8,  -9,  -10, -12, -6,  -14,
                                  -15, -15, -16, -18, -19, -9,  -22, -23, -24, -25, -16, -27, -38,
                                  -32, -36, -37, -27, -27, -15, -40, -7,  -16, -16, -15};

const wchar16 kReservedNames[RESERVED_NAME_COUNT][RESERVED_NAME_LENGTH] = {
    u"CON",  u"PRN",  u"NUL",  u"AUX",  u"COM1", u"COM2", u"COM3", u"COM4", u"COM5", u"COM6", u"COM7",
    u"COM8", u"COM9", u"LPT1", u"LPT2", u"LPT3", u"LPT4", u"LPT5", u"LPT6", u"LPT7", u"LPT8", u"LPT9"};

constexpr uint32_t kFsStartupEntrySize = 4096;
FERROR BcmStart() { return BcmInitialize(kFsStartupEntrySize); }
// The logical-disk module answers in VFS codes, the other device modules in API numbers.
t_int32 LdevStart() { return TranslateError(LdevInitialize()); }
t_int32 LdevStop() { return TranslateError(LdevUninitialize()); }

// The stack's modules in starting order; a failed start stops those already started in
// reverse order.
struct FsModule {
    t_int32 (*pfnDevStart)();
    FERROR (*pfnVfsStart)();
    t_int32 (*pfnDevStop)();
    FERROR (*pfnVfsStop)();
};
// clang-format off
const FsModule kModules[] = {
    {PdevInitialize, nullptr, PdevUninitialize, nullptr},
    {LdevStart, nullptr, LdevStop, nullptr},
    {StgInitialize, nullptr, StgUninitialize, nullptr},
    {nullptr, VlmInitialize, nullptr, VlmUninitialize},
    {nullptr, VcbInitialize, nullptr, VcbUninitialize},
    {nullptr, FcbInitialize, nullptr, FcbUninitialize},
    {nullptr, PchInitialize, nullptr, PchUninitialize},
    {nullptr, BcmStart, nullptr, BcmUninitialize},
    {nullptr, NtvInitialize, nullptr, NtvUninitialize},
    {nullptr, VnodeInitialize, nullptr, VnodeUninitialize},
};
// clang-format on
constexpr uint32_t kModuleCount = sizeof(kModules) / sizeof(kModules[0]);
// Shut-down stops the VFS modules in this order, then the device modules in reverse.
const uint32_t kVfsStopOrder[] = {9, 6, 8, 7, 5, 4, 3};

t_int32 StartModule(const FsModule& m) { return m.pfnDevStart ? m.pfnDevStart() : TranslateError(m.pfnVfsStart()); }
t_int32 StopModule(const FsModule& m) { return m.pfnDevStop ? m.pfnDevStop() : TranslateError(m.pfnVfsStop()); }

const wchar16 kDevMountPoint[] = u"/dev";
const wchar16 kDevFsName[] = u"devfs";

void StopFirstModules(uint32_t n)
{
    for (uint32_t k = n; k-- > 0;)
        StopModule(kModules[k]);
}

// The boot loader's own file systems register as the stack starts. A name another file
// system registered first keeps it: that is how a test's own stands in for the FAT engine.
using NativeRegistration = FERROR (*)();
const NativeRegistration kNativeFileSystems[] = {RegisterDUNX, RegisterDevFS};

t_int32 RegisterNativeFileSystems()
{
    for (NativeRegistration pfnRegister : kNativeFileSystems) {
        FERROR err = pfnRegister();
        if (err != FERROR_NO_ERROR && err != FERROR_ALREADY_EXISTS)
            return TranslateError(err);
    }
    return 0;
}

t_int32 FsInit()
{
    UtiReservedName(kReservedNames);
    t_int32 registered = RegisterNativeFileSystems();
    if (registered != 0)
        return registered;
    for (uint32_t i = 0; i < kModuleCount; ++i) {
        t_int32 err = StartModule(kModules[i]);
        if (err != 0) {
            StopFirstModules(i);
            return err;
        }
    }
    t_int32 err = FsMountVolume(nullptr, kDevMountPoint, kDevFsName, MOUNT_NO_DEVICE);
    if (err != 0)
        StopFirstModules(kModuleCount);
    return err;
}

t_int32 FsUninit()
{
    t_int32 flush = TranslateError(VlmSyncAll(0));
    t_int32 volumes = FSUnmountVolumeAll();
    FsUnregisterAllDevice();
    t_int32 dev = UnmountVolume(kDevMountPoint, UNMOUNT_FORCE);
    for (uint32_t i : kVfsStopOrder)
        StopModule(kModules[i]);
    for (uint32_t i = 3; i-- > 0;)
        StopModule(kModules[i]);
    if (dev != 0)
        return dev;
    return volumes != 0 ? volumes : flush;
}
}  // namespace

t_int32 Fail(t_int32 dwError)
{
    qtl4_util_set_errno(dwError);
    return QTL4_EERROR;
}

// FERROR_RETRY and any other code outside the table never index it; they mean the VFS
// failed inside, which the API reports as an internal failure.
t_int32 TranslateError(FERROR nError)
{
    if (nError > 0 || nError < -36)
        return QTL4_EPANIC;
    return anErrorTable[-nError];
}

t_int32 EnterGate(t_boolean) { return bSystemInitialized ? 0 : QTL4_EINIT; }
void ExitGate(t_boolean) {}

t_int32 qtl4_init()
{
    if (bSystemInitialized)
        return Fail(QTL4_EINIT_ALREADY);
    t_int32 err = qtl4_util_init();
    if (err != 0)
        return Fail(err);
    dwOpenFileCount = 0;
    dwOpenDirCount = 0;
    InitFDTable();
    InitOpenDirPool();
    err = FsInit();
    if (err != 0)
        return Fail(err);
    bSystemInitialized = true;
    return 0;
}

t_int32 qtl4_terminate()
{
    if (!bSystemInitialized)
        return 0;
    qtl4_util_reset();
    t_int32 err = FsUninit();
    if (err != 0)
        return Fail(err);
    bSystemInitialized = false;
    return 0;
}

const char* qtl4_version(t_uint32* pdwFsVersion, t_uint32* pdwFtlVersion)
{
    if (pdwFsVersion != nullptr)
        *pdwFsVersion = _qtl4_version;
    if (pdwFtlVersion != nullptr)
        *pdwFtlVersion = ftl_version;
    return version_str;
}

t_int32 qtl4_get_errno() { return qtl4_util_get_errno(); }
t_int32 qtl4_set_errno(t_int32 dwErrno) { return qtl4_util_set_errno(dwErrno); }

// ---- Strings --------------------------------------------------------------------------

t_int32 VerifyAndConvertString(uint32_t dwLimit, const t_char* psSrc, const t_char* pwsTargetBuf,
                               const t_char** ppwsDest)
{
    if (psSrc == nullptr || pwsTargetBuf == nullptr)
        return QTL4_EINVAL;
    uint32_t len = RtlWcsLen(psSrc);
    if (len == 0)
        return QTL4_EINVAL;
    if (len > dwLimit)
        return QTL4_ENAMETOOLONG;
    *ppwsDest = psSrc;
    auto isLetter = [](t_char c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (dwLimit == QTL4_MAX_PATH_LENGTH && (psSrc[0] != u'/' || !isLetter(psSrc[1])))
        return QTL4_EINVAL;
    if (dwLimit == QTL4_MAX_DEVICE_NAME_LENGTH) {
        auto lower = [](t_char c) { return (c >= u'A' && c <= u'Z') ? static_cast<t_char>(c + 32) : c; };
        if (len < 5 || psSrc[0] != u'/' || lower(psSrc[1]) != u'd' || lower(psSrc[2]) != u'e' ||
            lower(psSrc[3]) != u'v' || psSrc[4] != u'/')
            return QTL4_EINVAL;
    }
    return 0;
}

t_int32 VerifyPathString(const t_char* pwszPath)
{
    uint32_t len = RtlWcsLen(pwszPath);
    if (len == 0)
        return QTL4_EINVAL;
    return len > QTL4_MAX_PATH_LENGTH ? QTL4_ENAMETOOLONG : 0;
}

// The path check every path call makes (limit 259, a slash and a drive letter).
t_int32 VerifyPath(const t_char* pwszPath)
{
    static const t_char kScratch[1] = {0};
    const t_char* used = nullptr;
    return VerifyAndConvertString(QTL4_MAX_PATH_LENGTH, pwszPath, kScratch, &used);
}

// ---- Descriptors ----------------------------------------------------------------------

void InitFDTable()
{
    for (FD_VALUE& fd : stFDInfo)
        fd = FD_VALUE{0, EMPTY_FD, false};
    for (uint8_t& b : pFDBitmap)
        b = 0;
}

bool FILE_IS_VALID_FD(t_int32 dwFd) { return dwFd >= 0 && dwFd < QTL4_MAX_FILE_OPEN; }

t_int32 CheckFD(t_int32 dwFd)
{
    if (!FILE_IS_VALID_FD(dwFd))
        return QTL4_EBADF;
    return stFDInfo[dwFd].bEjected ? QTL4_EEJECTED : 0;
}

t_int32 GetFD(t_int32 dwParvoFD, t_wchar wcVol, t_boolean bFile)
{
    int32_t bit = EssBitmap_GetLowestBitZero(pFDBitmap, FD_BITMAP_BYTES);
    if (bit < 0 || bit >= QTL4_MAX_FILE_OPEN)
        return QTL4_EERROR;
    pFDBitmap[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    stFDInfo[bit].dwFD = dwParvoFD;
    stFDInfo[bit].wcVol = wcVol;
    if (bFile)
        RtlAtomicIncrement(&dwOpenFileCount);
    return bit;
}

t_int32 PutFD(t_int32 dwFD, t_boolean bFile)
{
    if (!FILE_IS_VALID_FD(dwFD))
        return QTL4_EBADF;
    pFDBitmap[dwFD / 8] &= static_cast<uint8_t>(~(1u << (dwFD % 8)));
    stFDInfo[dwFD] = FD_VALUE{0, EMPTY_FD, false};
    if (bFile)
        RtlAtomicDecrement(&dwOpenFileCount);
    return 0;
}

// ---- Handles --------------------------------------------------------------------------

FHANDLE ConvertFcb2Handle(FILE_CONTROL_BLOCK* pFcb)
{
    return static_cast<FHANDLE>(pFcb->wIndex) << 16 | pFcb->wChecksum;
}

FILE_CONTROL_BLOCK* ConvertHandle2Fcb(FHANDLE hFile)
{
    if (hFile >= static_cast<FHANDLE>(QTL4_MAX_FILE_OPEN) * 65536)
        return nullptr;
    FILE_CONTROL_BLOCK* fcb = FcbGetFcbWithIndex(static_cast<uint16_t>(hFile >> 16));
    return fcb->wChecksum == (hFile & 0xFFFF) ? fcb : nullptr;
}

t_int32 EnterOpenFile(FHANDLE hFile, FILE_CONTROL_BLOCK** ppFcb)
{
    *ppFcb = nullptr;
    FILE_CONTROL_BLOCK* fcb = ConvertHandle2Fcb(hFile);
    if (fcb == nullptr)
        return QTL4_EBADF;
    FERROR err = FcbGetFcb(fcb);
    if (err != FERROR_NO_ERROR)
        return TranslateError(err);
    *ppFcb = fcb;
    return 0;
}

void ExitOpenFile(FILE_CONTROL_BLOCK* pFcb) { FcbPutFcb(pFcb); }

t_int32 EnterOpenFd(t_int32 dwFd, FILE_CONTROL_BLOCK** ppFcb)
{
    t_int32 err = CheckFD(dwFd);
    if (err != 0)
        return err;
    return EnterOpenFile(static_cast<FHANDLE>(stFDInfo[dwFd].dwFD), ppFcb);
}

// ---- Volumes --------------------------------------------------------------------------

t_int32 FindVolume(const t_char** ppwszPath, VOLUME_CONTROL_BLOCK** ppVcb)
{
    return TranslateError(VlmFindVcb(ppwszPath, ppVcb));
}

bool IsDeviceVolume(const VOLUME_CONTROL_BLOCK* pVcb) { return (pVcb->dwFlag & MOUNT_NO_DEVICE) != 0; }

t_int32 FsLookup(const t_char* pwszPath, VOLUME_CONTROL_BLOCK** ppVcb, VNODE** ppVnode, t_boolean bSymlink)
{
    const t_char* rest = pwszPath;
    t_int32 err = FindVolume(&rest, ppVcb);
    if (err != 0)
        return err;
    return TranslateError(DirLookupPath(rest, *ppVcb, VcbGetRoot(*ppVcb), ppVnode, bSymlink));
}
