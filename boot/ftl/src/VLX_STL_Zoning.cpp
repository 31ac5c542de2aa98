#include "VLX_STL_Internal.h"

#include <cstddef>

namespace {

// The largest zone, in units, for each page size.
struct ZoneLimit {
    uint32_t nSecPerVPg, nMaxUnits;
};
constexpr ZoneLimit kZoneLimits[] = {{4, 1024}, {8, 2048}, {16, 4096}, {32, 8192}};

}  // namespace

uint32_t VLX_STL_ZonesFor(uint32_t nUnits, uint32_t nSecPerVPg)
{
    for (const ZoneLimit& z : kZoneLimits) {
        if (z.nSecPerVPg != nSecPerVPg)
            continue;
        const uint32_t n = (nUnits - 1) / z.nMaxUnits;
        const uint32_t nZones = (n == 0) ? 1 : 2u << VLX_STL_GetShiftBit(n);
        return nZones > STL_MAX_ZONES_PER_PART ? 0 : nZones;
    }
    return 0;
}

VLXResult VLX_STL_GetZoneLsn(const STLPart* p, uint32_t nLsn, uint32_t* pnZone, uint32_t* pnZoneLsn)
{
    if (p->nNumZone <= 1) {
        *pnZone = 0;
        *pnZoneLsn = nLsn;
        return VLX_STL_SUCCESS;
    }
    const uint32_t u = nLsn >> p->nBlkSft;
    *pnZone = u & p->nZoneMsk;
    *pnZoneLsn = (nLsn & p->nBlkMsk) | ((u >> p->nZoneSft) << p->nBlkSft);
    return VLX_STL_SUCCESS;
}

VLXResult VLX_STL_SplitToZones(const STLPart* p, uint32_t nLsn, uint32_t nNumOfScts, uint8_t* pBuf, uint32_t nFlag,
                               STLZoneOp op)
{
    if (nNumOfScts == 0)
        return VLX_STL_INVALID_PARAM;
    const uint32_t nSecPerUnit = p->nBlkMsk + 1;
    while (nNumOfScts != 0) {
        const uint32_t nToUnitEnd = nSecPerUnit - (nLsn & p->nBlkMsk);
        const uint32_t n = nNumOfScts < nToUnitEnd ? nNumOfScts : nToUnitEnd;
        uint32_t nZone = 0, nZoneLsn = 0;
        VLX_STL_GetZoneLsn(p, nLsn, &nZone, &nZoneLsn);
        const VLXResult r = op(p->nClstID, p->nZoneID + nZone, nZoneLsn, n, pBuf, nFlag);
        if (r != VLX_STL_SUCCESS)
            return r;
        nLsn += n;
        nNumOfScts -= n;
        if (pBuf != nullptr)
            pBuf += std::size_t(n) * VLX_STL_SECTOR_SIZE;
    }
    return VLX_STL_SUCCESS;
}
