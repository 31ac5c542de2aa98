#include "qfat_addon_misc.h"

#include "fs/ess_unicode.h"
#include "fs/rz_misc.h"
#include "qfat_addon.h"
#include "qfat_addon_debug.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

QFatErr qfat_addon_misc_forEachRun(QFatVol* pVol, uint32_t dwFirst, uint32_t dwCount, uint32_t dwDone,
                                   QFatErr (*pfRun)(QFatVol*, uint32_t, uint32_t, ComCxt*), ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    uint32_t dwNext = dwFirst;
    // A chain cannot be longer than the volume, which stops a walk in a cycle.
    while (IsDataCluster(pVI, dwNext) && (dwCount == 0 || dwDone < dwCount) && dwDone <= pVI->dwClusterCount) {
        uint32_t dwRun = dwNext, dwLen = 0;
        do {
            QFatErr r = QFATFS_GetNextCluster(pVI, dwRun + dwLen, &dwNext, pCxt);
            if (r < 0)
                return r;
            ++dwLen;
        } while (dwNext == dwRun + dwLen && (dwCount == 0 || dwDone + dwLen < dwCount));
        QFatErr r = pfRun(pVol, dwRun, dwLen, pCxt);
        if (r < 0)
            return r;
        dwDone += dwLen;
    }
    return QFAT_OK;
}

QFatErr qfat_addon_misc_secureDeallocate(QFatVol* pVol, uint32_t dwFirst, uint32_t dwCount, ComCxt* pCxt)
{
    return qfat_addon_misc_forEachRun(
        pVol, dwFirst, dwCount, 0,
        [](QFatVol* pV, uint32_t dwRun, uint32_t dwLen, ComCxt* pC) -> QFatErr {
            int32_t n = qfat_initCluster(pV, nullptr, dwRun, dwLen, QFAT_CACHE_SYNC, pC);
            return n < 0 ? n : QFAT_OK;
        },
        pCxt);
}

QFatErr qfat_addon_misc_isFreeFATSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt)
{
    FatVolInfo* pVI = &pVol->stVolInfo;
    if (dwSector == pVI->dwFirstFatSector)
        return 0;
    uint32_t dwFree = 0;
    QFatErr r = QFATFS_GetFCCOfSector(pVI, dwSector, &dwFree, pCxt);
    if (r < 0)
        return r;
    return dwFree == static_cast<uint32_t>(pVI->wClusterPerFatSector) ? 1 : 0;
}

namespace {

bool SameChar(const QFatVol* pVol, wchar16 a, wchar16 b)
{
    return a == b || (!(pVol->dwFlag & VOL_CASE_SENSITIVE) && uni_towlower(a) == uni_towlower(b));
}

bool OnlyWild(const wchar16* ps, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (ps[i] != u'*' && ps[i] != u'?')
            return false;
    return true;
}

int32_t Length(const wchar16* ps, int32_t dwMax)
{
    int32_t n = 0;
    while (n < dwMax && ps[n] != 0)
        ++n;
    return n;
}

bool IsAll(const wchar16* ps, int32_t n)
{
    return (n == 1 && ps[0] == u'*') || (n == 3 && ps[0] == u'*' && ps[1] == u'.' && ps[2] == u'*');
}

// Reads entries from the offset on into the work node until one passes the test; the
// directory layer's end of directory ends the search.
template <typename Test>
QFatErr NextNodeWhere(QFatNode* pDir, uint32_t* pdwOffset, QFatNode* pWork, Test test, ComCxt* pCxt)
{
    for (;;) {
        ReaddirInfo ri{};
        ri.pNode = pWork;
        QFatErr r = qfat_dir_readdir(pDir, *pdwOffset, &ri, READDIR_GET_NODE | READDIR_NO_LOCK, pCxt);
        if (r < 0)
            return r;
        *pdwOffset = ri.dwOffsetNext;
        if (test(pWork))
            return QFAT_OK;
    }
}

}  // namespace

bool _matchesWildcardMask(const QFatVol* pVol, const wchar16* psMask, int32_t dwMaskLen, const wchar16* psName,
                          int32_t dwNameLen)
{
    int32_t m = 0, n = 0;
    while (m < dwMaskLen && n < dwNameLen) {
        if (psMask[m] == u'*') {
            if (m == dwMaskLen - 1)
                return true;
            for (int32_t tail = n; tail < dwNameLen; ++tail)
                if (_matchesWildcardMask(pVol, psMask + m + 1, dwMaskLen - m - 1, psName + tail, dwNameLen - tail))
                    return true;
            return false;
        }
        if (psMask[m] != u'?' && !SameChar(pVol, psMask[m], psName[n]))
            return false;
        ++m;
        ++n;
    }
    return n == dwNameLen && OnlyWild(psMask + m, dwMaskLen - m);
}

