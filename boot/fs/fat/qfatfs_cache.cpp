#include "qfatfs_cache.h"

#include <cstring>

#include "qfat_al.h"
#include "qfat_common.h"
#include "fs/rz_misc.h"

namespace {
constexpr uint8_t CACHE_SIG = 0xF0;
constexpr uint32_t kBucketMask = QFATFS_CACHE_HASH_BUCKETS - 1;
constexpr int32_t kBitmapRoundSmall = 64, kBitmapRoundLarge = 256;
constexpr int32_t kCachedRunLimit = 128;  // longer uncached runs are read past the cache

struct QFatfsCacheMain {
    EssDList dlCaches;
    int16_t wCachecount;
    PFN_CACHE_CALLBACK pfCallBack;
    void* pCacheBuff[QFATFS_CACHE_SLOTS];
};
QFatfsCacheMain g_stMain;

// One write-back round at a time: the cache has no lock and the engine one thread, so the
// round's scratch lives here rather than on every caller's stack.
QFatfsCacheEntry* g_apRound[QFATFS_SYNC_ROUND_ENTRIES];
QFatVSE g_astBatch[QFATFS_SYNC_BATCH_SECTORS];

QFatfsCacheEntry* OfHash(EssHashEntry* p) { return ESS_DLIST_GET_ENTRY(p, QFatfsCacheEntry, stHashEntry); }
QFatfsCacheEntry* OfLru(EssLruEntry* p) { return ESS_DLIST_GET_ENTRY(p, QFatfsCacheEntry, stLruEntry); }
QFatfsCacheEntry* OfVolDirty(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, QFatfsCacheEntry, stDListVol); }
QFatfsCacheEntry* OfCacheDirty(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, QFatfsCacheEntry, dlDirty); }
QFatfsCacheInfo* OfCacheList(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, QFatfsCacheInfo, dlCache); }

uintptr_t AlignUp(uintptr_t p)
{
    constexpr uintptr_t a = alignof(QFatfsCacheInfo);
    return (p + a - 1) & ~(a - 1);
}

bool IsDirty(const QFatfsCacheEntry* e) { return (e->dwFlag & QFAT_CACHE_DIRTY) != 0; }
bool IsStale(const QFatfsCacheEntry* e, const FatVolInfo* pVI)
{
    return (pVI != nullptr && e->dwTimeStamp != pVI->dwTimeStamp) || e->dwTimeStamp != e->pVolInfo->dwTimeStamp;
}

struct SectorKey {
    uint32_t dwSector;
    uint32_t dwTimeStamp;
};
bool qfat_fs_cache_entryCompare(void* pTarget, void* pEntry)
{
    const auto* key = static_cast<const SectorKey*>(pTarget);
    const QFatfsCacheEntry* e = OfHash(static_cast<EssHashEntry*>(pEntry));
    return e->dwSectorNo == key->dwSector && e->dwTimeStamp == key->dwTimeStamp;
}

QFatfsCacheEntry* lookupSector(QFatfsCacheInfo* c, FatVolInfo* pVI, uint32_t dwSector)
{
    SectorKey key{dwSector, pVI->dwTimeStamp};
    EssHashEntry* h = EssHash_Lookup(&c->stHash, dwSector & kBucketMask, &key, qfat_fs_cache_entryCompare);
    if (h == nullptr)
        return nullptr;
    QFatfsCacheEntry* e = OfHash(h);
    EssLru_MoveToHead(&c->stLru, &e->stLruEntry);
    return e;
}

void MakeDirty(QFatfsCacheInfo* c, QFatfsCacheEntry* e)
{
    e->dwFlag |= QFAT_CACHE_DIRTY;
    ESS_DLIST_MOVE_HEAD(&c->dlDirty, &e->dlDirty);
    ESS_DLIST_MOVE_HEAD(&e->pVolInfo->dlFatCacheDirty, &e->stDListVol);
}

void MakeClean(QFatfsCacheEntry* e)
{
    e->dwFlag &= ~(QFAT_CACHE_DIRTY | QFAT_CACHE_SHARED);
    e->pNode = nullptr;
    ESS_DLIST_DEL_INIT(&e->dlDirty);
    ESS_DLIST_DEL_INIT(&e->stDListVol);
}

