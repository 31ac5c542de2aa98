// The flash layer's platform adaptation: the NAND controller's set-up, the one volume's
// parameters, the 4 KB-page driver's table, and byte moves to and from the chip.
#include "nandboot/nandboot.h"

#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

constexpr uint32_t kGpioNandCon0 = 0xE02002E0u, kGpioNandCon0Mask = 0x00FF0000u, kGpioNandCon0Value = 0x00550000u;
constexpr uint32_t kGpioNandCon1 = 0xE0200320u, kGpioNandCon1Mask = 0x00000FFFu, kGpioNandCon1Value = 0x00000555u;
constexpr uint32_t kSysConfig = 0xB001E442u;
constexpr uint16_t kSysConfigValue = 0xF0C6;
constexpr uint32_t kIfCtrlValue = 0x0002F0C6u;
constexpr uint32_t kUnusedId = 0xFFFF;
constexpr uint32_t kInitDelayLoops = 100;
constexpr uint32_t kLoopsPerUnit = 1000;

VlxVolParm g_stVolParm[VLX_MAX_VOLS];
uint32_t g_nCtrlBase;

void FillVolParms()
{
    for (VlxVolParm& p : g_stVolParm) {
        p = VlxVolParm{};
        p.nBaseAddr[0] = p.nBaseAddr[1] = VLX_PAM_NOT_MAPPED;
        p.nIntID[0] = p.nIntID[1] = kUnusedId;
        p.nSharedMemoryInitCycle = kUnusedId;
    }
    g_stVolParm[0].nBaseAddr[0] = VLX_PAM_NAND_BASE;
    g_stVolParm[0].nDevsInVol = 1;
}

void Link4KDriver(VLXLowFuncTbl& t)
{
    t.LLD_Init = VLX_ZPN_4K_Init;
    t.LLD_Open = VLX_ZPN_4K_Open;
    t.LLD_Close = VLX_ZPN_4K_Close;
    t.LLD_Erase = VLX_ZPN_4K_Erase;
    t.LLD_ChkBadBlk = VLX_ZPN_4K_ChkBadBlk;
    t.LLD_FlushOp = VLX_ZPN_4K_FlushOp;
    t.LLD_GetDevSpec = VLX_ZPN_4K_GetDevSpec;
    t.LLD_Read = VLX_ZPN_4K_Read;
    t.LLD_ReadOptimal = VLX_ZPN_4K_ReadOptimal;
    t.LLD_Write = VLX_ZPN_4K_Write;
    t.LLD_CopyBack = VLX_ZPN_4K_CopyBack;
    t.LLD_GetPrevOpData = VLX_ZPN_4K_GetPrevOpData;
    t.LLD_IOCtl = VLX_ZPN_4K_IOCtl;
    t.LLD_InitLLDStat = VLX_ZPN_4K_InitLLDStat;
    t.LLD_GetStat = VLX_ZPN_4K_GetStat;
    t.LLD_GetBlockInfo = VLX_ZPN_4K_GetBlockInfo;
    t.LLD_GetNANDCtrllerInfo = VLX_ZPN_4K_GetPlatformInfo;
}

}  // namespace

VLXResult VLX_PAM_Init()
{
    NandbootProgress("[PAM:   ] ++%s\r\n", __func__);
    NandbootProgress("[PAM:   ]   Plexnand physical base address       : 0x%08x\r\n", VLX_PAM_NAND_BASE);
    NandbootProgress("[PAM:   ]   Plexnand virtual  base address       : 0x%08x\r\n", VLX_PAM_NAND_BASE);
    FillVolParms();
    g_nCtrlBase = VLX_PAM_NAND_CTRL_BASE;
    reg_write32(kGpioNandCon0, (reg_read32(kGpioNandCon0) & ~kGpioNandCon0Mask) | kGpioNandCon0Value);
    reg_write32(kGpioNandCon1, (reg_read32(kGpioNandCon1) & ~kGpioNandCon1Mask) | kGpioNandCon1Value);
    reg_write16(kSysConfig, kSysConfigValue);
    reg_write32(g_nCtrlBase + VLX_PAM_IF_CTRL, kIfCtrlValue);
    reg_write32(g_nCtrlBase + VLX_PAM_INTC_DMA_MASK, 0);
    NandbootProgress("[PAM:   ]   VLX_PAM_InitNANDController Success!! \r\n");
    VLX_PAM_DelayLoop(kInitDelayLoops);
    NandbootProgress("[PAM:   ] --%s\r\n", __func__);
    return VLX_PAM_SUCCESS;
}

