#include "qfat_addon_misc.h"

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