void Drop(QFatfsCacheInfo* c, QFatfsCacheEntry* e)
{
    MakeClean(e);
    e->dwFlag = 0;
    ESS_DLIST_DEL_INIT(&e->stHashEntry.stDListHash);
    EssHash_AddToFree(&c->stHash, &e->stHashEntry);
    EssLru_RemoveInit(&e->stLruEntry);
    e->pVolInfo = nullptr;
}

QFatErr initCache(QFatfsCacheInfo** ppCache, void* pBuff, int32_t dwSize, int32_t dwSectorSize,
                  QFatfsCacheInfoFlag wFlag)
{
    uintptr_t start = AlignUp(reinterpret_cast<uintptr_t>(pBuff));
    int64_t size = dwSize - static_cast<int64_t>(start - reinterpret_cast<uintptr_t>(pBuff));
    if (size < static_cast<int64_t>(sizeof(QFatfsCacheInfo)) + dwSectorSize)
        return QFAT_ENOMEM;
    if (dwSectorSize <= 0 || !RtlIsPow2(static_cast<uint32_t>(dwSectorSize)))
        return QFAT_EINVALID;
    int64_t fixed = sizeof(QFatfsCacheInfo) + QFATFS_CACHE_HASH_BUCKETS * sizeof(EssDList);
    int64_t entries = (size - fixed) / (dwSectorSize + static_cast<int64_t>(sizeof(QFatfsCacheEntry)));
    if (entries <= 1)
        return QFAT_EINVALID;

    auto* c = reinterpret_cast<QFatfsCacheInfo*>(start);
    auto* buckets = reinterpret_cast<EssDList*>(start + sizeof(QFatfsCacheInfo));
    auto* records = reinterpret_cast<QFatfsCacheEntry*>(buckets + QFATFS_CACHE_HASH_BUCKETS);
    auto* data = reinterpret_cast<uint8_t*>(records + entries);
    EssHash_Init(&c->stHash, buckets, static_cast<int32_t>(QFATFS_CACHE_HASH_BUCKETS));
    EssLru_Init(&c->stLru);
    c->wSectorSize = static_cast<uint16_t>(dwSectorSize);
    c->bSectorSizeBits = static_cast<uint8_t>(RtlLog2(static_cast<uint32_t>(dwSectorSize)));
    c->bSig = CACHE_SIG;
    c->wRefCount = 0;
    c->wFlag = wFlag;
    c->dwEntryCount = static_cast<int32_t>(entries);
    c->pEntries = records;
    for (int64_t i = 0; i < entries; ++i) {
        QFatfsCacheEntry* e = &records[i];
        *e = QFatfsCacheEntry{};
        ESS_DLIST_INIT(&e->stDListVol);
        ESS_DLIST_INIT(&e->dlDirty);
        ESS_HASH_INIT_ENTRY(&e->stHashEntry);
        ESS_LRU_INIT_ENTRY(&e->stLruEntry);
        e->pBuff = data + i * dwSectorSize;
        EssHash_AddToFree(&c->stHash, &e->stHashEntry);
    }
    ESS_DLIST_INIT(&c->dlDirty);
    ESS_DLIST_ADD_TAIL(&g_stMain.dlCaches, &c->dlCache);
    ++g_stMain.wCachecount;
    *ppCache = c;
    return QFAT_OK;
}

QFatfsCacheInfo* lookupCache(int32_t dwSectorSize)
{
    for (EssDList* p = g_stMain.dlCaches.pNext; p != &g_stMain.dlCaches; p = p->pNext)
        if (OfCacheList(p)->wSectorSize == dwSectorSize)
            return OfCacheList(p);
    return nullptr;
}

