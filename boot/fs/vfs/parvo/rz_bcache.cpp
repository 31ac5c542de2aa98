#include "fs/rz_bcache.h"

#include "fs/qtl4_ldev.h"
#include "fs/rz_misc.h"

struct BUFFER_ENTRY {
    EssDList dleLRU;    // in dlFree or dlLRU
    EssDList dleVnode;  // in the owning vnode's list
    EssDList dleHash;   // in the volume's bucket
    VOLUME_CONTROL_BLOCK* pVcb;
    VNODE* pVnode;  // the last writer or the reader that loaded it; none for metadata
    uint32_t dwLBN;
    uint32_t dwEntryStatus;
    uint32_t* pBlockStatus;
    uint8_t* pData;
    EssDList dleVector;  // in the volume's vector list
};

struct VOL_BUFFER_INFO {
    EssDList dlHash[BCACHE_HASH_COUNT];
    uint32_t dwFirstPSN, dwLastLSN, dwLastLBN;
    int32_t dwFirstCachedLBN, dwLastCachedLBN;
    uint32_t dwBlockPerEntry, dwEntryAlignMask, dwSectorPerBlock, dwSectorPerBlockBits;
    EssDList dleSiblings;
    EssDList dlVector;
};

struct VN_BUFFER_INFO {
    EssDList dlVnode;
    EssDList dleSiblings;
    int32_t dwSequenceMeter;
    uint32_t dwPrevBlock, dwPrevCount;
};

namespace {
constexpr uint32_t MAX_ENTRY_COUNT = BCACHE_SIZE / BCACHE_MIN_BLOCK_SIZE;
constexpr uint32_t BCM_HINT_MASK = BCM_OP_META | BCM_OP_NORMAL | BCM_OP_HOT | BCM_OP_COLD;
constexpr uint32_t BCM_WRITE_HINTS = BCM_OP_META | BCM_OP_HOT;

struct BUFFER_MANAGER {
    EssDList dlFree, dlLRU;  // LRU head: least recently used
    uint32_t dwEntrySize;
    int32_t dwTotalEntryCount, dwFreeEntryCount, dwDirectThreshold, dwSequenceThreshold, dwSequenceLimit;
};

bool g_bBcmInitialized;
BUFFER_MANAGER g_stManager;
alignas(8) uint8_t g_abData[BCACHE_SIZE];
BUFFER_ENTRY g_astEntry[MAX_ENTRY_COUNT];
uint32_t g_adwBlockStatus[MAX_ENTRY_COUNT];  // entry size / 512 words per entry
VOL_BUFFER_INFO g_astVolBch[VCB_POOL_SIZE];
VN_BUFFER_INFO g_astVnBch[VNODE_POOL_SIZE];
EssDList g_dlFreeVolBch, g_dlFreeVnBch;

BUFFER_ENTRY* OfLRU(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, BUFFER_ENTRY, dleLRU); }
BUFFER_ENTRY* OfVnode(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, BUFFER_ENTRY, dleVnode); }
BUFFER_ENTRY* OfHash(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, BUFFER_ENTRY, dleHash); }
BUFFER_ENTRY* OfVector(EssDList* p) { return ESS_DLIST_GET_ENTRY(p, BUFFER_ENTRY, dleVector); }

EssDList* TakeFirst(EssDList* head)
{
    EssDList* p = head->pNext;
    ESS_DLIST_DEL_INIT(p);
    return p;
}

bool IsDirty(const BUFFER_ENTRY* e) { return (e->dwEntryStatus & BCM_BE_DIRTY) != 0; }

// ---- Geometry ---------------------------------------------------------------------------

FERROR ComputeGeometry(VOLUME_CONTROL_BLOCK* pVcb)
{
    VOL_BUFFER_INFO* g = pVcb->pVolBch;
    const LOGICAL_DISK* disk = pVcb->pDisk;
    uint32_t E = g_stManager.dwEntrySize, B = pVcb->dwBlockSize, S = disk->dwBytesPerSector;
    if (E < B)
        return FERROR_INVALID_BLOCK_SIZE;
    if (E % B != 0 || !RtlIsPow2(E / B))
        return FERROR_INSUFFICIENT_MEMORY;
    if (B < S)
        return FERROR_INVALID;
    g->dwFirstPSN = disk->dwStartSectorNum;
    g->dwLastLSN = disk->dwNumSectors - 1;
    g->dwBlockPerEntry = E / B;
    g->dwSectorPerBlock = B / S;
    g->dwSectorPerBlockBits = RtlLog2(B / S);
    g->dwEntryAlignMask = E / S - 1;
    g->dwLastLBN = disk->dwNumSectors / g->dwSectorPerBlock - 1;
    int32_t first = -static_cast<int32_t>(g->dwFirstPSN & g->dwEntryAlignMask) >> g->dwSectorPerBlockBits;
    if (first < 0)
        first += static_cast<int32_t>(g->dwBlockPerEntry);
    g->dwFirstCachedLBN = first;
    uint32_t lastSector = g->dwLastLBN * g->dwSectorPerBlock;
    int64_t last = (static_cast<int64_t>(lastSector) - ((lastSector + g->dwFirstPSN) & g->dwEntryAlignMask) +
                    g->dwEntryAlignMask) /
                   g->dwSectorPerBlock;
    if (last > static_cast<int64_t>(g->dwLastLBN))
        last -= g->dwBlockPerEntry;
    g->dwLastCachedLBN = static_cast<int32_t>(last);
    if (g->dwSectorPerBlock > 1 && (g->dwFirstPSN & g->dwEntryAlignMask) != 0)
        return FERROR_INVALID_BLOCK_SIZE;
    for (EssDList& bucket : g->dlHash)
        ESS_DLIST_INIT(&bucket);
    return FERROR_NO_ERROR;
}

