#include <cstring>

#include "qfat_al.h"
#include "qfat_common.h"
#include "qfatfs_de.h"
#include "fs/ess_math.h"
#include "fs/rz_misc.h"

namespace {
constexpr uint32_t FAT_DATE_YEAR_BASE = 1980;

bool IsOS(const FatVolInfo* pVI) { return (pVI->dwVIFlag & VI_FLAG_OS_SPECIFIC_CHAR) != 0; }

// One part of a name (name or extension) converted into its field of the short name.
struct OemPart {
    const wchar16* psUnits;
    int32_t dwLen;
    uint8_t* pOut;
    int32_t dwWidth;
};

QFatErr _convertToOemName(const FatVolInfo* pVI, const OemPart& part, FatNameType* pType, int32_t* pdwBytes)
{
    const bool os = IsOS(pVI);
    FatNameType t = *pType & ~(FAT_NAME_LOWER | FAT_NAME_UPPER);
    wchar16 kept[FAT_SFN_NAME_PART_LEN];
    int32_t nKept = 0, used = 0;
    for (; used < part.dwLen && nKept < part.dwWidth; ++used) {
        wchar16 c = part.psUnits[used];
        if (c == u'.' || c == u' ') {
            if (os) {
                kept[nKept++] = u'_';
            } else {
                t = (t & ~FAT_NAME_SFN) | FAT_NAME_NUMERIC_TAIL;
            }
            continue;
        }
        kept[nKept++] = c;
    }
    if (nKept == part.dwWidth && used < part.dwLen)
        t = (t & ~FAT_NAME_SFN) | FAT_NAME_NUMERIC_TAIL;

    int32_t bytes = 0;
    for (int32_t i = 0; i < nKept; ++i) {
        wchar16 c = kept[i];
        uint8_t mb[4] = {};
        int32_t n = RtlWcToMb(nullptr, c, mb, sizeof mb);
        if ((t & FAT_NAME_SFN) != 0) {
            if (n > 1)
                t &= ~FAT_NAME_SFN;
            if (IsBlank(c)) {
                t &= ~FAT_NAME_SFN;
                continue;
            }
            if (c >= 0x80)
                t = (t & ~FAT_NAME_SFN) | FAT_NAME_DBCS;
        }
        if (n <= 0) {
            part.pOut[bytes++] = '_';
            t = (t & ~FAT_NAME_SFN) | FAT_NAME_UNKNOWN | FAT_NAME_NUMERIC_TAIL;
        } else if (c == u'.') {
            t &= ~FAT_NAME_SFN;
        } else if (n == 1) {
            uint8_t b = mb[0];
            if (b < 0x7F && QFAT_CHAR_CLASS(b, false) < 2) {
                b = '_';
                t = (t & ~FAT_NAME_SFN) | FAT_NAME_LFN_CHAR | FAT_NAME_NUMERIC_TAIL;
            } else if (b >= 'a' && b <= 'z') {
                b = static_cast<uint8_t>(b - 32);
                t |= FAT_NAME_LOWER;
            } else if (b >= 'A' && b <= 'Z') {
                t |= FAT_NAME_UPPER;
            }
            part.pOut[bytes++] = b;
        } else if (bytes + n <= part.dwWidth) {
            memcpy(part.pOut + bytes, mb, static_cast<size_t>(n));
            bytes += n;
        } else {
            t = (t & ~FAT_NAME_SFN) | FAT_NAME_NUMERIC_TAIL;
            break;
        }
    }
    if (bytes == 0)
        return QFAT_EINVALID;
    for (int32_t i = bytes; i < part.dwWidth; ++i)
        part.pOut[i] = ' ';
    if ((t & FAT_NAME_LOWER) != 0 && (t & FAT_NAME_UPPER) != 0)
        t &= ~FAT_NAME_SFN;
    *pType = t;
    *pdwBytes = bytes;
    return QFAT_OK;
}

uint8_t _setDeSfnCaseType(bool bNameUpper, bool bExtUpper)
{
    uint8_t r = static_cast<uint8_t>((bNameUpper ? FAT_DE_SFN_NAME_UPPER : 0) | (bExtUpper ? FAT_DE_SFN_EXT_UPPER : 0));
    if (r == 0)
        return FAT_DE_SFN_ALL_LOWER;
    return r == FAT_DE_SFN_ALL_LOWER ? 0 : r;
}

struct ShortNameResult {
    int32_t dwNamePartLen, dwExtPartLen, dwSfnNameSize;
    FatNameType dwType;
};

// The name as a name part only (no extension): the whole name, or what follows a
// leading dot.
QFatErr NameOnly(const FatVolInfo* pVI, const wchar16* psUnits, int32_t dwLen, FatDeSFN* pDE, ShortNameResult* pOut,
                 bool bCaseFlags)
{
    int32_t bytes = 0;
    QFatErr r =
        _convertToOemName(pVI, OemPart{psUnits, dwLen, pDE->sName, FAT_SFN_NAME_PART_LEN}, &pOut->dwType, &bytes);
    if (r < 0)
        return r;
    memset(pDE->sName + FAT_SFN_NAME_PART_LEN, ' ', FAT_SFN_EXT_PART_LEN);
    pOut->dwSfnNameSize = bytes;
    pOut->dwExtPartLen = 0;
    pDE->bNTRes = bCaseFlags ? _setDeSfnCaseType((pOut->dwType & FAT_NAME_UPPER) != 0, false) : 0;
    return QFAT_OK;
}

QFatErr _genShortNameForDe(const FatVolInfo* pVI, const wchar16* psName, int32_t n, FatDeSFN* pDE,
                           ShortNameResult* pOut)
{
    pOut->dwType = n <= FAT_DE_SFN_MAX_LENGTH ? FAT_NAME_SFN : 0;
    pDE->bNTRes = 0;
    int32_t end = n;
    if (IsOS(pVI)) {
        while (end > 0 && psName[end - 1] == u'.')
            --end;
        if (end == 0 && n <= 2)
            return QFAT_EINVALID;
    }
    int32_t dot = -1;
    for (int32_t i = end - 1; i >= 0 && dot < 0; --i)
        if (psName[i] == u'.')
            dot = i;
    pOut->dwNamePartLen = n;
    QFatErr r = QFAT_OK;
    if (dot < 0) {
        r = NameOnly(pVI, psName, n, pDE, pOut, true);
    } else if (dot == 0 || (IsOS(pVI) && [&] {
                   for (int32_t i = 0; i < dot; ++i)
                       if (psName[i] != u'.')
                           return false;
                   return true;
               }())) {
        pOut->dwType &= ~FAT_NAME_SFN;
        r = NameOnly(pVI, psName + dot + 1, n - dot - 1, pDE, pOut, false);
    } else {
        int32_t bytes = 0;
        r = _convertToOemName(pVI, OemPart{psName, dot, pDE->sName, FAT_SFN_NAME_PART_LEN}, &pOut->dwType, &bytes);
        if (r < 0) {
            pOut->dwType &= ~FAT_NAME_SFN;
            r = NameOnly(pVI, psName + dot + 1, n - dot - 1, pDE, pOut, false);
        } else {
            bool nameUpper = (pOut->dwType & FAT_NAME_UPPER) != 0;
            pOut->dwSfnNameSize = bytes;
            int32_t extBytes = 0;
            r = _convertToOemName(
                pVI, OemPart{psName + dot + 1, n - dot - 1, pDE->sName + FAT_SFN_NAME_PART_LEN, FAT_SFN_EXT_PART_LEN},
                &pOut->dwType, &extBytes);
            if (r == QFAT_EINVALID && n - dot - 1 == 0) {
                memset(pDE->sName + FAT_SFN_NAME_PART_LEN, ' ', FAT_SFN_EXT_PART_LEN);
                r = QFAT_OK;
            }
            if (r >= 0) {
                bool extUpper = (pOut->dwType & FAT_NAME_UPPER) != 0;
                pDE->bNTRes = _setDeSfnCaseType(nameUpper, extUpper);
                pOut->dwNamePartLen = dot;
                pOut->dwExtPartLen = n - dot - 1;
            }
        }
    }
    if (r < 0)
        return r;
    if (pDE->sName[0] == FAT_DE_FREE)
        pDE->sName[0] = FAT_DE_CHAR_FOR_KANJI;
    return QFAT_OK;
}

void MakeDummyShortName(FatDeSFN* pDE)
{
    uint32_t r = EssMath_Rand();
    const uint8_t bytes[FAT_SFN_NAME_CHAR] = {0x20,
                                              0x00,
                                              static_cast<uint8_t>(r & 0x7F),
                                              static_cast<uint8_t>((r >> 5) & 0x7F),
                                              static_cast<uint8_t>((r >> 10) & 0x7F),
                                              static_cast<uint8_t>((r >> 15) & 0x7F),
                                              static_cast<uint8_t>((r >> 20) & 0x7F),
                                              static_cast<uint8_t>((r >> 24) & 0x7F),
                                              0x2F,
                                              0x00,
                                              0x00};
    memcpy(pDE->sName, bytes, sizeof bytes);
}

uint16_t FatDate(const QFatTime& t)
{
    int32_t year = t.dwYear + 1900 - static_cast<int32_t>(FAT_DATE_YEAR_BASE);
    uint32_t yearBits = year < 0 ? 0 : static_cast<uint32_t>(year) % 128;
    return static_cast<uint16_t>(static_cast<uint32_t>(t.dwDay) | (static_cast<uint32_t>(t.dwMonth + 1) << 5) |
                                 (yearBits << 9));
}
uint16_t FatTime(const QFatTime& t)
{
    return static_cast<uint16_t>(static_cast<uint32_t>(t.dwSecond / 2) | (static_cast<uint32_t>(t.dwMinute) << 5) |
                                 (static_cast<uint32_t>(t.dwHour) << 11));
}

}  // namespace

