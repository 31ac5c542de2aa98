// Directory-entry cache: a 16-byte summary of each entry set of a directory, in the order
// of the sets, so that a repeated lookup reads from the disk only the sets whose summary
// fits the name. The summaries cover the directory from its start up to the last one;
// what lies beyond is read, summarised and appended as a lookup goes on. One pool is
// shared by the directories of every volume; a caller may hand in a buffer for one
// directory instead (QFAT_FSCTL_DIR_ENTRY_CACHE).
#pragma once

#include "qfat_core.h"

constexpr uint32_t QFAT_GDEC_MEM_SIZE = 32768;
constexpr int32_t QFAT_GDEC_BASE_ENTRY_COUNT = 50;

using QFatDECFlag = uint32_t;
constexpr QFatDECFlag QFAT_DEC_SET = 1, QFAT_DEC_RELEASE = 2, QFAT_DEC_GET_INFO = 4;

// A caller's buffer for one directory's summaries; it stays the caller's and must stay
// valid until the cache is released.
struct QFatDirEntryCacheInfo {
    void* pBuff;
    uint32_t dwSize;
};

QFatErr qfat_dec_init();
QFatErr qfat_dec_terminate();
QFatErr qfat_dec_mount(QFatVol* pVol);
QFatErr qfat_dec_umount(QFatVol* pVol);
void qfat_dec_initNode(QFatNode* pNode);
QFatErr qfat_dec_setUDEC(QFatNode* pNode, const QFatDirEntryCacheInfo* pInfo);
QFatErr qfat_dec_releaseUDEC(QFatNode* pNode);
QFatErr qfat_dec_getUDECInfo(QFatNode* pNode, QFatDirEntryCacheInfo* pInfo);
QFatErr qfat_dec_deallocateGDEC(QFatNode* pNode);
// A plain lookup of an upper-cased name (as stored on a case-sensitive volume):
// QFAT_DONE with the set in pNodeDE, QFAT_ENOENT when the directory does not hold it,
// QFAT_OK when the cache cannot tell, or a failure. pChild holds the name's short name.
QFatErr qfat_dec_lookup(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, int32_t dwNameLen, uint32_t dwFlag,
                        FatGetNodeDe* pNodeDE, ComCxt* pCxt);
// The child's set was written at its place: its summary joins the parent's cache.
QFatErr qfat_dec_insertEntry(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, ComCxt* pCxt);
// The cache stops covering the directory at an offset (a set written there that it does
// not summarise).
QFatErr qfat_dec_forgetFrom(QFatNode* pParent, uint32_t dwOffset);
// The child's set is gone from the parent.
QFatErr qfat_dec_removeEntry(QFatNode* pParent, QFatNode* pChild);
// The directory's cache and its count of summaries, for tests and the debug dump.
int32_t qfat_dec_summaryCount(const QFatNode* pNode);