QFatErr autoAddCache(int32_t dwSectorSize)
{
    for (void*& slot : g_stMain.pCacheBuff) {
        if (slot != nullptr)
            continue;
        int32_t size = qfat_al_getConfig()->dwQFatfsCacheSize;
        void* block = qfat_common_allocMem(static_cast<uint32_t>(size), 0);
        if (block == nullptr)
            return QFAT_ENOMEM;
        QFatfsCacheInfo* c = nullptr;
        QFatErr r = initCache(&c, block, size, dwSectorSize, QFATFS_CIFLAG_AUTO_ADD);
        if (r < 0) {
            qfat_common_freeMem(block, static_cast<uint32_t>(size));
            return r;
        }
        slot = block;
        return QFAT_OK;
    }
    return QFAT_ENOMEM;
}

void removeCache(QFatfsCacheInfo* c)
{
    ESS_DLIST_DEL_INIT(&c->dlCache);
    --g_stMain.wCachecount;
    c->bSig = 0;
    if (c->wFlag != QFATFS_CIFLAG_AUTO_ADD)
        return;
    for (void*& slot : g_stMain.pCacheBuff) {
        if (slot == nullptr || AlignUp(reinterpret_cast<uintptr_t>(slot)) != reinterpret_cast<uintptr_t>(c))
            continue;
        qfat_common_freeMem(slot, static_cast<uint32_t>(qfat_al_getConfig()->dwQFatfsCacheSize));
        slot = nullptr;
    }
}

QFatErr getFreeEntry(QFatfsCacheInfo* c, FatVolInfo* pVI, QFatfsCacheEntry** ppEntry)
{
    QFatfsCacheEntry* e = nullptr;
    EssHashEntry* h = EssHash_GetFree(&c->stHash);
    if (h != nullptr) {
        e = OfHash(h);
        ESS_DLIST_DEL_INIT(&h->stDListHash);
    } else {
        e = OfLru(EssLru_GetTail(&c->stLru));
        QFatErr r = qfat_fs_cache_syncEntry(c, nullptr, e, e->dwFlag, pVI->pCxt);
        if (r < 0)
            return r;
        ESS_DLIST_DEL_INIT(&e->stHashEntry.stDListHash);
        EssLru_RemoveInit(&e->stLruEntry);
    }
    e->pVolInfo = pVI;
    e->dwTimeStamp = pVI->dwTimeStamp;
    e->pNode = nullptr;
    e->dwFlag = 0;
    ESS_DLIST_ADD_HEAD(&c->stLru.stDListLru, &e->stLruEntry.stDListLru);
    *ppEntry = e;
    return QFAT_OK;
}

void ReturnToFree(QFatfsCacheInfo* c, QFatfsCacheEntry* e)
{
    e->dwFlag = 0;
    EssLru_RemoveInit(&e->stLruEntry);
    EssHash_AddToFree(&c->stHash, &e->stHashEntry);
    e->pVolInfo = nullptr;
}

QFatCacheInfo DeviceOf(const FatVolInfo* pVI) { return QFatCacheInfo{nullptr, pVI->pDevice, nullptr}; }

// Writes one sector and, for a FAT sector of a mirroring volume, its other FAT copies.
QFatErr WriteWithCopies(const FatVolInfo* pVI, uint32_t dwSector, const uint8_t* pBuff, QFatCacheFlag dwFlag)
{
    QFatCacheInfo ci = DeviceOf(pVI);
    uint32_t copies =
        ((dwFlag & QFAT_CACHE_DATA_FAT) != 0 && (pVI->dwVIFlag & VI_FLAG_FAT_MIRROR) != 0) ? pVI->dwFatCount : 1;
    for (uint32_t k = 0; k < copies; ++k) {
        if (qfat_al_writeSector(dwSector + k * pVI->dwFatSize, pBuff, 1, dwFlag | QFAT_CACHE_META_IO, &ci) != 1)
            return QFAT_EIO;
    }
    return QFAT_OK;
}

uint32_t SectorsOf(const FatVolInfo* pVI, const QFatfsCacheEntry* e)
{
    bool mirrored = (e->dwFlag & QFAT_CACHE_DATA_FAT) != 0 && (pVI->dwVIFlag & VI_FLAG_FAT_MIRROR) != 0;
    return mirrored ? pVI->dwFatCount : 1;
}

