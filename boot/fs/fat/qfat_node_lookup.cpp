#include "qfat_node_lookup.h"

#include <cstring>

#include "qfat_addon.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t kNameUnits = FAT_NAME_MAX_LENGTH + 1;
constexpr uint32_t kTailBitmapBytes = (NODE_NUMERIC_TAIL_MAX + 1) / 8;

struct LookupBuffers {
    LookupBuffers(QFatVol* pVol, ComCxt* pCxt)
        : name(kNameUnits * sizeof(wchar16), pCxt),
          upper(kNameUnits * sizeof(wchar16), pCxt),
          set(pVol->wMaxSizeDE + FAT_DE_SIZE, pCxt)
    {}
    bool Ok() const { return name.Ok() && upper.Ok() && set.Ok(); }
    LocalBuffer name, upper, set;
};

// Validates the name, builds its short name into the child and the name to compare.
QFatErr PrepareName(QFatNode* pChild, const wchar16* psName, wchar16* psOwn, wchar16* psUpper)
{
    QFatVol* pVol = pChild->pVol;
    int32_t dwLen = 0;
    while (dwLen < static_cast<int32_t>(kNameUnits) && psName[dwLen] != 0)
        ++dwLen;
    if (dwLen >= static_cast<int32_t>(kNameUnits))
        return QFAT_ETOOLONG;
    std::memcpy(psOwn, psName, (dwLen + 1) * sizeof(wchar16));
    int32_t dwNamePart = 0, dwExtPart = 0, dwSfnSize = 0;
    FatNameType dwType = 0;
    std::memset(&pChild->stDE, 0, sizeof(pChild->stDE));
    QFatErr r = QFATFS_AdjustNameToFatFormat(VI(pChild), psOwn, &dwLen, &dwNamePart, &dwExtPart, &dwSfnSize, &dwType,
                                             &pChild->stDE);
    if (r < 0)
        return r;
    if (dwType & FAT_NAME_SFN)
        pChild->dwFlag |= NODE_NAME_SFN;
    else
        pChild->stDE.bNTRes &= static_cast<uint8_t>(~FAT_DE_SFN_ALL_LOWER);
    if (dwType & FAT_NAME_NUMERIC_TAIL)
        pChild->dwFlag |= NODE_NAME_NUMERIC_TAIL;
    if (pVol->dwFlag & VOL_CASE_SENSITIVE)
        std::memcpy(psUpper, psOwn, (dwLen + 1) * sizeof(wchar16));
    else
        qfat_common_towupper_str(psUpper, psOwn);
    pChild->wNameLen = static_cast<int16_t>(dwLen);
    pChild->wNamePartLen = static_cast<int16_t>(dwNamePart);
    pChild->bExtPartLen = static_cast<uint8_t>(dwExtPart);
    pChild->bSfnNameSize = static_cast<uint8_t>(dwSfnSize);
    pChild->stDeInfo.dwDeCount = (pChild->dwFlag & NODE_NAME_SFN) ? 1 : (dwLen + FAT_LFN_CHAR - 1) / FAT_LFN_CHAR + 1;
    return QFAT_OK;
}

bool IsVolumeLabel(const FatGetNodeDe& nde)
{
    return nde.dwEntryCount == 1 && (nde.pDE[0].bAttr & QFAT_ATTR_MASK) == QFAT_ATTR_VOLUME;
}

}  // namespace

bool qfat_node_setHoldsName(QFatNode* pChild, const FatGetNodeDe& nde, const wchar16* psName, wchar16* psScratch)
{
    if (IsVolumeLabel(nde))
        return false;
    const FatDeSFN* pS = &nde.pDE[nde.dwEntryCount - 1];
    if (!(pChild->dwFlag & NODE_NAME_NUMERIC_TAIL) &&
        std::memcmp(pS->sName, pChild->stDE.sName, FAT_SFN_NAME_CHAR) == 0)
        return true;
    int32_t dwLen = 0;
    if (QFATFS_GenNameFromDirEntry(VI(pChild), nde.pDE, nde.dwEntryCount, psScratch, &dwLen, FAT_GEN_NAME_LFN) < 0)
        return false;
    if (dwLen != pChild->wNameLen)
        return false;
    if (pChild->pVol->dwFlag & VOL_CASE_SENSITIVE)
        return std::memcmp(psScratch, psName, dwLen * sizeof(wchar16)) == 0;
    return qfat_common_wcsicmp(psScratch, psName, dwLen) == 0;
}