int32_t qfat_fs_de_displayName(uint8_t bNTRes, uint8_t* pBytes, int32_t dwBytes, wchar16* psName)
{
    if (dwBytes == 0)
        return QFAT_EINVALID;
    if (pBytes[0] == FAT_DE_CHAR_FOR_KANJI)
        pBytes[0] = FAT_DE_FREE;
    pBytes[dwBytes] = 0;
    int32_t units = RtlMbsToWcs(nullptr, pBytes, dwBytes, psName, FAT_DE_SFN_MAX_LENGTH + 1);
    if (units <= 0)
        return QFAT_EINVALID;
    psName[units] = 0;
    qfat_fs_de_applyCaseFlags(bNTRes, psName, units);
    return units;
}

void qfat_fs_de_applyCaseFlags(uint8_t bNTRes, wchar16* psName, int32_t dwLen)
{
    int32_t dot = dwLen;
    for (int32_t i = 0; i < dwLen; ++i)
        if (psName[i] == u'.')
            dot = i;
    for (int32_t i = 0; i < dwLen; ++i) {
        bool lower = i < dot ? (bNTRes & FAT_DE_SFN_EXT_UPPER) != 0 : i > dot && (bNTRes & FAT_DE_SFN_NAME_UPPER) != 0;
        if (lower)
            psName[i] = RtlGetLowerWideChar(psName[i]);
    }
}
uint32_t LfnUnitOffset(int32_t k)
{
    if (k < FAT_LFN_NAME1_CHAR)
        return 1 + 2 * static_cast<uint32_t>(k);
    if (k < FAT_LFN_NAME1_CHAR + FAT_LFN_NAME2_CHAR)
        return 14 + 2 * static_cast<uint32_t>(k - FAT_LFN_NAME1_CHAR);
    return 28 + 2 * static_cast<uint32_t>(k - FAT_LFN_NAME1_CHAR - FAT_LFN_NAME2_CHAR);
}

