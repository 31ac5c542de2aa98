// Checking and completing partition tables, and formatting or repartitioning a volume.
#include "VLX_BML_Internal.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr uint16_t kNewIdBase = 0xFFD0;
constexpr uint16_t kCellBits = VLX_BML_PI_ATTR_SLC | VLX_BML_PI_ATTR_MLC;
constexpr uint16_t kWLGroups = VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0 | VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1;

VLXResult Invalid(uint32_t nMinor) { return VLX_BML_INVALID_PARTITION | VLXResult(nMinor); }

bool FitsOneLockForm(uint16_t nAttr)
{
    for (uint16_t form : {uint16_t(VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCKTIGHTEN),
                          uint16_t(VLX_BML_PI_ATTR_RO | VLX_BML_PI_ATTR_LOCK), VLX_BML_PI_ATTR_RO, VLX_BML_PI_ATTR_RW})
        if ((nAttr & ~form) == 0)
            return true;
    return false;
}

VLXResult CheckGroups(const VLXPartI* p)
{
    for (uint16_t g : {VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP0, VLX_BML_PI_ATTR_STL_GLOBAL_WL_GRP1}) {
        int32_t nFirst = -1, nLast = -1;
        for (uint32_t i = 0; i < p->nNumOfPartEntry; ++i) {
            const uint16_t a = p->stPEntry[i].nAttr;
            if ((a & kWLGroups) == kWLGroups)
                return Invalid(VLX_RETURN_MINOR(VLX_BML_INVALID_GLOBAL_WL));
            if (!(a & g))
                continue;
            if (nFirst < 0) {
                nFirst = int32_t(i);
                if (!(a & VLX_BML_PI_ATTR_STL))
                    return Invalid(VLX_RETURN_MINOR(VLX_BML_INVALID_GLOBAL_WL));
            } else if (nLast != int32_t(i) - 1 || a != p->stPEntry[nFirst].nAttr) {
                return Invalid(VLX_RETURN_MINOR(VLX_BML_INVALID_GLOBAL_WL));
            }
            nLast = int32_t(i);
        }
    }
    return VLX_BML_SUCCESS;
}

VLXResult CheckEntry(const BmlVolCxt* v, const VLXPartEntry& e, uint32_t nIdx)
{
    const uint16_t a = e.nAttr;
    const uint16_t cell = a & kCellBits;
    bool bCellOk;
    switch (v->nNANDType) {
        case VLX_LLD_SLC_NAND:
        case VLX_LLD_SLC_PLEXNAND: bCellOk = (a & VLX_BML_PI_ATTR_SLC) != 0; break;
        case VLX_LLD_MLC_NAND: bCellOk = (a & VLX_BML_PI_ATTR_MLC) != 0; break;
        default:
            bCellOk = (cell == VLX_BML_PI_ATTR_SLC || cell == VLX_BML_PI_ATTR_MLC) &&
                      (nIdx != 0 || cell == VLX_BML_PI_ATTR_SLC);
    }
    if (!bCellOk)
        return Invalid(VLX_RETURN_MINOR(VLX_BML_INVALID_NAND_TYPE));
    const bool bStl = (a & VLX_BML_PI_ATTR_STL) != 0;
    if (bStl && (a & VLX_BML_PI_ATTR_DPW))
        return Invalid(VLX_RETURN_MINOR(VLX_BML_COEXIST_STL_DPW_ATTR));
    if (bStl && (e.nID < VLX_PARTID_STL0 || e.nID > VLX_PARTID_STL7))
        return Invalid(VLX_RETURN_MINOR(VLX_BML_NO_STL_PARTID));
    uint16_t rest = a & uint16_t(~(VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_MLC | VLX_BML_PI_ATTR_SLC |
                                   VLX_BML_PI_ATTR_DPW | VLX_BML_PI_ATTR_ENTRYPOINT | VLX_BML_PI_ATTR_BOOTLOADING |
                                   VLX_BML_PI_ATTR_PREWRITING | kWLGroups));
    if (bStl)
        rest &= uint16_t(~(VLX_BML_PI_ATTR_PROCESSOR_ID0 | VLX_BML_PI_ATTR_PROCESSOR_ID1));
    if (!FitsOneLockForm(rest))
        return Invalid(VLX_RETURN_MINOR(VLX_BML_INVALID_LOCK_ATTR));
    if (e.nNumOfUnits == 0)
        return Invalid(VLX_RETURN_MINOR(VLX_BML_NO_UNITS));
    if (uint32_t(e.n1stVun) + e.nNumOfUnits - 1 > v->nLastUnit)
        return Invalid(VLX_RETURN_MINOR(VLX_BML_UNSUPPORTED_UNITS));
    return VLX_BML_SUCCESS;
}

