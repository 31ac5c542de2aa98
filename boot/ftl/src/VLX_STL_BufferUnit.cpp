#include "VLX_STL_Internal.h"

#include <bit>
#include <cstring>

namespace {

uint32_t PgsPerBBlk(const STLZoneObj* z) { return VLX_STL_Dev(z).nPagesPerSBlk; }
uint32_t BBlkVbn(const STLZoneObj* z) { return le16_get(z->pCtx + CTX_BBLK_VBN); }
uint32_t BBlkEC(const STLZoneObj* z) { return le32_get(z->pCtx + CTX_BBLK_EC); }
uint32_t NextCount(uint32_t nEC) { return nEC == 0xFFFFFFFFu ? nEC : nEC + 1; }
uint32_t BBlkVpn(const STLZoneObj* z, uint32_t nPg) { return (BBlkVbn(z) << VLX_STL_Dev(z).nPagesPerSbShift) + nPg; }
// Sectors 0..n-1.
uint32_t LowSectors(uint32_t n) { return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u; }

// A fresh buffer block: the free block at the head of the free list takes its place when
// bExchange is set or when that block is less worn; else the block itself is erased again.
// Nothing changes when the erase fails.
VLXResult RenewBufferBlk(STLZoneObj* z, bool bExchange)
{
    uint32_t nVbn = BBlkVbn(z), nEC = NextCount(BBlkEC(z));
    const bool bSwap =
        VLX_STL_NumFBlks(z) != 0 && (bExchange || VLX_STL_FreeECAt(z, VLX_STL_FreeSlot(z, 0)) < BBlkEC(z));
    const uint32_t s = VLX_STL_FreeSlot(z, 0);
    if (bSwap) {
        nVbn = VLX_STL_FreeVbnAt(z, s);
        nEC = NextCount(VLX_STL_FreeECAt(z, s));
    }
    VLX_STL_NoteErase(z);
    const VLXResult r = VLX_STL_FlashErase(&z->io, nVbn);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (bSwap)
        VLX_STL_SetFreeAt(z, s, BBlkVbn(z), BBlkEC(z));
    le16_put(z->pCtx + CTX_BBLK_VBN, uint16_t(nVbn));
    le32_put(z->pCtx + CTX_BBLK_EC, nEC);
    z->stBU.nBBlkCPOffset = 0;
    return VLX_STL_SUCCESS;
}

// Renewal and the context page that names the new block, a meta page reserved first so
// that nothing moves free blocks in between.
VLXResult RenewAndStore(STLZoneObj* z, bool bExchange)
{
    VLXResult r = VLX_STL_ReserveMetaPgs(z, 1);
    if (r == VLX_STL_SUCCESS)
        r = RenewBufferBlk(z, bExchange);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_StoreBMTCtx(z);
    return r;
}

// Programs the buffer block's next page: the page image pPage holding sectors nBitmap of
// nLpn, with CRC words; nLpn STL_NO_LPN and no sectors say that nothing is parked.
VLXResult ProgramBUPage(STLZoneObj* z, uint32_t nLpn, uint32_t nBitmap, uint8_t* pPage, uint32_t* pnVpn)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    const uint32_t nVpn = BBlkVpn(z, z->stBU.nBBlkCPOffset);
    VFLExtParam x{};
    VFLParam p{};
    p.pData = pPage;
    p.nLpn = nLpn;
    p.bUserData = 1;
    p.bPgSizeBuf = 1;
    p.nBitmap = nBitmap;
    p.nNumOfPgs = 1;
    p.pExtParam = &x;
    VLX_STL_InitCRCs(&p);
    if (nBitmap != 0)
        VLX_STL_ComputeCRCs(&z->io, nullptr, &p, 0);
    VLX_STL_SetBUSData123(&z->io, nLpn, uint32_t(std::popcount(nBitmap)), &p);
    p.nBitmap = d.nFullSBitmapPerVPg;
    VLX_STL_NotePrograms(z, 1);
    const VLXResult r = VLX_STL_FlashProgram(&z->io, nVpn, &p);
    // A failed program may have left part of the page: nothing goes there again.
    ++z->stBU.nBBlkCPOffset;
    *pnVpn = nVpn;
    return VLX_STL_StlStatus(r);
}

