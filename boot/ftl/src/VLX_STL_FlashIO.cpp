#include "VLX_STL_Internal.h"

#include "ftl/VLX_BML.h"

#include <bit>
#include <cstring>

namespace {

const RBWDevInfo& Dev(const STLFlashIO* io) { return io->pstEnv->stDevInfo; }

// Sectors a bitmap transfers: the whole page, or lowest to highest set sector.
struct SectorRange {
    uint32_t nFirst, nCount;
};

SectorRange RangeOf(const STLFlashIO* io, uint32_t nBitmap)
{
    const RBWDevInfo& d = Dev(io);
    if (nBitmap == d.nFullSBitmapPerVPg || nBitmap == 0)
        return {0, d.nSecPerVPg};
    const uint32_t nComp = VLX_STL_MakeCompSBitmap(nBitmap);
    const uint32_t nFirst = VLX_STL_GetShiftBit(nComp & ~(nComp - 1));
    return {nFirst, uint32_t(std::popcount(nComp))};
}

uint32_t SectorFlag(const STLFlashIO* io, SectorRange r)
{
    const uint32_t nLeftAtEnd = Dev(io).nSecPerVPg - r.nFirst - r.nCount;
    return r.nFirst << VLX_LLD_FLAG_1ST_SCT_OFFSET_SHIFT | nLeftAtEnd << VLX_LLD_FLAG_LAST_SCT_OFFSET_SHIFT;
}

uint8_t* TransferBuf(const VFLParam* p, SectorRange r)
{
    return p->bPgSizeBuf ? p->pData + r.nFirst * VLX_STL_SECTOR_SIZE : p->pData;
}

uint32_t ExtRecords(const STLFlashIO* io) { return Dev(io).nSecPerVPg / 4; }
bool HasExt(const VFLParam* p) { return p->pExtParam != nullptr && p->pExtParam->nNumExtSData != 0; }

// Spare record i of a request: words 0-2 all ones, extension records when asked for.
VLXSpareBuf* SpareOf(STLFlashIO* io, uint32_t i, bool bExt)
{
    io->astSpare[i] = VLXSpareBufBase{0xFFFF, 0xFFFF, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    io->astSBuf[i] = VLXSpareBuf{&io->astSpare[i], bExt ? ExtRecords(io) : 0, bExt ? io->astExt : nullptr};
    return &io->astSBuf[i];
}

void ExtFromParam(STLFlashIO* io, const VFLParam* p)
{
    const uint32_t* w = p->pExtParam->aExtSData;
    for (uint32_t i = 0; i < ExtRecords(io); ++i)
        io->astExt[i] = VLXSpareBufExt{w[4 * i], w[4 * i + 1], w[4 * i + 2], w[4 * i + 3]};
}

void ExtToParam(const STLFlashIO* io, VFLParam* p)
{
    uint32_t* w = p->pExtParam->aExtSData;
    for (uint32_t i = 0; i < ExtRecords(io); ++i) {
        w[4 * i] = io->astExt[i].nSTLMetaExt0;
        w[4 * i + 1] = io->astExt[i].nSTLMetaExt1;
        w[4 * i + 2] = io->astExt[i].nSTLMetaExt2;
        w[4 * i + 3] = io->astExt[i].nSTLMetaExt3;
    }
}

void SDataToParam(const VLXSpareBufBase& s, VFLParam* p)
{
    p->nSData1 = s.nSTLMetaBase0;
    p->nSData2 = s.nSTLMetaBase1;
    p->nSData3 = s.nSTLMetaBase2;
}

bool AllOnes(const uint8_t* p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i)
        if (p[i] != 0xFF)
            return false;
    return true;
}

bool ExtAllOnes(const STLFlashIO* io, const VFLParam* p)
{
    if (!HasExt(p))
        return true;
    for (uint32_t i = 0; i < ExtRecords(io) * 4; ++i)
        if (p->pExtParam->aExtSData[i] != 0xFFFFFFFFu)
            return false;
    return true;
}

uint32_t Way(const STLFlashIO* io, uint32_t nVpn) { return nVpn & (Dev(io).nNumWays - 1); }
uint16_t UnitOf(const STLFlashIO* io, uint32_t nVpn)
{
    return uint16_t(io->pstEnv->nStartVbn + (nVpn >> Dev(io).nPagesPerSbShift));
}
uint16_t PageOf(const STLFlashIO* io, uint32_t nVpn) { return uint16_t(nVpn & (Dev(io).nPagesPerSBlk - 1)); }

// The spare words and extension words of a parameter as copy-back pieces.
uint32_t AddSparePieces(STLFlashIO* io, const VFLParam* p, uint32_t n)
{
    le32_put(io->aSDataBytes, p->nSData1);
    le32_put(io->aSDataBytes + 4, p->nSData2);
    le32_put(io->aSDataBytes + 8, p->nSData3);
    io->astPieces[n++] = BMLRndInArg{STL_RNDIN_SDATA_OFFSET, 12, io->aSDataBytes};
    if (HasExt(p)) {
        const uint32_t nWords = p->pExtParam->nNumExtSData;
        for (uint32_t i = 0; i < nWords; ++i)
            le32_put(io->aExtBytes + 4 * i, p->pExtParam->aExtSData[i]);
        io->astPieces[n++] = BMLRndInArg{STL_RNDIN_EXT_OFFSET, uint16_t(nWords * 4), io->aExtBytes};
    }
    return n;
}

// The block layer reports a program or erase that failed (and that it could not repair by
// replacing the block) only at its next operation. The layer waits for the outcome of each,
// so that it never maps a page, or counts a write complete, that the chip did not take.
VLXResult Confirmed(STLFlashIO* io, VLXResult r) { return r == VLX_BML_SUCCESS ? VLX_BML_FlushOp(io->nVol, 0) : r; }

VLXResult CopyBackOnWay(STLFlashIO* io, uint32_t nSrcVun, uint32_t nSrcPg, uint32_t nDstVpn, BMLRndInArg* pPieces,
                        uint32_t nPieces)
{
    BMLCpBkArg arg{uint16_t(nSrcVun), UnitOf(io, nDstVpn), uint16_t(nSrcPg), PageOf(io, nDstVpn), nPieces, pPieces};
    BMLCpBkArg* args[VLX_MAX_WAYS] = {};
    args[Way(io, nDstVpn)] = &arg;
    return VLX_BML_CopyBack(io->nVol, args, VLX_BML_FLAG_NONE);
}

// A partial page: copied from the never-written last pages of the partition's first unit,
// so the sectors outside the range come out erased.
VLXResult ProgramPartial(STLFlashIO* io, uint32_t nVpn, const VFLParam* p)
{
    const RBWDevInfo& d = Dev(io);
    const SectorRange r = RangeOf(io, p->nBitmap);
    io->astPieces[0] = BMLRndInArg{uint16_t(r.nFirst * VLX_STL_SECTOR_SIZE), uint16_t(r.nCount * VLX_STL_SECTOR_SIZE),
                                   TransferBuf(p, r)};
    const uint32_t n = AddSparePieces(io, p, 1);
    const uint32_t nSrcPg = d.nPagesPerSBlk - d.nNumWays + Way(io, nVpn);
    return CopyBackOnWay(io, io->pstEnv->nStartVbn, nSrcPg, nVpn, io->astPieces, n);
}

// Spare records of whole pages: one page takes the parameter's words; a burst gives each
// page its own page marker and only the last page the extension words.
void BuildWholePageSpares(STLFlashIO* io, uint32_t nVpn, const VFLParam* p)
{
    const uint32_t n = p->nNumOfPgs;
    for (uint32_t i = 0; i < n; ++i) {
        const bool bExt = (i + 1 == n) && HasExt(p);
        VLXSpareBufBase& s = *SpareOf(io, i, bExt)->pstSpareBufBase;
        if (n == 1) {
            s.nSTLMetaBase0 = p->nSData1;
            s.nSTLMetaBase1 = p->nSData2;
            s.nSTLMetaBase2 = p->nSData3;
        } else {
            const bool bLSB = VLX_STL_FlashIsLSBPage(io, nVpn + i) != 0;
            const uint32_t nMarker = VLX_STL_LpoMarker(io, p->nLpn + i);
            s.nSTLMetaBase0 = bLSB ? nMarker : 0xFFFFFFFFu;
            s.nSTLMetaBase1 = bLSB ? 0xFFFFFFFFu : nMarker;
            s.nSTLMetaBase2 = VLX_STL_PairWord(VLX_STL_SetPTF(io->nZoneID, TF_LOG, 0, bLSB ? MIDLSB : MIDMSB, 0));
        }
        if (bExt)
            ExtFromParam(io, p);
    }
}

// Puts one piece into a page image: main area, spare base record or extension words.
void ApplyPiece(STLFlashIO* io, const BMLRndInArg& a, uint8_t* pMain, uint8_t* pSpareImg)
{
    if (a.nOffset < VLX_BML_CPBK_SPARE_START_OFFSET)
        std::memcpy(pMain + a.nOffset, a.pBuf, a.nNumOfBytes);
    else
        std::memcpy(pSpareImg + (a.nOffset - VLX_BML_CPBK_SPARE_START_OFFSET), a.pBuf, a.nNumOfBytes);
}

void SpareToImage(const STLFlashIO* io, const VLXSpareBufBase& s, uint8_t* img)
{
    le16_put(img, s.nBadMark);
    le16_put(img + 2, s.nBMLMetaBase0);
    le32_put(img + 4, s.nSTLMetaBase0);
    le32_put(img + 8, s.nSTLMetaBase1);
    le32_put(img + 12, s.nSTLMetaBase2);
    for (uint32_t i = 0; i < ExtRecords(io); ++i) {
        const VLXSpareBufExt& e = io->astExt[i];
        const uint32_t w[] = {e.nSTLMetaExt0, e.nSTLMetaExt1, e.nSTLMetaExt2, e.nSTLMetaExt3};
        for (uint32_t k = 0; k < 4; ++k)
            le32_put(img + 16 + 16 * i + 4 * k, w[k]);
    }
}

void SpareFromImage(STLFlashIO* io, const uint8_t* img, VLXSpareBufBase* s)
{
    *s = VLXSpareBufBase{le16_get(img), le16_get(img + 2), le32_get(img + 4), le32_get(img + 8), le32_get(img + 12)};
    for (uint32_t i = 0; i < ExtRecords(io); ++i) {
        const uint8_t* e = img + 16 + 16 * i;
        io->astExt[i] = VLXSpareBufExt{le32_get(e), le32_get(e + 4), le32_get(e + 8), le32_get(e + 12)};
    }
}

// Source and destination on different ways: the page passes through RAM.
VLXResult CopyThroughRam(STLFlashIO* io, uint32_t nSrcVpn, uint32_t nDstVpn, const BMLRndInArg* pPieces,
                         uint32_t nPieces)
{
    const uint32_t nStart = io->pstEnv->nStartVpn;
    VLXSpareBuf* sb = SpareOf(io, 0, true);
    VLXResult r = VLX_BML_Read(io->nVol, nStart + nSrcVpn, 1, io->pTempPgBuf, sb, VLX_BML_FLAG_USE_SPAREBUF);
    if (r != VLX_BML_SUCCESS)
        return r;
    uint8_t img[16 + STL_MAX_EXT_SDATA * 4] = {};
    SpareToImage(io, *sb->pstSpareBufBase, img);
    for (uint32_t i = 0; i < nPieces; ++i)
        ApplyPiece(io, pPieces[i], io->pTempPgBuf, img);
    SpareFromImage(io, img, sb->pstSpareBufBase);
    return Confirmed(io, VLX_BML_Write(io->nVol, nStart + nDstVpn, 1, io->pTempPgBuf, sb, VLX_BML_FLAG_USE_SPAREBUF));
}

}  // namespace