QFatErr qfat_fs_de_init() { return QFAT_OK; }

uint8_t qfat_fs_de_genChecksum(const FatDeSFN* pDE)
{
    uint8_t sum = 0;
    for (uint8_t b : pDE->sName)
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + b);
    return sum;
}

QFatErr qfat_fs_de_setDeTime(FatDeSFN* pDE, FatDeUpdateFlag dwFlag, const QFatTime* pTime)
{
    QFatTime now{};
    if (pTime == nullptr) {
        qfat_localTime(&now);
        pTime = &now;
    }
    uint16_t date = FatDate(*pTime), time = FatTime(*pTime);
    if ((dwFlag & FAT_UPDATE_DE_ATIME) != 0)
        le16_put(pDE->wLstAccDate, date);
    if ((dwFlag & FAT_UPDATE_DE_CTIME) != 0) {
        le16_put(pDE->wCrtDate, date);
        le16_put(pDE->wCrtTime, time);
        pDE->bCrtTimeTenth = static_cast<uint8_t>(pTime->dwMilliseconds / 10 + ((pTime->dwSecond & 1) != 0 ? 100 : 0));
    }
    if ((dwFlag & FAT_UPDATE_DE_MTIME) != 0) {
        le16_put(pDE->wWrtDate, date);
        le16_put(pDE->wWrtTime, time);
    }
    return QFAT_OK;
}