// The buffer block says that nothing is parked: an empty page, or a fresh block when it is
// full.
VLXResult MarkNothingParked(STLZoneObj* z)
{
    if (z->stBU.nBBlkCPOffset >= PgsPerBBlk(z))
        return RenewAndStore(z, true);
    std::memset(z->pBUPgBuf, 0xFF, VLX_STL_Dev(z).nBytesPerVPg);
    uint32_t nVpn = 0;
    return ProgramBUPage(z, STL_NO_LPN, 0, z->pBUPgBuf, &nVpn);
}

// Reads a buffer-block page with its spare and CRC words into the unit's page buffer.
VLXResult ReadBUPage(STLZoneObj* z, uint32_t nVpn, VFLParam* p, VFLExtParam* x)
{
    return VLX_STL_ReadPageWithSpare(z, nVpn, z->pBUPgBuf, p, x);
}

enum class BUPage { Parked, NothingParked, Broken };

// What a buffer-block page of this zone says: a parked page (its own LPN, a sector count,
// data matching its CRC words), the empty page that says nothing is parked, or neither (a
// program that power loss cut).
BUPage KindOf(const STLZoneObj* z, const VFLParam& p, const VFLExtParam& x)
{
    if (p.nSData2 != ~p.nSData1 || !VLX_STL_IsPairWord(p.nSData3))
        return BUPage::Broken;
    const uint32_t nPTF = p.nSData3 >> 16;
    const uint32_t nCount = nPTF >> 8;
    if ((nPTF & 0xF0u) != 0x20u || (nPTF & 0x0Fu) != z->nZoneID)
        return BUPage::Broken;
    if (p.nSData1 == STL_NO_LPN && nCount == 0)
        return BUPage::NothingParked;
    if (nCount == 0 || nCount > VLX_STL_Dev(z).nSecPerVPg || p.nSData1 >= z->pstZI->nNumUserPgs)
        return BUPage::Broken;
    return VLX_STL_CrcsMatch(&z->io, z->pBUPgBuf, x.aExtSData) ? BUPage::Parked : BUPage::Broken;
}

}  // namespace

void VLX_STL_InitBUCtx(STLBUCtxObj* b)
{
    *b = STLBUCtxObj{STL_BUFSTATE_CLEAN, 0, 0, STL_NO_DGN, STL_NO_LPN, 0xFFFFFFFFu};
}

void VLX_STL_BUInvalidate(STLZoneObj* z)
{
    STLBUCtxObj& b = z->stBU;
    b.nBufState = STL_BUFSTATE_CLEAN;
    b.nValidSBitmap = 0;
    b.nBufferedDgn = STL_NO_DGN;
    b.nBufferedLpn = STL_NO_LPN;
    b.nBufferedVpn = 0xFFFFFFFFu;
}

bool VLX_STL_BUHolds(const STLZoneObj* z, uint32_t nLpn)
{
    return VLX_STL_BUIsDirty(z) && z->stBU.nBufferedLpn == nLpn;
}
bool VLX_STL_BUHoldsGrp(const STLZoneObj* z, uint32_t nDgn)
{
    return VLX_STL_BUIsDirty(z) && z->stBU.nBufferedDgn == nDgn;
}

bool VLX_STL_DetermineBufferWrite(const STLZoneObj* z, const STLLogGrpHdl& g, uint32_t nLog, uint32_t nLpn,
                                  uint32_t nBitmap, uint32_t nTrTotalSize)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    if (VLX_STL_BUHolds(z, nLpn) && (nBitmap & z->stBU.nValidSBitmap) != 0)
        return true;
    if ((nBitmap >> (d.nSecPerVPg - 1) & 1u) != 0 || nTrTotalSize < d.nSecPerVPg)
        return false;
    const uint32_t nState = g.Log(nLog)[LOG_STATE] & LS_STATES_BIT_MASK;
    const uint32_t nOff = nLpn & (d.nPagesPerSBlk - 1);
    return (nState == LS_ALLOC && nOff == 0) || (nState == LS_SEQ && VLX_STL_LogCPOffs(g, nLog) == nOff);
}