void SortByFirstUnit(VLXPartI* p)
{
    for (uint32_t i = 0; i + 1 < p->nNumOfPartEntry; ++i)
        for (uint32_t j = i + 1; j < p->nNumOfPartEntry; ++j)
            if (p->stPEntry[j].n1stVun < p->stPEntry[i].n1stVun) {
                const VLXPartEntry t = p->stPEntry[i];
                p->stPEntry[i] = p->stPEntry[j];
                p->stPEntry[j] = t;
            }
}

void AddEntry(VLXPartI* p, uint16_t* pnNextId, uint16_t nAttr, uint32_t n1st, uint32_t nUnits)
{
    if (p->nNumOfPartEntry >= VLX_BML_MAX_PARTENTRY || nUnits == 0)
        return;
    p->stPEntry[p->nNumOfPartEntry++] = VLXPartEntry{(*pnNextId)++, nAttr, uint16_t(n1st), uint16_t(nUnits), 0, 0};
}

void AdjustInto(const BmlVolCxt* v, VLXPartI* pIn, VLXPartI* pOut)
{
    SortByFirstUnit(pIn);
    uint16_t nNextId = kNewIdBase;
    for (uint32_t i = 0; i < pIn->nNumOfPartEntry; ++i)
        if (pIn->stPEntry[i].nID >= kNewIdBase && pIn->stPEntry[i].nID >= nNextId)
            nNextId = uint16_t(pIn->stPEntry[i].nID + 1);
    *pOut = *pIn;
    const uint32_t n = pIn->nNumOfPartEntry;
    const VLXPartEntry& first = pIn->stPEntry[0];
    if (first.n1stVun != 0) {
        uint32_t n1st = 0;
        if ((first.nAttr & kCellBits) == VLX_BML_PI_ATTR_MLC) {
            AddEntry(pOut, &nNextId, 0x1001, 0, 1);
            n1st = 1;
        }
        AddEntry(pOut, &nNextId, uint16_t(VLX_BML_PI_ATTR_RW | (first.nAttr & kCellBits)), n1st, first.n1stVun - n1st);
    }
    for (uint32_t i = 0; i + 1 < n; ++i) {
        const VLXPartEntry& a = pIn->stPEntry[i];
        const VLXPartEntry& b = pIn->stPEntry[i + 1];
        const uint32_t nEnd = uint32_t(a.n1stVun) + a.nNumOfUnits;
        if (b.n1stVun > nEnd)
            AddEntry(pOut, &nNextId, uint16_t(VLX_BML_PI_ATTR_RW | (b.nAttr & kCellBits)), nEnd, b.n1stVun - nEnd);
    }
    const VLXPartEntry& last = pIn->stPEntry[n - 1];
    const uint32_t nEnd = uint32_t(last.n1stVun) + last.nNumOfUnits;
    const uint32_t nLastUnit = (v->nNumOfUsBlks >> (v->nSftNumOfWays + v->nSftNumOfPln)) - 1;
    if (nEnd <= nLastUnit)
        AddEntry(pOut, &nNextId, uint16_t(VLX_BML_PI_ATTR_RW | (last.nAttr & kCellBits)), nEnd, nLastUnit + 1 - nEnd);
}

}  // namespace