// Writes a round of dirty entries of one volume in vectored batches. A batch that fails
// keeps its entries dirty: with QFAT_CACHE_FORCE the rest is still written, the failed
// entries move to the tail of the volume's dirty list, and the failure is the answer.
QFatErr syncEntries(QFatfsCacheInfo* c, FatVolInfo* pVI, QFatfsCacheEntry** ppEntries, int32_t dwCount,
                    QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    bool force = (dwFlag & QFAT_CACHE_FORCE) != 0;
    QFatErr result = QFAT_OK;
    QFatCacheInfo ci = DeviceOf(pVI);
    int32_t next = 0;
    while (next < dwCount) {
        int32_t first = next, sectors = 0;
        QFatVS vs{QFATFS_SYNC_BATCH_SECTORS, 0, g_astBatch};
        for (; next < dwCount; ++next) {
            QFatfsCacheEntry* e = ppEntries[next];
            if (IsStale(e, pVI))
                continue;
            uint32_t copies = SectorsOf(pVI, e);
            if (sectors + static_cast<int32_t>(copies) > QFATFS_SYNC_BATCH_SECTORS)
                break;
            if ((e->dwFlag & QFAT_CACHE_SYNC_CALLBACK) != 0 && g_stMain.pfCallBack != nullptr) {
                QFatErr r = g_stMain.pfCallBack(e->pVolInfo, e->dwSectorNo, e->dwFlag, pCxt);
                if (r < 0 && !force)
                    return r;
            }
            for (uint32_t k = 0; k < copies; ++k)
                vs.pVSE[vs.dwValidEntryCount++] = QFatVSE{e->dwSectorNo + k * pVI->dwFatSize, 1, e->pBuff};
            sectors += static_cast<int32_t>(copies);
        }
        bool written = true;
        if (sectors > 0) {
            int32_t n = qfat_al_writeSectorVS(&vs, dwFlag | QFAT_CACHE_DATA_META | QFAT_CACHE_META_IO, &ci);
            written = n == sectors;
            if (!written) {
                if (!force)
                    return n < 0 ? n : QFAT_EIO;
                if (result >= 0)
                    result = n < 0 ? n : QFAT_EIO;
            }
        }
        for (int32_t i = first; i < next; ++i) {
            QFatfsCacheEntry* e = ppEntries[i];
            if (IsStale(e, pVI) || (written && (dwFlag & QFAT_CACHE_DISCARD) != 0)) {
                Drop(c, e);
            } else if (written) {
                MakeClean(e);
            } else {
                ESS_DLIST_MOVE_TAIL(&pVI->dlFatCacheDirty, &e->stDListVol);
            }
        }
    }
    return result;
}

// Writes back the volume's dirty entries (all, or those of one node and the shared ones),
// most recently dirtied first, in rounds of up to 256. Each entry is tried at most once.
QFatErr SyncVolEntries(FatVolInfo* pVI, bool bAll, QFatNode* pNode, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    auto wanted = [&](const QFatfsCacheEntry* e) {
        return bAll || e->pNode == pNode || (e->dwFlag & QFAT_CACHE_SHARED) != 0;
    };
    int32_t pending = 0;
    for (EssDList* p = pVI->dlFatCacheDirty.pNext; p != &pVI->dlFatCacheDirty; p = p->pNext)
        if (wanted(OfVolDirty(p)))
            ++pending;
    QFatErr result = QFAT_OK;
    while (pending > 0) {
        int32_t n = 0;
        for (EssDList* p = pVI->dlFatCacheDirty.pNext;
             p != &pVI->dlFatCacheDirty && n < pending && n < QFATFS_SYNC_ROUND_ENTRIES; p = p->pNext) {
            if (wanted(OfVolDirty(p)))
                g_apRound[n++] = OfVolDirty(p);
        }
        if (n == 0)
            break;
        QFatErr r = syncEntries(c, pVI, g_apRound, n, dwFlag, pCxt);
        if (r < 0) {
            if ((dwFlag & QFAT_CACHE_FORCE) == 0)
                return r;
            if (result >= 0)
                result = r;
        }
        pending -= n;
    }
    return result;
}

