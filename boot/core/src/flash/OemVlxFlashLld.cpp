// The OEM services that reach physical blocks through the low-level driver's function
// table: raw page reads and programs, erases, bad-block checks, the chip's ids, the block
// map and block locks.
#include "core/OemVlxFlash.h"

#include "base/replaceable.h"
#include "core/OemVlxFlashDriver.h"
#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "base/le_bytes.h"

#include <cstring>

namespace {

constexpr uint32_t kVol = 0, kDev = 0;
constexpr uint32_t kDummyReadFirstBlock = 1, kChkBadBlkDummyReadAbove = 16;

uint8_t aPageBuf[OEM_FLASH_PAGE_SIZE];
uint8_t aDummyBuf[OEM_FLASH_PAGE_SIZE];
uint32_t iGoodBlockNum;

uint32_t replaced(const VLXBMInfo& info, uint32_t nDie, uint32_t nBlk)
{
    for (uint32_t i = 0; i < info.nNumOfBMFs[nDie]; ++i)
        if (info.pstBMF[nDie][i].nSbn == nBlk)
            return info.pstBMF[nDie][i].nRbn;
    return nBlk;
}

VLXResult lock_call(VLXLowFuncTbl* t, uint32_t nCode, uint32_t nBlk)
{
    uint8_t in[8], out[4] = {};
    le32_put(in, nBlk);
    le32_put(in + 4, 1);
    uint32_t nRet = 0;
    return t->LLD_IOCtl(kDev, nCode, in, sizeof in, out, sizeof out, &nRet);
}

VLXResult lock_state(VLXLowFuncTbl* t, uint32_t nBlk, uint32_t* pnState)
{
    uint8_t in[4], out[4] = {};
    le32_put(in, nBlk);
    uint32_t nRet = 0;
    const VLXResult r = t->LLD_IOCtl(kDev, VLX_LLD_IOCTL_GET_LOCK_STAT, in, sizeof in, out, sizeof out, &nRet);
    *pnState = le32_get(out) & VLX_LLD_BLK_STAT_MASK;
    return r;
}

// One block through one lock operation; false ends the whole operation.
bool apply_lock(VLXLowFuncTbl* t, uint32_t nBlk, uint32_t nOpcode)
{
    uint32_t nState = 0;
    if (lock_state(t, nBlk, &nState) != VLX_LLD_SUCCESS)
        return false;
    if (nState == VLX_LLD_BLK_STAT_LOCKED_TIGHT && nOpcode != FLASH_LOCKTIGHT_OP)
        return false;
    switch (nOpcode) {
        case FLASH_UNLOCK_OP: return lock_call(t, VLX_LLD_IOCTL_UNLOCK_BLOCK, nBlk) == VLX_LLD_SUCCESS;
        case FLASH_LOCK_OP: return lock_call(t, VLX_LLD_IOCTL_LOCK_BLOCK, nBlk) == VLX_LLD_SUCCESS;
        default:
            return lock_call(t, VLX_LLD_IOCTL_LOCK_BLOCK, nBlk) == VLX_LLD_SUCCESS &&
                   lock_call(t, VLX_LLD_IOCTL_LOCK_TIGHT, nBlk) == VLX_LLD_SUCCESS;
    }
}

}  // namespace

VLXResult oem_lld_finished(VLXLowFuncTbl* t, const VLXDevSpec& spec, uint32_t nDev, uint32_t nPbn, VLXResult r)
{
    if (r != VLX_LLD_SUCCESS)
        return r;
    const uint32_t nBlksPerDie = spec.nNumOfDies ? spec.nNumOfBlks / spec.nNumOfDies : spec.nNumOfBlks;
    return t->LLD_FlushOp(nDev, nBlksPerDie ? nPbn / nBlksPerDie : 0, 0);
}

int32_t oem_lld_failed(VLXResult r)
{
    gErrorOemVlxFlash = uint32_t(r);
    return -1;
}

VLXLowFuncTbl* oem_lld_table()
{
    static VLXLowFuncTbl stLFT;
    static bool bLFTLinked;
    if (!bLFTLinked) {
        VLXLowFuncTbl unused{};
        VLXLowFuncTbl* tables[VLX_MAX_VOLS] = {&stLFT, &unused};
        const VLXResult r = VLX_PAM_RegLFT(tables);
        if (r != VLX_PAM_SUCCESS) {
            gErrorOemVlxFlash = uint32_t(r);
            return nullptr;
        }
        bLFTLinked = true;
    }
    return &stLFT;
}

