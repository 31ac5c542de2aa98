#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

uint32_t GrpSize(const STLZoneObj* z) { return z->pstML->nBytesPerLogGrp; }
uint8_t* Entry(const STLLogGrpList& l, uint32_t nSlot, uint32_t nSize) { return l.pPool + nSlot * nSize; }

// An entry at the head of the list for nDgn; a full list drops its tail first.
uint8_t* TakeHead(STLZoneObj* z, STLLogGrpList& l, uint32_t nDgn)
{
    if (l.nNumLogGrps == l.nCap)
        VLX_STL_RemoveLogGrp(z, l, l.nNumLogGrps - 1);
    const uint8_t nSlot = VLX_STL_AllocNewLogGrp(z, l);
    VLX_STL_AddLogGrp(l, nDgn, nSlot);
    return Entry(l, nSlot, GrpSize(z));
}

// A copy of a group the flash holds (g), logs not open: which logs are open is the
// context's to say.
void CopyClosed(const STLZoneObj* z, const STLLogGrpHdl& g, uint8_t* pDst)
{
    std::memcpy(pDst, g.p, GrpSize(z));
    const STLLogGrpHdl c = VLX_STL_SetLogGrpHdl(z, pDst);
    for (uint32_t i = 0; i < z->nK; ++i)
        c.Log(i)[LOG_STATE] &= uint8_t(~(1u << LS_ACTIVE_SHIFT));
}

}  // namespace

int32_t VLX_STL_SearchLogGrp(const STLLogGrpList& l, uint32_t nDgn)
{
    for (uint32_t i = 0; i < l.nNumLogGrps; ++i)
        if (l.aDgn[i] == nDgn)
            return int32_t(i);
    return -1;
}

uint8_t VLX_STL_AllocNewLogGrp(STLZoneObj* z, const STLLogGrpList& l)
{
    if (l.nNumLogGrps == l.nCap)
        return STL_NO_POOL_ENTRY;
    for (uint8_t s = 0;; ++s) {
        bool bUsed = false;
        for (uint32_t i = 0; i < l.nNumLogGrps && !bUsed; ++i)
            bUsed = l.aSlot[i] == s;
        if (!bUsed) {
            VLX_STL_InitLogGrp(z->stGO, z->nK, Entry(l, s, GrpSize(z)));
            return s;
        }
    }
}

void VLX_STL_AddLogGrp(STLLogGrpList& l, uint32_t nDgn, uint8_t nSlot)
{
    std::memmove(&l.aDgn[1], &l.aDgn[0], sizeof l.aDgn[0] * l.nNumLogGrps);
    std::memmove(&l.aSlot[1], &l.aSlot[0], sizeof l.aSlot[0] * l.nNumLogGrps);
    l.aDgn[0] = uint16_t(nDgn);
    l.aSlot[0] = nSlot;
    ++l.nNumLogGrps;
}

void VLX_STL_MoveLogGrp2Head(STLLogGrpList& l, uint32_t i)
{
    const uint16_t nDgn = l.aDgn[i];
    const uint8_t nSlot = l.aSlot[i];
    std::memmove(&l.aDgn[1], &l.aDgn[0], sizeof l.aDgn[0] * i);
    std::memmove(&l.aSlot[1], &l.aSlot[0], sizeof l.aSlot[0] * i);
    l.aDgn[0] = nDgn;
    l.aSlot[0] = nSlot;
}

void VLX_STL_RemoveLogGrp(STLZoneObj* z, STLLogGrpList& l, uint32_t i)
{
    VLX_STL_InitLogGrp(z->stGO, z->nK, Entry(l, l.aSlot[i], GrpSize(z)));
    std::memmove(&l.aDgn[i], &l.aDgn[i + 1], sizeof l.aDgn[0] * (l.nNumLogGrps - 1 - i));
    std::memmove(&l.aSlot[i], &l.aSlot[i + 1], sizeof l.aSlot[0] * (l.nNumLogGrps - 1 - i));
    --l.nNumLogGrps;
    l.aDgn[l.nNumLogGrps] = STL_NO_DGN;
}

STLLogGrpHdl VLX_STL_SetLogGrpHdl(const STLZoneObj* z, uint8_t* p)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    STLLogGrpHdl g{};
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
        const int32_t i = VLX_STL_SearchLogGrp(*l, nDgn);
        if (i >= 0)
            return Entry(*l, l->aSlot[i], GrpSize(z));
    }
    return nullptr;
}

VLXResult VLX_STL_LoadPMT(STLZoneObj* z, uint32_t nDgn)
{
    const STLPMTDir d = VLX_STL_PMTDirOfZone(z);
    const uint32_t nFirst = nDgn - nDgn % d.nNumLogGrpPerPMT;
    if (z->stPMT.nSet == nFirst)
        return VLX_STL_SUCCESS;
    uint16_t nPOffs = NULL_POFFSET;
    if (VLX_STL_SearchMetaPg(d, nFirst, &nPOffs) < 0) {
        for (uint32_t s = 0; s < z->stPMT.nNumLogGrps; ++s)
            VLX_STL_InitLogGrp(z->stGO, z->nK, z->stPMT.pBuf + s * GrpSize(z));
        z->stPMT.nSet = nFirst;
        return VLX_STL_SUCCESS;
    }
    z->stPMT.nSet = STL_NO_DGN;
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
    std::memcpy(z->stPMT.pBuf, pSlots, z->stPMT.nBufSize);
    z->stPMT.nSet = nDgn - nDgn % z->stPMT.nNumLogGrps;
}

