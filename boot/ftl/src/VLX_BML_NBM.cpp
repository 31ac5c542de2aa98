#include "VLX_BML_Internal.h"

#include "ftl/VLX_LLD_4K_Plexnand.h"

namespace {

constexpr uint32_t kLogicalInts = 8;

// Whether a write, copy-back or erase call on `nWay` ends its request's round over the ways.
bool NeedsInterrupt(BmlVolCxt* v, uint32_t nWay, uint32_t nFlag)
{
    if (v->nNumOfWays == 1)
        return true;
    if (nFlag & BML_LLD_FLAG_FIRST_CALL) {
        v->pstNBCxt->nStartWay = nWay;
        return false;
    }
    if (nFlag & BML_LLD_FLAG_NEXT_CALL)
        return nWay == ((v->pstNBCxt->nStartWay + v->nNumOfWays - 1) & (v->nNumOfWays - 1));
    return true;
}

uint32_t WayOf(const BmlVolCxt* v, uint32_t nDev, uint32_t nPbn)
{
    return ((nPbn >> v->nSftNumOfBlksInDie) & v->nDDPMask) + ((nDev % VLX_DEVS_PER_VOL) << v->nSftDDP);
}

template <typename Call>
VLXResult CallAndWait(BmlVolCxt* v, bool bInt, uint32_t nFlag, Call call)
{
    const VLXResult r = call(nFlag | (bInt ? VLX_LLD_FLAG_ENABLE_INT : 0));
    if (bInt && !VLX_OAM_ReceiveEvent(v->nNBEvent))
        return VLX_OAM_EVENT_FAILURE;
    return r;
}

const VLXLowFuncTbl& Driver(uint32_t nVol) { return *GetLFT(nVol); }

}  // namespace

VLXResult VLX_NBM_Read(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                       uint32_t nFlag)
{
    if (nDev >= VLX_MAX_DEVS)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* v = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    return CallAndWait(v, (nFlag & VLX_LLD_FLAG_CMDIDX_MASK) != 0, nFlag, [&](uint32_t f) {
        return Driver(nDev / VLX_DEVS_PER_VOL).LLD_ReadOptimal(nDev, nPbn, nPgOffset, pMBuf, pSBuf, f);
    });
}

VLXResult VLX_NBM_Write(uint32_t nDev, uint32_t nPbn, uint32_t nPgOffset, uint8_t* pMBuf, VLXSpareBuf* pSBuf,
                        uint32_t nFlag)
{
    if (nDev >= VLX_MAX_DEVS)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* v = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    return CallAndWait(v, NeedsInterrupt(v, WayOf(v, nDev, nPbn), nFlag), nFlag, [&](uint32_t f) {
        return Driver(nDev / VLX_DEVS_PER_VOL).LLD_Write(nDev, nPbn, nPgOffset, pMBuf, pSBuf, f);
    });
}

VLXResult VLX_NBM_CopyBack(uint32_t nDev, LLDCpBkArg* pstCpArg, uint32_t nFlag)
{
    if (nDev >= VLX_MAX_DEVS || !pstCpArg)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* v = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    const bool bLoad = (nFlag & 0x1u) != 0;
    const bool bInt = bLoad || NeedsInterrupt(v, WayOf(v, nDev, pstCpArg->nDstPbn), nFlag);
    return CallAndWait(v, bInt, nFlag,
                       [&](uint32_t f) { return Driver(nDev / VLX_DEVS_PER_VOL).LLD_CopyBack(nDev, pstCpArg, f); });
}

VLXResult VLX_NBM_Erase(uint32_t nDev, uint32_t* pnPbn, uint32_t nNumOfBlks, uint32_t nFlag)
{
    if (nDev >= VLX_MAX_DEVS || !pnPbn)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* v = GetVolCxt(nDev / VLX_DEVS_PER_VOL);
    return CallAndWait(v, NeedsInterrupt(v, WayOf(v, nDev, *pnPbn), nFlag), nFlag, [&](uint32_t f) {
        return Driver(nDev / VLX_DEVS_PER_VOL).LLD_Erase(nDev, pnPbn, nNumOfBlks, f);
    });
}

