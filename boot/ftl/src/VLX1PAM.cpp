#include "ftl/VLX1PAM.h"

#include "base/le_bytes.h"
#include "ftl/VLX1OAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "drivers/gpio_driver_port.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"

namespace {

constexpr GPIO_PIN_NUM_Type kNandPins[] = {MP0_1_4, MP0_1_5, MP0_3_0, MP0_3_1, MP0_3_2};
static_assert(MP0_1_4 == 157 && MP0_1_5 == 158 && MP0_3_0 == 165 && MP0_3_2 == 167);
constexpr uint32_t kNandPinFunction = 5;
constexpr uint16_t kSysConf1 = 0xF0C6;  // sync read, latency 7, ECC on, ready/int high, HF, sync write
constexpr uint32_t kIfCtrl = 0x2F0C6;   // the same with read prefetch
constexpr uint16_t kPlexnandMID = 0xEC;

bool g_bPamInit = false;
bool g_bWriteDMA = false, g_bReadDMA = false;
uint32_t g_nCtrlBase = 0, g_nNandBase = 0;
uint32_t g_aNandType[VLX_MAX_VOLS] = {};
VlxVolParm g_stVolParm[VLX_MAX_VOLS];

void PublishVolParms()
{
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v) {
        VlxVolParm& p = g_stVolParm[v];
        p = VlxVolParm{};
        p.nBaseAddr[0] = p.nBaseAddr[1] = VLX_PAM_NOT_MAPPED;
        p.nIntID[0] = p.nIntID[1] = 0xFFFF;
    }
    g_stVolParm[0].nBaseAddr[0] = g_nNandBase;
    g_stVolParm[0].nIntID[0] = 0;
    g_stVolParm[0].nDevsInVol = 1;
}

}  // namespace

VLXResult VLX_PAM_Init()
{
    if (g_bPamInit)
        return VLX_PAM_SUCCESS;
    g_bPamInit = true;
    g_nCtrlBase = VLX_PAM_NAND_CTRL_BASE;
    for (GPIO_PIN_NUM_Type pin : kNandPins)
        GPIO_Set_Config(pin, kNandPinFunction);
    reg_write16(VLX_PAM_NAND_BASE + VLX_PAM_SYS_CONF1_OFFSET, kSysConf1);
    reg_write32(g_nCtrlBase + VLX_PAM_IF_CTRL, kIfCtrl);
    reg_write32(g_nCtrlBase + VLX_PAM_INTC_DMA_MASK, 0);
    PWM_Drv_Delay(1000);
    g_bWriteDMA = g_bReadDMA = false;
    g_nNandBase = VLX_PAM_NAND_BASE;
    if (reg_read16(g_nNandBase + VLX_PAM_MID_OFFSET) != kPlexnandMID)
        return VLX_PAM_NAND_PROBE_FAILED;
    const uint16_t nDID = reg_read16(g_nNandBase + VLX_PAM_DID_OFFSET);
    uint32_t nType = VLX_LLD_FLEX_PLEXNAND;
    if (((nDID >> 8) & 3u) != 2) {
        nType = VLX_ZPN_2K_PAGE;
        if ((nDID & 0xFBu) == 0x50 || (nDID & 0xFBu) == 0x68)
            nType = VLX_ZPN_4K_PAGE;
    }
    g_aNandType[0] = g_aNandType[1] = nType;
    PublishVolParms();
    return VLX_PAM_SUCCESS;
}

VLXResult VLX_PAM_GetPAParm(VlxVolParm* stVolParm)
{
    if (!g_bPamInit)
        return VLX_PAM_NOT_INITIALIZED;
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v)
        stVolParm[v] = g_stVolParm[v];
    return VLX_PAM_SUCCESS;
}

VLXResult VLX_PAM_RegLFT(VLXLowFuncTbl* pstLFT[VLX_MAX_VOLS])
{
    if (!g_bPamInit)
        return VLX_PAM_NOT_INITIALIZED;
    for (uint32_t v = 0; v < VLX_MAX_VOLS; ++v) {
        if (g_stVolParm[v].nDevsInVol == 0)
            continue;
        switch (g_aNandType[v]) {
            case VLX_LLD_FLEX_PLEXNAND:
            case VLX_ZPN_2K_PAGE: return VLX_PAM_LFT_NOT_LINKED;
            case VLX_ZPN_4K_PAGE: VLX_ZPN_4K_LinkLFT(*pstLFT[v]); break;
            default: break;
        }
    }
    return VLX_PAM_SUCCESS;
}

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