VLXResult VLX_STL_PeekLogGrp(STLZoneObj* z, uint32_t nDgn, STLLogGrpHdl* pg)
{
    uint8_t* p = VLX_STL_GrpInRAM(z, nDgn);
    if (p != nullptr) {
        *pg = VLX_STL_SetLogGrpHdl(z, p);
        return VLX_STL_SUCCESS;
    }
    VLX_STL_InitLogGrp(z->stGO, z->nK, z->pEmptyGrp);
    *pg = VLX_STL_SetLogGrpHdl(z, z->pEmptyGrp);
    const VLXResult r = VLX_STL_LoadPMT(z, nDgn);
    if (r != VLX_STL_SUCCESS)
        return r;
    uint8_t* pSlot = z->stPMT.pBuf + (nDgn % z->stPMT.nNumLogGrps) * GrpSize(z);
    if (le16_get(pSlot + LG_DGN) == nDgn)
        *pg = VLX_STL_SetLogGrpHdl(z, pSlot);
    return VLX_STL_SUCCESS;
}

STLLogGrpHdl VLX_STL_GrpView(const STLZoneObj* z, uint32_t nDgn)
{
    // Reading a page-map page only refills the zone's page cache; the zone's state is
    // unchanged.
    STLLogGrpHdl g{};
    VLX_STL_PeekLogGrp(const_cast<STLZoneObj*>(z), nDgn, &g);
    return g;
}

VLXResult VLX_STL_LoadLogGrp(STLZoneObj* z, uint32_t nDgn)
{
    if (VLX_STL_SearchLogGrp(z->stActList, nDgn) >= 0)
        return VLX_STL_SUCCESS;
    STLLogGrpList& c = z->stInaCache;
    const int32_t i = VLX_STL_SearchLogGrp(c, nDgn);
    if (i >= 0) {
        VLX_STL_MoveLogGrp2Head(c, uint32_t(i));
        return VLX_STL_SUCCESS;
    }
    // Read before an entry is taken: the read may fail, and the entry taken is named after
    // the group before it holds it.
    STLLogGrpHdl g{};
    const VLXResult r = VLX_STL_PeekLogGrp(z, nDgn, &g);
    if (r != VLX_STL_SUCCESS)
        return r;
    CopyClosed(z, g, TakeHead(z, c, nDgn));
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_NewActLogGrp(STLZoneObj* z, uint32_t nDgn)
{
    STLLogGrpList& a = z->stActList;
    if (VLX_STL_SearchLogGrp(a, nDgn) >= 0)
        return VLX_STL_SUCCESS;
    const uint8_t nSlot = VLX_STL_AllocNewLogGrp(z, a);
    if (nSlot == STL_NO_POOL_ENTRY)
        return VLX_STL_ERR_NEW_LOGGRP;
    uint8_t* pDst = Entry(a, nSlot, GrpSize(z));
    STLLogGrpList& c = z->stInaCache;
    const int32_t i = VLX_STL_SearchLogGrp(c, nDgn);
    if (i >= 0) {
        std::memcpy(pDst, Entry(c, c.aSlot[i], GrpSize(z)), GrpSize(z));
        VLX_STL_RemoveLogGrp(z, c, uint32_t(i));
    } else {
        STLLogGrpHdl g{};
        const VLXResult r = VLX_STL_PeekLogGrp(z, nDgn, &g);
        if (r != VLX_STL_SUCCESS)
            return r;
        CopyClosed(z, g, pDst);
    }
    VLX_STL_AddLogGrp(a, nDgn, nSlot);
    return VLX_STL_SUCCESS;
}

void VLX_STL_InsertIntoInaLogGrpCache(STLZoneObj* z, uint32_t nDgn)
{
    STLLogGrpList& a = z->stActList;
    const int32_t i = VLX_STL_SearchLogGrp(a, nDgn);
    if (i < 0)
        return;
    std::memcpy(TakeHead(z, z->stInaCache, nDgn), Entry(a, a.aSlot[i], GrpSize(z)), GrpSize(z));
    VLX_STL_RemoveLogGrp(z, a, uint32_t(i));
}

bool VLX_STL_IsActGrp(const STLZoneObj* z, uint32_t nDgn) { return VLX_STL_SearchLogGrp(z->stActList, nDgn) >= 0; }

void VLX_STL_TouchActGrp(STLZoneObj* z, uint32_t nDgn)
{
    const int32_t i = VLX_STL_SearchLogGrp(z->stActList, nDgn);
    if (i >= 0)
        VLX_STL_MoveLogGrp2Head(z->stActList, uint32_t(i));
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

void VLX_STL_InitLogGrpList(STLLogGrpList* l)
{
    l->nNumLogGrps = 0;
    std::memset(l->aDgn, 0xFF, sizeof l->aDgn);
    std::memset(l->aSlot, 0, sizeof l->aSlot);
}

void VLX_STL_ResetLogGrpLists(STLZoneObj* z)
{
    VLX_STL_InitLogGrpList(&z->stActList);
    VLX_STL_InitLogGrpList(&z->stInaCache);
    z->stPMT.nSet = STL_NO_DGN;
}
