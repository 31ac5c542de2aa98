// Helpers shared by every module of the FAT engine: engine memory and per-call private
// stacks, wide-string comparisons for FAT names, the character classes of names and the
// vectored-cluster walks.
#pragma once

#include "qfat_types.h"

QFatErr qfat_common_init();
QFatErr qfat_common_terminate();
void* qfat_common_allocMem(uint32_t dwSize, uint32_t dwFlag);
void qfat_common_freeMem(void* p, uint32_t dwSize);

// Each public call owns one private stack for its temporary buffers, released in LIFO order.
QFatErr qfat_cxt_create(ComCxt* pCxt);
QFatErr qfat_cxt_delete(ComCxt* pCxt);
void* qfat_common_localMalloc(uint32_t dwSize, ComCxt* pCxt);
void qfat_common_localFree(void* p, uint32_t dwSize, ComCxt* pCxt);

int32_t qfat_common_wcsicmp(const wchar16* s1, const wchar16* s2, int32_t n);
int32_t qfat_common_wcsucmp(const wchar16* s1, const wchar16* s2);
int32_t qfat_common_wcsnucmp(const wchar16* s1, const wchar16* s2, int32_t n);
void qfat_common_towupper_str(wchar16* dst, const wchar16* src);
int32_t qfat_common_stricmp(const char* s1, const char* s2);

// Character classes of names for the codes below 0x80: 0 never, 1 long names only, 2 short
// and long names. Every code from 0x7F up is valid everywhere.
extern const uint8_t gsQFATValidCharTable[128];
extern const uint8_t gsQFATValidCharTableForOS[128];
inline uint32_t QFAT_CHAR_CLASS(wchar16 c, bool bOS)
{
    if (c >= 0x7F)
        return 2;
    return bOS ? gsQFATValidCharTableForOS[c] : gsQFATValidCharTable[c];
}
inline bool QFAT_IS_VALID_CHAR_FOR_LFN(wchar16 c) { return QFAT_CHAR_CLASS(c, false) >= 1; }
inline bool QFAT_IS_VALID_FOR_SFN(wchar16 c) { return QFAT_CHAR_CLASS(c, false) >= 2; }
inline bool QFAT_IS_VALID_CHAR_FOR_LFN_IN_OS(wchar16 c) { return QFAT_CHAR_CLASS(c, true) >= 1; }
inline bool QFAT_IS_VALID_FOR_SFN_IN_OS(wchar16 c) { return QFAT_CHAR_CLASS(c, true) >= 2; }

QFatErr qfat_com_lookupOffsetInVC(uint32_t dwOffset, const QFatVC* pVC, int32_t* pdwIndex, uint32_t* pdwCluster,
                                  uint32_t dwClusterSizeBits);
QFatErr qfat_com_lookupClusterInVC(uint32_t dwCluster, const QFatVC* pVC, int32_t* pdwIndex);
QFatErr qfat_com_lookupNextClusterInVC(uint32_t dwCluster, const QFatVC* pVC, int32_t* pdwIndex, uint32_t* pdwNext);
QFatErr qfat_com_mergeVC(QFatVC* pDst, const QFatVC* pSrc);
QFatErr qfat_com_alignVC(QFatVC* pVC);
// Appends one cluster: it extends the last run when it follows it, else opens a run while
// one is free. False when no run was free.
bool qfat_com_appendClusterToVC(QFatVC* pVC, uint32_t dwCluster);
