// From preboot's jump to the main boot loader.
#include "nandboot/nandboot.h"

#include "base/debug.h"
#include "hw/arm_cpu.h"

#include <cstring>

extern "C" char __bss_start[] __attribute__((visibility("hidden")));
extern "C" char _end[] __attribute__((visibility("hidden")));

namespace {
constexpr uint32_t kModeSvcMasked = 0xD3;
}  // namespace

void InitStackRegs()
{
    cpsr_write(kModeSvcMasked);
    cpu_set_stack(NANDBOOT_STACK_TOP);
}

extern "C" void StartUp()
{
    // The revision preboot left in r8 goes on to the main boot loader unchanged.
    const uint32_t revision = cpu_r8();
    InitStackRegs();
    std::memset(__bss_start, 0, size_t(_end - __bss_start));
    OEMInitDebugSerial(revision);
    cpu_start_program(LoadBL3(revision), revision);
}