QFatErr qfat_addon_misc_readdirStat(QFatNode* pDir, QFatReaddirStatInfo* pInfo, ComCxt* pCxt)
{
    if (pDir == nullptr || pInfo == nullptr)
        return QFAT_EINVALID;
    wchar16 mask[FAT_NAME_MAX_LENGTH + 1];
    int32_t dwMaskLen = 0;
    bool bFilter = false;
    if (pInfo->psNameToSearch != nullptr) {
        dwMaskLen = Length(pInfo->psNameToSearch, FAT_NAME_MAX_LENGTH + 1);
        if (dwMaskLen < 1 || dwMaskLen > FAT_NAME_MAX_LENGTH)
            return QFAT_EINVALID;
        for (int32_t i = 0; i < dwMaskLen; ++i)
            mask[i] = pInfo->psNameToSearch[i];
        mask[dwMaskLen] = 0;
        if (!(pDir->pVol->dwFlag & VOL_OS_SPECIFIC_CHAR))
            QFATFS_RemoveTrailingDotAndBlank(mask, &dwMaskLen);
        bFilter = !IsAll(mask, dwMaskLen);
    }
    // A filter needs the long name even when the caller does not.
    LocalBuffer own(bFilter && pInfo->psName == nullptr ? (FAT_NAME_MAX_LENGTH + 1) * sizeof(wchar16) : 0, pCxt);
    wchar16* psName = pInfo->psName != nullptr ? pInfo->psName : bFilter ? own.As<wchar16>() : nullptr;
    if (bFilter && psName == nullptr)
        return QFAT_ENOMEM;
    ReaddirFlag dwFlag =
        READDIR_STAT | (psName != nullptr ? READDIR_LFN : 0) | (pInfo->psShortFileName != nullptr ? READDIR_SFN : 0);
    ReaddirInfo ri{};
    for (;;) {
        ri.psLFN = psName;
        ri.dwLenLFN = pInfo->psName != nullptr ? pInfo->dwNameLen : FAT_NAME_MAX_LENGTH + 1;
        ri.psSFN = pInfo->psShortFileName;
        ri.dwLenSFN = pInfo->dwShortFileNameLen;
        ri.pNodeStatus = &pInfo->stStat;
        QFatErr r = qfat_dir_readdir(pDir, pInfo->dwOffset, &ri, dwFlag, pCxt);
        if (r < 0)
            return r;
        if (!bFilter || _matchesWildcardMask(pDir->pVol, mask, dwMaskLen, ri.psLFN, ri.dwLenLFN))
            break;
        pInfo->dwOffset = ri.dwOffsetNext;
    }
    pInfo->dwOffsetNext = ri.dwOffsetNext;
    if (pInfo->psName != nullptr)
        pInfo->dwNameLen = ri.dwLenLFN;
    if (pInfo->psShortFileName != nullptr)
        pInfo->dwShortFileNameLen = ri.dwLenSFN;
    return QFAT_OK;
}

QFatErr qfat_addon_misc_readdirGetNode(QFatNode* pDir, QFatReaddirGetNodeInfo* pInfo, ComCxt* pCxt)
{
    if (pDir == nullptr || pInfo == nullptr || pInfo->pNode == nullptr)
        return QFAT_EINVALID;
    ReaddirInfo ri{};
    ri.pNode = pInfo->pNode;
    ri.psLFN = pInfo->psName;
    ri.dwLenLFN = pInfo->dwNameLen;
    QFatErr r = qfat_dir_readdir(pDir, pInfo->dwOffset, &ri,
                                 READDIR_GET_NODE | (pInfo->psName != nullptr ? READDIR_LFN : 0), pCxt);
    if (r < 0)
        return r;
    pInfo->dwOffsetNext = ri.dwOffsetNext;
    if (pInfo->psName != nullptr)
        pInfo->dwNameLen = ri.dwLenLFN;
    return static_cast<QFatErr>(ri.dwOffsetNext - pInfo->dwOffset);
}

// When nothing from the offset on matches, the search ends at the end of the directory
// with success and nothing unlinked.
QFatErr qfat_addon_misc_readdirUnlink(QFatNode* pDir, QFatReaddirUnlinkInfo* pInfo, ComCxt* pCxt)
{
    if (pDir == nullptr || pInfo == nullptr || pInfo->pNode == nullptr)
        return QFAT_EINVALID;
    QFatNode* pWork = pInfo->pNode;
    uint32_t dwOffset = pInfo->dwOffset;
    QFatErr r = NextNodeWhere(
        pDir, &dwOffset, pWork, [&](QFatNode* p) { return !NodeIsDir(p) && (p->stDE.bAttr & pInfo->dwMode) != 0; },
        pCxt);
    pInfo->dwOffsetNext = dwOffset;
    if (r >= 0)
        r = qfat_file_unlink(pDir, pWork, NODE_UNLINK_NONE, pCxt);
    if (pWork->dwFlag & NODE_INIT)
        qfat_node_terminateNode(pWork);
    return r == QFAT_ENOMOREENT ? QFAT_OK : r;
}

