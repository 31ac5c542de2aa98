// Interrupts: the IRQ entry, the four chained vectored interrupt controllers and the
// table of registered handlers. Only the USB device and the GPIO lines use them.
#pragma once

#include <cstdint>

constexpr uint32_t VIC0_BASE = 0xF2000000u, VIC1_BASE = 0xF2100000u, VIC2_BASE = 0xF2200000u, VIC3_BASE = 0xF2300000u;
constexpr uint32_t VIC_INTSELECT = 0x0C, VIC_INTENABLE = 0x10, VIC_INTENCLEAR = 0x14, VIC_SOFTINTCLEAR = 0x1C,
                   VIC_VECTADDR0 = 0x100, VIC_ADDRESS = 0xF00;

constexpr uint32_t BOOT_ISR_HANDLER_COUNT = 105;
using BOOT_ISR_HANDLER = void (*)(uint32_t intNum);

extern uint32_t CORVIXAP_VIC0, CORVIXAP_VIC1, CORVIXAP_VIC2, CORVIXAP_VIC3;

extern "C" void ASM_IsrHandler();
void C_IsrHandler(uint32_t val);
void BOOT_Register_ISR(uint32_t vector, BOOT_ISR_HANDLER new_lisr);
void VIC_InterruptEnable(uint32_t intNum);
void VIC_InterruptDisable(uint32_t intNum);
void VIC_ClearVectAddr();
void VIC_InitializeVectTable();
void InitializeInterrupt();
