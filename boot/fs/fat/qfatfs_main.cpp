#include "qfatfs_main.h"

#include "qfat_common.h"
#include "qfatfs_cache.h"
#include "qfatfs_de.h"
#include "qfatfs_fat.h"

namespace {
constexpr uint32_t kInitialized = 0x1;

struct QFatfsMain {
    uint32_t dwFlag;
    uint32_t dwTimeStamp;
    uint32_t dwSpare;
};
QFatfsMain stQFatfsMain;
}  // namespace

bool qfat_fs_isInitialized() { return (stQFatfsMain.dwFlag & kInitialized) != 0; }

QFatErr qfat_fs_init(bool bForce)
{
    if (qfat_fs_isInitialized() && !bForce)
        return QFAT_EINIT_ALREADY;
    stQFatfsMain = QFatfsMain{};
    stQFatfsMain.dwTimeStamp = 1;
    QFatErr r = qfat_fs_cache_init();
    if (r >= 0)
        r = qfat_fs_fat_init();
    if (r >= 0)
        r = qfat_fs_de_init();
    if (r < 0)
        return r;
    stQFatfsMain.dwFlag |= kInitialized;
    return QFAT_OK;
}

QFatErr qfat_fs_terminate()
{
    if (!qfat_fs_isInitialized())
        return QFAT_EINIT;
    // What cannot be written now is lost: the failure is the answer.
    QFatErr sync = qfat_fs_cache_syncAll(QFAT_CACHE_FORCE, nullptr);
    QFatErr cache = qfat_fs_cache_terminate();
    QFatErr fat = qfat_fs_fat_terminate();
    stQFatfsMain.dwFlag = 0;
    if (sync < 0)
        return sync;
    return cache < 0 ? cache : fat;
}

QFatErr qfat_fs_initVolInfo(FatVolInfo* pVI)
{
    ESS_DLIST_INIT(&pVI->dlFatCacheDirty);
    pVI->pFatCache = qfat_fs_cache_getCache(pVI->dwSectorSize);
    if (pVI->pFatCache == nullptr)
        return QFAT_ENOSUPPORT;
    pVI->stVolInfoCache.dwFreeClusterCount = QFATFS_FREE_CLUSTER_INVALID;
    pVI->stVolInfoCache.dwFreeClusterHint = QFATFS_FREE_CLUSTER_INVALID;
    return QFAT_OK;
}

QFatErr qfat_fs_fsctl(FatFSCtlCmd, void*, void*, void*) { return QFAT_ENOSUPPORT; }

uint32_t qfat_fs_incTimeStamp() { return ++stQFatfsMain.dwTimeStamp; }
uint32_t qfat_fs_getTimeStamp() { return stQFatfsMain.dwTimeStamp; }
