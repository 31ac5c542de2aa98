// Small add-on utilities: directory reads with a wildcard filter, unlinking by attribute,
// emptying a directory of its files, translating between long and short names, zero-filling
// clusters before they are freed and testing whether a FAT sector maps only free clusters.
#pragma once

#include "qfat_core.h"

struct QFatReaddirStatInfo;
struct QFatReaddirGetNodeInfo;

struct QFatReaddirUnlinkInfo {
    uint32_t dwOffset, dwOffsetNext;
    uint32_t dwMode;
    QFatNode* pNode;
};
struct QFatGetShortLongName {
    QFatNode* pParent;
    wchar16* psLongName;
    wchar16* psShortName;
    int32_t dwLongNameLen, dwShortNameLen;
};

// Hands each run of consecutive clusters of a chain to pfRun, from dwFirst until the
// chain ends or dwCount clusters (0: all) counting the dwDone already handled.
QFatErr qfat_addon_misc_forEachRun(QFatVol* pVol, uint32_t dwFirst, uint32_t dwCount, uint32_t dwDone,
                                   QFatErr (*pfRun)(QFatVol*, uint32_t, uint32_t, ComCxt*), ComCxt* pCxt);
QFatErr qfat_addon_misc_secureDeallocate(QFatVol* pVol, uint32_t dwFirst, uint32_t dwCount, ComCxt* pCxt);
QFatErr qfat_addon_misc_isFreeFATSector(QFatVol* pVol, uint32_t dwSector, ComCxt* pCxt);

// Whether a name matches a pattern of "?" (any one character) and "*" (any run).
bool _matchesWildcardMask(const QFatVol* pVol, const wchar16* psMask, int32_t dwMaskLen, const wchar16* psName,
                          int32_t dwNameLen);
QFatErr qfat_addon_misc_readdirStat(QFatNode* pDir, QFatReaddirStatInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_addon_misc_readdirGetNode(QFatNode* pDir, QFatReaddirGetNodeInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_addon_misc_readdirUnlink(QFatNode* pDir, QFatReaddirUnlinkInfo* pInfo, ComCxt* pCxt);
QFatErr qfat_addon_misc_cleanDir(QFatNode* pDir, ComCxt* pCxt);
QFatErr qfat_addon_misc_getShortLongName(QFatGetShortLongName* pInfo, uint32_t dwCmd, ComCxt* pCxt);