uint32_t VLX_STL_LpoMarker(const STLFlashIO* io, uint32_t nLpn)
{
    const uint32_t nLpo = nLpn & ((1u << (Dev(io).nPagesPerSbShift + io->nNShift)) - 1);
    return VLX_STL_PairWord(uint16_t(nLpo));
}

VLXResult VLX_STL_FlashRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bCleanCheck)
{
    if (!p->bSpare && p->pData == nullptr)
        return VLX_STL_INVALID_PARAM;
    if (p->nNumOfPgs == 0 || p->nNumOfPgs > STL_MAX_BURST_PGS)
        return VLX_STL_INVALID_PARAM;
    io->bTransBegin = 0;
    const SectorRange range = RangeOf(io, p->nBitmap);
    uint32_t nFlag = SectorFlag(io, range);
    VLXSpareBuf* sb = nullptr;
    if (p->bSpare) {
        nFlag |= VLX_BML_FLAG_USE_SPAREBUF;
        for (uint32_t i = 0; i < p->nNumOfPgs; ++i)
            SpareOf(io, i, HasExt(p) && i + 1 == p->nNumOfPgs);
        sb = io->astSBuf;
    }
    // The block layer lays the sectors out as in the page; a buffer that starts at the first
    // sector is filled through the scratch page.
    const bool bStaged = p->pData && !p->bPgSizeBuf && range.nFirst != 0;
    if (bStaged && p->nNumOfPgs != 1)
        return VLX_STL_INVALID_PARAM;
    uint8_t* pBuf = bStaged ? io->pTempPgBuf : p->pData;
    const VLXResult r = VLX_BML_Read(io->nVol, io->pstEnv->nStartVpn + nVpn, p->nNumOfPgs, pBuf, sb, nFlag);
    if (bStaged)
        std::memcpy(p->pData, io->pTempPgBuf + range.nFirst * VLX_STL_SECTOR_SIZE, range.nCount * VLX_STL_SECTOR_SIZE);
    if (p->bSpare) {
        SDataToParam(io->astSpare[0], p);
        if (HasExt(p))
            ExtToParam(io, p);
    }
    if (r == VLX_BML_SUCCESS && bCleanCheck && VLX_STL_FlashIsCleanPage(io, p))
        return VLX_STL_CLEAN_PAGE;
    return r;
}