bool oem_dev_spec(uint32_t nDev, VLXDevSpec* spec)
{
    VLXLowFuncTbl* t = oem_lld_table();
    if (!t)
        return false;
    const VLXResult r = t->LLD_GetDevSpec(nDev, spec, 0);
    if (r == VLX_LLD_SUCCESS)
        return true;
    gErrorOemVlxFlash = uint32_t(r);
    return false;
}

bool oem_block_map(uint32_t nDev, VLXBMInfo* info)
{
    *info = VLXBMInfo{};
    for (uint32_t d = 0; d < VLX_MAX_DIES; ++d) {
        info->pstBMF[d] = static_cast<BmlBMF*>(VLX_OAM_Malloc(VLX_MAX_BAD_BLKS * sizeof(BmlBMF)));
        if (!info->pstBMF[d])
            return false;
    }
    uint8_t in[4];
    le32_put(in, nDev);
    uint32_t nReturned = 0;
    const VLXResult r = VLX_BML_IOCtl(kVol, VLX_BML_IOCTL_GET_BMI, in, sizeof in, reinterpret_cast<uint8_t*>(info),
                                      sizeof *info, &nReturned);
    if (r == VLX_BML_SUCCESS)
        return true;
    gErrorOemVlxFlash = uint32_t(r);
    return false;
}

REPLACEABLE int32_t tarvine_lld_read(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, uint8_t* pMBuf)
{
    VLXLowFuncTbl* t = oem_lld_table();
    if (!t)
        return -1;
    OemDriverSession session;
    for (uint32_t done = 0, page = nPageOffset; done < nSize; done += sizeof aPageBuf, ++page) {
        std::memset(aPageBuf, 0, sizeof aPageBuf);
        const VLXResult r = t->LLD_Read(kDev, nPbn, page, aPageBuf, nullptr, 0);
        if (r != VLX_LLD_SUCCESS)
            return oem_lld_failed(r);
        // The caller's buffer holds nSize bytes, not necessarily whole pages.
        const uint32_t n = nSize - done < sizeof aPageBuf ? nSize - done : uint32_t(sizeof aPageBuf);
        std::memcpy(pMBuf + done, aPageBuf, n);
    }
    return 0;
}

REPLACEABLE int32_t tarvine_lld_write(uint32_t nPbn, uint32_t nPageOffset, uint32_t nSize, const uint8_t* pMBuf)
{
    VLXLowFuncTbl* t = oem_lld_table();
    VLXDevSpec spec{};
    if (!t || !oem_dev_spec(kDev, &spec))
        return -1;
    OemDriverSession session;
    for (uint32_t done = 0, page = nPageOffset; done < nSize; done += sizeof aPageBuf, ++page) {
        const uint32_t n = nSize - done < sizeof aPageBuf ? nSize - done : uint32_t(sizeof aPageBuf);
        std::memset(aPageBuf, 0xFF, sizeof aPageBuf);
        std::memcpy(aPageBuf, pMBuf + done, n);
        const VLXResult r = oem_lld_finished(
            t, spec, kDev, nPbn, t->LLD_Write(kDev, nPbn, page, aPageBuf, nullptr, VLX_LLD_FLAG_1X_PROGRAM));
        if (r != VLX_LLD_SUCCESS)
            return oem_lld_failed(r);
    }
    return 0;
}

REPLACEABLE int32_t tarvine_lld_unlock(uint32_t nPbn)
{
    VLXLowFuncTbl* t = oem_lld_table();
    if (!t)
        return -1;
    VLX_BML_AcquireSM(kVol);
    const bool unlocked = apply_lock(t, nPbn, FLASH_UNLOCK_OP);
    VLX_BML_ReleaseSM(kVol);
    return unlocked ? 0 : -1;
}

REPLACEABLE int32_t tarvine_lld_erase(uint32_t nPbn, uint32_t nNumOfBlocks)
{
    VLXLowFuncTbl* t = oem_lld_table();
    VLXDevSpec spec{};
    if (!t || !oem_dev_spec(kDev, &spec))
        return -1;
    OemDriverSession session;
    for (uint32_t i = 0; i < nNumOfBlocks; ++i) {
        uint32_t nBlk = nPbn + i;
        const VLXResult r = oem_lld_finished(t, spec, kDev, nBlk, t->LLD_Erase(kDev, &nBlk, 1, VLX_LLD_FLAG_1X_ERASE));
        if (r != VLX_LLD_SUCCESS)
            return oem_lld_failed(r);
    }
    return 0;
}

