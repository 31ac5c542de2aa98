// From the first instruction to BootMain: vectors, caches, interrupt controllers off,
// VFP on, vector base, stacks.
#include "base/cortex_cp15.h"
#include "base/intr.h"
#include "core/mainboot.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

namespace {

constexpr uint32_t kIrqStackSize = 2 * 1024;
constexpr uint32_t kSvcStackSize = 16 * 1024;
constexpr uint32_t kCpacrCp10Cp11Full = 0x00F00000u;
constexpr uint32_t kFpexcEnable = 0x40000000u;
constexpr uint32_t kFpscrFlushToZeroDefaultNan = 0x03000000u;
constexpr uint32_t kModeIrqMasked = 0xD2, kModeSvcMasked = 0xD3;
constexpr uint32_t kVicBases[] = {VIC0_BASE, VIC1_BASE, VIC2_BASE, VIC3_BASE};

alignas(8) uint8_t IrqStack[kIrqStackSize];
alignas(8) uint8_t SvcStack[kSvcStackSize];

// Undefined instruction, software interrupt, the aborts, the reserved vector and FIQ
// stop the processor where it stands.
void BranchToSelf() { cpu_halt(); }

}  // namespace

extern "C" {

// The board finds the program's vectors at its load address through VBAR.
extern const uint32_t StageLoadAddress;
const uint32_t StageLoadAddress = MAINBOOT_LOAD_ADDRESS;
extern void (*const ExceptionVectors[8])();
void (*const ExceptionVectors[8])() = {
    ResetHandler, BranchToSelf, BranchToSelf, BranchToSelf, BranchToSelf, BranchToSelf, ASM_IsrHandler, BranchToSelf,
};

}  // extern "C"

void InitStackRegs()
{
    cpsr_write(kModeIrqMasked);
    cpu_set_stack(reinterpret_cast<uintptr_t>(IrqStack + kIrqStackSize));
    cpsr_write(kModeSvcMasked);
    cpu_set_stack(reinterpret_cast<uintptr_t>(SvcStack + kSvcStackSize));
}

extern "C" void ResetHandler()
{
    CoStartL2Cache();
    for (uint32_t base : kVicBases)
        reg_write32(base + VIC_INTENCLEAR, 0xFFFFFFFFu);
    cp15_write(Cp15Reg::CPACR, cp15_read(Cp15Reg::CPACR) | kCpacrCp10Cp11Full);
    fpexc_write(fpexc_read() | kFpexcEnable);
    fpscr_write(kFpscrFlushToZeroDefaultNan);
    System_SetExceptionVectorBase(MAINBOOT_LOAD_ADDRESS);
    System_DisableVIC();
    System_EnableIRQ();
    InitStackRegs();
    BootMain();
}