VLXResult VLX_STL_FlashCheckRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bReadRefresh)
{
    const uint32_t nFlag = VLX_BML_FLAG_USE_SPAREBUF | VLX_BML_FLAG_INFORM_DISTURBANCE_ERROR |
                           (bReadRefresh ? VLX_BML_FLAG_FORCED_ERASE_REFRESH : VLX_BML_FLAG_IGNORE_READ_DISTURBANCE);
    VLXSpareBuf* sb = SpareOf(io, 0, HasExt(p));
    uint32_t nFailures = 0, nDisturbed = 0;
    VLXResult r;
    for (;;) {
        r = VLX_BML_Read(io->nVol, io->pstEnv->nStartVpn + nVpn, 1, p->pData, sb, nFlag);
        if (r == VLX_BML_SUCCESS)
            break;
        // Disturbance is retried apart from other failures, but not for ever: a page the
        // refresh cannot mend must not hang the boot.
        if (r == VLX_BML_READ_DISTURBANCE_ERROR ? ++nDisturbed >= STL_CHECK_READ_MAX_DISTURBED
                                                : ++nFailures >= STL_CHECK_READ_TRIES)
            break;
    }
    SDataToParam(*sb->pstSpareBufBase, p);
    if (HasExt(p))
        ExtToParam(io, p);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (VLX_STL_FlashIsCleanPage(io, p))
        return VLX_STL_CLEAN_PAGE;
    if (nFailures != 0 && !bReadRefresh)
        return VLX_BML_READ_DISTURBANCE_ERROR;
    return r;
}

