// What a replay writes is held in engine blocks taken as it grows. A run of zero sectors is
// one span, however long, and a sector that only clears 16-bit words of what the medium
// holds (a FAT sector a release frees in part) is kept as a mask of those words, a
// sixteenth of its size: a release costs a span and a couple of masks a run. When room runs
// out the replay fails with QFAT_ENOMEM, nothing written, and the log stays.
#include "qfat_addon_log_shadow.h"

#include <cstring>
#include <new>

#include "qfat_addon_chkdsk.h"
#include "qfat_addon_hpa.h"
#include "qfat_common.h"
#include "qfatfs_cache.h"

namespace {
constexpr uint32_t kBlockSize = 0x20000;
constexpr uint16_t kBytes = 0, kZero = 1, kMask = 2, kErase = 3;
constexpr QFatCacheFlag kCommitFlag = QFAT_CACHE_SYNC | QFAT_CACHE_DATA_META;

uint32_t Align8(uint32_t n) { return (n + 7) & ~7u; }

bool AllZero(const uint8_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

uint16_t Word(const uint8_t* p, uint32_t w) { return static_cast<uint16_t>(p[2 * w] | (p[2 * w + 1] << 8)); }

// Each 16-bit word of the new sector is the medium's or zero: the words it clears, a bit each.
bool ClearsOnly(const uint8_t* pNew, const uint8_t* pDisk, uint32_t dwSize)
{
    for (uint32_t w = 0; w < dwSize / 2; ++w)
        if (Word(pNew, w) != Word(pDisk, w) && Word(pNew, w) != 0)
            return false;
    return true;
}

void PutMask(uint8_t* pMask, const uint8_t* pNew, const uint8_t* pDisk, uint32_t dwSize)
{
    std::memset(pMask, 0, dwSize / 16);
    for (uint32_t w = 0; w < dwSize / 2; ++w)
        if (Word(pNew, w) == 0 && Word(pDisk, w) != 0)
            pMask[w / 8] = static_cast<uint8_t>(pMask[w / 8] | (1u << (w % 8)));
}

void ApplyMask(uint8_t* pSector, const uint8_t* pMask, uint32_t dwSize)
{
    for (uint32_t w = 0; w < dwSize / 2; ++w)
        if (pMask[w / 8] & (1u << (w % 8)))
            pSector[2 * w] = pSector[2 * w + 1] = 0;
}
}  // namespace

struct LogShadow::Held {
    Held* pNext;  // in the order of first writes
    // Among the live records of its bucket; once moved (its form changed), the record that
    // took its place. A span: the next span.
    Held* pHashNext;
    uint32_t dwSector, dwCount;
    uint16_t uwKind;
    // Gone: a span that merged into the one before it or lost its last sector.
    bool bMoved, bWritten, bGone;
    uint8_t* Payload() { return reinterpret_cast<uint8_t*>(this + 1); }
    const uint8_t* Payload() const { return reinterpret_cast<const uint8_t*>(this + 1); }
};

namespace {
uint32_t Bucket(uint32_t dwSector, uint32_t dwBuckets) { return (dwSector * 2654435761u) % dwBuckets; }
}  // namespace

LogShadow::LogShadow(QFatVol* pVol, ComCxt* pCxt)
    : m_pVol(pVol), m_pCxt(pCxt), m_dwSectorSize(static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize))
{}

LogShadow::~LogShadow()
{
    Stop();
    for (uint32_t i = 0; i < m_dwBlocks; ++i)
        qfat_common_freeMem(m_pBlocks[i], kBlockSize);
}

QFatErr LogShadow::Begin()
{
    if (m_dwSectorSize > sizeof(m_disk) || m_dwSectorSize < 16)
        return QFAT_EINVALID;
    m_pBlocks[0] = static_cast<uint8_t*>(qfat_common_allocMem(kBlockSize, 0));
    if (m_pBlocks[0] == nullptr)
        return NoteFull(QFAT_ENOMEM);
    m_dwBlocks = 1;
    m_ppBuckets = reinterpret_cast<Held**>(m_pBlocks[0]);
    for (uint32_t i = 0; i < kBuckets; ++i)
        m_ppBuckets[i] = nullptr;
    m_dwUsed = Align8(kBuckets * sizeof(Held*));
    m_stCounts = m_pVol->stVolInfo.stVolInfoCache;
    m_stOverlay = QFatSectorOverlay{
        m_pVol->stVolInfo.pDevice, this,
        [](void* p, uint32_t s, uint8_t* b, int32_t n) { static_cast<LogShadow*>(p)->Patch(s, b, n); },
        [](void* p, uint32_t s, const uint8_t* b, int32_t n) { return static_cast<LogShadow*>(p)->Hold(s, b, n); },
        [](void* p, uint32_t s, int32_t n) { return static_cast<LogShadow*>(p)->HoldErase(s, n); }};
    qfat_al_setOverlay(&m_stOverlay);
    m_bOn = true;
    return QFAT_OK;
}

