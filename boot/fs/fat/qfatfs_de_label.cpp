#include <cstring>

#include "qfat_al.h"
#include "qfat_common.h"
#include "qfatfs_bs.h"
#include "qfatfs_de.h"
#include "qfatfs_dir_cursor.h"
#include "fs/rz_misc.h"

namespace {
constexpr int32_t kLabelBytes = FAT_SFN_NAME_CHAR;

bool IsLabelEntry(const FatDeSFN* e) { return e->bAttr == QFAT_ATTR_VOLUME && e->sName[0] != FAT_DE_FREE; }

// Finds the first root entry that pred accepts; QFAT_ENOENT at the end of the directory.
// The cursor is left on it, its sector held.
template <typename Pred>
QFatErr FindInRoot(FatVolInfo* pVI, DirCursor* pCursor, FatDeSFN** ppEntry, bool bStopAtEnd, Pred&& pred)
{
    QFatErr r = pCursor->Seek(pVI->dwRootCluster, 0);
    while (r >= 0) {
        r = pCursor->Load(ppEntry);
        if (r < 0)
            break;
        if (pred(*ppEntry))
            return QFAT_OK;
        if (bStopAtEnd && (*ppEntry)->sName[0] == FAT_DE_END_OF_DIR)
            return QFAT_ENOENT;
        r = pCursor->Next();
    }
    return r == QFAT_EEOF ? QFAT_ENOENT : r;
}

QFatErr FindLabel(FatVolInfo* pVI, DirCursor* pCursor, FatDeSFN** ppEntry)
{
    return FindInRoot(pVI, pCursor, ppEntry, true, IsLabelEntry);
}

QFatErr BuildLabelEntry(const FatVolInfo* pVI, const wchar16* psLabel, FatDeSFN* pDE)
{
    int32_t len = static_cast<int32_t>(RtlWcsLen(psLabel));
    if (len < 1 || len > kLabelBytes)
        return QFAT_EINVALID;
    uint8_t mb[kLabelBytes * 2 + 2];
    int32_t bytes = RtlWcsToMbs(nullptr, psLabel, len, mb, sizeof mb);
    if (bytes <= 0 || bytes > kLabelBytes)
        return QFAT_EINVALID;
    memset(pDE, 0, sizeof *pDE);
    qfat_fs_de_adjustNameToVolumeLabel(pVI, psLabel, len, pDE);
    pDE->bAttr = QFAT_ATTR_VOLUME;
    qfat_fs_de_setDeTime(pDE, FAT_UPDATE_DE_ALL_TIME, nullptr);
    return QFAT_OK;
}
}  // namespace

QFatErr qfat_fs_de_genShortVolumeLabel(const FatVolInfo*, const FatDeSFN* pDE, wchar16* psName)
{
    uint8_t bytes[kLabelBytes + 1];
    int32_t n = kLabelBytes;
    while (n > 0 && pDE->sName[n - 1] == ' ')
        --n;
    memcpy(bytes, pDE->sName, static_cast<size_t>(n));
    return qfat_fs_de_displayName(pDE->bNTRes, bytes, n, psName);
}

QFatErr qfat_fs_de_getVolLabel(FatVolInfo* pVI, wchar16* psVolLabel, int32_t dwVolLabelLen)
{
    if (dwVolLabelLen < FAT_DE_SFN_MAX_LENGTH)
        return QFAT_EINVALID;
    for (int32_t i = 0; i < dwVolLabelLen; ++i)
        psVolLabel[i] = 0;
    DirCursor c(pVI, QFAT_CACHE_NONE, nullptr);
    FatDeSFN* e = nullptr;
    QFatErr r = FindLabel(pVI, &c, &e);
    if (r < 0)
        return r;
    FatDeSFN copy;
    memcpy(&copy, e, sizeof copy);
    c.Release();
    r = qfat_fs_de_genShortVolumeLabel(pVI, &copy, psVolLabel);
    return r < 0 ? r : QFAT_OK;
}

