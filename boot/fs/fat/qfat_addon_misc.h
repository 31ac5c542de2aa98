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