// First block of the entry that holds block b; entries are aligned to the device.
int64_t EntryStart(const VOL_BUFFER_INFO* g, uint32_t b)
{
    uint64_t sector = static_cast<uint64_t>(b) << g->dwSectorPerBlockBits;
    uint64_t offset = (sector + g->dwFirstPSN) & g->dwEntryAlignMask;
    return (static_cast<int64_t>(sector) - static_cast<int64_t>(offset)) >> g->dwSectorPerBlockBits;
}

bool MayUseCache(const VOL_BUFFER_INFO* g, uint32_t b)
{
    return static_cast<int64_t>(b) >= g->dwFirstCachedLBN &&
           static_cast<int64_t>(b) + g->dwBlockPerEntry <= g->dwLastCachedLBN;
}

// ---- Device transfers -------------------------------------------------------------------

FERROR DeviceTransfer(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf, uint32_t dwFlag)
{
    uint32_t bits = pVcb->pVolBch->dwSectorPerBlockBits;
    FERROR err = LdevReadWriteSectors(pVcb->pDisk, dwBlock << bits, dwCount << bits, pBuf, dwFlag);
    return err == FERROR_NO_ERROR ? FERROR_NO_ERROR : FERROR_IO_ERROR;
}

uint8_t* BlockData(BUFFER_ENTRY* e, uint32_t i) { return e->pData + i * e->pVcb->dwBlockSize; }

uint32_t WriteFlags(const BUFFER_ENTRY* e) { return (e->dwEntryStatus & (BCM_BE_META | BCM_BE_HOT)) | LDEV_WRITE; }

void MarkWritten(BUFFER_ENTRY* e)
{
    uint32_t bpe = e->pVcb->pVolBch->dwBlockPerEntry;
    for (uint32_t i = 0; i < bpe; ++i)
        e->pBlockStatus[i] &= ~BCM_BE_DIRTY;
    e->dwEntryStatus &= ~BCM_BE_DIRTY;
    if (e->dwEntryStatus & BCM_BE_VECTOR) {
        ESS_DLIST_DEL_INIT(&e->dleVector);
        e->dwEntryStatus &= ~BCM_BE_VECTOR;
    }
}

FERROR FlushEntry(BUFFER_ENTRY* e)
{
    if (!IsDirty(e))
        return FERROR_NO_ERROR;
    uint32_t bpe = e->pVcb->pVolBch->dwBlockPerEntry;
    uint32_t flag = WriteFlags(e);
    if (e->dwEntryStatus & BCM_BE_UPTODATE) {
        FERROR err = DeviceTransfer(e->pVcb, e->dwLBN, bpe, e->pData, flag);
        if (err != FERROR_NO_ERROR)
            return err;
    } else {
        for (uint32_t i = 0; i < bpe;) {
            if ((e->pBlockStatus[i] & BCM_BE_DIRTY) == 0) {
                ++i;
                continue;
            }
            uint32_t run = 1;
            while (i + run < bpe && (e->pBlockStatus[i + run] & BCM_BE_DIRTY))
                ++run;
            FERROR err = DeviceTransfer(e->pVcb, e->dwLBN + i, run, BlockData(e, i), flag);
            if (err != FERROR_NO_ERROR)
                return err;
            i += run;
        }
    }
    MarkWritten(e);
    return FERROR_NO_ERROR;
}

// ---- Gathered write-back ----------------------------------------------------------------
// Dirty entries of consecutive blocks are written back in one device request, copied
// together here: a file's data written in entry-sized pieces reaches the disk as the file
// system laid it out, not one entry at a time. A gathered request that fails leaves every
// entry of it dirty and reports the error, as the write of its first entry alone would.

constexpr uint32_t kGatherBytes = 65536;
constexpr uint32_t kGatherEntries = kGatherBytes / BCACHE_MIN_BLOCK_SIZE;
alignas(8) uint8_t g_abGather[kGatherBytes];
BUFFER_ENTRY* g_apGather[kGatherEntries];

