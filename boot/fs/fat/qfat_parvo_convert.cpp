// Translations between the VFS and the engine: flags, errors, attributes, FAT times and
// the vnode ID derived from the position of a node's directory entry.
#include "qfat_parvo.h"

#include "qfat_addon_chkdsk.h"

#include "base/le_bytes.h"
#include "fs/ess_bitmap.h"

const FlagConvert pMountFlagTable[15] = {
    {MOUNT_READ_ONLY, QFAT_MOUNT_RDONLY},
    {MOUNT_FAT_MIRROR, QFAT_MOUNT_FAT_MIRROR},
    {MOUNT_LOG_INIT, QFAT_MOUNT_LOG_INIT},
    {MOUNT_TRANSACTION_OFF, QFAT_MOUNT_NO_LOG},
    {MOUNT_CLEAN_NAND, QFAT_MOUNT_CLEAN_NAND},
    {MOUNT_HPA, QFAT_MOUNT_HPA},
    {MOUNT_HPA_CREATE, QFAT_MOUNT_HPA_CREATE},
    {MOUNT_LLW, QFAT_MOUNT_LOG_LLW},
    {MOUNT_FULL_LLW, QFAT_MOUNT_LOG_FULL_LLW},
    {MOUNT_ERASE_SECTOR, QFAT_MOUNT_ERASE_SECTOR},
    {MOUNT_FILE_GUID, QFAT_MOUNT_XDE},
    {MOUNT_FILE_XATTR, QFAT_MOUNT_XATTR},
    {MOUNT_FILE_SPECIAL, QFAT_MOUNT_SPECIAL_FILES},
    {MOUNT_SYNC_META, QFAT_MOUNT_SYNC_META},
    {MOUNT_ALLOW_OS_NAMING_RULE, QFAT_MOUNT_CASE_SENSITIVE | QFAT_MOUNT_OS_SPECIFIC_CHAR},
};
const FlagConvert pRemountFlagTable[4] = {{0x40, QFAT_MOUNT_NO_LOG},
                                          {0x1000, QFAT_MOUNT_LOG_LLW},
                                          {0x2000, QFAT_MOUNT_LOG_FULL_LLW},
                                          {0x1, QFAT_MOUNT_RDONLY}};
const FlagConvert pDeviceFlagTable[2] = {{DISK_REMOVABLE_MEDIA, QFAT_DEV_REMOVABLE},
                                         {DISK_SUPPORT_ERASE_SECTORS, QFAT_DEV_ERASE}};
const FlagConvert pLookupFlagTable[1] = {{LOOKUP_FOR_CREATE, QFAT_LOOKUP_FOR_CREATE}};
const FlagConvert _pChkdskFlagTable[4] = {{CHKDSK_REPAIR, QFAT_CHKDSK_REPAIR},
                                          {CHKDSK_SHOW, QFAT_CHKDSK_SHOW},
                                          {CHKDSK_REPAIR_INTERACTIVE, QFAT_CHKDSK_REPAIR_INTERACTIVE},
                                          {CHKDSK_CHECK_ONLY, QFAT_CHKDSK_CHECK_ONLY}};

namespace {

const FERROR errnoTable[27] = {
    0,
    FERROR_PATH_NOT_FOUND,
    FERROR_NO_MORE_ENTRIES,
    FERROR_NO_FREE_SPACE,
    FERROR_INSUFFICIENT_MEMORY,
    FERROR_INVALID,
    FERROR_BUSY,
    FERROR_NOT_EMPTY,
    FERROR_NOT_A_DIRECTORY,
    FERROR_NOT_A_FILE,
    FERROR_ALREADY_EXISTS,
    FERROR_ACCESS_DENIED,
    FERROR_NOT_SUPPORTED,
    FERROR_READONLY_FS,
    FERROR_IO_ERROR,
    FERROR_NAME_TOO_LONG,
    FERROR_MEDIA_EJECTED,
    FERROR_FILESYSTEM_CORRUPT,
    FERROR_SYSTEM_PANIC,
    FERROR_NOT_INITIALIZED,
    FERROR_ALREADY_INITIALIZED,
    FERROR_DIR_FULL,
    FERROR_NO_XATTR,
    FERROR_FULL_XATTR,
    FERROR_RANGE,
    FERROR_ACCESS_SYSTEMFILE,
    FERROR_RECOVERY_FAILURE,
};

}  // namespace