VLXResult CheckPartInfoTable(const BmlVolCxt* pstVol, const VLXPartI* pstPartI)
{
    if (!pstPartI)
        return Invalid(VLX_RETURN_MINOR(VLX_BML_NO_PARTI));
    const VLXPartI* p = pstPartI;
    if (p->nNumOfPartEntry < 1 || p->nNumOfPartEntry > VLX_BML_MAX_PARTENTRY)
        return Invalid(VLX_RETURN_MINOR(VLX_BML_UNSUPPORTED_PARTENTRY));
    for (uint32_t i = 0; i < p->nNumOfPartEntry; ++i)
        for (uint32_t j = i + 1; j < p->nNumOfPartEntry; ++j)
            if (p->stPEntry[i].nID == p->stPEntry[j].nID)
                return Invalid(VLX_RETURN_MINOR(VLX_BML_DUPLICATE_PARTID));
    VLXResult r = CheckGroups(p);
    for (uint32_t i = 0; i < p->nNumOfPartEntry && r == VLX_BML_SUCCESS; ++i)
        r = CheckEntry(pstVol, p->stPEntry[i], i);
    return r;
}

VLXResult VLX_BML_AdjustPartInfo(uint32_t nVol, VLXPartI* pstPartIIn, VLXPartI* pstPartIOut, VLXFlashInfo*, uint32_t)
{
    if (nVol >= VLX_MAX_VOLS || !pstPartIOut)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    VLX_PAM_AcquireSL(*GetGlobalSM(nVol), 1);
    const bool bOpen = pstVol->bVolOpen;
    VLXResult r = bOpen ? VLX_BML_SUCCESS : OpenDevices(nVol);
    if (r == VLX_BML_SUCCESS)
        r = CheckPartInfoTable(pstVol, pstPartIIn);
    if (r == VLX_BML_SUCCESS) {
        AdjustInto(pstVol, pstPartIIn, pstPartIOut);
        pstVol->bPIAdjusted = 1;
    }
    if (!bOpen)
        CloseDevices(nVol);
    VLX_PAM_ReleaseSL(*GetGlobalSM(nVol), 1);
    return r;
}

VLXResult VLX_BML_Format(uint32_t nVol, VLXPartI* pstPartI, uint32_t nFlag)
{
    if (nVol >= VLX_MAX_VOLS || !pstPartI)
        return VLX_BML_INVALID_PARAM;
    BmlVolCxt* pstVol = GetVolCxt(nVol);
    if (pstVol->bVolOpen)
        return VLX_BML_ALREADY_OPENED;
    const bool bAuto = (nFlag & VLX_BML_AUTO_ADJUST_PARTINFO) != 0;
    if (!pstVol->bPIAdjusted && !bAuto)
        return VLX_BML_CANT_ADJUST_PARTINFO;
    pstVol->bPIAdjusted = 0;
    VLX_PAM_AcquireSL(*GetGlobalSM(nVol), 1);
    VLXResult r = OpenDevices(nVol);
    if (r == VLX_BML_SUCCESS)
        r = CheckPartInfoTable(pstVol, pstPartI);
    VLXPartI adjusted;
    VLXPartI* pTable = pstPartI;
    if (r == VLX_BML_SUCCESS && bAuto) {
        VLXPartI in = *pstPartI;
        AdjustInto(pstVol, &in, &adjusted);
        pTable = &adjusted;
    }
    const bool bRepartition = (nFlag & 0xFu) == VLX_BML_REPARTITION;
    for (uint32_t i = 0; i < pstVol->nNumOfDev && r == VLX_BML_SUCCESS; ++i) {
        BmlDevCxt* pstDev = GetDevCxt(nVol * VLX_DEVS_PER_VOL + i);
        if (bRepartition) {
            r = VLX_BBM_Mount(pstVol, pstDev, pstVol->pstPartI, pstVol->pPIExt);
            if (r == VLX_BML_SUCCESS)
                r = VLX_BBM_Repartition(pstVol, pstDev, pTable);
        } else {
            r = VLX_BBM_Format(pstVol, pstDev, pTable);
        }
    }
    if (CloseDevices(nVol) != VLX_BML_SUCCESS && r == VLX_BML_SUCCESS)
        r = VLX_BML_CRITICAL_ERROR;
    VLX_PAM_ReleaseSL(*GetGlobalSM(nVol), 1);
    return r;
}