// The blocks of a dirty entry that one request writes: all of them when it is up to date,
// else its one run of dirty blocks; false when its dirty blocks lie apart.
bool WrittenSpan(const BUFFER_ENTRY* e, uint32_t* pdwFirst, uint32_t* pdwEnd)
{
    uint32_t bpe = e->pVcb->pVolBch->dwBlockPerEntry;
    if (e->dwEntryStatus & BCM_BE_UPTODATE) {
        *pdwFirst = 0;
        *pdwEnd = bpe;
        return true;
    }
    auto dirty = [e](uint32_t i) { return (e->pBlockStatus[i] & BCM_BE_DIRTY) != 0; };
    uint32_t i = 0;
    while (i < bpe && !dirty(i))
        ++i;
    uint32_t end = i;
    while (end < bpe && dirty(end))
        ++end;
    *pdwFirst = i;
    *pdwEnd = end;
    for (uint32_t k = end; k < bpe; ++k)
        if (dirty(k))
            return false;
    return i < end;
}

// An entry of the volume by its first block, without touching its place in the LRU list.
BUFFER_ENTRY* PeekEntry(VOLUME_CONTROL_BLOCK* pVcb, int64_t lbn)
{
    if (lbn < 0)
        return nullptr;
    EssDList* bucket = &pVcb->pVolBch->dlHash[static_cast<uint32_t>(lbn) & BCACHE_HASH_MASK];
    for (EssDList* p = bucket->pNext; p != bucket; p = p->pNext)
        if (OfHash(p)->dwLBN == static_cast<uint32_t>(lbn))
            return OfHash(p);
    return nullptr;
}

// Whether `next` continues the request that `e` ends: both dirty, owned as the write-back
// asks (by `pOwner`, or by anyone for the whole volume) and written with the same flags,
// and next's span starting where e's ends.
bool Continues(const BUFFER_ENTRY* e, const BUFFER_ENTRY* next, const VNODE* pOwner, bool bAnyOwner)
{
    uint32_t first = 0, end = 0, nextFirst = 0, nextEnd = 0;
    return e != nullptr && next != nullptr && IsDirty(e) && IsDirty(next) &&
           (bAnyOwner || (e->pVnode == pOwner && next->pVnode == pOwner)) && WriteFlags(next) == WriteFlags(e) &&
           WrittenSpan(e, &first, &end) && end == e->pVcb->pVolBch->dwBlockPerEntry &&
           WrittenSpan(next, &nextFirst, &nextEnd) && nextFirst == 0;
}

// A dirty entry that no dirty entry before it continues: where a write-back request starts.
bool StartsRun(VOLUME_CONTROL_BLOCK* pVcb, const BUFFER_ENTRY* e, const VNODE* pOwner, bool bAnyOwner)
{
    const BUFFER_ENTRY* prev = PeekEntry(pVcb, int64_t{e->dwLBN} - pVcb->pVolBch->dwBlockPerEntry);
    return IsDirty(e) && !Continues(prev, e, pOwner, bAnyOwner);
}

// Writes back the run of dirty entries that `start` begins, in requests as large as the
// gathering area allows; the first failure ends it and is returned.
FERROR FlushRun(BUFFER_ENTRY* start, const VNODE* pOwner, bool bAnyOwner)
{
    VOLUME_CONTROL_BLOCK* pVcb = start->pVcb;
    const int64_t bpe = pVcb->pVolBch->dwBlockPerEntry;
    const uint32_t blockSize = pVcb->dwBlockSize;
    uint32_t first = 0, end = 0;
    while (start != nullptr) {
        if (!WrittenSpan(start, &first, &end))
            return FlushEntry(start);  // its dirty blocks lie apart: it continues nothing
        const uint32_t firstBlock = start->dwLBN + first;
        uint32_t count = 0, blocks = 0;
        BUFFER_ENTRY* cur = start;
        while (cur != nullptr && (count == 0 || (blocks + end - first) * blockSize <= kGatherBytes)) {
            g_apGather[count++] = cur;
            blocks += end - first;
            BUFFER_ENTRY* next = PeekEntry(pVcb, cur->dwLBN + bpe);
            cur = Continues(cur, next, pOwner, bAnyOwner) ? next : nullptr;
            if (cur != nullptr)
                WrittenSpan(cur, &first, &end);
        }
        FERROR err = count < 2 ? FlushEntry(start) : FERROR_NO_ERROR;
        if (count >= 2) {
            uint8_t* dst = g_abGather;
            for (uint32_t i = 0; i < count; ++i) {
                WrittenSpan(g_apGather[i], &first, &end);
                RtlCopyMem(dst, BlockData(g_apGather[i], first), (end - first) * blockSize);
                dst += (end - first) * blockSize;
            }
            err = DeviceTransfer(pVcb, firstBlock, blocks, g_abGather, WriteFlags(start));
            for (uint32_t i = 0; i < count && err == FERROR_NO_ERROR; ++i)
                MarkWritten(g_apGather[i]);
        }
        if (err != FERROR_NO_ERROR)
            return err;
        start = cur;
    }
    return FERROR_NO_ERROR;
}

// ---- Entries ----------------------------------------------------------------------------