VLXResult VLX_STL_FlashProgram(STLFlashIO* io, uint32_t nVpn, VFLParam* p)
{
    if (p->nNumOfPgs == 0 || p->nNumOfPgs > STL_MAX_BURST_PGS)
        return VLX_STL_INVALID_PARAM;
    if (p->nNumOfPgs == 1 && p->nBitmap != Dev(io).nFullSBitmapPerVPg)
        return ProgramPartial(io, nVpn, p);
    VLXSpareBuf* sb = nullptr;
    if (p->bSpare) {
        BuildWholePageSpares(io, nVpn, p);
        sb = io->astSBuf;
    }
    if (Dev(io).nNumWays > 1 && io->bTransBegin) {
        io->bTransBegin = 0;
        const VLXResult r = VLX_BML_FlushOp(io->nVol, 0);
        if (r != VLX_BML_SUCCESS)
            return r;
    }
    return Confirmed(io, VLX_BML_Write(io->nVol, io->pstEnv->nStartVpn + nVpn, p->nNumOfPgs, p->pData, sb,
                                       sb ? VLX_BML_FLAG_USE_SPAREBUF : VLX_BML_FLAG_NONE));
}

VLXResult VLX_STL_FlashErase(STLFlashIO* io, uint32_t nVbn)
{
    uint32_t nVun = io->pstEnv->nStartVbn + nVbn;
    return Confirmed(io, VLX_BML_Erase(io->nVol, &nVun, 1, VLX_BML_FLAG_NONE));
}

