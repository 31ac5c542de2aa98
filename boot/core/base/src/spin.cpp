#include "boot/spin.h"

#include "boot/debug.h"
#include "hw/arm_cpu.h"

void SpinForever()
{
    EdbgOutputDebugString("SpinForever...\r\n");
    cpu_halt();
}
