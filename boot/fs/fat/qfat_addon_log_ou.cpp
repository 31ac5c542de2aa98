// The open-unlink registry: the first clusters of chains whose entries are gone while their
// files stay open, kept in the log's 64 registry slots until the last close frees them, or
// the next mount or unmount does when the power failed in between.
#include <cstring>

#include "qfat_addon_log.h"
#include "qfatfs_api.h"

namespace {

constexpr uint32_t kEntryBits = 16;

// One registry slot, read through the log's sector table and written back when changed.
class OUSlot {
public:
    OUSlot(QFatVol* pVol, ComCxt* pCxt)
        : m_pVol(pVol), m_pCxt(pCxt), m_buf(static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize), pCxt)
    {}
    bool Ok() const { return m_buf.Ok(); }
    // Reads slot s; one that holds no valid slot is rewritten empty at once.
    QFatErr Load(uint32_t s)
    {
        m_dwSlot = s;
        QFatErr r = qfat_log_readWriteLogSectors(m_pVol, _OU_LOG_SLOT_BASE + s, 1, m_buf.As<uint8_t>(), true, m_pCxt);
        if (r < 0)
            return r;
        if (qfat_log_decodeOUSlot(m_buf.As<uint8_t>(), &slot))
            return QFAT_OK;
        slot = OULogSlot{};
        return Store();
    }
    QFatErr Store()
    {
        qfat_log_encodeOUSlot(&slot, m_buf.As<uint8_t>(), static_cast<uint32_t>(m_pVol->stVolInfo.dwSectorSize));
        return qfat_log_readWriteLogSectors(m_pVol, _OU_LOG_SLOT_BASE + m_dwSlot, 1, m_buf.As<uint8_t>(), false,
                                            m_pCxt);
    }
    bool Bit(uint32_t i) const { return (slot.pBitmap[i / 8] >> (i % 8)) & 1; }
    void SetBit(uint32_t i, bool b)
    {
        auto m = static_cast<uint8_t>(1u << (i % 8));
        slot.pBitmap[i / 8] = static_cast<uint8_t>(b ? slot.pBitmap[i / 8] | m : slot.pBitmap[i / 8] & ~m);
    }
    uint32_t Index() const { return m_dwSlot; }
    OULogSlot slot{};

private:
    QFatVol* m_pVol;
    ComCxt* m_pCxt;
    LocalBuffer m_buf;
    uint32_t m_dwSlot = 0;
};

// Takes a free entry from the hint on: QFAT_OK with its reference, QFAT_ENOSPC when full.
QFatErr TakeEntry(OUSlot* pSlot, LogInfo* pLI, uint32_t* pdwRef)
{
    for (uint32_t k = 0; k < LOG_OPEN_UNLINK_SLOT; ++k) {
        uint32_t s = (pLI->udwOUFreeSectorHint + k) % LOG_OPEN_UNLINK_SLOT;
        QFatErr r = pSlot->Load(s);
        if (r < 0)
            return r;
        if (pSlot->slot.udwValidEntry >= LOG_OPEN_UNLINK_ENTRY_SLOT)
            continue;
        uint32_t e = 0;
        while (pSlot->Bit(e))
            ++e;
        pSlot->SetBit(e, true);
        ++pSlot->slot.udwValidEntry;
        pLI->udwOUFreeSectorHint = s;
        *pdwRef = (s << kEntryBits) | e;
        return QFAT_OK;
    }
    return QFAT_ENOSPC;
}

QFatErr Register(QFatNode* pNode, uint32_t* pdwRef, uint32_t dwCluster, OUSlot* pSlot)
{
    LogInfo* pLI = LI(pNode->pVol);
    QFatErr r = QFAT_OK;
    if (*pdwRef == _INVALID_ENTRY_INDEX) {
        r = TakeEntry(pSlot, pLI, pdwRef);
        // A full registry registers nothing: the node's own removal frees the chain.
        if (r == QFAT_ENOSPC)
            return QFAT_OK;
    } else {
        r = pSlot->Load(*pdwRef >> kEntryBits);
    }
    if (r < 0)
        return r;
    pSlot->slot.pdwEntries[*pdwRef & 0xFFFF] = dwCluster;
    return pSlot->Store();
}

QFatErr Drop(uint32_t* pdwRef, OUSlot* pSlot)
{
    if (*pdwRef == _INVALID_ENTRY_INDEX)
        return QFAT_OK;
    uint32_t s = *pdwRef >> kEntryBits, e = *pdwRef & 0xFFFF;
    if (s >= LOG_OPEN_UNLINK_SLOT || e >= LOG_OPEN_UNLINK_ENTRY_SLOT)
        return QFAT_EINVALID;
    QFatErr r = pSlot->Load(s);
    if (r < 0)
        return r;
    if (pSlot->Bit(e)) {
        pSlot->SetBit(e, false);
        --pSlot->slot.udwValidEntry;
    }
    pSlot->slot.pdwEntries[e] = 0;
    *pdwRef = _INVALID_ENTRY_INDEX;
    return pSlot->Store();
}

}  // namespace

