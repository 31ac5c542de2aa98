#include "base/spin.h"

#include "base/debug.h"
#include "hw/arm_cpu.h"

void SpinForever()
{
    EdbgOutputDebugString("SpinForever...\r\n");
    cpu_halt();
}