void LogShadow::Stop()
{
    if (m_bOn)
        qfat_al_setOverlay(nullptr);
    m_bOn = false;
}

LogShadow::Held* LogShadow::Find(uint32_t dwSector) const
{
    for (Held* p = m_ppBuckets[Bucket(dwSector, kBuckets)]; p != nullptr; p = p->pHashNext)
        if (p->dwSector == dwSector)
            return p;
    return nullptr;
}

void LogShadow::Link(Held* pHeld)
{
    Held** ppHead = &m_ppBuckets[Bucket(pHeld->dwSector, kBuckets)];
    pHeld->pHashNext = *ppHead;
    *ppHead = pHeld;
}

void LogShadow::Unlink(Held* pHeld)
{
    for (Held** pp = &m_ppBuckets[Bucket(pHeld->dwSector, kBuckets)]; *pp != nullptr; pp = &(*pp)->pHashNext) {
        if (*pp == pHeld) {
            *pp = pHeld->pHashNext;
            return;
        }
    }
}

LogShadow::Held* LogShadow::Alloc(uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload)
{
    const uint32_t dwSize = Align8(static_cast<uint32_t>(sizeof(Held)) + dwPayload);
    if (m_dwUsed + dwSize > kBlockSize) {
        if (m_dwBlocks == kMaxBlocks)
            return nullptr;
        auto* pBlock = static_cast<uint8_t*>(qfat_common_allocMem(kBlockSize, 0));
        if (pBlock == nullptr)
            return nullptr;
        m_pBlocks[m_dwBlocks++] = pBlock;
        m_dwUsed = 0;
    }
    auto* pHeld =
        new (m_pBlocks[m_dwBlocks - 1] + m_dwUsed) Held{nullptr, nullptr, dwSector, 1, uwKind, false, false, false};
    m_dwUsed += dwSize;
    return pHeld;
}

LogShadow::Held* LogShadow::Append(uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload)
{
    Held* pHeld = Alloc(uwKind, dwSector, dwPayload);
    if (pHeld == nullptr)
        return nullptr;
    if (m_pLast != nullptr)
        m_pLast->pNext = pHeld;
    else
        m_pFirst = pHeld;
    m_pLast = pHeld;
    return pHeld;
}

// Where a sector falls among the spans: the last span ending at or before it (none when it
// comes first) and the one after that, which holds the sector when it starts at or before it.
struct LogShadow::SpanPlace {
    Held* pBefore;
    Held* pAt;
};

LogShadow::SpanPlace LogShadow::PlaceOf(uint32_t dwSector)
{
    auto EndsBy = [dwSector](const Held* p) { return p->dwSector + p->dwCount <= dwSector; };
    // Writes and reads mostly move forward: the search starts where the last one ended.
    Held* pBefore = m_pSpanHint != nullptr && EndsBy(m_pSpanHint) ? m_pSpanHint : nullptr;
    Held* pAt = pBefore != nullptr ? pBefore->pHashNext : m_pSpans;
    while (pAt != nullptr && EndsBy(pAt)) {
        pBefore = pAt;
        pAt = pAt->pHashNext;
    }
    if (pBefore != nullptr)
        m_pSpanHint = pBefore;
    return {pBefore, pAt};
}

bool LogShadow::InSpan(uint32_t dwSector)
{
    const Held* pAt = PlaceOf(dwSector).pAt;
    return pAt != nullptr && pAt->dwSector <= dwSector;
}

QFatErr LogShadow::AddZero(uint32_t dwSector)
{
    auto [pBefore, pAt] = PlaceOf(dwSector);
    if (pAt != nullptr && pAt->dwSector <= dwSector)
        return QFAT_OK;
    const bool bAfter = pBefore != nullptr && pBefore->dwSector + pBefore->dwCount == dwSector;
    const bool bAhead = pAt != nullptr && pAt->dwSector == dwSector + 1;
    if (bAfter && bAhead) {
        pBefore->dwCount += 1 + pAt->dwCount;
        pBefore->pHashNext = pAt->pHashNext;
        pAt->bGone = true;
        if (m_pSpanHint == pAt)
            m_pSpanHint = pBefore;
    } else if (bAfter) {
        ++pBefore->dwCount;
    } else if (bAhead) {
        --pAt->dwSector;
        ++pAt->dwCount;
    } else {
        Held* pSpan = Append(kZero, dwSector, 0);
        if (pSpan == nullptr)
            return QFAT_ENOMEM;
        pSpan->pHashNext = pAt;
        (pBefore != nullptr ? pBefore->pHashNext : m_pSpans) = pSpan;
    }
    return QFAT_OK;
}