namespace {

void MarkTailInUse(QFatNode* pChild, const FatDeSFN* pS, uint8_t* pBitmap)
{
    int32_t t = QFATFS_GetNumericTail(pS);
    if (t < 1 || t > static_cast<int32_t>(NODE_NUMERIC_TAIL_MAX))
        return;
    uint8_t candidate[FAT_SFN_NAME_CHAR];
    qfat_node_insertNumericTail(pChild, static_cast<uint32_t>(t), candidate);
    if (std::memcmp(candidate, pS->sName, FAT_SFN_NAME_CHAR) == 0)
        pBitmap[t >> 3] |= static_cast<uint8_t>(1u << (t & 7));
}

QFatErr ChooseTail(QFatNode* pChild, const uint8_t* pBitmap)
{
    for (uint32_t t = 1; t <= NODE_NUMERIC_TAIL_MAX; ++t) {
        if (pBitmap[t >> 3] & (1u << (t & 7)))
            continue;
        qfat_node_insertNumericTail(pChild, t, pChild->stDE.sName);
        return QFAT_OK;
    }
    return QFAT_EEXIST;
}

void KeepFreeClusters(NodeDeInfo* pInfo, const FatChainWalk& walk)
{
    static_assert(sizeof(pInfo->adwFreeClusters) == sizeof(walk.adwKept));
    std::memcpy(pInfo->adwFreeClusters, walk.adwKept, sizeof(walk.adwKept));
    pInfo->dwFreeCluster = walk.adwKept[0];
}

// Scans the whole directory once: the name itself, free room for the new set and the
// numeric tails in use. Ends with QFAT_ENOENT when the name is not there.
QFatErr LookupForCreate(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, bool bMatch, LookupBuffers& b,
                        ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    int32_t dwNeed = pChild->stDeInfo.dwDeCount;
    bool bTail = (pChild->dwFlag & NODE_NAME_NUMERIC_TAIL) != 0;
    LocalBuffer bitmap(kTailBitmapBytes, pCxt);
    if (!bitmap.Ok())
        return QFAT_ENOMEM;
    std::memset(bitmap.As<uint8_t>(), 0, kTailBitmapBytes);

    FatGetNodeDe nde{};
    nde.dwCluster = pParent->dwCluster;
    nde.pDE = b.set.As<FatDeSFN>();
    int64_t llPrevEnd = -static_cast<int64_t>(FAT_DE_SIZE);
    NodeDeInfo& d = pChild->stDeInfo;
    d.dwFreeCount = 0;
    d.dwDirLastCluster = d.dwDirClusterCount = 0;
    // The walk keeps the clusters from where the free room would start, so that placing
    // the set walks no link again.
    const uint32_t dwBits = ClusterBits(pVol);
    FatWalkKeepFrom(&nde.stWalk, 0);
    for (;;) {
        QFatErr r = qfat_dir_getDirEntry(pVol, pParent, &nde, false, false, pCxt);
        if (r == QFAT_EEOF)
            break;
        if (r < 0)
            return r == QFAT_EXDE ? QFAT_EFAT : r;
        int64_t llGap = static_cast<int64_t>(nde.dwDeStartOffset) - (llPrevEnd + FAT_DE_SIZE);
        if (d.dwFreeCount == 0 && llGap >= static_cast<int64_t>(dwNeed) * FAT_DE_SIZE) {
            d.dwFreeOffset = static_cast<int32_t>(llPrevEnd + FAT_DE_SIZE);
            d.dwFreeCount = dwNeed;
            KeepFreeClusters(&d, nde.stWalk);
        }
        if (bMatch && qfat_node_setHoldsName(pChild, nde, psName, b.upper.As<wchar16>())) {
            QFatErr w = qfat_dir_finishScan(pVol, &nde, QFAT_OK, pCxt);
            if (w < 0)
                return w;
            qfat_node_fillNodeInfo(pChild, &nde, nullptr);
            pChild->dwFlag |= NODE_VALID;
            return QFAT_OK;
        }
        if (bTail && !IsVolumeLabel(nde))
            MarkTailInUse(pChild, &nde.pDE[nde.dwEntryCount - 1], bitmap.As<uint8_t>());
        llPrevEnd = nde.dwDeEndOffset;
        d.dwLastDeCluster = nde.dwDeEndCluster;
        if (d.dwFreeCount == 0)
            FatWalkKeepFrom(&nde.stWalk, (nde.dwDeEndOffset + FAT_DE_SIZE) >> dwBits);
        nde.dwOffset = nde.dwDeEndOffset + FAT_DE_SIZE;
        nde.dwClusterOfOffset = 0;
    }
    QFatErr w = qfat_dir_finishScan(pVol, &nde, QFAT_OK, pCxt);
    if (w < 0)
        return w;
    d.dwLastDeOffset = static_cast<int32_t>(llPrevEnd);
    if (d.dwFreeCount == 0) {
        // The room after the last set in use; placing the set grows the directory when needed.
        d.dwFreeOffset = static_cast<int32_t>(llPrevEnd + FAT_DE_SIZE);
        d.dwFreeCount = dwNeed;
        KeepFreeClusters(&d, nde.stWalk);
    }
    if (nde.stWalk.bEnded) {
        d.dwDirLastCluster = nde.stWalk.dwCluster;
        d.dwDirClusterCount = nde.stWalk.dwIndex + 1;
    }
    if (bTail) {
        QFatErr r = ChooseTail(pChild, bitmap.As<uint8_t>());
        if (r < 0)
            return r;
    }
    return QFAT_ENOENT;
}

// The search record of a plain lookup of the child's name from an offset.
FatGetNodeDe SoughtName(QFatNode* pParent, QFatNode* pChild, uint32_t dwOffset, LookupBuffers& b)
{
    FatGetNodeDe nde{};
    nde.dwCluster = pParent->dwCluster;
    nde.dwOffset = dwOffset;
    nde.pDE = b.set.As<FatDeSFN>();
    // The long-name entries and the short entry the name needs, whatever the add-ons add.
    nde.dwTargetEntryCount =
        (pChild->dwFlag & NODE_NAME_SFN) ? 1 : (pChild->wNameLen + FAT_LFN_CHAR - 1) / FAT_LFN_CHAR + 1;
    nde.psName = b.upper.As<wchar16>();
    nde.dwNameLen = pChild->wNameLen;
    nde.psShortName = pChild->stDE.sName;
    return nde;
}

QFatErr PlainLookup(QFatNode* pParent, QFatNode* pChild, FatGetNodeDe& nde, ComCxt* pCxt)
{
    QFatErr r = qfat_dir_finishScan(pParent->pVol, &nde,
                                    qfat_dir_getDirEntry(pParent->pVol, pParent, &nde, true, true, pCxt), pCxt);
    if (r == QFAT_EEOF)
        return QFAT_ENOENT;
    if (r == QFAT_EXDE)
        return QFAT_EFAT;
    if (r < 0)
        return r;
    qfat_node_fillNodeInfo(pChild, &nde, nullptr);
    pChild->dwFlag |= NODE_VALID;
    return QFAT_OK;
}

}  // namespace

