#include "VLX_STL_Internal.h"

#include <cstring>

namespace {

const RBWDevInfo& Dev(const STLFlashIO* io) { return io->pstEnv->stDevInfo; }
bool IsPlexnand(const STLFlashIO* io) { return (Dev(io).nDeviceType & RBW_DEVTYPE_PLEXNAND) != 0; }
constexpr uint32_t kKiB = 1024;

// Where sector s of a parameter's data lies (the buffer is a whole page or starts at the
// first written sector).
uint8_t* SectorData(const VFLParam* p, uint32_t s)
{
    const uint32_t nFirst = p->nBitmap ? VLX_STL_GetShiftBit(p->nBitmap & ~(p->nBitmap - 1)) : 0;
    const uint32_t nIdx = p->bPgSizeBuf ? s : s - nFirst;
    return p->pData + nIdx * VLX_STL_SECTOR_SIZE;
}

bool IsNew(const VFLParam* p, uint32_t s) { return (p->nBitmap >> s & 1u) != 0; }

// Page image with the new sectors over the source's (or over erased sectors).
void MergeInto(const STLFlashIO* io, const VFLParam* pSrc, const VFLParam* pDst, uint8_t* pPage)
{
    const uint32_t n = Dev(io).nSecPerVPg;
    for (uint32_t s = 0; s < n; ++s) {
        uint8_t* pOut = pPage + s * VLX_STL_SECTOR_SIZE;
        if (IsNew(pDst, s))
            std::memcpy(pOut, SectorData(pDst, s), VLX_STL_SECTOR_SIZE);
        else if (pSrc != nullptr)
            std::memcpy(pOut, pSrc->pData + s * VLX_STL_SECTOR_SIZE, VLX_STL_SECTOR_SIZE);
        else
            std::memset(pOut, 0xFF, VLX_STL_SECTOR_SIZE);
    }
}

void PlexnandCRCs(const STLFlashIO* io, const VFLParam* pSrc, VFLParam* pDst)
{
    MergeInto(io, pSrc, pDst, io->pTempPgBuf);
    uint32_t* w = pDst->pExtParam->aExtSData;
    const uint32_t nUnits = Dev(io).nBytesPerVPg / kKiB;
    for (uint32_t i = 0; i < 2 * nUnits; ++i)
        w[i] = 0xFFFFFFFFu;
    for (uint32_t k = 0; k < nUnits; ++k)
        w[VLX_STL_PlexnandCrcIdx(k)] = VLX_STL_CalcCRC32(io->pTempPgBuf + k * kKiB, kKiB);
}

void PerSectorCRCs(const STLFlashIO* io, const VFLParam* pSrc, VFLParam* pDst, uint32_t bCRCValid)
{
    uint32_t* w = pDst->pExtParam->aExtSData;
    for (uint32_t s = 0; s < Dev(io).nSecPerVPg; ++s) {
        if (IsNew(pDst, s)) {
            if (w[s] == 0xFFFFFFFFu)
                w[s] = VLX_STL_CalcCRC32(SectorData(pDst, s), VLX_STL_SECTOR_SIZE);
        } else if (pSrc == nullptr) {
            w[s] = STL_ERASED_SECTOR_CRC;
        } else {
            w[s] = bCRCValid ? pSrc->pExtParam->aExtSData[s]
                             : VLX_STL_CalcCRC32(pSrc->pData + s * VLX_STL_SECTOR_SIZE, VLX_STL_SECTOR_SIZE);
        }
    }
}

uint32_t NumExtSData(const STLFlashIO* io) { return Dev(io).nSecPerVPg == 4 ? 2 : Dev(io).nSecPerVPg; }

}  // namespace

void VLX_STL_SetLogSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nDstVpn, VFLParam* p, uint32_t bConfirmPage)
{
    const bool bLSB = VLX_STL_FlashIsLSBPage(io, nDstVpn) != 0;
    const uint32_t nMarker = VLX_STL_LpoMarker(io, nLpn);
    p->nSData1 = bLSB ? nMarker : 0xFFFFFFFFu;
    p->nSData2 = bLSB ? 0xFFFFFFFFu : nMarker;
    const uint32_t nCode = bLSB ? (bConfirmPage ? ENDLSB : MIDLSB) : (bConfirmPage ? ENDMSB : MIDMSB);
    p->nSData3 = VLX_STL_PairWord(VLX_STL_SetPTF(io->nZoneID, TF_LOG, 0, nCode, 0));
    p->bSpare = 1;
}