LogShadow::Held* LogShadow::InsertAfter(Held* pAt, uint16_t uwKind, uint32_t dwSector, uint32_t dwPayload)
{
    Held* pHeld = Alloc(uwKind, dwSector, dwPayload);
    if (pHeld == nullptr)
        return nullptr;
    pHeld->pNext = pAt->pNext;
    pAt->pNext = pHeld;
    if (m_pLast == pAt)
        m_pLast = pHeld;
    return pHeld;
}

// The sector leaves its span: the span shrinks, splits in two (the second half written
// right after the first) or goes. The span it left, for its new content to follow.
LogShadow::Held* LogShadow::RemoveZero(uint32_t dwSector)
{
    auto [pBefore, pSpan] = PlaceOf(dwSector);
    const uint32_t dwEnd = pSpan->dwSector + pSpan->dwCount;
    if (pSpan->dwCount == 1) {
        (pBefore != nullptr ? pBefore->pHashNext : m_pSpans) = pSpan->pHashNext;
        pSpan->bGone = true;
        if (m_pSpanHint == pSpan)
            m_pSpanHint = pBefore;
    } else if (dwSector == pSpan->dwSector) {
        ++pSpan->dwSector;
        --pSpan->dwCount;
    } else if (dwSector + 1 == dwEnd) {
        --pSpan->dwCount;
    } else {
        Held* pTail = InsertAfter(pSpan, kZero, dwSector + 1, 0);
        if (pTail == nullptr)
            return nullptr;
        pTail->dwCount = dwEnd - dwSector - 1;
        pSpan->dwCount = dwSector - pSpan->dwSector;
        pTail->pHashNext = pSpan->pHashNext;
        pSpan->pHashNext = pTail;
    }
    return pSpan;
}

void LogShadow::Patch(uint32_t dwSector, uint8_t* pBuff, int32_t dwCount)
{
    for (int32_t i = 0; i < dwCount; ++i) {
        const uint32_t dwAt = dwSector + static_cast<uint32_t>(i);
        const Held* pHeld = Find(dwAt);
        uint8_t* pSector = pBuff + static_cast<uint32_t>(i) * m_dwSectorSize;
        if (pHeld != nullptr ? pHeld->uwKind == kZero : InSpan(dwAt))
            std::memset(pSector, 0, m_dwSectorSize);
        else if (pHeld != nullptr && pHeld->uwKind == kBytes)
            std::memcpy(pSector, pHeld->Payload(), m_dwSectorSize);
        else if (pHeld != nullptr)
            ApplyMask(pSector, pHeld->Payload(), m_dwSectorSize);
    }
}

// A sector keeps the place in the commit's order of its first write: one held already
// changes form where it stands, one in a span is written right after the span.
QFatErr LogShadow::HoldOne(uint32_t dwSector, const uint8_t* pBuff)
{
    Held* pHeld = Find(dwSector);
    if (AllZero(pBuff, m_dwSectorSize)) {
        if (pHeld == nullptr)
            return NoteFull(AddZero(dwSector));
        pHeld->uwKind = kZero;
        return QFAT_OK;
    }
    QFatCacheInfo ci{nullptr, m_pVol->stVolInfo.pDevice, nullptr};
    if (qfat_al_readDevice(dwSector, m_disk, 1, &ci) != 1)
        return QFAT_EIO;
    const uint16_t uwKind = ClearsOnly(pBuff, m_disk, m_dwSectorSize) ? kMask : kBytes;
    if (pHeld == nullptr || pHeld->uwKind != uwKind) {
        const uint32_t dwPayload = uwKind == kBytes ? m_dwSectorSize : m_dwSectorSize / 16;
        Held* pNew = nullptr;
        if (pHeld == nullptr && InSpan(dwSector)) {
            Held* pSpan = RemoveZero(dwSector);
            pNew = pSpan != nullptr ? InsertAfter(pSpan, uwKind, dwSector, dwPayload) : nullptr;
        } else {
            pNew = Append(uwKind, dwSector, dwPayload);
        }
        if (pNew == nullptr)
            return NoteFull(QFAT_ENOMEM);
        if (pHeld != nullptr) {
            Unlink(pHeld);
            pHeld->bMoved = true;
            pHeld->pHashNext = pNew;
        }
        Link(pNew);
        pHeld = pNew;
    }
    if (uwKind == kBytes)
        std::memcpy(pHeld->Payload(), pBuff, m_dwSectorSize);
    else
        PutMask(pHeld->Payload(), pBuff, m_disk, m_dwSectorSize);
    return QFAT_OK;
}