// The entries of [dwSector, dwSector + dwCount) of the volume that are cached.
template <typename F>
void ForEachCached(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount, F&& f)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    for (int32_t i = 0; i < dwCount; ++i) {
        QFatfsCacheEntry* e = lookupSector(c, pVI, dwSector + static_cast<uint32_t>(i));
        if (e != nullptr)
            f(e, i);
    }
}

// Enters sectors read past the cache as clean entries; a full cache that cannot make room
// leaves them uncached, which costs nothing but a later read.
void addNewSectors(FatVolInfo* pVI, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    for (int32_t i = 0; i < dwCount; ++i) {
        QFatfsCacheEntry* e = nullptr;
        if (getFreeEntry(c, pVI, &e) < 0)
            return;
        e->dwSectorNo = dwSector + static_cast<uint32_t>(i);
        memcpy(e->pBuff, pBuff + static_cast<size_t>(i) * c->wSectorSize, c->wSectorSize);
        EssHash_Add(&c->stHash, e->dwSectorNo & kBucketMask, &e->stHashEntry);
    }
}

struct RoundBitmap {
    uint64_t aw[kBitmapRoundLarge / 64];
    bool Test(int32_t i) const { return (aw[i >> 6] >> (i & 63)) & 1u; }
    void Clear(int32_t i) { aw[i >> 6] &= ~(uint64_t{1} << (i & 63)); }
};

int32_t ReadRound(FatVolInfo* pVI, uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag)
{
    const uint32_t size = static_cast<uint32_t>(pVI->dwSectorSize);
    RoundBitmap bits{};
    for (int32_t i = 0; i < dwCount; ++i)
        bits.aw[i >> 6] |= uint64_t{1} << (i & 63);
    ForEachCached(pVI, dwSector, dwCount, [&](QFatfsCacheEntry* e, int32_t i) {
        memcpy(pBuff + static_cast<size_t>(i) * size, e->pBuff, size);
        bits.Clear(i);
    });
    QFatCacheInfo ci = DeviceOf(pVI);
    for (int32_t i = 0; i < dwCount;) {
        if (!bits.Test(i)) {
            ++i;
            continue;
        }
        int32_t run = 1;
        while (i + run < dwCount && bits.Test(i + run))
            ++run;
        uint8_t* dst = pBuff + static_cast<size_t>(i) * size;
        int32_t n = qfat_al_readSector(dwSector + static_cast<uint32_t>(i), dst, run, dwFlag | QFAT_CACHE_META_IO, &ci);
        if (n != run)
            return n < 0 ? n : QFAT_EIO;
        if (run < kCachedRunLimit && (dwFlag & QFAT_CACHE_DIRECT_IO) == 0)
            addNewSectors(pVI, dwSector + static_cast<uint32_t>(i), dst, run);
        i += run;
    }
    return dwCount;
}
}  // namespace

QFatErr qfat_fs_cache_init()
{
    g_stMain = QFatfsCacheMain{};
    ESS_DLIST_INIT(&g_stMain.dlCaches);
    QFatfsCacheInfo* c = qfat_fs_cache_getCache(qfat_al_getConfig()->dwSectorSize);
    return c != nullptr ? QFAT_OK : QFAT_ENOMEM;
}

QFatErr qfat_fs_cache_terminate()
{
    while (!ESS_DLIST_IS_EMPTY(&g_stMain.dlCaches))
        removeCache(OfCacheList(g_stMain.dlCaches.pNext));
    g_stMain = QFatfsCacheMain{};
    ESS_DLIST_INIT(&g_stMain.dlCaches);
    return QFAT_OK;
}

QFatfsCacheInfo* qfat_fs_cache_getCache(int32_t dwSectorSize)
{
    QFatfsCacheInfo* c = lookupCache(dwSectorSize);
    if (c == nullptr) {
        if (autoAddCache(dwSectorSize) < 0)
            return nullptr;
        c = lookupCache(dwSectorSize);
        if (c == nullptr)
            return nullptr;
    }
    ++c->wRefCount;
    return c;
}

