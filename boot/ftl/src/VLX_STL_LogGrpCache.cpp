#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

uint32_t GrpSize(const STLZoneObj* z) { return z->pstML->nBytesPerLogGrp; }
uint8_t* Entry(const STLLogGrpList& l, uint32_t nSlot, uint32_t nSize) { return l.pPool + nSlot * nSize; }

int32_t Find(const STLLogGrpList& l, uint32_t nDgn)
{
    for (uint32_t i = 0; i < l.nNumLogGrps; ++i)
        if (l.aDgn[i] == nDgn)
            return int32_t(i);
    return -1;
}

// Takes position i out of the order; its pool entry becomes free.
void Unlink(STLLogGrpList& l, uint32_t i)
{
    std::memmove(&l.aDgn[i], &l.aDgn[i + 1], sizeof l.aDgn[0] * (l.nNumLogGrps - 1 - i));
    std::memmove(&l.aSlot[i], &l.aSlot[i + 1], sizeof l.aSlot[0] * (l.nNumLogGrps - 1 - i));
    --l.nNumLogGrps;
    l.aDgn[l.nNumLogGrps] = STL_NO_DGN;
}

void PushHead(STLLogGrpList& l, uint32_t nDgn, uint8_t nSlot)
{
    std::memmove(&l.aDgn[1], &l.aDgn[0], sizeof l.aDgn[0] * l.nNumLogGrps);
    std::memmove(&l.aSlot[1], &l.aSlot[0], sizeof l.aSlot[0] * l.nNumLogGrps);
    l.aDgn[0] = uint16_t(nDgn);
    l.aSlot[0] = nSlot;
    ++l.nNumLogGrps;
}

void MoveToHead(STLLogGrpList& l, uint32_t i)
{
    const uint16_t nDgn = l.aDgn[i];
    const uint8_t nSlot = l.aSlot[i];
    Unlink(l, i);
    PushHead(l, nDgn, nSlot);
}

// A pool entry no group of the list sits in; the list is not full.
uint8_t FreeEntry(const STLLogGrpList& l)
{
    for (uint8_t s = 0;; ++s) {
        bool bUsed = false;
        for (uint32_t i = 0; i < l.nNumLogGrps && !bUsed; ++i)
            bUsed = l.aSlot[i] == s;
        if (!bUsed)
            return s;
    }
}

// An entry at the head of the list for nDgn; a full list drops its tail first.
uint8_t* TakeHead(STLZoneObj* z, STLLogGrpList& l, uint32_t nDgn)
{
    if (l.nNumLogGrps == l.nCap)
        Unlink(l, l.nNumLogGrps - 1);
    const uint8_t nSlot = FreeEntry(l);
    PushHead(l, nDgn, nSlot);
    return Entry(l, nSlot, GrpSize(z));
}

// A copy of a group the flash holds (g), logs not open: which logs are open is the
// context's to say.
void CopyClosed(const STLZoneObj* z, const STLLogGrpView& g, uint8_t* pDst)
{
    std::memcpy(pDst, g.p, GrpSize(z));
    const STLLogGrpView c = VLX_STL_LogGrpViewOver(z, pDst);
    for (uint32_t i = 0; i < z->nK; ++i)
        c.Log(i)[LOG_STATE] &= uint8_t(~(1u << LS_ACTIVE_SHIFT));
}

}  // namespace

STLLogGrpView VLX_STL_LogGrpViewOver(const STLZoneObj* z, uint8_t* p)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    STLLogGrpView g{};
    g.p = p;
    g.o = z->stGO;
    g.nN = 1;
    g.nPagesPerSBlk = d.nPagesPerSBlk;
    g.nPagesPerSbShift = d.nPagesPerSbShift;
    g.nNumWays = d.nNumWays;
    g.nNumWaysShift = d.nNumWaysShift;
    g.nPagesPerLGMT = d.nPagesPerSBlk;
    return g;
}

uint8_t* VLX_STL_GrpInRAM(const STLZoneObj* z, uint32_t nDgn)
{
    const STLLogGrpList* const apLists[] = {&z->stActList, &z->stInaCache};
    for (const STLLogGrpList* l : apLists) {
        const int32_t i = Find(*l, nDgn);
        if (i >= 0)
            return Entry(*l, l->aSlot[i], GrpSize(z));
    }
    return nullptr;
}

VLXResult VLX_STL_LoadPMT(STLZoneObj* z, uint32_t nDgn)
{
    const STLPMTDir d = VLX_STL_PMTDirOfZone(z);
    const uint32_t nFirst = nDgn - nDgn % d.nNumLogGrpPerPMT;
    if (z->nPMTPgSet == nFirst)
        return VLX_STL_SUCCESS;
    uint16_t nPOffs = NULL_POFFSET;
    if (VLX_STL_SearchMetaPg(d, nFirst, &nPOffs) < 0) {
        for (uint32_t s = 0; s < d.nNumLogGrpPerPMT; ++s)
            VLX_STL_InitLogGrp(z->stGO, z->nK, z->pPMTPg + s * GrpSize(z));
        z->nPMTPgSet = nFirst;
        return VLX_STL_SUCCESS;
    }
    z->nPMTPgSet = STL_NO_DGN;
    bool bValid = false;
    VLXResult r = VLX_STL_SUCCESS;
    const uint32_t nType = VLX_STL_ReadMetaPage(z, VLX_STL_MetaVpn(z, nPOffs), &bValid, &r);
    if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR)
        return r;
    if (nType != MT_PMT || !bValid)
        return VLX_STL_META_BROKEN;
    VLX_STL_SetPMTPage(z, nFirst, z->pMetaPgBuf + z->pstML->nCtxBufSize);
    return VLX_STL_SUCCESS;
}

