#include "fs/qtl4_ldev.h"
#include "fs/rz_misc.h"
#include "fs/rz_pcache.h"
#include "fs/rz_vfs.h"

namespace {
wchar16 g_pwsReservedNames[RESERVED_NAME_COUNT][RESERVED_NAME_LENGTH + 1];
}

void UtiReservedName(const wchar16 (*pSet)[RESERVED_NAME_LENGTH])
{
    if (pSet == nullptr)
        return;
    for (uint32_t i = 0; i < RESERVED_NAME_COUNT; ++i) {
        for (uint32_t c = 0; c < RESERVED_NAME_LENGTH; ++c)
            g_pwsReservedNames[i][c] = pSet[i][c];
        g_pwsReservedNames[i][RESERVED_NAME_LENGTH] = 0;
    }
}

// The comparison runs to the end of the path, so only a last component that ends the
// path exactly can match.
uint32_t UtlIsReservedName(const wchar16* pwsName, uint32_t cchName)
{
    if (cchName > RESERVED_NAME_LENGTH)
        return 0;
    for (const auto& reserved : g_pwsReservedNames)
        if (reserved[0] != 0 && RtlWcsCmp(pwsName, reserved) == 0)
            return 1;
    return 0;
}

// ---- Format and check disk on a logical disk --------------------------------------------

namespace {

// The disk shows the utility's state while it runs and gets its own state back after.
template <typename Run>
FERROR RunInState(LOGICAL_DISK* pDisk, uint32_t dwStatus, Run run)
{
    uint32_t saved = LdevGetStatus(pDisk);
    LdevSetStatus(pDisk, dwStatus);
    FERROR err = run();
    LdevSetStatus(pDisk, saved);
    return err;
}
}  // namespace

FERROR UtlExeUtility(LOGICAL_DISK* pDisk, uint32_t dwCode, const wchar16* pwszFsName, void* pIn, uint32_t dwIn)
{
    const NATIVEFS_OPERATIONS* ops = NtvGetNativeFileSystem(pwszFsName);
    if (ops == nullptr)
        return FERROR_INVALID;
    if (dwCode == UTCTL_DISK_FORMAT) {
        if (ops->pfnFormat == nullptr)
            return FERROR_NOT_SUPPORTED;
        FORMAT_DISK_INFO info{pDisk->dwNumSectors, pDisk->dwBytesPerSector, 0, pDisk->dwStartSectorNum};
        return RunInState(pDisk, LOGICAL_DISK_FORMATTING,
                          [&] { return ops->pfnFormat(pDisk, static_cast<const FORMAT_PARAMETER*>(pIn), &info); });
    }
    if (dwCode == UTCTL_DISK_CHKDSK) {
        if (ops->pfnChkdsk == nullptr)
            return FERROR_NOT_SUPPORTED;
        VOLUME_CONTROL_BLOCK* vcb = pDisk->pVcb;
        if (vcb == nullptr)
            return FERROR_INVALID;  // check disk works on a mounted volume
        uint32_t type = pIn != nullptr ? *static_cast<const uint32_t*>(pIn) : 0;
        if ((vcb->dwFlag & MOUNT_READ_ONLY) && (type & (CHKDSK_REPAIR | CHKDSK_REPAIR_INTERACTIVE)))
            return FERROR_READONLY_FS;
        return RunInState(pDisk, LOGICAL_DISK_SCANNING, [&] { return ops->pfnChkdsk(vcb, pIn, dwIn, nullptr, 0); });
    }
    return FERROR_NOT_SUPPORTED;
}
