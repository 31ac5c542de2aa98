#include "base/intr.h"

#include "base/cortex_cp15.h"
#include "base/debug.h"
#include "hw/reg_access.h"

uint32_t CORVIXAP_VIC0, CORVIXAP_VIC1, CORVIXAP_VIC2, CORVIXAP_VIC3;

namespace {

BOOT_ISR_HANDLER BOOT_ISR_Interrupt_Handler[BOOT_ISR_HANDLER_COUNT];

constexpr uint32_t kVicBases[] = {VIC0_BASE, VIC1_BASE, VIC2_BASE, VIC3_BASE};
constexpr uint32_t kLinesPerVic = 32;
// Lines enabled at start-up: the USB device, a line nobody serves, external interrupt 16.
constexpr uint32_t kStartupLines[] = {56, 46, 16};

void BOOT_ISR_HANDLER_SET(uint32_t vector, BOOT_ISR_HANDLER handler) { BOOT_ISR_Interrupt_Handler[vector] = handler; }

BOOT_ISR_HANDLER BOOT_ISR_HANDLER_GET(uint32_t vector)
{
    return vector < BOOT_ISR_HANDLER_COUNT ? BOOT_ISR_Interrupt_Handler[vector] : nullptr;
}

void BOOT_ISR_HANDLER_EXECUTE(BOOT_ISR_HANDLER handler, uint32_t vector) { handler(vector); }

// Only VIC0 to VIC2 are switched line by line; VIC3's lines stay as start-up left them.
uint32_t vic_for_line(uint32_t intNum) { return intNum < 3 * kLinesPerVic ? kVicBases[intNum / kLinesPerVic] : 0; }

}  // namespace

extern "C" void ASM_IsrHandler()
{
    // On the phone this saves r0-r12 and the return address (lr - 4) on the IRQ stack;
    // on the host the interrupted code's state lives on the host stack already.
    C_IsrHandler(0);
}

void C_IsrHandler(uint32_t)
{
    const uint32_t intNum = reg_read32(CORVIXAP_VIC0 + VIC_ADDRESS);
    if (BOOT_ISR_HANDLER handler = BOOT_ISR_HANDLER_GET(intNum))
        BOOT_ISR_HANDLER_EXECUTE(handler, intNum);
    else
        EdbgOutputDebugString("[BOOT][Err] Unknown IRQ (%d) \n\r", int(intNum));
    VIC_ClearVectAddr();
}

void BOOT_Register_ISR(uint32_t vector, BOOT_ISR_HANDLER new_lisr)
{
    if (vector >= BOOT_ISR_HANDLER_COUNT) {
        BOOT_ASSERT(vector < BOOT_ISR_HANDLER_COUNT);
        return;
    }
    BOOT_ISR_HANDLER_SET(vector, new_lisr);
}

void VIC_InterruptEnable(uint32_t intNum)
{
    if (const uint32_t vic = vic_for_line(intNum))
        reg_write32(vic + VIC_INTENABLE, 1u << (intNum % kLinesPerVic));
}

void VIC_InterruptDisable(uint32_t intNum)
{
    if (const uint32_t vic = vic_for_line(intNum))
        reg_write32(vic + VIC_INTENCLEAR, 1u << (intNum % kLinesPerVic));
}

void VIC_ClearVectAddr()
{
    for (uint32_t base : kVicBases)
        reg_write32(base + VIC_ADDRESS, 0);
}

void VIC_InitializeVectTable()
{
    for (BOOT_ISR_HANDLER& handler : BOOT_ISR_Interrupt_Handler)
        handler = nullptr;
    for (uint32_t n = 0; n < kLinesPerVic; ++n)
        for (uint32_t v = 0; v < 4; ++v)
            reg_write32(kVicBases[v] + VIC_VECTADDR0 + 4 * n, n + v * kLinesPerVic);
}

void InitializeInterrupt()
{
    CORVIXAP_VIC0 = VIC0_BASE;
    CORVIXAP_VIC1 = VIC1_BASE;
    CORVIXAP_VIC2 = VIC2_BASE;
    CORVIXAP_VIC3 = VIC3_BASE;

    System_DisableVIC();
    System_DisableIRQ();
    System_DisableFIQ();

    for (uint32_t base : kVicBases) {
        reg_write32(base + VIC_INTENCLEAR, 0xFFFFFFFFu);
        reg_write32(base + VIC_SOFTINTCLEAR, 0xFFFFFFFFu);
        reg_write32(base + VIC_INTSELECT, 0);
        reg_write32(base + VIC_ADDRESS, 0);
    }
    VIC_InitializeVectTable();
    System_EnableIRQ();
    for (uint32_t line : kStartupLines)
        VIC_InterruptEnable(line);
}
