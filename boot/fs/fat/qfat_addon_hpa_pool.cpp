// The hidden area's records: made at engine start, so that mounting an area takes no memory,
// and handed to the volumes that activate one.
#include <new>

#include "qfat_addon_hpa.h"
#include "qfat_al.h"

namespace {

constexpr uint32_t kBitmapsPerRecord = 4;

// Erase takes no buffer: the adapter gives it the shape of the other two.
int32_t EraseAdapter(uint32_t dwSector, uint8_t*, int32_t dwCount, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    return qfat_al_eraseSector(dwSector, dwCount, dwFlag, pCI);
}
int32_t WriteAdapter(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag, const QFatCacheInfo* pCI)
{
    return qfat_al_writeSector(dwSector, pBuff, dwCount, dwFlag, pCI);
}

struct HPAMain {
    wchar16 psRootName[QFAT_LOG_FILE_NAME_MAX_LENGTH];
    int32_t dwRootNameLen;
    QFatHPAConfig stConfig;
    HPASectorIO stIO;
    HPAInfo* pRecords;
    uint8_t* pBitmaps;
    EssDList dlFree;
};
HPAMain* g_pHPA = nullptr;

// The name fills its array when it is 13 units long, so no terminator need follow it.
int32_t NameLength(const wchar16* psName)
{
    int32_t n = 0;
    while (n < QFAT_LOG_FILE_NAME_MAX_LENGTH && psName[n] != 0)
        ++n;
    return n;
}

}  // namespace

QFatErr qfat_hpa_init()
{
    if (g_pHPA != nullptr)
        return QFAT_OK;
    const QFatHPAConfig& config = qfat_al_getConfig()->stHPA;
    if (config.wHPAVolCount < 0 || config.wHPABitmapSize < 0)
        return QFAT_EINVALID;
    g_pHPA = new (std::nothrow) HPAMain{};
    if (g_pHPA == nullptr)
        return QFAT_ENOMEM;
    g_pHPA->stConfig = config;
    g_pHPA->stIO = HPASectorIO{qfat_al_readSector, WriteAdapter, EraseAdapter};
    for (int32_t i = 0; i < QFAT_LOG_FILE_NAME_MAX_LENGTH; ++i)
        g_pHPA->psRootName[i] = config.psHPARootName[i];
    g_pHPA->dwRootNameLen = NameLength(config.psHPARootName);
    ESS_DLIST_INIT(&g_pHPA->dlFree);
    const uint32_t count = static_cast<uint32_t>(config.wHPAVolCount);
    if (count == 0)
        return QFAT_OK;
    const uint32_t bitmapBytes = static_cast<uint32_t>(config.wHPABitmapSize);
    g_pHPA->pRecords = new (std::nothrow) HPAInfo[count]{};
    g_pHPA->pBitmaps = new (std::nothrow) uint8_t[count * kBitmapsPerRecord * bitmapBytes]{};
    if (g_pHPA->pRecords == nullptr || g_pHPA->pBitmaps == nullptr) {
        qfat_hpa_terminate();
        return QFAT_ENOMEM;
    }
    for (uint32_t i = 0; i < count; ++i) {
        HPAInfo* p = &g_pHPA->pRecords[i];
        uint8_t* bitmaps = g_pHPA->pBitmaps + i * kBitmapsPerRecord * bitmapBytes;
        p->pBitmapFullHPA = bitmaps;
        p->pBitmapPartialHPA = bitmaps + bitmapBytes;
        p->pBitmapFree = bitmaps + 2 * bitmapBytes;
        p->pBitmapUpdated = bitmaps + 3 * bitmapBytes;
        p->dwBitmapBytes = bitmapBytes;
        ESS_DLIST_ADD_TAIL(&g_pHPA->dlFree, &p->slFree);
    }
    return QFAT_OK;
}

QFatErr qfat_hpa_terminate()
{
    if (g_pHPA == nullptr)
        return QFAT_OK;
    delete[] g_pHPA->pBitmaps;
    delete[] g_pHPA->pRecords;
    delete g_pHPA;
    g_pHPA = nullptr;
    return QFAT_OK;
}

HPAInfo* qfat_hpa_takeRecord()
{
    if (g_pHPA == nullptr || ESS_DLIST_IS_EMPTY(&g_pHPA->dlFree))
        return nullptr;
    EssDList* p = g_pHPA->dlFree.pNext;
    ESS_DLIST_DEL_INIT(p);
    return ESS_DLIST_GET_ENTRY(p, HPAInfo, slFree);
}

// A record taken links to itself; one already free stays where it is, so that a volume
// released twice (a failed mount, then its unmount) cannot link it in twice.
void qfat_hpa_giveRecord(HPAInfo* pHPA)
{
    if (g_pHPA != nullptr && pHPA != nullptr && ESS_DLIST_IS_EMPTY(&pHPA->slFree))
        ESS_DLIST_ADD_TAIL(&g_pHPA->dlFree, &pHPA->slFree);
}

const wchar16* qfat_hpa_rootName(int32_t* pdwLen)
{
    if (g_pHPA == nullptr) {
        *pdwLen = 0;
        return nullptr;
    }
    *pdwLen = g_pHPA->dwRootNameLen;
    return g_pHPA->psRootName;
}

const HPASectorIO* qfat_hpa_sectorIO() { return g_pHPA != nullptr ? &g_pHPA->stIO : nullptr; }
