// The engine's trace output on the host: dropped unless a sink is set.
#include <cstdio>

#include "common/porting.h"
#include "porting/host_seams.h"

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