void VLX_STL_SetBUSData123(const STLFlashIO* io, uint32_t nLpn, uint32_t nNumValidScts, VFLParam* p)
{
    p->nSData1 = nLpn;
    p->nSData2 = ~nLpn;
    p->nSData3 = VLX_STL_PairWord(VLX_STL_SetPTF(io->nZoneID, TF_BU, 0, 0, nNumValidScts));
    p->bSpare = 1;
}

void VLX_STL_InitCRCs(VFLParam* p)
{
    if (p->pExtParam == nullptr)
        return;
    for (uint32_t& w : p->pExtParam->aExtSData)
        w = 0xFFFFFFFFu;
    p->pExtParam->nNumExtSData = 0;
}

void VLX_STL_ComputeCRCs(const STLFlashIO* io, const VFLParam* pSrc, VFLParam* pDst, uint32_t bCRCValid)
{
    if (IsPlexnand(io))
        PlexnandCRCs(io, pSrc, pDst);
    else
        PerSectorCRCs(io, pSrc, pDst, bCRCValid);
    pDst->pExtParam->nNumExtSData = uint16_t(NumExtSData(io));
}

VLXResult VLX_STL_Convert_ExtParam(const STLFlashIO* io, VFLParam* p)
{
    VFLExtParam* x = p->pExtParam;
    if (x == nullptr)
        return VLX_STL_SUCCESS;
    const RBWDevInfo& d = Dev(io);
    uint32_t n = 0;
    if (p->nBitmap == d.nFullSBitmapPerVPg) {
        x->astRndIn[n++] = {0, uint16_t(VLX_STL_SECTOR_SIZE << d.nSecPerVPgShift), p->pData};
    } else {
        for (uint32_t s = 0; s < d.nSecPerVPg;) {
            if (!IsNew(p, s)) {
                ++s;
                continue;
            }
            uint32_t e = s;
            while (e < d.nSecPerVPg && IsNew(p, e))
                ++e;
            x->astRndIn[n++] = {uint16_t(s * VLX_STL_SECTOR_SIZE), uint16_t((e - s) * VLX_STL_SECTOR_SIZE),
                                SectorData(p, s)};
            s = e;
        }
    }
    x->nNumRndIn = uint16_t(n);
    return VLX_STL_SUCCESS;
}

uint32_t VLX_STL_HeldSectors(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrcWords)
{
    const RBWDevInfo& d = Dev(io);
    uint32_t nHeld = 0;
    for (uint32_t s = 0; s < d.nSecPerVPg; ++s) {
        const uint8_t* p = pPage + s * VLX_STL_SECTOR_SIZE;
        bool bErased = true;
        for (uint32_t i = 0; i < VLX_STL_SECTOR_SIZE && bErased; ++i)
            bErased = p[i] == 0xFF;
        const uint32_t nCrc = IsPlexnand(io) ? pCrcWords[VLX_STL_PlexnandCrcIdx(s / 2)] : pCrcWords[s];
        if (!bErased || (!IsPlexnand(io) && nCrc != STL_ERASED_SECTOR_CRC))
            nHeld |= 1u << s;
    }
    return nHeld;
}

bool VLX_STL_CrcsMatch(const STLFlashIO* io, const uint8_t* pPage, const uint32_t* pCrc)
{
    const RBWDevInfo& d = Dev(io);
    if (IsPlexnand(io)) {
        for (uint32_t k = 0; k < d.nBytesPerVPg / kKiB; ++k)
            if (VLX_STL_CalcCRC32(pPage + k * kKiB, kKiB) != pCrc[VLX_STL_PlexnandCrcIdx(k)])
                return false;
        return true;
    }
    for (uint32_t s = 0; s < d.nSecPerVPg; ++s)
        if (VLX_STL_CalcCRC32(pPage + s * VLX_STL_SECTOR_SIZE, VLX_STL_SECTOR_SIZE) != pCrc[s])
            return false;
    return true;
}
