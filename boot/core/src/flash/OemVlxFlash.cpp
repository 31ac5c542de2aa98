// The OEM services over the block management layer of volume 0.
#include "core/OemVlxFlash.h"

#include "base/replaceable.h"
#include "ftl/VLX_BML.h"

#include <cstring>

uint32_t gErrorOemVlxFlash;
uint32_t Ftl_Init_Flag;

namespace {

constexpr uint32_t kVol = 0;
constexpr uint32_t kReadAttempts = 3;
constexpr uint32_t kFormatFlags = VLX_BML_AUTO_ADJUST_PARTINFO | VLX_BML_INIT_FORMAT;
constexpr uint32_t kRepartitionFlags = VLX_BML_AUTO_ADJUST_PARTINFO | VLX_BML_REPARTITION;
constexpr uint16_t kWholeRestOfVolume = 0xFFFF;

uint8_t aMBuf[OEM_FLASH_PAGE_SIZE];

// 0 when the layer says `ok`; otherwise the status is kept and -1 returned.
int32_t bml_result(VLXResult r, VLXResult ok = VLX_BML_SUCCESS)
{
    if (r == ok)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return -1;
}

// Where the layer's status is itself the answer, a failure that reads 0 still fails.
int32_t bml_status(VLXResult r)
{
    if (r == VLX_BML_SUCCESS)
        return 0;
    gErrorOemVlxFlash = uint32_t(r);
    return r == 0 ? -1 : r;
}

bool bml_started()
{
    const VLXResult r = VLX_BML_Init(0);
    if (r == VLX_BML_SUCCESS || r == VLX_BML_ALREADY_INITIALIZED)
        return true;
    gErrorOemVlxFlash = uint32_t(r);
    return false;
}

bool vol_spec(VLXVolSpec* spec)
{
    const VLXResult r = VLX_BML_GetVolSpec(kVol, spec, 0);
    if (r == VLX_BML_SUCCESS)
        return true;
    gErrorOemVlxFlash = uint32_t(r);
    return false;
}

// A last entry of 0xFFFF units takes whatever the volume has left.
void fill_last_entry(VLXPartI* pstPartI)
{
    if (pstPartI->nNumOfPartEntry == 0 || pstPartI->nNumOfPartEntry > VLX_BML_MAX_PARTENTRY)
        return;
    VLXPartEntry& last = pstPartI->stPEntry[pstPartI->nNumOfPartEntry - 1];
    VLXVolSpec spec{};
    if (last.nNumOfUnits == kWholeRestOfVolume && vol_spec(&spec))
        last.nNumOfUnits = uint16_t(spec.nNumOfUsUnits - last.n1stVun);
}

int32_t format_with(VLXPartI* pstPartI, uint32_t nFlag)
{
    if (!pstPartI || !bml_started())
        return -1;
    fill_last_entry(pstPartI);
    return bml_status(VLX_BML_Format(kVol, pstPartI, nFlag));
}

}  // namespace

int32_t tarvine_ftl_init()
{
    if (Ftl_Init_Flag)
        return 0;
    if (!bml_started())
        return -1;
    if (bml_result(VLX_BML_Open(kVol, 0)) != 0)
        return -1;
    if (tarvine_bml_unlock_wholearea() != 0)
        return -1;
    Ftl_Init_Flag = 1;
    return 0;
}

int32_t tarvine_bml_open() { return bml_result(VLX_BML_Open(kVol, 0)); }
int32_t tarvine_bml_close() { return bml_result(VLX_BML_Close(kVol, 0)); }
int32_t tarvine_bml_format(VLXPartI* pstVLXPartI) { return format_with(pstVLXPartI, kFormatFlags); }
int32_t tarvine_bml_repartition(VLXPartI* pstVLXPartI) { return format_with(pstVLXPartI, kRepartitionFlags); }

int32_t tarvine_bml_erase(uint32_t nVun, uint32_t nNumOfUnits)
{
    for (uint32_t i = 0; i < nNumOfUnits; ++i) {
        uint32_t nUnit = nVun + i;
        const VLXResult r = VLX_BML_Erase(kVol, &nUnit, 1, VLX_BML_FLAG_NONE);
        if (r != VLX_BML_SUCCESS)
            return bml_status(r);
    }
    return 0;
}

int32_t tarvine_bml_unlock_wholearea()
{
    uint32_t nReturned = 0;
    return bml_result(VLX_BML_IOCtl(kVol, VLX_BML_IOCTL_UNLOCK_WHOLEAREA, nullptr, 0, nullptr, 0, &nReturned));
}

namespace {

VLXResult read_scts_with_retries(uint32_t nVpn, uint32_t n1stSecOff, uint32_t nNumOfScts, uint8_t* pMBuf,
                                 VLXSpareBuf* pSBuf)
{
    const uint32_t nFlag = pSBuf ? VLX_BML_FLAG_USE_SPAREBUF : VLX_BML_FLAG_NONE;
    VLXResult r = VLX_BML_SUCCESS;
    for (uint32_t attempt = 0; attempt < kReadAttempts; ++attempt) {
        if (attempt > 0)
            VLX_BML_FlushOp(kVol, VLX_BML_FLAG_NO_SEMAPHORE);
        r = VLX_BML_ReadScts(kVol, nVpn, n1stSecOff, nNumOfScts, pMBuf, pSBuf, nFlag);
        if (r == VLX_BML_SUCCESS)
            break;
    }
    return r;
}

}  // namespace

