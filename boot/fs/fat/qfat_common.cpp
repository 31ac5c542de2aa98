#include "qfat_common.h"

#include "qfat_al.h"
#include "qfat_lock.h"
#include "base/le_bytes.h"
#include "fs/rz_misc.h"

namespace {
constexpr uint32_t kCxtStackSize = 0xC000;
constexpr uint32_t kMainStackBlockSize = kCxtStackSize + ESS_PSTACK_META_SIZE;  // one task's stack and its header

EssPStackMain g_stPStackMain;
void* g_pPStackBlock;

wchar16 UnitAt(const wchar16* s, int32_t i)
{
    // Names may sit at odd addresses inside directory entries: read them byte by byte.
    return le16_get(reinterpret_cast<const uint8_t*>(s + i));
}
}  // namespace

// clang-format off
const uint8_t gsQFATValidCharTable[128] = {
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,
    2,2,0,2,2,2,2,2, 2,2,0,1,1,2,2,0, 2,2,2,2,2,2,2,2, 2,2,0,1,0,1,0,0,
    2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,1,0,1,2,2,
    2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,0,2,2,2,
};
const uint8_t gsQFATValidCharTableForOS[128] = {
    0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0, 0,0,0,0,0,0,0,0,
    2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,0, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2,
    2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2,
    2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2, 2,2,2,2,2,2,2,2,
};
// clang-format on

void* qfat_common_allocMem(uint32_t dwSize, uint32_t) { return qfat_al_allocMem(dwSize, 0); }
void qfat_common_freeMem(void* p, uint32_t dwSize) { qfat_al_freeMem(p, dwSize); }

QFatErr qfat_common_init()
{
    QFatErr r = qfat_atomic_init();
    if (r < 0)
        return r;
    EssPStack_Init();
    if (EssPStack_InitMain(&g_stPStackMain) != 0)
        return QFAT_EINIT;
    g_pPStackBlock = qfat_common_allocMem(kMainStackBlockSize, 0);
    if (g_pPStackBlock == nullptr)
        return QFAT_ENOMEM;
    if (EssPStack_Add(&g_stPStackMain, g_pPStackBlock, kMainStackBlockSize) != 0)
        return QFAT_EINIT;
    return QFAT_OK;
}

QFatErr qfat_common_terminate()
{
    if (g_pPStackBlock != nullptr)
        qfat_common_freeMem(g_pPStackBlock, kMainStackBlockSize);
    g_pPStackBlock = nullptr;
    EssPStack_InitMain(&g_stPStackMain);
    return qfat_atomic_terminate();
}

QFatErr qfat_cxt_create(ComCxt* pCxt)
{
    pCxt->dwFlag = COM_FLAG_NONE;
    pCxt->dwLockCore = pCxt->dwLockAddon = 0;
    pCxt->pPStack = EssPStack_GetFree(&g_stPStackMain, kCxtStackSize);
    return pCxt->pPStack != nullptr ? QFAT_OK : QFAT_ENOMEM;
}

QFatErr qfat_cxt_delete(ComCxt* pCxt)
{
    if (pCxt->pPStack != nullptr)
        EssPStack_Release(&g_stPStackMain, pCxt->pPStack);
    pCxt->pPStack = nullptr;
    return QFAT_OK;
}

void* qfat_common_localMalloc(uint32_t dwSize, ComCxt* pCxt)
{
    if (pCxt == nullptr || pCxt->pPStack == nullptr)
        return nullptr;
    return EssPStack_Alloc(&g_stPStackMain, pCxt->pPStack, dwSize);
}

void qfat_common_localFree(void* p, uint32_t dwSize, ComCxt* pCxt)
{
    if (p == nullptr)
        return;
    EssPStack_Free(&g_stPStackMain, pCxt->pPStack, p, dwSize);
}

int32_t qfat_common_wcsicmp(const wchar16* s1, const wchar16* s2, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        wchar16 a = UnitAt(s1, i), b = UnitAt(s2, i);
        if (a != b) {
            a = RtlGetLowerWideChar(a);
            b = RtlGetLowerWideChar(b);
            if (a != b)
                return static_cast<int32_t>(a) - static_cast<int32_t>(b);
        }
        if (a == 0)
            return 0;
    }
    return 0;
}

int32_t qfat_common_wcsnucmp(const wchar16* s1, const wchar16* s2, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        wchar16 a = UnitAt(s1, i), b = UnitAt(s2, i);
        if (a != b)
            b = RtlGetUpperWideChar(b);
        if (a != b)
            return static_cast<int32_t>(a) - static_cast<int32_t>(b);
        if (a == 0)
            return 0;
    }
    return 0;
}

int32_t qfat_common_wcsucmp(const wchar16* s1, const wchar16* s2) { return qfat_common_wcsnucmp(s1, s2, 0x7FFFFFFF); }

void qfat_common_towupper_str(wchar16* dst, const wchar16* src)
{
    for (int32_t i = 0;; ++i) {
        dst[i] = RtlGetUpperWideChar(src[i]);
        if (src[i] == 0)
            return;
    }
}