QFatErr qfat_fs_cache_putCache(QFatfsCacheInfo* pCache)
{
    if (--pCache->wRefCount <= 0)
        removeCache(pCache);
    return QFAT_OK;
}

QFatErr qfat_fs_cache_addCache(void* pBuff, int32_t dwSize, int32_t dwSectorSize)
{
    // A size without memory would lay the cache over address 0.
    if (pBuff == nullptr)
        return QFAT_EINVALID;
    if (lookupCache(dwSectorSize) != nullptr)
        return QFAT_EBUSY;
    QFatfsCacheInfo* c = nullptr;
    return initCache(&c, pBuff, dwSize, dwSectorSize, QFATFS_CIFLAG_USER);
}

QFatErr qfat_fs_cache_removeCache(void* pBuff, ComCxt* pCxt)
{
    // Only a cache on the list is taken: the caller's pointer is never read as one.
    QFatfsCacheInfo* c = nullptr;
    for (EssDList* p = g_stMain.dlCaches.pNext; p != &g_stMain.dlCaches && c == nullptr; p = p->pNext)
        if (reinterpret_cast<uintptr_t>(OfCacheList(p)) == AlignUp(reinterpret_cast<uintptr_t>(pBuff)))
            c = OfCacheList(p);
    if (c == nullptr)
        return QFAT_EINVALID;
    if (c->wRefCount > 0)
        return QFAT_EBUSY;
    QFatErr r = qfat_fs_cache_sync(c, QFAT_CACHE_SYNC, pCxt);
    if (r < 0)
        return r;
    removeCache(c);
    return QFAT_OK;
}

bool qfat_fs_cache_checkCache(int32_t dwSectorSize, QFatfsCacheInfo** ppCache)
{
    QFatfsCacheInfo* c = lookupCache(dwSectorSize);
    if (c != nullptr && ppCache != nullptr)
        *ppCache = c;
    return c != nullptr;
}

QFatErr qfat_fs_cache_callback(PFN_CACHE_CALLBACK pfCallBack, bool bReg)
{
    if (bReg) {
        if (g_stMain.pfCallBack != nullptr)
            return QFAT_ENOENT;
        g_stMain.pfCallBack = pfCallBack;
    } else if (g_stMain.pfCallBack == pfCallBack) {
        g_stMain.pfCallBack = nullptr;
    }
    return QFAT_OK;
}

QFatErr qfat_fs_cache_getSector(uint32_t dwSector, QFatCacheFlag dwFlag, QFatfsCacheEntry** ppEntry, FatVolInfo* pVI)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    QFatfsCacheEntry* e = lookupSector(c, pVI, dwSector);
    if (e != nullptr) {
        e->dwFlag |= dwFlag | QFAT_CACHE_LOCK;
        *ppEntry = e;
        return QFAT_OK;
    }
    QFatErr r = getFreeEntry(c, pVI, &e);
    if (r < 0)
        return r;
    e->dwFlag = dwFlag;
    e->dwSectorNo = dwSector;
    if ((dwFlag & QFAT_CACHE_NOREAD) == 0) {
        QFatCacheInfo ci = DeviceOf(pVI);
        if (qfat_al_readSector(dwSector, e->pBuff, 1, dwFlag | QFAT_CACHE_META_IO, &ci) != 1) {
            ReturnToFree(c, e);
            return QFAT_EIO;
        }
    }
    EssHash_Add(&c->stHash, dwSector & kBucketMask, &e->stHashEntry);
    *ppEntry = e;
    return QFAT_OK;
}

QFatErr qfat_fs_cache_putSector(FatVolInfo* pVI, QFatfsCacheEntry* pEntry, QFatCacheFlag dwFlag, QFatNode* pNode)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    QFatErr r = QFAT_OK;
    pEntry->dwFlag |= dwFlag;
    if (IsDirty(pEntry)) {
        MakeDirty(c, pEntry);
        if (pNode != nullptr && (pEntry->dwFlag & QFAT_CACHE_SHARED) == 0)
            pEntry->pNode = pNode;
    }
    if ((pEntry->dwFlag & QFAT_CACHE_SYNC) != 0) {
        r = qfat_fs_cache_syncEntry(c, pVI, pEntry, pEntry->dwFlag, pVI->pCxt);
        pEntry->dwFlag &= ~QFAT_CACHE_SYNC;
    } else if (pNode != nullptr) {
        if (pNode != pEntry->pNode)
            pEntry->dwFlag |= QFAT_CACHE_SHARED;
        pEntry->pNode = pNode;
    }
    pEntry->dwFlag &= ~(QFAT_CACHE_LOCK | QFAT_CACHE_UNLOCK | QFAT_CACHE_NOREAD);
    return r;
}