QFatErr qfat_fs_de_setDeSize(FatDeSFN* pDE, uint32_t dwSize)
{
    le32_put(pDE->dwFileSize, dwSize);
    return QFAT_OK;
}

QFatErr qfat_fs_de_setDeCluster(FatDeSFN* pDE, uint32_t dwCluster)
{
    le16_put(pDE->wFstClusHi, dwCluster >> 16);
    le16_put(pDE->wFstClusLo, dwCluster & 0xFFFF);
    return QFAT_OK;
}

QFatErr qfat_fs_de_setDeAttr(FatDeSFN* pDE, uint8_t bAttr)
{
    pDE->bAttr = bAttr & QFAT_ATTR_MASK;
    return QFAT_OK;
}

QFatErr qfat_fs_de_removeTrailingDotAndBlank(wchar16* psName, int32_t* pdwLen)
{
    int32_t n = *pdwLen;
    if (n == 0)
        n = static_cast<int32_t>(RtlWcsLen(psName));
    while (n > 0 && (psName[n - 1] == u'.' || IsBlank(psName[n - 1])))
        --n;
    psName[n] = 0;
    *pdwLen = n;
    return QFAT_OK;
}

QFatErr qfat_fs_de_adjustNameToFatFormat(const FatVolInfo* pVI, wchar16* psName, int32_t* pdwLen,
                                         int32_t* pdwNamePartLen, int32_t* pdwExtPartLen, int32_t* pdwSfnNameSize,
                                         FatNameType* pdwNameType, FatDeSFN* pDE)
{
    const bool os = IsOS(pVI);
    if (os) {
        if (*pdwLen == 0)
            *pdwLen = static_cast<int32_t>(RtlWcsLen(psName));
    } else {
        qfat_fs_de_removeTrailingDotAndBlank(psName, pdwLen);
    }
    const int32_t n = *pdwLen;
    if (n > FAT_NAME_MAX_LENGTH)
        return QFAT_ETOOLONG;
    if (n == 0)
        return QFAT_EINVALID;
    for (int32_t i = 0; i < n; ++i)
        if (QFAT_CHAR_CLASS(psName[i], os) < 1)
            return QFAT_EINVALID;

    ShortNameResult res{};
    QFatErr r = _genShortNameForDe(pVI, psName, n, pDE, &res);
    if (r < 0)
        return r;
    if ((pVI->dwVIFlag & VI_FLAG_LFN_ONLY) != 0) {
        res.dwType = (res.dwType | FAT_NAME_LFN_CHAR) & ~(FAT_NAME_SFN | FAT_NAME_NUMERIC_TAIL);
        MakeDummyShortName(pDE);
        res.dwSfnNameSize = FAT_SFN_NAME_PART_LEN;
    }
    *pdwNamePartLen = res.dwNamePartLen;
    *pdwExtPartLen = res.dwExtPartLen;
    *pdwSfnNameSize = res.dwSfnNameSize;
    *pdwNameType = res.dwType;
    return QFAT_OK;
}

QFatErr qfat_fs_de_genSFNE(const FatVolInfo* pVI, const wchar16* psName, int32_t dwNameLen, FatDeSFN* pDE)
{
    ShortNameResult res{};
    return _genShortNameForDe(pVI, psName, dwNameLen, pDE, &res);
}

int32_t qfat_fs_de_getNumericTail(const FatDeSFN* pDE)
{
    int32_t tilde = -1;
    for (int32_t i = FAT_SFN_NAME_PART_LEN - 1; i >= 1 && tilde < 0; --i) {
        uint8_t b = pDE->sName[i];
        if (b == '~') {
            tilde = i;
        } else if (b != ' ' && (b < '0' || b > '9')) {
            return 0;
        }
    }
    if (tilde < 0)
        return 0;
    int32_t tail = 0;
    for (int32_t i = tilde + 1; i < FAT_SFN_NAME_PART_LEN && pDE->sName[i] != ' '; ++i)
        tail = tail * 10 + (pDE->sName[i] - '0');
    return tail;
}