VLXResult VLX_BML_ResumeOp(uint32_t nVol)
{
    if (nVol < VLX_MAX_VOLS)
        VLX_OAM_SendEvent(GetVolCxt(nVol)->nNBEvent);
    return VLX_BML_SUCCESS;
}

namespace {

// Takes interrupts [0, nCount) down again, OS side then platform side, as blocking mode does.
void ReleaseInts(uint32_t nCount)
{
    for (uint32_t i = 0; i < nCount; ++i) {
        VLX_OAM_ClrNDisableInt(i);
        VLX_OAM_DeinitInt(i);
        VLX_PAM_DeinitInt(i);
    }
}

// Sets up the 8 logical interrupts and the volume's event; a step that fails undoes the
// steps before it, so that nothing is left half set up.
VLXResult SetUpInterruptsAndEvent(BmlVolCxt* v)
{
    for (uint32_t i = 0; i < kLogicalInts; ++i) {
        if (VLX_PAM_InitInt(i) != VLX_PAM_SUCCESS) {
            ReleaseInts(i);
            return VLX_BML_PAM_ACCESS_ERROR;
        }
        if (VLX_OAM_InitInt(i) != VLX_OAM_SUCCESS) {
            VLX_PAM_DeinitInt(i);
            ReleaseInts(i);
            return VLX_BML_OAM_ACCESS_ERROR;
        }
        if (VLX_OAM_ClrNDisableInt(i) != VLX_OAM_SUCCESS) {
            ReleaseInts(i + 1);
            return VLX_BML_OAM_ACCESS_ERROR;
        }
    }
    if (!VLX_OAM_CreateEvent(&v->nNBEvent)) {
        ReleaseInts(kLogicalInts);
        return VLX_BML_OAM_ACCESS_ERROR;
    }
    return VLX_BML_SUCCESS;
}

}  // namespace

// The mode and its wrappers are taken only once the request is known to be one the layer
// can serve and everything they wait on is set up: a failed request leaves the volume
// blocking, and the next request tries the set-up again.
VLXResult NBM_SetNonBlocking(uint32_t nVol, uint8_t nMode)
{
    BmlVolCxt* v = GetVolCxt(nVol);
    if (v->bNonBlkMode)
        return VLX_BML_SUCCESS;
    if (nMode != VLX_BML_NBM_ALL_OPS && nMode != VLX_BML_NBM_NO_READ)
        return VLX_BML_INVALID_PARAM;
    const VLXResult r = SetUpInterruptsAndEvent(v);
    if (r != VLX_BML_SUCCESS)
        return r;
    if (nMode == VLX_BML_NBM_ALL_OPS)
        v->stLFT.LLD_Read = VLX_NBM_Read;
    v->stLFT.LLD_Write = VLX_NBM_Write;
    v->stLFT.LLD_CopyBack = VLX_NBM_CopyBack;
    v->stLFT.LLD_Erase = VLX_NBM_Erase;
    v->bNonBlkMode = 1;
    return VLX_BML_SUCCESS;
}

VLXResult NBM_SetBlocking(uint32_t nVol)
{
    BmlVolCxt* v = GetVolCxt(nVol);
    if (!v->bNonBlkMode)
        return VLX_BML_SUCCESS;
    v->bNonBlkMode = 0;
    const VLXLowFuncTbl& d = Driver(nVol);
    v->stLFT.LLD_Read = d.LLD_ReadOptimal;
    v->stLFT.LLD_Write = d.LLD_Write;
    v->stLFT.LLD_CopyBack = d.LLD_CopyBack;
    v->stLFT.LLD_Erase = d.LLD_Erase;
    VLX_OAM_DeleteEvent(v->nNBEvent);
    ReleaseInts(kLogicalInts);
    return VLX_BML_SUCCESS;
}