FERROR errnoToParvo(QFatErr dwErr)
{
    if (dwErr >= 0)
        return FERROR_NO_ERROR;
    uint32_t dwBits = static_cast<uint32_t>(dwErr) & 0x7FFFFFFFu;
    uint8_t bitmap[4];
    le32_put(bitmap, dwBits);
    int32_t b = dwBits == 0 ? -1 : EssBitmap_GetLowestBitOne(bitmap, sizeof(bitmap));
    // Codes the engine keeps to itself (end of chain, internal add-on codes) and anything
    // that is not an engine code at all reach the VFS as a failure it does not expect of a
    // sound volume.
    if (b < 0 || b + 1 >= static_cast<int32_t>(sizeof(errnoTable) / sizeof(errnoTable[0])))
        return FERROR_SYSTEM_PANIC;
    return errnoTable[b + 1];
}

uint32_t getVnodeAttr(uint32_t dwQFatAttr)
{
    uint32_t a = dwQFatAttr & QFAT_ATTR_MASK;
    if (dwQFatAttr & QFAT_NODE_SYMLINK)
        a |= FILE_ATTR_LINKED;
    if (dwQFatAttr & QFAT_NODE_FIFO)
        a |= FILE_ATTR_FIFO;
    if (dwQFatAttr & QFAT_NODE_SOCKET)
        a |= FILE_ATTR_SOCKET;
    return a;
}

void getParvoDateTime(uint32_t dwTime, uint32_t dwTimeTenth, SYS_TIME* t)
{
    uint32_t wDate = dwTime >> 16, wTime = dwTime & 0xFFFF, tenth = dwTimeTenth & 0xFF;
    t->wYear = static_cast<uint16_t>((wDate >> 9) + 1980);
    t->wMonth = static_cast<uint16_t>((wDate >> 5) & 0xF);
    t->wDay = static_cast<uint16_t>(wDate & 0x1F);
    t->wHour = static_cast<uint16_t>(wTime >> 11);
    t->wMinute = static_cast<uint16_t>((wTime >> 5) & 0x3F);
    t->wSecond = static_cast<uint16_t>(2 * (wTime & 0x1F) + tenth / 100);
    t->wMilliseconds = static_cast<uint16_t>((tenth % 100) * 10);
}

uint16_t getDosTime(const SYS_TIME* t)
{
    return static_cast<uint16_t>((t->wHour << 11) | (t->wMinute << 5) | (t->wSecond >> 1));
}

uint16_t getDosDate(const SYS_TIME* t)
{
    uint32_t d = (static_cast<uint32_t>(t->wMonth) << 5) | t->wDay;
    if (t->wYear >= 1980)
        d |= static_cast<uint32_t>(t->wYear - 1980) << 9;
    return static_cast<uint16_t>(d);
}

uint64_t getInodeNumber2(QFatVol* pVol, uint32_t dwIno1, uint32_t dwIno2)
{
    if (dwIno2 == 1)
        return 0;
    uint32_t dwSector = 0;
    QFAT_GetSectorOfCluster(pVol, dwIno1, &dwSector);
    uint32_t o = dwIno2;
    if (dwIno1 != QFATFS_FAT16_ROOT_CLUSTER)
        o &= static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeMask);
    return (o >> FAT_DE_SIZE_BITS) +
           (static_cast<uint64_t>(dwSector) << (pVol->stVolInfo.wSectorSizeBits - FAT_DE_SIZE_BITS));
}

uint64_t getInodeNumber(QFatNode* pNode)
{
    return getInodeNumber2(pNode->pVol, QFAT_GetDeStartCluster(pNode), QFAT_GetDeStartOffset(pNode));
}