VLXResult VLX_STL_FlashModiCopyback(STLFlashIO* io, uint32_t nSrcVpn, uint32_t nDstVpn, VFLParam* p)
{
    uint32_t n = p->pExtParam ? p->pExtParam->nNumRndIn : 0;
    if (n + 2 > VLX_BML_CPBK_MAX_RNDINARG)
        return VLX_STL_INVALID_PARAM;
    for (uint32_t i = 0; i < n; ++i)
        io->astPieces[i] = p->pExtParam->astRndIn[i];
    if (p->bSpare)
        n = AddSparePieces(io, p, n);
    if (Way(io, nSrcVpn) != Way(io, nDstVpn))
        return CopyThroughRam(io, nSrcVpn, nDstVpn, io->astPieces, n);
    return CopyBackOnWay(io, UnitOf(io, nSrcVpn), PageOf(io, nSrcVpn), nDstVpn, io->astPieces, n);
}

uint32_t VLX_STL_FlashIsCleanPage(const STLFlashIO* io, const VFLParam* p)
{
    if ((p->nSData1 & p->nSData2 & p->nSData3) != 0xFFFFFFFFu || !ExtAllOnes(io, p))
        return FALSE32;
    if (p->pData == nullptr)
        return TRUE32;
    const SectorRange r = RangeOf(io, p->nBitmap);
    return AllOnes(TransferBuf(p, r), r.nCount * VLX_STL_SECTOR_SIZE) ? TRUE32 : FALSE32;
}

uint32_t VLX_STL_FlashIsLSBPage(const STLFlashIO* io, uint32_t nVpn)
{
    const uint32_t nType = Dev(io).nDeviceType;
    if (nType == RBW_DEVTYPE_SLC || nType == RBW_DEVTYPE_PLEXNAND)
        return TRUE32;
    const uint32_t nOff = nVpn & (Dev(io).nPagesPerSBlk - 1);
    return VLX_BML_GetPairedVPgOff(io->nVol, nOff) >= nOff ? TRUE32 : FALSE32;
}