QFatErr qfat_log_registerOU(QFatNode* pNode, uint32_t dwOUCluster, uint32_t dwEACluster, ComCxt* pCxt)
{
    if (!LogIsOn(pNode->pVol) || (dwOUCluster == 0 && dwEACluster == 0))
        return QFAT_OK;
    OUSlot slot(pNode->pVol, pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    QFatErr r = dwOUCluster != 0 ? Register(pNode, &pNode->stAddon.stOUI[LogOUInfo::dwOUEntryIndex], dwOUCluster, &slot)
                                 : QFAT_OK;
    if (r >= 0 && dwEACluster != 0)
        r = Register(pNode, &pNode->stAddon.stOUI[LogOUInfo::dwEAEntryIndex], dwEACluster, &slot);
    return r;
}

QFatErr qfat_log_dropOU(QFatNode* pNode, ComCxt* pCxt)
{
    if (!LogIsOn(pNode->pVol))
        return QFAT_OK;
    OUSlot slot(pNode->pVol, pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    QFatErr r = Drop(&pNode->stAddon.stOUI[LogOUInfo::dwOUEntryIndex], &slot);
    if (r >= 0)
        r = Drop(&pNode->stAddon.stOUI[LogOUInfo::dwEAEntryIndex], &slot);
    if (r >= 0)
        LI(pNode->pVol)->udwOUFreeSectorHint = slot.Index();
    return r;
}

QFatErr qfat_log_commitOU(QFatVol* pVol, ComCxt* pCxt)
{
    LogInfo* pLI = LI(pVol);
    pLI->udwOUFreeSectorHint = 0;
    OUSlot slot(pVol, pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    FatVolInfo* pVI = &pVol->stVolInfo;
    for (uint32_t s = 0; s < LOG_OPEN_UNLINK_SLOT; ++s) {
        QFatErr r = slot.Load(s);
        if (r < 0)
            return r;
        if (slot.slot.udwValidEntry == 0)
            continue;
        for (uint32_t e = 0; e < LOG_OPEN_UNLINK_ENTRY_SLOT; ++e) {
            uint32_t c = slot.slot.pdwEntries[e];
            if (!slot.Bit(e) || !IsDataCluster(pVI, c))
                continue;
            // An entry naming a chain still in use (the root's, the log's, a file's) is no
            // chain an open unlink left behind: it is dropped, and the chain stays.
            r = qfat_log_checkRelease(pVol, LogRelease{0, c, nullptr, 0}, nullptr, 0, true, pCxt);
            if (r == QFAT_ERECOVERYFAIL)
                continue;
            if (r < 0)
                return r;
            FatAllocate a{0, 0, 0, c, 0, nullptr};
            uint32_t dwFreed = 0;
            r = QFATFS_DeallocateCluster(pVI, 0, &a, &dwFreed, nullptr, FAT_DEALLOCATE_FORCE,
                                         QFAT_CACHE_SYNC | QFAT_CACHE_FORCE, nullptr, pCxt);
            if (r < 0)
                return r;
        }
        slot.slot = OULogSlot{};
        r = slot.Store();
        if (r < 0)
            return r;
    }
    return QFAT_OK;
}

QFatErr qfat_log_unlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    if (!LogIsOn(pVol) || (pNode->stAddon.stOUI[LogOUInfo::dwOUEntryIndex] == _INVALID_ENTRY_INDEX &&
                           pNode->stAddon.stOUI[LogOUInfo::dwEAEntryIndex] == _INVALID_ENTRY_INDEX))
        return QFAT_OK;
    if (qfat_log_isLogNode(pNode))
        return QFAT_EACCLOGFILE;
    return qfat_log_cleanReset(pVol, QFAT_CACHE_SYNC, pCxt);
}

QFatErr qfat_log_afterUnlinkOpenUnlinkedNode(QFatNode* pNode, ComCxt* pCxt) { return qfat_log_dropOU(pNode, pCxt); }

QFatErr qfat_log_getClusterOfOUEntry(QFatVol* pVol, uint32_t dwIndex, uint32_t* pdwCluster, ComCxt* pCxt)
{
    if (!LogIsOn(pVol) || dwIndex / LOG_OPEN_UNLINK_ENTRY_SLOT >= LOG_OPEN_UNLINK_SLOT)
        return QFAT_EINVALID;
    OUSlot slot(pVol, pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    QFatErr r = slot.Load(dwIndex / LOG_OPEN_UNLINK_ENTRY_SLOT);
    if (r < 0)
        return r;
    uint32_t e = dwIndex % LOG_OPEN_UNLINK_ENTRY_SLOT;
    if (slot.slot.udwValidEntry == 0 || !slot.Bit(e))
        return QFAT_ENOENT;
    *pdwCluster = slot.slot.pdwEntries[e];
    return QFAT_OK;
}

QFatErr qfat_log_nextOUEntry(QFatVol* pVol, uint32_t* pdwIndex, uint32_t* pdwCluster, ComCxt* pCxt)
{
    if (!LogIsOn(pVol))
        return QFAT_EINVALID;
    OUSlot slot(pVol, pCxt);
    if (!slot.Ok())
        return QFAT_ENOMEM;
    for (uint32_t i = *pdwIndex; i < LOG_MAX_OPEN_UNILNK_ENTRY;) {
        QFatErr r = slot.Load(i / LOG_OPEN_UNLINK_ENTRY_SLOT);
        if (r < 0)
            return r;
        const uint32_t dwEnd = (i / LOG_OPEN_UNLINK_ENTRY_SLOT + 1) * LOG_OPEN_UNLINK_ENTRY_SLOT;
        for (; i < dwEnd; ++i) {
            if (slot.slot.udwValidEntry != 0 && slot.Bit(i % LOG_OPEN_UNLINK_ENTRY_SLOT)) {
                *pdwIndex = i;
                *pdwCluster = slot.slot.pdwEntries[i % LOG_OPEN_UNLINK_ENTRY_SLOT];
                return QFAT_OK;
            }
        }
    }
    return QFAT_ENOENT;
}