QFatErr qfat_addon_misc_cleanDir(QFatNode* pDir, ComCxt* pCxt)
{
    if (pDir == nullptr)
        return QFAT_EINVALID;
    if (NodeIsStale(pDir))
        return QFAT_EXDEV;
    LocalBuffer work(sizeof(QFatNode), pCxt);
    if (!work.Ok())
        return QFAT_ENOMEM;
    QFatNode* pWork = work.As<QFatNode>();
    uint32_t dwOffset = 0;
    QFatErr r = QFAT_OK;
    while (r >= 0) {
        r = NextNodeWhere(
            pDir, &dwOffset, pWork, [](QFatNode* p) { return !NodeIsDir(p) && !qfat_debug_isDubugFile(p); }, pCxt);
        if (r >= 0)
            r = qfat_file_unlink(pDir, pWork, NODE_UNLINK_NO_LOCK, pCxt);
        if (pWork->dwFlag & NODE_INIT)
            qfat_node_terminateNode(pWork);
    }
    return r == QFAT_ENOMOREENT ? QFAT_OK : r;
}

QFatErr qfat_addon_misc_getShortLongName(QFatGetShortLongName* pInfo, uint32_t dwCmd, ComCxt* pCxt)
{
    if (pInfo == nullptr || pInfo->pParent == nullptr || pInfo->psLongName == nullptr || pInfo->psShortName == nullptr)
        return QFAT_EINVALID;
    QFatNode* pDir = pInfo->pParent;
    bool bShort = dwCmd == QFAT_FSCTL_GET_SHORT_NAME;
    const wchar16* psSought = bShort ? pInfo->psLongName : pInfo->psShortName;
    int32_t dwSought = Length(psSought, FAT_NAME_MAX_LENGTH + 1);
    // Whole words, so that what the private stack hands out after it stays aligned.
    constexpr uint32_t kNamesBytes =
        ((FAT_NAME_MAX_LENGTH + 1 + FAT_DE_SFN_MAX_LENGTH + 1) * sizeof(wchar16) + 7) & ~7u;
    LocalBuffer names(kNamesBytes, pCxt);
    QFatNodeStatus st{};
    if (!names.Ok())
        return QFAT_ENOMEM;
    wchar16* psLong = names.As<wchar16>();
    wchar16* psShortName = psLong + FAT_NAME_MAX_LENGTH + 1;
    bool bCaseSensitive = (pDir->pVol->dwFlag & VOL_CASE_SENSITIVE) != 0;
    uint32_t dwOffset = (pDir->dwFlag & NODE_ROOT_DIR) ? 0 : 2 * FAT_DE_SIZE;
    for (;;) {
        ReaddirInfo ri{};
        ri.psLFN = psLong;
        ri.dwLenLFN = FAT_NAME_MAX_LENGTH + 1;
        ri.psSFN = psShortName;
        ri.dwLenSFN = FAT_DE_SFN_MAX_LENGTH + 1;
        ri.pNodeStatus = &st;
        QFatErr r = qfat_dir_readdir(pDir, dwOffset, &ri, READDIR_STAT | READDIR_LFN | READDIR_SFN, pCxt);
        if (r < 0)
            return r;
        dwOffset = ri.dwOffsetNext;
        const wchar16* psHave = bShort ? psLong : psShortName;
        int32_t dwHave = bShort ? ri.dwLenLFN : ri.dwLenSFN;
        bool bSame =
            dwHave == dwSought && (bCaseSensitive ? RtlWcsNCmp(psHave, psSought, static_cast<uint32_t>(dwHave)) == 0
                                                  : qfat_common_wcsicmp(psHave, psSought, dwHave) == 0);
        if (!bSame)
            continue;
        wchar16* psOut = bShort ? pInfo->psShortName : pInfo->psLongName;
        int32_t dwCapacity = bShort ? pInfo->dwShortNameLen : pInfo->dwLongNameLen;
        const wchar16* psFound = bShort ? psShortName : psLong;
        int32_t dwFound = bShort ? ri.dwLenSFN : ri.dwLenLFN;
        if (dwFound + 1 > dwCapacity)
            return QFAT_ERANGE;
        for (int32_t i = 0; i <= dwFound; ++i)
            psOut[i] = i < dwFound ? psFound[i] : 0;
        pInfo->dwLongNameLen = ri.dwLenLFN;
        pInfo->dwShortNameLen = ri.dwLenSFN;
        return QFAT_OK;
    }
}