QFatErr qfat_fs_de_isValidVolumeLabel(const wchar16* psName)
{
    int32_t len = static_cast<int32_t>(RtlWcsLen(psName));
    if (len < 1 || len > kLabelBytes)
        return QFAT_EINVALID;
    for (int32_t i = 0; i < len; ++i)
        if (psName[i] == u'.' || QFAT_CHAR_CLASS(psName[i], false) < 2)
            return QFAT_EINVALID;
    return 1;
}

QFatErr qfat_fs_de_adjustNameToVolumeLabel(const FatVolInfo*, const wchar16* psName, int32_t dwLen, FatDeSFN* pDE)
{
    int32_t bytes = 0;
    for (int32_t i = 0; i < dwLen && bytes < kLabelBytes; ++i) {
        uint8_t mb[4] = {};
        int32_t n = RtlWcToMb(nullptr, psName[i], mb, sizeof mb);
        if (n <= 0) {
            mb[0] = '_';
            n = 1;
        }
        if (n == 1) {
            uint8_t b = mb[0];
            if (b < 0x7F && QFAT_CHAR_CLASS(b, false) < 2)
                b = '_';
            if (b >= 'a' && b <= 'z')
                b = static_cast<uint8_t>(b - 32);
            pDE->sName[bytes++] = b;
        } else {
            if (bytes + n > kLabelBytes)
                break;
            memcpy(pDE->sName + bytes, mb, static_cast<size_t>(n));
            bytes += n;
        }
    }
    for (int32_t i = bytes; i < kLabelBytes; ++i)
        pDE->sName[i] = ' ';
    pDE->bNTRes = 0;
    if (pDE->sName[0] == FAT_DE_FREE)
        pDE->sName[0] = FAT_DE_CHAR_FOR_KANJI;
    return QFAT_OK;
}

QFatErr qfat_fs_de_setVolLabel(FatVolInfo* pVI, const wchar16* psVolLabel, bool bFormat)
{
    FatDeSFN label;
    QFatErr r = BuildLabelEntry(pVI, psVolLabel, &label);
    if (r < 0)
        return r;
    if (bFormat) {
        // Format builds the root before a volume exists: its device is the logical disk.
        const uint32_t size = static_cast<uint32_t>(pVI->dwSectorSize);
        auto* buf = static_cast<uint8_t*>(qfat_common_localMalloc(size, pVI->pCxt));
        if (buf == nullptr)
            return QFAT_ENOMEM;
        memset(buf, 0, size);
        memcpy(buf, &label, sizeof label);
        int32_t n = qfat_ldev_writeSector(static_cast<LOGICAL_DISK*>(pVI->pDevice), pVI->dwFirstRootSector, buf, 1);
        qfat_common_localFree(buf, size, pVI->pCxt);
        return n == 1 ? QFAT_OK : QFAT_EIO;
    }
    DirCursor c(pVI, QFAT_CACHE_SYNC, nullptr);
    FatDeSFN* e = nullptr;
    r = FindLabel(pVI, &c, &e);
    if (r == QFAT_ENOENT) {
        r = FindInRoot(pVI, &c, &e, false, [](const FatDeSFN* d) {
            return d->sName[0] == FAT_DE_FREE || d->sName[0] == FAT_DE_END_OF_DIR;
        });
        // A root without a free entry is full, which the volume answers by growing it.
        if (r == QFAT_ENOENT)
            r = QFAT_ENOSPC;
    }
    if (r < 0)
        return r;
    memcpy(e, &label, sizeof label);
    c.MarkDirty();
    r = c.Release();
    return r < 0 ? r : qfat_fs_bs_setVolLabel(pVI, label.sName);
}

QFatErr qfat_fs_de_removeVolLabel(FatVolInfo* pVI)
{
    DirCursor c(pVI, QFAT_CACHE_SYNC, nullptr);
    FatDeSFN* e = nullptr;
    QFatErr r = FindLabel(pVI, &c, &e);
    if (r == QFAT_ENOENT)
        return QFAT_OK;
    if (r < 0)
        return r;
    e->sName[0] = FAT_DE_FREE;
    c.MarkDirty();
    r = c.Release();
    return r < 0 ? r : qfat_fs_bs_setVolLabel(pVI, reinterpret_cast<const uint8_t*>("NO NAME    "));
}