int32_t qfat_fs_cache_readSector(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                                 FatVolInfo* pVI)
{
    const int32_t round = dwCount <= kBitmapRoundSmall ? kBitmapRoundSmall : kBitmapRoundLarge;
    for (int32_t done = 0; done < dwCount; done += round) {
        int32_t n = dwCount - done < round ? dwCount - done : round;
        int32_t r = ReadRound(pVI, dwSector + static_cast<uint32_t>(done),
                              pBuff + static_cast<size_t>(done) * static_cast<uint32_t>(pVI->dwSectorSize), n, dwFlag);
        if (r < 0)
            return r;
    }
    return dwCount;
}

int32_t qfat_fs_cache_writeSector(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount, QFatCacheFlag dwFlag,
                                  FatVolInfo* pVI, QFatNode* pNode)
{
    const size_t size = static_cast<uint32_t>(pVI->dwSectorSize);
    if ((dwFlag & QFAT_CACHE_DIRECT_IO) == QFAT_CACHE_DIRECT_IO) {
        QFatCacheInfo ci = DeviceOf(pVI);
        int32_t n = qfat_al_writeSector(dwSector, pBuff, dwCount, dwFlag, &ci);
        if (n != dwCount)
            return n;
        qfat_fs_cache_update(pVI, dwSector, pBuff, dwCount, dwFlag & ~QFAT_CACHE_DIRTY);
        return dwCount;
    }
    for (int32_t i = 0; i < dwCount; ++i) {
        QFatfsCacheEntry* e = nullptr;
        QFatErr r = qfat_fs_cache_getSector(dwSector + static_cast<uint32_t>(i), dwFlag | QFAT_CACHE_NOREAD, &e, pVI);
        if (r < 0)
            return r;
        memcpy(e->pBuff, pBuff + static_cast<size_t>(i) * size, size);
        r = qfat_fs_cache_putSector(pVI, e, dwFlag | QFAT_CACHE_DIRTY, pNode);
        if (r < 0)
            return r;
    }
    return dwCount;
}

QFatErr qfat_fs_cache_update(FatVolInfo* pVI, uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount,
                             QFatCacheFlag dwFlag)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    ForEachCached(pVI, dwSector, dwCount, [&](QFatfsCacheEntry* e, int32_t i) {
        e->dwFlag = dwFlag;
        memcpy(e->pBuff, pBuff + static_cast<size_t>(i) * c->wSectorSize, c->wSectorSize);
        if ((dwFlag & QFAT_CACHE_DIRTY) != 0) {
            MakeDirty(c, e);
        } else {
            MakeClean(e);
        }
    });
    return QFAT_OK;
}

QFatErr qfat_fs_cache_discard(FatVolInfo* pVI, uint32_t dwSector, int32_t dwCount)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    ForEachCached(pVI, dwSector, dwCount, [&](QFatfsCacheEntry* e, int32_t) { Drop(c, e); });
    return QFAT_OK;
}

QFatErr qfat_fs_cache_syncEntry(QFatfsCacheInfo* pCache, FatVolInfo* pVI, QFatfsCacheEntry* pEntry,
                                QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    if (IsDirty(pEntry)) {
        if (IsStale(pEntry, pVI)) {
            Drop(pCache, pEntry);
            return QFAT_OK;
        }
        dwFlag |= pEntry->dwFlag | QFAT_CACHE_SYNC;
        if ((dwFlag & QFAT_CACHE_SYNC_CALLBACK) != 0 && g_stMain.pfCallBack != nullptr) {
            QFatErr r = g_stMain.pfCallBack(pEntry->pVolInfo, pEntry->dwSectorNo, pEntry->dwFlag, pCxt);
            if (r < 0)
                return r;
        }
        QFatErr r = WriteWithCopies(pEntry->pVolInfo, pEntry->dwSectorNo, pEntry->pBuff, dwFlag);
        if (r < 0)
            return r;
    }
    if ((dwFlag & QFAT_CACHE_DISCARD) != 0) {
        Drop(pCache, pEntry);
    } else {
        MakeClean(pEntry);
    }
    return QFAT_OK;
}