QFatErr qfat_fs_de_genLFNE(const wchar16* psName, uint16_t wNameLen, FatDeSFN* pDE, int32_t* pdwEntryCount,
                           uint8_t bCheckSum)
{
    const int32_t count = (wNameLen + FAT_LFN_CHAR - 1) / FAT_LFN_CHAR;
    for (int32_t i = 0; i < count; ++i) {
        auto* raw = reinterpret_cast<uint8_t*>(&pDE[i]);
        FatDeLFN* e = AsLFN(&pDE[i]);
        int32_t order = count - i;
        memset(raw, 0, FAT_DE_SIZE);
        e->bOrder = static_cast<uint8_t>(order | (i == 0 ? FAT_DE_LAST_LFNE_MASK : 0));
        e->bAttr = QFAT_ATTR_LONG_NAME;
        e->bChecksum = bCheckSum;
        for (int32_t k = 0; k < FAT_LFN_CHAR; ++k) {
            int32_t unit = (order - 1) * FAT_LFN_CHAR + k;
            uint16_t v = unit < wNameLen ? psName[unit] : unit == wNameLen ? 0x0000 : 0xFFFF;
            le16_put(raw + LfnUnitOffset(k), v);
        }
    }
    *pdwEntryCount = count;
    return QFAT_OK;
}

QFatErr qfat_fs_de_genShortFileName(const FatVolInfo* pVI, const FatDeSFN* pDE, wchar16* psName, int32_t* pdwLen)
{
    if (pDE->bAttr == QFAT_ATTR_VOLUME) {
        QFatErr r = qfat_fs_de_genShortVolumeLabel(pVI, pDE, psName);
        if (r < 0)
            return r;
        *pdwLen = static_cast<int32_t>(RtlWcsLen(psName));
        return QFAT_OK;
    }
    uint8_t bytes[FAT_DE_SFN_MAX_LENGTH + 1];
    int32_t n = 0;
    for (int32_t i = 0; i < FAT_SFN_NAME_PART_LEN && pDE->sName[i] != ' '; ++i)
        bytes[n++] = pDE->sName[i];
    if (pDE->sName[FAT_SFN_NAME_PART_LEN] != ' ') {
        bytes[n++] = '.';
        for (int32_t i = FAT_SFN_NAME_PART_LEN; i < FAT_SFN_NAME_CHAR && pDE->sName[i] != ' '; ++i)
            bytes[n++] = pDE->sName[i];
    }
    int32_t units = qfat_fs_de_displayName(pDE->bNTRes, bytes, n, psName);
    if (units < 0)
        return units;
    *pdwLen = units;
    return QFAT_OK;
}

QFatErr qfat_fs_de_genLongFileName(const FatVolInfo* pVI, const FatDeSFN* pDE, int32_t dwEntryCount, wchar16* psName,
                                   int32_t* pdwLen)
{
    if (dwEntryCount == 1)
        return qfat_fs_de_genShortFileName(pVI, pDE, psName, pdwLen);
    int32_t order = AsLFN(pDE)->bOrder & ~FAT_DE_LAST_LFNE_MASK;
    if (dwEntryCount != order + 1 || order > FAT_DE_LFN_COUNT_MAX)
        return QFAT_EINVALID;
    int32_t len = 0;
    for (int32_t k = dwEntryCount - 2; k >= 0 && len < FAT_NAME_MAX_LENGTH; --k) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&pDE[k]);
        for (int32_t u = 0; u < FAT_LFN_CHAR && len < FAT_NAME_MAX_LENGTH; ++u)
            psName[len++] = le16_get(raw + LfnUnitOffset(u));
    }
    psName[len] = 0;
    int32_t first = (order - 1) * FAT_LFN_CHAR;
    for (int32_t i = first; i < len; ++i) {
        if (psName[i] == 0) {
            len = i;
            break;
        }
    }
    *pdwLen = len;
    return QFAT_OK;
}