void qfat_node_insertNumericTail(const QFatNode* pNode, uint32_t dwTail, uint8_t* psName11)
{
    char digits[8];
    int32_t n = 0;
    for (uint32_t t = dwTail; t != 0; t /= 10)
        digits[n++] = static_cast<char>('0' + t % 10);
    uint8_t out[FAT_SFN_NAME_CHAR];
    std::memcpy(out, pNode->stDE.sName, FAT_SFN_NAME_CHAR);
    int32_t dwRoom = FAT_SFN_NAME_PART_LEN - 1 - n;
    int32_t dwBasis = pNode->bSfnNameSize < dwRoom ? pNode->bSfnNameSize : dwRoom;
    // Keep whole characters: a double-byte character never loses its second byte.
    int32_t dwKeep = 0;
    while (dwKeep < dwBasis) {
        int32_t w = out[dwKeep] >= 0x81 ? 2 : 1;
        if (dwKeep + w > dwBasis)
            break;
        dwKeep += w;
    }
    int32_t i = dwKeep;
    out[i++] = '~';
    while (n > 0)
        out[i++] = static_cast<uint8_t>(digits[--n]);
    while (i < FAT_SFN_NAME_PART_LEN)
        out[i++] = ' ';
    std::memcpy(psName11, out, FAT_SFN_NAME_CHAR);
}

QFatErr qfat_node_lookupName(QFatNode* pNodeParent, QFatNode* pNodeChild, const wchar16* psName, uint32_t dwOffset,
                             uint32_t dwFlag, void* pAddonInfo, ComCxt* pCxt)
{
    LookupBuffers b(pNodeParent->pVol, pCxt);
    if (!b.Ok())
        return QFAT_ENOMEM;
    QFatErr r = PrepareName(pNodeChild, psName, b.name.As<wchar16>(), b.upper.As<wchar16>());
    if (r < 0)
        return r;
    // The add-ons may answer from what they know (the directory-entry cache): found, or
    // not in the directory.
    FatGetNodeDe nde = SoughtName(pNodeParent, pNodeChild, dwOffset, b);
    r = qfat_addon_lookup(pNodeParent, pNodeChild, b.upper.As<wchar16>(), pNodeChild->wNameLen, dwFlag, &nde, pCxt);
    if (r < 0)
        return r;
    bool bCreate = (dwFlag & (QFAT_LOOKUP_FOR_CREATE | QFAT_LOOKUP_FOR_RENAME | QFAT_LOOKUP_FREE_DE)) != 0;
    if (r == QFAT_DONE) {
        qfat_node_fillNodeInfo(pNodeChild, &nde, nullptr);
        pNodeChild->dwFlag |= NODE_VALID;
        r = QFAT_OK;
    } else {
        r = bCreate ? LookupForCreate(pNodeParent, pNodeChild, b.name.As<wchar16>(), !(dwFlag & QFAT_LOOKUP_FREE_DE), b,
                                      pCxt)
                    : PlainLookup(pNodeParent, pNodeChild, nde, pCxt);
    }
    if (r >= 0)
        r = qfat_node_checkDeStart(pNodeChild);
    if (r >= 0)
        r = qfat_addon_afterLookup(pNodeParent, pNodeChild, dwFlag, pCxt);
    (void)pAddonInfo;
    return r;
}
