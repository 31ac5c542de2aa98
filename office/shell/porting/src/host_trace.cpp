// The engine's trace output on the host: dropped unless a sink is set.
#include <cstdio>

#include "common/porting.h"
#include "porting/host_seams.h"
#include "porting/printf_format.h"

namespace {

porting::TraceSink g_sink = nullptr;

}  // namespace

namespace porting {

void SetTraceSink(TraceSink sink) { g_sink = sink; }

void TraceToStderr(const char* message)
{
    std::fputs(message, stderr);
    std::fflush(stderr);
}

}  // namespace porting

extern "C" void BTrace(const char* message)
{
    if (g_sink != nullptr && message != nullptr) {
        g_sink(message);
    }
}

extern "C" {

void BThreadTraceUI(const char*, ...) {}
void TqTrace(const char*, ...) {}
void BErrorTrace(const char*, ...) {}
void BChronometryTrace(const char*, ...) {}
void BMemoryTrace(const char*, ...) {}
void BActionTrace(const char*, ...) {}

int TqVsprintf(char* buffer, const char* format, va_list arguments)
{
    if (buffer == nullptr || format == nullptr || porting::StoresThroughArgument(format)) {
        return -1;
    }
    return std::vsprintf(buffer, format, arguments);
}

int TqSprintf(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int written = TqVsprintf(buffer, format, arguments);
    va_end(arguments);
    return written;
}

}  // extern "C"