QFatErr qfat_fs_cache_syncVol(FatVolInfo* pVI, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    return SyncVolEntries(pVI, true, nullptr, dwFlag, pCxt);
}

QFatErr qfat_fs_cache_syncNode(FatVolInfo* pVI, QFatNode* pNode, QFatCacheFlag dwFlag)
{
    return SyncVolEntries(pVI, false, pNode, dwFlag, pVI->pCxt);
}

QFatErr qfat_fs_cache_sync(QFatfsCacheInfo* pCache, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    // The volumes are gathered first: after a forced failure their entries stay dirty, so
    // a walk that took the first dirty entry's volume again would not end.
    FatVolInfo* volumes[QFAT_MAX_VOL_COUNT * 2];
    QFatErr result = QFAT_OK;
    while (!ESS_DLIST_IS_EMPTY(&pCache->dlDirty)) {
        uint32_t n = 0;
        for (EssDList* p = pCache->dlDirty.pNext; p != &pCache->dlDirty && n < QFAT_MAX_VOL_COUNT * 2; p = p->pNext) {
            FatVolInfo* v = OfCacheDirty(p)->pVolInfo;
            bool seen = false;
            for (uint32_t i = 0; i < n; ++i)
                seen = seen || volumes[i] == v;
            if (!seen)
                volumes[n++] = v;
        }
        for (uint32_t i = 0; i < n; ++i) {
            QFatErr r = qfat_fs_cache_syncVol(volumes[i], dwFlag, pCxt);
            if (r < 0 && (dwFlag & QFAT_CACHE_FORCE) == 0)
                return r;
            if (r < 0 && result >= 0)
                result = r;
        }
        if (result < 0)
            break;
    }
    return result;
}

QFatErr qfat_fs_cache_syncAll(QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    for (EssDList* p = g_stMain.dlCaches.pNext; p != &g_stMain.dlCaches; p = p->pNext) {
        QFatErr r = qfat_fs_cache_sync(OfCacheList(p), dwFlag, pCxt);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

// Every entry of the volume leaves the cache, written or not; a write that failed is
// reported, so that the caller knows the volume on the device is not what it cached.
QFatErr qfat_fs_cache_flushVol(FatVolInfo* pVI, QFatCacheFlag dwFlag)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    QFatErr result = QFAT_OK;
    EssDList* head = &c->stLru.stDListLru;
    for (EssDList* p = head->pNext; p != head;) {
        QFatfsCacheEntry* e = OfLru(ESS_DLIST_GET_ENTRY(p, EssLruEntry, stDListLru));
        p = p->pNext;
        if (e->pVolInfo != pVI)
            continue;
        QFatErr r = qfat_fs_cache_syncEntry(c, pVI, e, dwFlag | QFAT_CACHE_SYNC | QFAT_CACHE_DISCARD | QFAT_CACHE_FORCE,
                                            pVI->pCxt);
        if (r < 0) {
            Drop(c, e);
            if (result >= 0)
                result = r;
        }
    }
    return result;
}

void qfat_fs_cache_dropVol(FatVolInfo* pVI)
{
    QFatfsCacheInfo* c = pVI->pFatCache;
    if (c == nullptr)
        return;
    EssDList* head = &c->stLru.stDListLru;
    for (EssDList* p = head->pNext; p != head;) {
        QFatfsCacheEntry* e = OfLru(ESS_DLIST_GET_ENTRY(p, EssLruEntry, stDListLru));
        p = p->pNext;
        if (e->pVolInfo == pVI)
            Drop(c, e);
    }
}