VLXResult VLX_STL_ReadBufferedScts(STLZoneObj* z, uint32_t nLpn, uint8_t* pPage)
{
    if (!VLX_STL_BUHolds(z, nLpn))
        return VLX_STL_SUCCESS;
    const RBWDevInfo& d = VLX_STL_Dev(z);
    VFLParam p{};
    p.pData = z->pBUPgBuf;
    p.bPgSizeBuf = 1;
    p.nBitmap = d.nFullSBitmapPerVPg;
    p.nNumOfPgs = 1;
    VLX_STL_NoteReads(z, 1);
    const VLXResult r = VLX_STL_FlashRead(&z->io, z->stBU.nBufferedVpn, &p, 0);
    if (r != VLX_BML_SUCCESS)
        return r;
    for (uint32_t s = 0; s < d.nSecPerVPg; ++s)
        if ((z->stBU.nValidSBitmap >> s & 1u) != 0)
            std::memcpy(pPage + s * VLX_STL_SECTOR_SIZE, z->pBUPgBuf + s * VLX_STL_SECTOR_SIZE, VLX_STL_SECTOR_SIZE);
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_ParkPage(STLZoneObj* z, uint32_t nLpn, uint32_t nBitmap, const uint8_t* pData)
{
    const RBWDevInfo& d = VLX_STL_Dev(z);
    VLXResult r = VLX_STL_SUCCESS;
    // The page parked now follows it in the buffer block: no empty page is needed between.
    if (VLX_STL_BUIsDirty(z) && !VLX_STL_BUHolds(z, nLpn))
        r = VLX_STL_FlushBufferPage(z, false);
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReserveMetaPgs(z, 1);
    // The page as it reads now (parked sectors over the older copy), the new sectors over it.
    if (r == VLX_STL_SUCCESS)
        r = VLX_STL_ReadWholePage(z, nLpn, z->pDataPgBuf);
    if (r != VLX_STL_SUCCESS)
        return r;
    const uint32_t nFirst = uint32_t(std::countr_zero(nBitmap));
    for (uint32_t s = nFirst; s < d.nSecPerVPg; ++s)
        if ((nBitmap >> s & 1u) != 0)
            std::memcpy(z->pDataPgBuf + s * VLX_STL_SECTOR_SIZE, pData + (s - nFirst) * VLX_STL_SECTOR_SIZE,
                        VLX_STL_SECTOR_SIZE);
    uint32_t nKnown = nBitmap | (VLX_STL_BUHolds(z, nLpn) ? z->stBU.nValidSBitmap : 0);
    // Sectors below the highest one come from the older copy, when there is one: the page
    // then holds every sector up to its highest.
    const uint32_t nHoles = VLX_STL_MakeCompSBitmap(nKnown | 1u) & ~nKnown;
    if (nHoles != 0) {
        uint32_t nVpn = 0, bDeleted = 0;
        r = VLX_STL_GetLpn2Vpn(z, nLpn, &nVpn, &bDeleted);
        if (r != VLX_STL_SUCCESS)
            return r;
        if (!bDeleted)
            nKnown |= nHoles;
    }
    for (uint32_t s = 0; s < d.nSecPerVPg; ++s)
        if ((nKnown >> s & 1u) == 0)
            std::memset(z->pDataPgBuf + s * VLX_STL_SECTOR_SIZE, 0xFF, VLX_STL_SECTOR_SIZE);
    const bool bRenew = z->stBU.nBBlkCPOffset >= PgsPerBBlk(z);
    if (bRenew) {
        r = RenewBufferBlk(z, true);
        if (r != VLX_STL_SUCCESS)
            return r;
    }
    uint32_t nVpn = 0;
    r = ProgramBUPage(z, nLpn, nKnown, z->pDataPgBuf, &nVpn);
    if (r != VLX_STL_SUCCESS)
        return r;
    STLBUCtxObj& b = z->stBU;
    b.nBufState = STL_BUFSTATE_DIRTY;
    b.nValidSBitmap = nKnown;
    b.nBufferedDgn = uint16_t(nLpn >> d.nPagesPerSbShift);
    b.nBufferedLpn = nLpn;
    b.nBufferedVpn = nVpn;
    // A new buffer block is named in the context; until then open scans the old one.
    return bRenew ? VLX_STL_StoreBMTCtx(z) : VLX_STL_SUCCESS;
}

VLXResult VLX_STL_FlushBufferPage(STLZoneObj* z, bool bMarkClean)
{
    if (!VLX_STL_BUIsDirty(z))
        return VLX_STL_SUCCESS;
    const STLBUCtxObj saved = z->stBU;
    VLXResult r = VLX_STL_ReadWholePage(z, saved.nBufferedLpn, z->pDataPgBuf);
    if (r != VLX_STL_SUCCESS)
        return r;
    // Clean before the log is prepared: what that does (evictions, compactions) must not
    // flush the page again.
    VLX_STL_BUInvalidate(z);
    z->stBU.nBBlkCPOffset = saved.nBBlkCPOffset;
    r = VLX_STL_WriteLogPage(z, saved.nBufferedLpn, z->pDataPgBuf);
    if (r != VLX_STL_SUCCESS) {
        const uint16_t nCP = z->stBU.nBBlkCPOffset;
        z->stBU = saved;
        z->stBU.nBBlkCPOffset = nCP;
        return r;
    }
    return bMarkClean ? MarkNothingParked(z) : VLX_STL_SUCCESS;
}

VLXResult VLX_STL_BUSuperseded(STLZoneObj* z)
{
    VLX_STL_BUInvalidate(z);
    return MarkNothingParked(z);
}

VLXResult VLX_STL_ScanBufferBlk(STLZoneObj* z)
{
    VLX_STL_BUInvalidate(z);
    const uint32_t P = PgsPerBBlk(z);
    VFLParam p{};
    VFLExtParam x{};
    uint32_t nPgs = 0;
    bool bBroken = false;
    for (; nPgs < P; ++nPgs) {
        const VLXResult r = ReadBUPage(z, BBlkVpn(z, nPgs), &p, &x);
        if (r == VLX_STL_CLEAN_PAGE)
            break;
        if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR) {
            bBroken = true;
            break;
        }
    }
    // Nothing is written after a page that does not read, nor into a block whose erase was
    // cut (its first pages erased, its last ones not).
    if (!bBroken && nPgs < P - 1)
        bBroken = ReadBUPage(z, BBlkVpn(z, P - 1), &p, &x) != VLX_STL_CLEAN_PAGE;
    z->stBU.nBBlkCPOffset = uint16_t(bBroken ? P : nPgs);
    // The newest page that stands tells what is parked: a page cut by power loss leaves the
    // state of the page before it.
    for (uint32_t nPg = nPgs; nPg-- > 0;) {
        const VLXResult r = ReadBUPage(z, BBlkVpn(z, nPg), &p, &x);
        const BUPage k =
            (r == VLX_BML_SUCCESS || r == VLX_BML_READ_DISTURBANCE_ERROR) ? KindOf(z, p, x) : BUPage::Broken;
        if (k == BUPage::NothingParked)
            return VLX_STL_SUCCESS;
        if (k == BUPage::Broken)
            continue;
        STLBUCtxObj& b = z->stBU;
        b.nBufState = STL_BUFSTATE_DIRTY;
        b.nBufferedLpn = p.nSData1;
        b.nBufferedDgn = uint16_t(p.nSData1 >> VLX_STL_Dev(z).nPagesPerSbShift);
        b.nBufferedVpn = BBlkVpn(z, nPg);
        // Until the logs are scanned: every sector the count can stand for.
        b.nValidSBitmap = LowSectors((p.nSData3 >> 24) & 0xFFu);
        return VLX_STL_SUCCESS;
    }
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_RecoverBufferUnit(STLZoneObj* z, bool bLocked)
{
    if (!VLX_STL_BUIsDirty(z))
        return VLX_STL_SUCCESS;
    // With an older copy the parked page was completed up to its highest sector, so it
    // holds sectors 0..N-1. Without one it holds the sectors that are not erased (a sector
    // it holds that reads erased reads the same from the deleted older copy).
    uint32_t nVpn = 0, bDeleted = 0;
    VLXResult r = VLX_STL_GetLpn2Vpn(z, z->stBU.nBufferedLpn, &nVpn, &bDeleted);
    if (r != VLX_STL_SUCCESS)
        return r;
    if (bDeleted) {
        VFLParam p{};
        VFLExtParam x{};
        r = ReadBUPage(z, z->stBU.nBufferedVpn, &p, &x);
        if (r != VLX_BML_SUCCESS && r != VLX_BML_READ_DISTURBANCE_ERROR)
            return r;
        z->stBU.nValidSBitmap = VLX_STL_HeldSectors(&z->io, z->pBUPgBuf, x.aExtSData);
    }
    if (bLocked)
        return VLX_STL_SUCCESS;
    r = VLX_STL_FlushBufferPage(z, false);
    return r == VLX_STL_SUCCESS ? RenewAndStore(z, false) : r;
}

VLXResult VLX_STL_CloseBufferUnit(STLZoneObj* z)
{
    const bool bDirty = VLX_STL_BUIsDirty(z);
    VLXResult r = VLX_STL_FlushBufferPage(z, false);
    const uint32_t nCP = z->stBU.nBBlkCPOffset;
    if (r == VLX_STL_SUCCESS && (bDirty || (nCP > 0 && nCP < PgsPerBBlk(z))))
        r = RenewAndStore(z, false);
    return r;
}