void VLX_STL_SetPMTPage(STLZoneObj* z, uint32_t nDgn, const uint8_t* pSlots)
{
    const uint32_t nPer = z->pstZI->nNumLogGrpPerPMT;
    std::memcpy(z->pPMTPg, pSlots, nPer * GrpSize(z));
    z->nPMTPgSet = nDgn - nDgn % nPer;
}

VLXResult VLX_STL_PeekLogGrp(STLZoneObj* z, uint32_t nDgn, STLLogGrpView* pg)
{
    uint8_t* p = VLX_STL_GrpInRAM(z, nDgn);
    if (p != nullptr) {
        *pg = VLX_STL_LogGrpViewOver(z, p);
        return VLX_STL_SUCCESS;
    }
    VLX_STL_InitLogGrp(z->stGO, z->nK, z->pEmptyGrp);
    *pg = VLX_STL_LogGrpViewOver(z, z->pEmptyGrp);
    const VLXResult r = VLX_STL_LoadPMT(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    uint8_t* pSlot = z->pPMTPg + (nDgn % z->pstZI->nNumLogGrpPerPMT) * GrpSize(z);
    if (le16_get(pSlot + LG_DGN) == nDgn)
        *pg = VLX_STL_LogGrpViewOver(z, pSlot);
    return VLX_STL_SUCCESS;
}

STLLogGrpView VLX_STL_GrpView(const STLZoneObj* z, uint32_t nDgn)
{
    // Reading a page-map page only refills the zone's page cache; the zone's state is
    // unchanged.
    STLLogGrpView g{};
    VLX_STL_PeekLogGrp(const_cast<STLZoneObj*>(z), nDgn, &g);
    return g;
}

VLXResult VLX_STL_LoadLogGrp(STLZoneObj* z, uint32_t nDgn)
{
    if (Find(z->stActList, nDgn) >= 0)
        return VLX_STL_SUCCESS;
    STLLogGrpList& c = z->stInaCache;
    const int32_t i = Find(c, nDgn);
    if (i >= 0) {
        MoveToHead(c, uint32_t(i));
        return VLX_STL_SUCCESS;
    }
    // Read before an entry is taken: the read may fail, and the entry taken is named after
    // the group before it holds it.
    STLLogGrpView g{};
    const VLXResult r = VLX_STL_PeekLogGrp(z, nDgn, &g);
    if (r != VLX_STL_SUCCESS)
        return r;
    CopyClosed(z, g, TakeHead(z, c, nDgn));
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_NewActLogGrp(STLZoneObj* z, uint32_t nDgn)
{
    STLLogGrpList& a = z->stActList;
    if (Find(a, nDgn) >= 0)
        return VLX_STL_SUCCESS;
    if (a.nNumLogGrps == a.nCap)
        return VLX_STL_ERR_NEW_LOGGRP;
    const uint8_t nSlot = FreeEntry(a);
    uint8_t* pDst = Entry(a, nSlot, GrpSize(z));
    STLLogGrpList& c = z->stInaCache;
    const int32_t i = Find(c, nDgn);
    if (i >= 0) {
        std::memcpy(pDst, Entry(c, c.aSlot[i], GrpSize(z)), GrpSize(z));
        Unlink(c, uint32_t(i));
    } else {
        STLLogGrpView g{};
        const VLXResult r = VLX_STL_PeekLogGrp(z, nDgn, &g);
        if (r != VLX_STL_SUCCESS)
            return r;
        CopyClosed(z, g, pDst);
    }
    PushHead(a, nDgn, nSlot);
    return VLX_STL_SUCCESS;
}

void VLX_STL_InsertIntoInaLogGrpCache(STLZoneObj* z, uint32_t nDgn)
{
    STLLogGrpList& a = z->stActList;
    const int32_t i = Find(a, nDgn);
    if (i < 0)
        return;
    const uint8_t* pSrc = Entry(a, a.aSlot[i], GrpSize(z));
    Unlink(a, uint32_t(i));
    std::memcpy(TakeHead(z, z->stInaCache, nDgn), pSrc, GrpSize(z));
}

bool VLX_STL_IsActGrp(const STLZoneObj* z, uint32_t nDgn) { return Find(z->stActList, nDgn) >= 0; }

void VLX_STL_TouchActGrp(STLZoneObj* z, uint32_t nDgn)
{
    const int32_t i = Find(z->stActList, nDgn);
    if (i >= 0)
        MoveToHead(z->stActList, uint32_t(i));
}

uint32_t VLX_STL_SelectVictimLogGrp(const STLZoneObj* z, uint32_t nSelfDgn)
{
    const STLLogGrpList& a = z->stActList;
    if (a.nNumLogGrps == 1)
        return a.aDgn[0];
    for (uint32_t i = a.nNumLogGrps; i-- > 0;)
        if (a.aDgn[i] != nSelfDgn)
            return a.aDgn[i];
    return STL_NO_DGN;
}

void VLX_STL_ResetLogGrpLists(STLZoneObj* z)
{
    STLLogGrpList* const apLists[] = {&z->stActList, &z->stInaCache};
    for (STLLogGrpList* l : apLists) {
        l->nNumLogGrps = 0;
        std::memset(l->aDgn, 0xFF, sizeof l->aDgn);
        std::memset(l->aSlot, 0, sizeof l->aSlot);
    }
    z->nPMTPgSet = STL_NO_DGN;
}