void ReleaseEntry(BUFFER_ENTRY* e)
{
    uint32_t words = g_stManager.dwEntrySize / BCACHE_MIN_BLOCK_SIZE;
    ESS_DLIST_DEL_INIT(&e->dleLRU);
    ESS_DLIST_DEL_INIT(&e->dleHash);
    ESS_DLIST_DEL_INIT(&e->dleVnode);
    ESS_DLIST_DEL_INIT(&e->dleVector);
    e->pVcb = nullptr;
    e->pVnode = nullptr;
    e->dwLBN = 0;
    e->dwEntryStatus = BCM_BE_FREE;
    for (uint32_t i = 0; i < words; ++i)
        e->pBlockStatus[i] = 0;
    ESS_DLIST_ADD_HEAD(&g_stManager.dlFree, &e->dleLRU);
    ++g_stManager.dwFreeEntryCount;
}

BUFFER_ENTRY* LookupEntry(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwLBN)
{
    EssDList* bucket = &pVcb->pVolBch->dlHash[dwLBN & BCACHE_HASH_MASK];
    for (EssDList* p = bucket->pNext; p != bucket; p = p->pNext) {
        BUFFER_ENTRY* e = OfHash(p);
        if (e->dwLBN != dwLBN)
            continue;
        ESS_DLIST_MOVE_TAIL(&g_stManager.dlLRU, &e->dleLRU);
        ESS_DLIST_MOVE_HEAD(bucket, &e->dleHash);
        return e;
    }
    return nullptr;
}

void AttachToVnode(BUFFER_ENTRY* e, VNODE* pVnode)
{
    ESS_DLIST_DEL_INIT(&e->dleVnode);
    e->pVnode = pVnode;
    if (pVnode != nullptr && pVnode->pVnBch != nullptr)
        ESS_DLIST_ADD_TAIL(&pVnode->pVnBch->dlVnode, &e->dleVnode);
}

BUFFER_ENTRY* GetNewEntry(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwLBN)
{
    BUFFER_MANAGER& m = g_stManager;
    if (ESS_DLIST_IS_EMPTY(&m.dlFree)) {
        if (ESS_DLIST_IS_EMPTY(&m.dlLRU))
            return nullptr;
        BUFFER_ENTRY* victim = OfLRU(m.dlLRU.pNext);
        if (FlushEntry(victim) != FERROR_NO_ERROR)
            return nullptr;
        ReleaseEntry(victim);
    }
    BUFFER_ENTRY* e = OfLRU(TakeFirst(&m.dlFree));
    --m.dwFreeEntryCount;
    e->dwLBN = dwLBN;
    e->pVcb = pVcb;
    AttachToVnode(e, pVnode);
    ESS_DLIST_ADD_TAIL(&m.dlLRU, &e->dleLRU);
    ESS_DLIST_ADD_HEAD(&pVcb->pVolBch->dlHash[dwLBN & BCACHE_HASH_MASK], &e->dleHash);
    return e;
}

template <typename Visit>
void ForEachVolumeEntry(VOLUME_CONTROL_BLOCK* pVcb, Visit visit)
{
    for (EssDList& bucket : pVcb->pVolBch->dlHash) {
        EssDList* p = bucket.pNext;
        while (p != &bucket) {
            EssDList* next = p->pNext;
            visit(OfHash(p));
            p = next;
        }
    }
}

// ---- Bypass ----------------------------------------------------------------------------

bool ChooseBypass(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, BCM_OP_FLAG dwFlag)
{
    const BUFFER_MANAGER& m = g_stManager;
    uint32_t bpe = pVcb->pVolBch->dwBlockPerEntry;
    if ((dwFlag & BCM_OP_MASK) & BCM_OP_DIRECT)
        return true;
    if (dwCount > static_cast<uint32_t>(m.dwDirectThreshold) * bpe)
        return true;
    if (pVnode == nullptr || pVnode->pVnBch == nullptr)
        return false;
    VN_BUFFER_INFO* s = pVnode->pVnBch;
    if (dwCount >= bpe && dwBlock == s->dwPrevBlock + s->dwPrevCount) {
        if (s->dwSequenceMeter < m.dwSequenceLimit) {
            int32_t step = static_cast<int32_t>(dwCount / bpe);
            s->dwSequenceMeter += step != 0 ? step : 1;
        }
    } else if (s->dwSequenceMeter > 0) {
        s->dwSequenceMeter /= 2;
    }
    if (s->dwSequenceMeter > m.dwSequenceThreshold)
        pVnode->dwStatus |= VNODE_DIRECT;
    else
        pVnode->dwStatus &= ~VNODE_DIRECT;
    s->dwPrevBlock = dwBlock;
    s->dwPrevCount = dwCount;
    return (pVnode->dwStatus & VNODE_DIRECT) != 0;
}

