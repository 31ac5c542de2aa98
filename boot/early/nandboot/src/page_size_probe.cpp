// Whether the chip has 4 KB pages: the second half of a page read into a 4 KB buffer holds
// data only when the page is that large.
#include "nandboot/nandboot.h"

#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"
#include "hw/arm_cpu.h"

namespace {

constexpr uint32_t kProbeBlock = 1, kProbePage = 0;
constexpr uint32_t kPageWords = 1024, kSecondHalf = 512;

bool lld_ok(VLXResult r) { return r == VLX_LLD_SUCCESS || r == VLXResult(0xA0030000u); }

[[noreturn]] void stop() { cpu_halt(); }

}  // namespace

bool ChkZPNPageSize4KB()
{
    if (VLX_PAM_Init() != VLX_PAM_SUCCESS)
        stop();
    VLXLowFuncTbl table{};
    VLXLowFuncTbl* tables[VLX_MAX_VOLS] = {&table, &table};
    if (VLX_PAM_RegLFT(tables) != VLX_PAM_SUCCESS || !table.LLD_Init)
        stop();
    VlxVolParm parms[VLX_MAX_VOLS];
    VLX_PAM_GetPAParm(parms);
    if (!lld_ok(table.LLD_Init(0)) || !lld_ok(table.LLD_Open(0, &parms[0], 0)))
        stop();
    static uint32_t buffer[kPageWords];
    if (table.LLD_Read(0, kProbeBlock, kProbePage, reinterpret_cast<uint8_t*>(buffer), nullptr, 0) != VLX_LLD_SUCCESS)
        stop();
    table.LLD_Close(0, 0);
    for (uint32_t i = kSecondHalf; i < kPageWords; ++i)
        if (buffer[i] != 0xFFFFFFFFu)
            return true;
    return false;
}