int32_t tarvine_lld_chkbadblk(uint32_t nPbn)
{
    VLXLowFuncTbl* t = oem_lld_table();
    if (!t)
        return -1;
    VLXResult r;
    {
        OemDriverSession session;
        r = t->LLD_ChkBadBlk(kDev, nPbn, VLX_LLD_FLAG_1X_CHK_BADBLOCK);
    }
    if (nPbn > kChkBadBlkDummyReadAbove)
        tarvine_dummy_read();
    return r;
}

void tarvine_dummy_read()
{
    VLXLowFuncTbl* t = oem_lld_table();
    VLXDevSpec spec{};
    if (!t || !oem_dev_spec(kDev, &spec))
        return;
    OemDriverSession session;
    for (uint32_t nBlk = kDummyReadFirstBlock; iGoodBlockNum == 0 && nBlk < spec.nNumOfBlks; ++nBlk)
        if (t->LLD_ChkBadBlk(kDev, nBlk, VLX_LLD_FLAG_1X_CHK_BADBLOCK) == VLX_LLD_INIT_GOODBLOCK)
            iGoodBlockNum = nBlk;
    if (iGoodBlockNum != 0 && t->LLD_Read(kDev, iGoodBlockNum, 0, aDummyBuf, nullptr, 0) != VLX_LLD_SUCCESS)
        iGoodBlockNum = 0;
}

uint32_t tarvine_retrieve_ID()
{
    VLXDevSpec spec{};
    const uint32_t nID = oem_dev_spec(kDev, &spec) ? spec.nDID : 0;
    tarvine_dummy_read();
    return nID;
}

int32_t tarvine_retrieve_UID(uint8_t* pUID)
{
    VLXDevSpec spec{};
    if (!pUID || !oem_dev_spec(kDev, &spec))
        return -1;
    std::memcpy(pUID, spec.nUID, VLX_UID_SIZE);
    tarvine_dummy_read();
    return 0;
}

int32_t tarvine_get_badblockinfo(BmlBMF* stBMF)
{
    if (tarvine_bml_open() != 0)
        return -1;
    VLXBMInfo info;
    int32_t nCount = -1;
    if (oem_block_map(kDev, &info)) {
        nCount = 0;
        for (uint32_t d = 0; d < info.nNumOfDies && d < VLX_MAX_DIES; ++d)
            for (uint32_t i = 0; i < info.nNumOfBMFs[d]; ++i)
                stBMF[nCount++] = info.pstBMF[d][i];
    }
    tarvine_dummy_read();
    tarvine_bml_close();
    return nCount;
}

int32_t tarvine_bml_lock_op(uint32_t nStartUnit, uint32_t nNumOfUnits, uint32_t nOpcode)
{
    if (nOpcode < FLASH_UNLOCK_OP || nOpcode > FLASH_LOCKTIGHT_OP)
        return TARVINE_BAD_LOCK_OPCODE;
    VLXBMInfo info;
    if (!oem_block_map(kDev, &info))
        return -1;
    VLXLowFuncTbl* t = oem_lld_table();
    VLXDevSpec spec{};
    uint32_t n1stVpn = 0, nPgsPerUnit = 0;
    if (!t || !oem_dev_spec(kDev, &spec) || tarvine_bml_get_vir_unit_info(nStartUnit, &n1stVpn, &nPgsPerUnit) != 0)
        return -1;
    const uint32_t nDies = spec.nNumOfDies ? spec.nNumOfDies : 1;
    // Units counted in whole multi-level blocks sit behind the 30 blocks that precede them.
    const uint32_t nBase = nPgsPerUnit == uint32_t(spec.nPgsPerBlkForMLC) * nDies ? 30 : 0;
    VLX_BML_AcquireSM(kVol);
    int32_t result = 0;
    for (uint32_t u = nStartUnit; u < nStartUnit + nNumOfUnits && result == 0; ++u)
        for (uint32_t d = 0; d < nDies && result == 0; ++d) {
            const uint32_t nBlk = replaced(info, d, nBase + u + d * (spec.nNumOfBlks / nDies));
            if (!apply_lock(t, nBlk, nOpcode))
                result = -1;
        }
    VLX_BML_ReleaseSM(kVol);
    return result;
}