// Entries overlapping a range that goes straight to the device: dirty data the transfer
// would miss or overwrite partly is written first, then the entries are dropped.
FERROR SettleRange(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwBlock, uint32_t dwCount, bool bRead)
{
    const VOL_BUFFER_INFO* g = pVcb->pVolBch;
    uint32_t bpe = g->dwBlockPerEntry;
    int64_t spanStart = EntryStart(g, dwBlock);
    int64_t spanEnd = EntryStart(g, dwBlock + dwCount - 1) + bpe;
    FERROR result = FERROR_NO_ERROR;
    for (int64_t start = spanStart; start < spanEnd && result == FERROR_NO_ERROR; start += bpe) {
        if (start < 0)
            continue;  // blocks before the first whole entry are never cached
        EssDList* bucket = &pVcb->pVolBch->dlHash[static_cast<uint32_t>(start) & BCACHE_HASH_MASK];
        EssDList* p = bucket->pNext;
        while (p != bucket) {
            EssDList* next = p->pNext;
            BUFFER_ENTRY* e = OfHash(p);
            p = next;
            if (e->dwLBN != static_cast<uint32_t>(start))
                continue;
            bool covered = dwBlock <= e->dwLBN && e->dwLBN + bpe <= dwBlock + dwCount;
            if (IsDirty(e) && (bRead || !covered)) {
                result = FlushEntry(e);
                if (result != FERROR_NO_ERROR)
                    break;
            }
            ReleaseEntry(e);
        }
    }
    return result;
}

FERROR BypassTransfer(VOLUME_CONTROL_BLOCK* pVcb, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf, BCM_OP_FLAG dwFlag,
                      bool bRead)
{
    FERROR err = SettleRange(pVcb, dwBlock, dwCount, bRead);
    if (err != FERROR_NO_ERROR)
        return err;
    uint32_t flag = (dwFlag & BCM_OP_MASK_RW) | (bRead ? LDEV_READ : LDEV_WRITE);
    return DeviceTransfer(pVcb, dwBlock, dwCount, pBuf, flag);
}

// ---- Cached pieces ----------------------------------------------------------------------

FERROR FillInvalidBlocks(BUFFER_ENTRY* e, uint32_t dwHints)
{
    uint32_t bpe = e->pVcb->pVolBch->dwBlockPerEntry;
    auto invalid = [e](uint32_t i) { return (e->pBlockStatus[i] & (BCM_BE_UPTODATE | BCM_BE_DIRTY)) == 0; };
    for (uint32_t i = 0; i < bpe;) {
        if (!invalid(i)) {
            ++i;
            continue;
        }
        uint32_t run = 1;
        while (i + run < bpe && invalid(i + run))
            ++run;
        FERROR err = DeviceTransfer(e->pVcb, e->dwLBN + i, run, BlockData(e, i), dwHints | LDEV_READ);
        if (err != FERROR_NO_ERROR)
            return err;
        for (uint32_t k = i; k < i + run; ++k)
            e->pBlockStatus[k] |= BCM_BE_UPTODATE;
        i += run;
    }
    e->dwEntryStatus |= BCM_BE_UPTODATE;
    return FERROR_NO_ERROR;
}

