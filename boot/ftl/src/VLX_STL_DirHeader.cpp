#include "VLX_STL_Internal.h"

namespace {

uint32_t BytesPerPage(const STLFlashIO* io) { return io->pstEnv->stDevInfo.nBytesPerVPg; }
uint32_t FmOffset(const STLDirHdr& h)
{
    return VLX_STL_DirHdrOffsets(h.pstZI->nNumMetaBlks, h.pstZI->nNumLA, h.pstML->nMaxInaLogGrps).nFm;
}

uint32_t HeaderVpn(const STLFlashIO* io, uint32_t nVbn, uint32_t nPg)
{
    return (nVbn << io->pstEnv->stDevInfo.nPagesPerSbShift) + nPg;
}

VFLParam PageParam(uint8_t* pData, uint32_t nBitmap)
{
    VFLParam p{};
    p.pData = pData;
    p.bPgSizeBuf = 1;
    p.bSpare = 1;
    p.nBitmap = nBitmap;
    p.nNumOfPgs = 1;
    return p;
}

bool Confirmed(const STLFlashIO* io, const VFLParam& p)
{
    const uint32_t nZBC = VLX_STL_GetZBC(p.pData, BytesPerPage(io));
    return p.nSData1 == nZBC && p.nSData2 == ~nZBC;
}

// A read that delivered the page: corrected bits do not make a header unusable.
bool Delivered(VLXResult r) { return r == VLX_BML_SUCCESS || r == VLX_BML_READ_DISTURBANCE_ERROR; }

}  // namespace

uint8_t* VLX_STL_HeaderFm(const STLDirHdr& h) { return h.pBuf + FmOffset(h); }

STLAge VLX_STL_HeaderAge(const STLDirHdr& h)
{
    const uint8_t* f = VLX_STL_HeaderFm(h);
    return STLAge{le32_get(f + HDR_AGE_HIGH), le32_get(f + HDR_AGE_LOW)};
}

VLXResult VLX_STL_ProgramHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn)
{
    uint8_t* f = VLX_STL_HeaderFm(h);
    const STLAge old = VLX_STL_HeaderAge(h);
    STLAge age = old;
    VLX_STL_DecAge(&age);
    le32_put(f + HDR_AGE_HIGH, age.nHigh);
    le32_put(f + HDR_AGE_LOW, age.nLow);
    const uint32_t nPages = h.pstZI->nNumDirHdrPgs;
    for (uint32_t i = 0; i < nPages; ++i) {
        VFLParam p = PageParam(h.pBuf + i * BytesPerPage(io), h.pstML->nDirHdrSBM);
        p.nSData1 = VLX_STL_GetZBC(p.pData, BytesPerPage(io));
        p.nSData2 = ~p.nSData1;
        p.nSData3 = VLX_STL_PairWord(VLX_STL_SetPTF(io->nZoneID, TF_META, MT_HEADER, 0, 0));
        const VLXResult r = VLX_STL_FlashProgram(io, HeaderVpn(io, nHeaderVbn, i), &p);
        if (r != VLX_BML_SUCCESS) {
            // The header in RAM stays the one that stands on flash.
            le32_put(f + HDR_AGE_HIGH, old.nHigh);
            le32_put(f + HDR_AGE_LOW, old.nLow);
            return r;
        }
    }
    le16_put(f + HDR_CP_OFFS, uint16_t(nPages));
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_ReadHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn)
{
    const uint32_t nPages = h.pstZI->nNumDirHdrPgs;
    for (uint32_t i = 0; i < nPages; ++i) {
        VFLParam p = PageParam(h.pBuf + i * BytesPerPage(io), h.pstML->nDirHdrSBM);
        const VLXResult r = VLX_STL_FlashCheckRead(io, HeaderVpn(io, nHeaderVbn, i), &p, 1);
        if (r == VLX_BML_READ_ERROR || r == VLX_STL_CLEAN_PAGE || (Delivered(r) && !Confirmed(io, p)))
            return VLX_STL_META_BROKEN;
        if (!Delivered(r))
            return r;
    }
    le16_put(VLX_STL_HeaderFm(h) + HDR_CP_OFFS, uint16_t(nPages));
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_FindNewestHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t* pnMetaIdx)
{
    const uint32_t nLastPg = h.pstZI->nNumDirHdrPgs - 1u;
    const uint32_t nFmInPage = FmOffset(h) - nLastPg * BytesPerPage(io);
    bool bChosen = false;
    STLAge stChosen{};
    for (uint32_t m = 0; m < h.pstZI->nNumMetaBlks; ++m) {
        VFLParam p = PageParam(io->pTempPgBuf, h.pstML->nDirHdrSBM);
        const VLXResult r = VLX_STL_FlashRead(io, HeaderVpn(io, h.pstZI->aMetaVbnList[m], nLastPg), &p, 1);
        if (!Delivered(r) || !Confirmed(io, p))
            continue;
        const STLAge age{le32_get(io->pTempPgBuf + nFmInPage + HDR_AGE_HIGH),
                         le32_get(io->pTempPgBuf + nFmInPage + HDR_AGE_LOW)};
        if (!bChosen || VLX_STL_AgeNotOlder(age, stChosen)) {
            bChosen = true;
            stChosen = age;
            *pnMetaIdx = m;
        }
    }
    if (!bChosen)
        return VLX_STL_META_BROKEN;
    return VLX_STL_ReadHeader(io, h, h.pstZI->aMetaVbnList[*pnMetaIdx]);
}
