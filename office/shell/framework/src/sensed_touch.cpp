#include "framework/sensed_touch.h"

namespace framework {

namespace {

// Touches are delivered on the UI thread only; one per thread keeps a test's threads apart.
thread_local std::optional<uint32_t> g_delivered;

}  // namespace

SensedTouch::SensedTouch(std::optional<uint32_t> at) : outer_(g_delivered) { g_delivered = at; }

SensedTouch::~SensedTouch() { g_delivered = outer_; }

std::optional<uint32_t> SensedTouchTime() { return g_delivered; }

bool SensedTouchTime(uint32_t* milliseconds)
{
    if (g_delivered && milliseconds != nullptr) {
        *milliseconds = *g_delivered;
    }
    return g_delivered.has_value();
}

}  // namespace framework