int32_t qfat_common_stricmp(const char* s1, const char* s2)
{
    for (;; ++s1, ++s2) {
        char a = *s1, b = *s2;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<char>(a + 32);
        if (b >= 'A' && b <= 'Z')
            b = static_cast<char>(b + 32);
        if (a != b)
            return 1;
        if (a == 0)
            return 0;
    }
}

QFatErr qfat_com_lookupOffsetInVC(uint32_t dwOffset, const QFatVC* pVC, int32_t* pdwIndex, uint32_t* pdwCluster,
                                  uint32_t dwClusterSizeBits)
{
    if (VC_IS_EMPTY(pVC) || dwOffset < pVC->dwClusterOffset)
        return QFAT_ENOENT;
    uint32_t k = (dwOffset - pVC->dwClusterOffset) >> dwClusterSizeBits;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        if (k < pVC->pVCE[i].dwCount) {
            *pdwIndex = i;
            *pdwCluster = pVC->pVCE[i].dwCluster + k;
            return QFAT_OK;
        }
        k -= pVC->pVCE[i].dwCount;
    }
    return QFAT_ENOENT;
}

QFatErr qfat_com_lookupClusterInVC(uint32_t dwCluster, const QFatVC* pVC, int32_t* pdwIndex)
{
    if (pVC == nullptr)
        return QFAT_ENOENT;
    for (int32_t i = 0; i < pVC->dwValidEntryCount; ++i) {
        const QFatVCE& e = pVC->pVCE[i];
        if (dwCluster >= e.dwCluster && dwCluster - e.dwCluster < e.dwCount) {
            *pdwIndex = i;
            return QFAT_OK;
        }
    }
    return QFAT_ENOENT;
}

QFatErr qfat_com_lookupNextClusterInVC(uint32_t dwCluster, const QFatVC* pVC, int32_t* pdwIndex, uint32_t* pdwNext)
{
    int32_t i = 0;
    QFatErr r = qfat_com_lookupClusterInVC(dwCluster, pVC, &i);
    if (r < 0)
        return r;
    const QFatVCE& e = pVC->pVCE[i];
    if (dwCluster + 1 < e.dwCluster + e.dwCount) {
        *pdwIndex = i;
        *pdwNext = dwCluster + 1;
        return QFAT_OK;
    }
    if (i + 1 >= pVC->dwValidEntryCount)
        return QFAT_ENOENT;
    *pdwIndex = i + 1;
    *pdwNext = pVC->pVCE[i + 1].dwCluster;
    return QFAT_OK;
}

QFatErr qfat_com_mergeVC(QFatVC* pDst, const QFatVC* pSrc)
{
    if (VC_IS_EMPTY(pSrc))
        return QFAT_OK;
    int32_t from = 0;
    if (VC_IS_EMPTY(pDst)) {
        pDst->pVCE[0] = QFatVCE{0, 0};
        pDst->dwTotalClusterCount = 0;
    } else if (VC_LAST_CLUSTER(pDst) + 1 == pSrc->pVCE[0].dwCluster) {
        pDst->pVCE[pDst->dwValidEntryCount - 1].dwCount += pSrc->pVCE[0].dwCount;
        pDst->dwTotalClusterCount += pSrc->pVCE[0].dwCount;
        from = 1;
    }
    for (int32_t i = from; i < pSrc->dwValidEntryCount && !VC_IS_FULL(pDst); ++i) {
        pDst->pVCE[pDst->dwValidEntryCount++] = pSrc->pVCE[i];
        pDst->dwTotalClusterCount += pSrc->pVCE[i].dwCount;
    }
    return QFAT_OK;
}

QFatErr qfat_com_alignVC(QFatVC* pVC)
{
    while (pVC->dwValidEntryCount >= 2) {
        QFatVCE& prev = pVC->pVCE[pVC->dwValidEntryCount - 2];
        const QFatVCE& last = pVC->pVCE[pVC->dwValidEntryCount - 1];
        if (prev.dwCluster + prev.dwCount == last.dwCluster) {
            prev.dwCount += last.dwCount;
        } else if (last.dwCluster + last.dwCount == prev.dwCluster) {
            prev.dwCluster = last.dwCluster;
            prev.dwCount += last.dwCount;
        } else {
            break;
        }
        --pVC->dwValidEntryCount;
    }
    return QFAT_OK;
}

bool qfat_com_appendClusterToVC(QFatVC* pVC, uint32_t dwCluster)
{
    if (!VC_IS_EMPTY(pVC) && VC_LAST_CLUSTER(pVC) + 1 == dwCluster) {
        ++pVC->pVCE[pVC->dwValidEntryCount - 1].dwCount;
    } else {
        if (VC_IS_FULL(pVC))
            return false;
        pVC->pVCE[pVC->dwValidEntryCount++] = QFatVCE{dwCluster, 1};
    }
    ++pVC->dwTotalClusterCount;
    return true;
}