// The block layer lays sectors out as whole pages, a sector at its offset within its page;
// the caller's buffer holds just the sectors asked for, so a start inside a page is read
// through a page buffer.
int32_t tarvine_bml_read(uint32_t nStartScts, uint32_t nNumOfScts, uint8_t* pMBuf, VLXSpareBuf* pSBuf)
{
    VLXVolSpec spec{};
    if (!vol_spec(&spec) || spec.nSctsPerPg == 0 || uint32_t(spec.nSctsPerPg) * VLX_SECTOR_SIZE > sizeof(aMBuf))
        return -1;
    const uint32_t nSctsPerPg = spec.nSctsPerPg;
    uint32_t nVpn = nStartScts / nSctsPerPg;
    const uint32_t nOff = nStartScts % nSctsPerPg;
    if (nOff != 0 && nNumOfScts > 0) {
        const uint32_t nHead = nNumOfScts < nSctsPerPg - nOff ? nNumOfScts : nSctsPerPg - nOff;
        const VLXResult r = read_scts_with_retries(nVpn, nOff, nHead, aMBuf, pSBuf);
        if (r != VLX_BML_SUCCESS)
            return bml_status(r);
        std::memcpy(pMBuf, aMBuf + nOff * VLX_SECTOR_SIZE, nHead * VLX_SECTOR_SIZE);
        pMBuf += nHead * VLX_SECTOR_SIZE;
        nNumOfScts -= nHead;
        ++nVpn;
        if (pSBuf)
            ++pSBuf;
    }
    if (nNumOfScts == 0)
        return 0;
    return bml_status(read_scts_with_retries(nVpn, 0, nNumOfScts, pMBuf, pSBuf));
}

REPLACEABLE int32_t tarvine_bml_write(uint32_t nStartVpn, uint32_t nNumOfPgs, uint8_t* pMBuf, VLXSpareBuf* pSBuf)
{
    const uint32_t nFlag = pSBuf ? VLX_BML_FLAG_USE_SPAREBUF : VLX_BML_FLAG_NONE;
    return bml_status(VLX_BML_Write(kVol, nStartVpn, nNumOfPgs, pMBuf, pSBuf, nFlag));
}

int32_t tarvine_bml_parti(uint32_t nPartID, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit, VLXPartEntry* pstPartEntry)
{
    static VLXPartEntry stScratchEntry;
    return bml_result(
        VLX_BML_LoadPIEntry(kVol, nPartID, pn1stVpn, pnPgsPerUnit, pstPartEntry ? pstPartEntry : &stScratchEntry));
}

int32_t tarvine_get_full_bmlparti(VLXPartI* pstPartI)
{
    if (!pstPartI)
        return -1;
    return bml_result(VLX_BML_GetFullPartI(kVol, pstPartI));
}

int32_t tarvine_bml_get_vir_unit_info(uint32_t nVun, uint32_t* pn1stVpn, uint32_t* pnPgsPerUnit)
{
    return bml_result(VLX_BML_GetVirUnitInfo(kVol, nVun, pn1stVpn, pnPgsPerUnit));
}

int32_t tarvine_block_count()
{
    VLXVolSpec spec{};
    return vol_spec(&spec) ? int32_t(spec.nNumOfUsUnits) : -1;
}

int32_t tarvine_block_size()
{
    VLXVolSpec spec{};
    return vol_spec(&spec) ? int32_t(spec.nPgsPerSLCUnit) : -1;
}

int32_t tarvine_page_size()
{
    VLXVolSpec spec{};
    return vol_spec(&spec) ? int32_t(spec.nSctsPerPg) : -1;
}

int32_t tarvine_is_page_erased(uint32_t nPage)
{
    const int32_t nScts = tarvine_page_size();
    if (nScts <= 0 || uint32_t(nScts) * VLX_SECTOR_SIZE > sizeof(aMBuf))
        return 0;
    if (tarvine_bml_read(nPage * uint32_t(nScts), uint32_t(nScts), aMBuf, nullptr) != 0)
        return 0;
    for (uint32_t i = 0; i < uint32_t(nScts) * VLX_SECTOR_SIZE; ++i)
        if (aMBuf[i] != 0xFF)
            return 0;
    return 1;
}

int32_t bml_format()
{
    if (!bml_started())
        return int32_t(gErrorOemVlxFlash);
    VLXPartI stPartI{};
    std::memcpy(stPartI.aSig, "VLXPARTI", sizeof stPartI.aSig);
    stPartI.nNumOfPartEntry = 1;
    stPartI.stPEntry[0] = {20, VLX_BML_PI_ATTR_SLC | VLX_BML_PI_ATTR_STL | VLX_BML_PI_ATTR_RW, 512, 1488, 0, 0};
    VLX_BML_Open(kVol, 0);
    VLX_BML_Close(kVol, 0);
    VLXPartI stAdjusted{};
    VLXResult r = VLX_BML_AdjustPartInfo(kVol, &stPartI, &stAdjusted, nullptr, 0);
    if (r == VLX_BML_SUCCESS)
        r = VLX_BML_Format(kVol, &stAdjusted, VLX_BML_INIT_FORMAT);
    return r;
}

int32_t tarvine_bml_write_ext() { return 0; }
int32_t tarvine_bml_read_ext() { return 0; }
int32_t tarvine_set_fs_rebuild() { return 0; }
int32_t tarvine_reset_fs_rebuild() { return 0; }
int32_t tarvine_init_fs() { return 0; }
int32_t tarvine_dump_bootimg() { return 0; }
int32_t tarvine_smem_init() { return 0; }
int32_t tarvine_smem_flash_spin_lock() { return 0; }
int32_t tarvine_smem_flash_spin_unlock() { return 0; }