FERROR ReadPiece(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf,
                 BCM_OP_FLAG dwFlag)
{
    uint32_t start = static_cast<uint32_t>(EntryStart(pVcb->pVolBch, dwBlock));
    BUFFER_ENTRY* e = LookupEntry(pVcb, start);
    if (e == nullptr && (e = GetNewEntry(pVcb, pVnode, start)) == nullptr)
        return FERROR_IO_ERROR;
    if ((e->dwEntryStatus & BCM_BE_UPTODATE) == 0) {
        FERROR err = FillInvalidBlocks(e, dwFlag & BCM_HINT_MASK);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    uint32_t bytes = pVcb->dwBlockSize;
    RtlCopyMem(pBuf, BlockData(e, dwBlock - start), dwCount * bytes);
    return FERROR_NO_ERROR;
}

void AppendToVectorList(BUFFER_ENTRY* e)
{
    if (e->dwEntryStatus & BCM_BE_VECTOR)
        return;
    ESS_DLIST_ADD_TAIL(&e->pVcb->pVolBch->dlVector, &e->dleVector);
    e->dwEntryStatus |= BCM_BE_VECTOR;
}

FERROR WritePiece(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, const uint8_t* pBuf,
                  BCM_OP_FLAG dwFlag)
{
    uint32_t start = static_cast<uint32_t>(EntryStart(pVcb->pVolBch, dwBlock));
    BUFFER_ENTRY* e = LookupEntry(pVcb, start);
    if (e == nullptr && (e = GetNewEntry(pVcb, pVnode, start)) == nullptr)
        return FERROR_IO_ERROR;
    if (e->pVnode != pVnode) {
        FERROR err = FlushEntry(e);
        if (err != FERROR_NO_ERROR)
            return err;
        AttachToVnode(e, pVnode);
    }
    uint32_t bytes = pVcb->dwBlockSize;
    RtlCopyMem(BlockData(e, dwBlock - start), pBuf, dwCount * bytes);
    uint32_t hints = dwFlag & BCM_WRITE_HINTS;
    for (uint32_t i = dwBlock - start; i < dwBlock - start + dwCount; ++i)
        e->pBlockStatus[i] |= BCM_BE_UPTODATE | BCM_BE_DIRTY | hints;
    e->dwEntryStatus |= BCM_BE_DIRTY | hints;
    bool allValid = true;
    for (uint32_t i = 0; i < pVcb->pVolBch->dwBlockPerEntry; ++i)
        allValid = allValid && (e->pBlockStatus[i] & BCM_BE_UPTODATE);
    if (allValid)
        e->dwEntryStatus |= BCM_BE_UPTODATE;
    if (dwFlag & BCM_OP_SYNC)
        return FlushEntry(e);
    if (dwFlag & BCM_OP_VECTOR)
        AppendToVectorList(e);
    return FERROR_NO_ERROR;
}

// Piece by piece, each ending with the entry that holds its first block; pieces outside
// the cached part of the volume go straight to the device.
template <typename Buffer, typename Piece>
FERROR CachedRequest(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, Buffer* pBuf,
                     BCM_OP_FLAG dwFlag, bool bRead, Piece piece)
{
    const VOL_BUFFER_INFO* g = pVcb->pVolBch;
    uint32_t bytes = pVcb->dwBlockSize;
    while (dwCount > 0) {
        int64_t entryEnd = EntryStart(g, dwBlock) + g->dwBlockPerEntry;
        uint32_t n = static_cast<uint32_t>(entryEnd - dwBlock);
        if (n > dwCount)
            n = dwCount;
        FERROR err;
        if (MayUseCache(g, dwBlock)) {
            err = piece(pVcb, pVnode, dwBlock, n, pBuf, dwFlag);
        } else {
            BCM_OP_FLAG direct = dwFlag | BCM_OP_DIRECT | (bRead ? BCM_OP_READ : BCM_OP_WRITE);
            err = BypassTransfer(pVcb, dwBlock, n, const_cast<uint8_t*>(pBuf), direct, bRead);
        }
        if (err != FERROR_NO_ERROR)
            return err;
        dwBlock += n;
        dwCount -= n;
        pBuf += n * bytes;
    }
    return FERROR_NO_ERROR;
}

FERROR ReadRequest(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf,
                   BCM_OP_FLAG dwFlag)
{
    return CachedRequest(pVcb, pVnode, dwBlock, dwCount, pBuf, dwFlag, true, ReadPiece);
}

FERROR WriteRequest(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, const uint8_t* pBuf,
                    BCM_OP_FLAG dwFlag)
{
    return CachedRequest(pVcb, pVnode, dwBlock, dwCount, pBuf, dwFlag, false, WritePiece);
}

FERROR BypassVector(VOLUME_CONTROL_BLOCK* pVcb, VECTOR_INFO* pVI, BCM_OP_FLAG dwFlag, bool bRead)
{
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i)
        if (SettleRange(pVcb, pVI->pVE[i].dwBlock, pVI->pVE[i].dwCount, bRead) != FERROR_NO_ERROR)
            break;
    uint32_t bits = pVcb->pVolBch->dwSectorPerBlockBits;
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i) {
        pVI->pVE[i].dwBlock <<= bits;
        pVI->pVE[i].dwCount <<= bits;
    }
    uint32_t flag = (dwFlag & BCM_OP_MASK_RW) | (bRead ? LDEV_READ : LDEV_WRITE);
    return LdevReadWriteSectorsV(pVcb->pDisk, pVI, flag) == FERROR_NO_ERROR ? FERROR_NO_ERROR : FERROR_IO_ERROR;
}

void EmptyVectorList(VOL_BUFFER_INFO* g)
{
    while (!ESS_DLIST_IS_EMPTY(&g->dlVector))
        OfVector(TakeFirst(&g->dlVector))->dwEntryStatus &= ~BCM_BE_VECTOR;
}
}  // namespace

FERROR BcmInitialize(uint32_t dwEntrySize)
{
    if (g_bBcmInitialized)
        return FERROR_ALREADY_INITIALIZED;
    uint32_t E = dwEntrySize != 0 ? dwEntrySize : BCACHE_BUILTIN_ENTRY_SIZE;
    // An entry must hold at least one smallest block, and the cache at least one entry.
    if (E < BCACHE_MIN_BLOCK_SIZE || !RtlIsPow2(E) || E > BCACHE_SIZE)
        return FERROR_INVALID;
    BUFFER_MANAGER& m = g_stManager;
    ESS_DLIST_INIT(&m.dlFree);
    ESS_DLIST_INIT(&m.dlLRU);
    m.dwEntrySize = E;
    m.dwTotalEntryCount = static_cast<int32_t>(BCACHE_SIZE / E);
    m.dwFreeEntryCount = m.dwTotalEntryCount;
    m.dwDirectThreshold = m.dwTotalEntryCount / 4;
    m.dwSequenceThreshold = (m.dwTotalEntryCount / 4) * 2;
    m.dwSequenceLimit = m.dwSequenceThreshold + m.dwSequenceThreshold / 4;
    uint32_t words = E / BCACHE_MIN_BLOCK_SIZE;
    for (int32_t i = 0; i < m.dwTotalEntryCount; ++i) {
        BUFFER_ENTRY& e = g_astEntry[i];
        e = BUFFER_ENTRY{};
        ESS_DLIST_INIT(&e.dleVnode);
        ESS_DLIST_INIT(&e.dleHash);
        ESS_DLIST_INIT(&e.dleVector);
        e.pBlockStatus = &g_adwBlockStatus[i * words];
        for (uint32_t w = 0; w < words; ++w)
            e.pBlockStatus[w] = 0;
        e.pData = &g_abData[i * E];
        ESS_DLIST_ADD_TAIL(&m.dlFree, &e.dleLRU);
    }
    ESS_DLIST_INIT(&g_dlFreeVolBch);
    for (VOL_BUFFER_INFO& v : g_astVolBch)
        ESS_DLIST_ADD_TAIL(&g_dlFreeVolBch, &v.dleSiblings);
    ESS_DLIST_INIT(&g_dlFreeVnBch);
    for (VN_BUFFER_INFO& v : g_astVnBch)
        ESS_DLIST_ADD_TAIL(&g_dlFreeVnBch, &v.dleSiblings);
    g_bBcmInitialized = true;
    return FERROR_NO_ERROR;
}