QFatErr LogShadow::Hold(uint32_t dwSector, const uint8_t* pBuff, int32_t dwCount)
{
    for (int32_t i = 0; i < dwCount; ++i) {
        QFatErr r = HoldOne(dwSector + static_cast<uint32_t>(i), pBuff + static_cast<uint32_t>(i) * m_dwSectorSize);
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

QFatErr LogShadow::HoldErase(uint32_t dwSector, int32_t dwCount)
{
    Held* pHeld = Append(kErase, dwSector, 0);
    if (pHeld == nullptr)
        return NoteFull(QFAT_ENOMEM);
    pHeld->dwCount = static_cast<uint32_t>(dwCount);
    return QFAT_OK;
}

QFatErr LogShadow::Judge()
{
    // Sectors the cache still holds dirty join the rest first.
    QFatErr r = qfat_fs_cache_syncVol(&m_pVol->stVolInfo, QFAT_CACHE_SYNC, m_pCxt);
    if (r < 0)
        return m_bFull ? QFAT_ENOMEM : r;
    // A replay that changed nothing (an empty log) leaves the volume as the medium holds it.
    if (m_pFirst == nullptr)
        return QFAT_OK;
    // The hidden area's clusters are known only to a mount that opened it, and a mount
    // that did not is refused on a volume that carries one: refused now, nothing written,
    // the log stays for a mount that asks for the area.
    HPAInfoSector info{};
    if (!qfat_hpa_isActivated(m_pVol) && qfat_hpa_findInfoSector(m_pVol, &info, m_pCxt) >= 0)
        return QFAT_EACCESS;
    // The registry's chains are owned by it until the mount frees them: check disk counts
    // them only on a logged volume.
    const uint32_t dwFlag = m_pVol->dwFlag;
    m_pVol->dwFlag |= VOL_ADDON_LOGGING;
    r = qfat_addon_chkdsk(m_pVol, QFAT_CHKDSK_CHECK_ONLY, m_pCxt);
    m_pVol->dwFlag = dwFlag;
    return r == QFAT_EFAT ? QFAT_ERECOVERYFAIL : r;
}

QFatErr LogShadow::Write(const Held* pHeld, uint8_t* pSector)
{
    QFatCacheInfo ci{nullptr, m_pVol->stVolInfo.pDevice, nullptr};
    if (pHeld->uwKind == kErase) {
        const auto n = static_cast<int32_t>(pHeld->dwCount);
        int32_t done = qfat_al_eraseSector(pHeld->dwSector, n, QFAT_CACHE_NONE, &ci);
        return done == n || done == QFAT_ENOSUPPORT ? QFAT_OK : QFAT_EIO;
    }
    if (pHeld->uwKind == kZero) {
        std::memset(pSector, 0, m_dwSectorSize);
        for (uint32_t i = 0; i < pHeld->dwCount; ++i)
            if (qfat_al_writeSector(pHeld->dwSector + i, pSector, 1, kCommitFlag, &ci) != 1)
                return QFAT_EIO;
        return QFAT_OK;
    }
    if (pHeld->uwKind == kBytes) {
        std::memcpy(pSector, pHeld->Payload(), m_dwSectorSize);
    } else {
        if (qfat_al_readDevice(pHeld->dwSector, pSector, 1, &ci) != 1)
            return QFAT_EIO;
        ApplyMask(pSector, pHeld->Payload(), m_dwSectorSize);
    }
    return qfat_al_writeSector(pHeld->dwSector, pSector, 1, kCommitFlag, &ci) == 1 ? QFAT_OK : QFAT_EIO;
}

QFatErr LogShadow::Commit()
{
    Stop();
    for (Held* p = m_pFirst; p != nullptr; p = p->pNext) {
        Held* pFinal = p;
        while (pFinal->bMoved)
            pFinal = pFinal->pHashNext;
        if (pFinal->bWritten || pFinal->bGone)
            continue;
        QFatErr r = Write(pFinal, m_disk);
        if (r < 0) {
            // The log stays and is replayed again over what reached the medium.
            Drop();
            return r;
        }
        pFinal->bWritten = true;
    }
    return QFAT_OK;
}

void LogShadow::Drop()
{
    Stop();
    qfat_fs_cache_dropVol(&m_pVol->stVolInfo);
    m_pVol->stVolInfo.stVolInfoCache = m_stCounts;
}
