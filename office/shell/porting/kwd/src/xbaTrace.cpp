// The trace facility (slot 1 of the adapter container): masks, and lines formatted into a
// 2,048-byte buffer and handed on.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/pl_results.h"
#include "common/pl_timer.h"
#include "common/pl_file.h"
#include "common/pl_trace.h"
#include "common/porting.h"
#include "porting/printf_format.h"
#include "xba/xbaObject.h"

namespace {

constexpr size_t kLineBytes = 2048;
constexpr size_t kKept = 2044;
constexpr size_t kMessageBytes = 1024;

class xbaTrace : public xbaObject {
public:
    bool IsActive(uint32_t module, uint32_t group, uint32_t level) const
    {
        return (module & modules) != 0 && (group & groups) != 0 && (level & levels) != 0;
    }
    // The host's trace channel: silent unless a host program catches it.
    static void Print(const char* line) { BTrace(line); }

    uint32_t modules = 0;
    uint32_t groups = 0;
    uint32_t levels = 0;
    char buffer[kLineBytes] = {};
};

xbaTrace* Trace() { return static_cast<xbaTrace*>(xbaGlVarMgr_getContainer()->slots[kXbaTrace]); }

}  // namespace

extern "C" {

void XTRACE_Initialize(uint32_t modules, uint32_t groups, uint32_t levels, const char*)
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaTrace];
    if (slot == nullptr) {
        slot = new xbaTrace;
    }
    if (auto* trace = static_cast<xbaTrace*>(slot)) {
        trace->modules = modules;
        trace->groups = groups;
        trace->levels = levels;
    }
}

void XTRACE_Finalize()
{
    xbaObject*& slot = xbaGlVarMgr_getContainer()->slots[kXbaTrace];
    delete slot;
    slot = nullptr;
}

int XTRACE_RegFile(uint32_t, uint32_t, const char*) { return 0; }

void XTRACE_FlushBuffer() {}

void XTRACEV(uint32_t module, uint32_t group, uint32_t level, const char* format, va_list arguments)
{
    xbaTrace* trace = Trace();
    if (trace == nullptr || format == nullptr || !trace->IsActive(module, group, level) ||
        porting::StoresThroughArgument(format)) {
        return;
    }
    const int written = std::vsnprintf(trace->buffer, kKept + 1, format, arguments);
    const size_t kept = written < 0 ? 0 : std::min<size_t>(static_cast<size_t>(written), kKept);
    std::snprintf(trace->buffer + kept, kLineBytes - kept, "\r\n");
    xbaTrace::Print(trace->buffer);
}

void XTRACE(uint32_t module, uint32_t group, uint32_t level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    XTRACEV(module, group, level, format, arguments);
    va_end(arguments);
}

void XTRACE_Line(uint32_t module, uint32_t group, uint32_t level, const char* file, const char* function, int line,
                 const char* text)
{
    if (file != nullptr && function != nullptr) {
        text != nullptr ? XTRACE(module, group, level, "F: %s\tP: %s\tL: %d\t%s", file, function, line, text)
                        : XTRACE(module, group, level, "F: %s\tP: %s\tL: %d", file, function, line);
    } else if (file != nullptr) {
        text != nullptr ? XTRACE(module, group, level, "F: %s\tL: %d\t%s", file, line, text)
                        : XTRACE(module, group, level, "F: %s\tL: %d", file, line);
    } else if (function != nullptr) {
        text != nullptr ? XTRACE(module, group, level, "P: %s\tL: %d\t%s", function, line, text)
                        : XTRACE(module, group, level, "P: %s\tL: %d", function, line);
    } else {
        text != nullptr ? XTRACE(module, group, level, "L: %d\t%s", line, text)
                        : XTRACE(module, group, level, "L: %d", line);
    }
}

uint32_t XTRACE_GetMS()
{
    uint32_t now = 0;
    pl_ITime_MilliTime(&now);
    return now;
}

tqResult pl_ITrace_OutputString(const char* text)
{
    XTRACE(1, 0x100000, 8, "%s", text != nullptr ? text : "");
    return pl::kOk;
}

tqResult pl_ITrace_OutputString_File(const char* text)
{
    if (text == nullptr) {
        return pl::kOk;
    }
    PL_FILE file = nullptr;
    const tqResult opened = pl_IFile_Open(&file, "hom:///trace.txt", "a");
    if ((opened & 0x80000000u) != 0) {
        return opened;
    }
    int written = 0;
    const int length = static_cast<int>(std::strlen(text));
    pl_IFile_Write(file, text, length, &written);
    pl_IFile_Close(file);
    return written == length ? pl::kFileOk : pl::kFileFailed;
}

tqResult pl_ITrace_VPrintF(const char* format, va_list arguments)
{
    if (format == nullptr || porting::StoresThroughArgument(format)) {
        return pl::kFailed;
    }
    // Bounded: a message longer than the buffer is cut at its end.
    char message[kMessageBytes];
    std::vsnprintf(message, sizeof message, format, arguments);
    return pl_ITrace_OutputString(message);
}

}  // extern "C"