FERROR BcmUninitialize()
{
    if (!g_bBcmInitialized)
        return FERROR_NOT_INITIALIZED;
    g_bBcmInitialized = false;
    return FERROR_NO_ERROR;
}

FERROR BcmInitVolBch(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (!g_bBcmInitialized)
        return FERROR_NOT_INITIALIZED;
    if (ESS_DLIST_IS_EMPTY(&g_dlFreeVolBch))
        return FERROR_INSUFFICIENT_MEMORY;
    VOL_BUFFER_INFO* g = ESS_DLIST_GET_ENTRY(TakeFirst(&g_dlFreeVolBch), VOL_BUFFER_INFO, dleSiblings);
    pVcb->pVolBch = g;
    for (EssDList& bucket : g->dlHash)
        ESS_DLIST_INIT(&bucket);
    ESS_DLIST_INIT(&g->dlVector);
    if (pVcb->pDisk == nullptr)
        return FERROR_NO_ERROR;
    FERROR err = ComputeGeometry(pVcb);
    if (err != FERROR_NO_ERROR) {
        ESS_DLIST_ADD_TAIL(&g_dlFreeVolBch, &g->dleSiblings);
        pVcb->pVolBch = nullptr;
    }
    return err;
}

void BcmUninitVolBch(VOLUME_CONTROL_BLOCK* pVcb)
{
    VOL_BUFFER_INFO* g = pVcb->pVolBch;
    if (g == nullptr)
        return;
    ForEachVolumeEntry(pVcb, [](BUFFER_ENTRY* e) {
        FlushEntry(e);
        ReleaseEntry(e);
    });
    ESS_DLIST_ADD_TAIL(&g_dlFreeVolBch, &g->dleSiblings);
    pVcb->pVolBch = nullptr;
}

FERROR BcmSetBlockSize(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->pDisk == nullptr)
        return FERROR_NO_ERROR;
    ForEachVolumeEntry(pVcb, ReleaseEntry);
    return ComputeGeometry(pVcb);
}

FERROR BcmInitVnBch(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode)
{
    pVnode->pVnBch = nullptr;
    if (pVcb->pDisk == nullptr)
        return FERROR_NO_ERROR;
    if (ESS_DLIST_IS_EMPTY(&g_dlFreeVnBch))
        return FERROR_INSUFFICIENT_MEMORY;
    VN_BUFFER_INFO* s = ESS_DLIST_GET_ENTRY(TakeFirst(&g_dlFreeVnBch), VN_BUFFER_INFO, dleSiblings);
    ESS_DLIST_INIT(&s->dlVnode);
    s->dwSequenceMeter = 0;
    s->dwPrevBlock = 0;
    s->dwPrevCount = 0;
    pVnode->pVnBch = s;
    return FERROR_NO_ERROR;
}

void BcmUninitVnBch(VOLUME_CONTROL_BLOCK*, VNODE* pVnode, bool bKeepDirty)
{
    VN_BUFFER_INFO* s = pVnode->pVnBch;
    if (s == nullptr)
        return;
    while (!ESS_DLIST_IS_EMPTY(&s->dlVnode)) {
        BUFFER_ENTRY* e = OfVnode(s->dlVnode.pNext);
        if (bKeepDirty && IsDirty(e))
            AttachToVnode(e, nullptr);
        else
            ReleaseEntry(e);
    }
    ESS_DLIST_ADD_TAIL(&g_dlFreeVnBch, &s->dleSiblings);
    pVnode->pVnBch = nullptr;
}

FERROR BcmReadBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount, uint8_t* pBuf,
                     BCM_OP_FLAG dwFlag)
{
    if (dwCount == 0)
        return FERROR_NO_ERROR;
    if (ChooseBypass(pVcb, pVnode, dwBlock, dwCount, dwFlag))
        return BypassTransfer(pVcb, dwBlock, dwCount, pBuf, dwFlag | BCM_OP_READ | BCM_OP_DIRECT, true);
    return ReadRequest(pVcb, pVnode, dwBlock, dwCount, pBuf, dwFlag);
}

