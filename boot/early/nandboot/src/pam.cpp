// The flash layer's platform adaptation of this stage: the NAND controller's set-up, the
// one volume's parameters, the 4 KB-page driver's table, and byte moves to and from the
// chip. The idle hooks (DMA, interrupts, locks) are the flash layer's own (VLX1PAM_NoOs).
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
            VLX_ZPN_4K_LinkLFT(*pstLFT[v]);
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
    uint32_t i = nSize & ~3u;
    reg_write_words(nNand, s, i);
    for (; i < nSize; ++i)
        reg_write8(nNand + i, s[i]);
}

void VLX_PAM_TransFromNAND(void* pDst, uint32_t nNand, uint32_t nSize)
{
    auto* d = static_cast<uint8_t*>(pDst);
    uint32_t i = nSize & ~3u;
    reg_read_words(nNand, d, i);
    for (; i < nSize; ++i)
        d[i] = reg_read8(nNand + i);
}

void VLX_PAM_DelayLoop(uint32_t n) { cpu_spin_loops(n * kLoopsPerUnit); }
