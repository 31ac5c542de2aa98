// The platform tick on the host: the process's monotonic clock, or a clock a test drives.
#include <chrono>

#include "common/porting.h"
#include "porting/host_seams.h"

namespace {

porting::TickSource g_source = nullptr;

uint32_t MonotonicTick()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

namespace porting {

void SetTickSource(TickSource source) { g_source = source; }

}  // namespace porting

extern "C" {

uint32_t BGetTickCount() { return g_source != nullptr ? g_source() : MonotonicTick(); }

// Unsigned subtraction keeps the answer right across the tick's wrap-around.
int BGetElapsedTime(uint32_t tick) { return static_cast<int>(BGetTickCount() - tick); }

}  // extern "C"