FERROR BcmWriteBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount,
                      const uint8_t* pBuf, BCM_OP_FLAG dwFlag)
{
    if (dwCount == 0)
        return FERROR_NO_ERROR;
    if (ChooseBypass(pVcb, pVnode, dwBlock, dwCount, dwFlag))
        return BypassTransfer(pVcb, dwBlock, dwCount, const_cast<uint8_t*>(pBuf), dwFlag | BCM_OP_WRITE | BCM_OP_DIRECT,
                              false);
    return WriteRequest(pVcb, pVnode, dwBlock, dwCount, pBuf, dwFlag);
}

FERROR BcmReadBufferV(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, VECTOR_INFO* pVI, BCM_OP_FLAG dwFlag)
{
    if (ChooseBypass(pVcb, pVnode, 0, 0, dwFlag))
        return BypassVector(pVcb, pVI, dwFlag, true);
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i) {
        const VECTOR_ENTRY& v = pVI->pVE[i];
        FERROR err = ReadRequest(pVcb, pVnode, v.dwBlock, v.dwCount, v.pBuff, dwFlag);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    return FERROR_NO_ERROR;
}

FERROR BcmWriteBufferV(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, VECTOR_INFO* pVI, BCM_OP_FLAG dwFlag)
{
    if (ChooseBypass(pVcb, pVnode, 0, 0, dwFlag))
        return BypassVector(pVcb, pVI, dwFlag, false);
    if (pVI->dwValidEntryCount == 1)
        return WriteRequest(pVcb, pVnode, pVI->pVE[0].dwBlock, pVI->pVE[0].dwCount, pVI->pVE[0].pBuff, dwFlag);
    VOL_BUFFER_INFO* g = pVcb->pVolBch;
    EmptyVectorList(g);
    BCM_OP_FLAG gathered = (dwFlag & ~BCM_OP_SYNC) | BCM_OP_VECTOR;
    for (uint32_t i = 0; i < pVI->dwValidEntryCount; ++i) {
        const VECTOR_ENTRY& v = pVI->pVE[i];
        FERROR err = WriteRequest(pVcb, pVnode, v.dwBlock, v.dwCount, v.pBuff, gathered);
        if (err != FERROR_NO_ERROR)
            return err;
    }
    if ((dwFlag & BCM_OP_SYNC) == 0)
        return FERROR_NO_ERROR;
    while (!ESS_DLIST_IS_EMPTY(&g->dlVector)) {
        FERROR err = FlushEntry(OfVector(g->dlVector.pNext));
        if (err != FERROR_NO_ERROR)
            return err;
    }
    return FERROR_NO_ERROR;
}

FERROR BcmSyncBuffer(VOLUME_CONTROL_BLOCK*, VNODE* pVnode)
{
    VN_BUFFER_INFO* s = pVnode->pVnBch;
    if (s == nullptr)
        return FERROR_NO_ERROR;
    // Every dirty entry of the vnode lies in a run that starts at one of them.
    for (EssDList* p = s->dlVnode.pNext; p != &s->dlVnode; p = p->pNext) {
        BUFFER_ENTRY* e = OfVnode(p);
        FERROR err = StartsRun(e->pVcb, e, pVnode, false) ? FlushRun(e, pVnode, false) : FERROR_NO_ERROR;
        if (err != FERROR_NO_ERROR)
            return err;
    }
    return FERROR_NO_ERROR;
}

FERROR BcmSyncVolume(VOLUME_CONTROL_BLOCK* pVcb)
{
    if (pVcb->pVolBch == nullptr)
        return FERROR_NO_ERROR;
    FERROR result = FERROR_NO_ERROR;
    ForEachVolumeEntry(pVcb, [pVcb, &result](BUFFER_ENTRY* e) {
        FERROR err = StartsRun(pVcb, e, nullptr, true) ? FlushRun(e, nullptr, true) : FERROR_NO_ERROR;
        if (result == FERROR_NO_ERROR)
            result = err;
    });
    return result;
}

FERROR BcmDiscardBuffer(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnode, uint32_t dwBlock, uint32_t dwCount,
                        BCM_OP_FLAG dwFlag)
{
    VN_BUFFER_INFO* s = pVnode->pVnBch;
    if (s == nullptr)
        return FERROR_NO_ERROR;
    int64_t bpe = pVcb->pVolBch->dwBlockPerEntry;
    EssDList* p = s->dlVnode.pNext;
    while (p != &s->dlVnode) {
        EssDList* next = p->pNext;
        BUFFER_ENTRY* e = OfVnode(p);
        p = next;
        int64_t lbn = e->dwLBN;
        bool inside = dwBlock <= lbn && lbn + bpe <= static_cast<int64_t>(dwBlock) + dwCount;
        int64_t twiceDistance = (2 * static_cast<int64_t>(dwBlock) + dwCount) - (2 * lbn + bpe);
        if (twiceDistance < 0)
            twiceDistance = -twiceDistance;
        bool overlaps = static_cast<int64_t>(dwCount) + bpe > twiceDistance;
        if ((dwFlag & BCM_OP_ALL) || inside) {
            ReleaseEntry(e);
        } else if (IsDirty(e) && overlaps) {
            FERROR err = FlushEntry(e);
            if (err != FERROR_NO_ERROR)
                return err;
        }
    }
    return FERROR_NO_ERROR;
}