VLXResult VLX_PAM_GetPAParm(VlxVolParm* stVolParm)
{
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v)
        stVolParm[v] = g_stVolParm[v];
    return VLX_PAM_SUCCESS;
}

VLXResult VLX_PAM_RegLFT(VLXLowFuncTbl* pstLFT[VLX_MAX_VOLS])
{
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v)
        if (g_stVolParm[v].nDevsInVol != 0)
            Link4KDriver(*pstLFT[v]);
    return VLX_PAM_SUCCESS;
}

void VLX_PAM_Memcpy(void* pDst, const void* pSrc, uint32_t nSize)
{
    auto* d = static_cast<uint8_t*>(pDst);
    const auto* s = static_cast<const uint8_t*>(pSrc);
    if ((reinterpret_cast<uintptr_t>(d) & 3u) != (reinterpret_cast<uintptr_t>(s) & 3u)) {
        for (uint32_t i = 0; i < nSize; ++i)
            d[i] = s[i];
        return;
    }
    while (nSize > 0 && (reinterpret_cast<uintptr_t>(d) & 3u) != 0) {
        *d++ = *s++;
        --nSize;
    }
    const uint32_t words = nSize & ~3u;
    std::memcpy(d, s, words);
    for (uint32_t i = words; i < nSize; ++i)
        d[i] = s[i];
}

// The chip's buffers are reached through the bus: one word at a time, as the copy loop
// reads and writes them.
void VLX_PAM_TransToNAND(uint32_t nNand, const void* pSrc, uint32_t nSize)
{
    const auto* s = static_cast<const uint8_t*>(pSrc);
    uint32_t i = 0;
    for (; i + 4 <= nSize; i += 4) {
        uint32_t word;
        VLX_PAM_Memcpy(&word, s + i, 4);
        reg_write32(nNand + i, word);
    }
    for (; i < nSize; ++i)
        reg_write8(nNand + i, s[i]);
}

void VLX_PAM_TransFromNAND(void* pDst, uint32_t nNand, uint32_t nSize)
{
    auto* d = static_cast<uint8_t*>(pDst);
    uint32_t i = 0;
    for (; i + 4 <= nSize; i += 4) {
        const uint32_t word = reg_read32(nNand + i);
        VLX_PAM_Memcpy(d + i, &word, 4);
    }
    for (; i < nSize; ++i)
        d[i] = reg_read8(nNand + i);
}

void VLX_PAM_DelayLoop(uint32_t n) { cpu_spin_loops(n * kLoopsPerUnit); }

void VLX_PAM_WriteDMA(uint32_t, const void*, uint32_t) {}
void VLX_PAM_ReadDMA(void*, uint32_t, uint32_t) {}
void VLX_PAM_SetMirroringNANDController() {}
VLXResult VLX_PAM_InitInt(uint32_t) { return VLX_PAM_SUCCESS; }
VLXResult VLX_PAM_DeinitInt(uint32_t) { return VLX_PAM_SUCCESS; }
VLXResult VLX_PAM_ClrNEnableInt(uint32_t) { return VLX_PAM_SUCCESS; }
VLXResult VLX_PAM_ClrNDisableInt(uint32_t) { return VLX_PAM_SUCCESS; }
uint32_t VLX_PAM_GetPhyIntID(uint32_t) { return 0; }
uint32_t VLX_PAM_CreateSL(uint32_t*, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_PAM_AcquireSL(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
uint32_t VLX_PAM_ReleaseSL(uint32_t, uint32_t) { return VLX_OAM_TRUE; }
