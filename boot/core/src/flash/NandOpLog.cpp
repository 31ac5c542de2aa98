#include "core/NandOpLog.h"

#include "hw/arm_cpu.h"

#include <cstdarg>
#include <cstdio>

char szNandOpLogger[NAND_OP_LOG_ENTRIES][NAND_OP_LOG_LINE_SIZE];
uint16_t guiNandOpLogIndex;

namespace {

void record(const char* format, va_list args)
{
    std::vsnprintf(szNandOpLogger[guiNandOpLogIndex % NAND_OP_LOG_ENTRIES], NAND_OP_LOG_LINE_SIZE, format, args);
    ++guiNandOpLogIndex;
}

}  // namespace

void NandOpLog(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    record(format, args);
    va_end(args);
}

void NandOpLogStop(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    record(format, args);
    va_end(args);
    cpu_halt();
}
