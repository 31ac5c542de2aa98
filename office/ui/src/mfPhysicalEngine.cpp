#include "ui/mfPhysicalEngine.h"

#include <algorithm>
#include <cmath>

#include "framework/proxy_pal.h"

namespace {

int32_t Now()
{
    uint32_t now = 0;
    proxy_pal_ITime_MilliTime(&now);
    return static_cast<int32_t>(now);
}

// Differences of the unsigned millisecond clock, in 32-bit arithmetic.
int32_t Since(int32_t now, int32_t then)
{
    return static_cast<int32_t>(static_cast<uint32_t>(now) - static_cast<uint32_t>(then));
}

// A non-negative length truncated to 32 bits, held at the largest: a flick message carries
// any 32-bit velocity, whose duration and distance may not fit.
int32_t Truncated(double length) { return static_cast<int32_t>(std::min(length, static_cast<double>(INT32_MAX))); }

}  // namespace

int32_t mfPhysicalEngine::Place(int32_t start, float distance, float direction, int32_t lowest, int32_t highest)
{
    // Truncating 0.5 + a negative product stops flings up and left a pixel short.
    const double offset = std::round(static_cast<double>(distance) * static_cast<double>(direction));
    const double placed =
        std::clamp(static_cast<double>(start) + offset, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX));
    return std::max(std::min(static_cast<int32_t>(placed), highest), lowest);
}

void mfPhysicalEngine::Fling(int startX, int startY, int vx, int vy, int minX, int maxX, int minY, int maxY,
                             tag_FLING_INFO* info)
{
    const double length = std::sqrt(static_cast<double>(vx) * vx + static_cast<double>(vy) * vy);
    info->velocity = static_cast<float>(length);
    info->state = 1;
    info->startTime = Now();
    info->lastStepTime = 0;
    info->startX = startX;
    info->startY = startY;
    info->minX = minX;
    info->maxX = maxX;
    info->minY = minY;
    info->maxY = maxY;
    info->duration = Truncated(info->velocity * 1000.0f / kDeceleration);
    info->directionX = info->velocity != 0 ? static_cast<float>(vx) / info->velocity : 1.0f;
    info->directionY = info->velocity != 0 ? static_cast<float>(vy) / info->velocity : 1.0f;
    const auto distance = static_cast<float>(Truncated(info->velocity * info->velocity / (2 * kDeceleration)));
    info->finalX = Place(startX, distance, info->directionX, minX, maxX);
    info->finalY = Place(startY, distance, info->directionY, minY, maxY);
}

int mfPhysicalEngine::ComputeOffset(tag_FLING_INFO* info)
{
    if (info->state == 0) {
        return 0;
    }
    const int32_t now = Now();
    if (info->lastStepTime != 0 && Since(now, info->lastStepTime) < kMinimumStepSpacing) {
        return 2;
    }
    const int32_t elapsed = Since(now, info->startTime);
    if (elapsed >= info->duration) {
        info->currentX = info->finalX;
        info->currentY = info->finalY;
        info->state = 0;
        return 1;
    }
    info->lastStepTime = now;
    const float t = static_cast<float>(elapsed) / 1000.0f;
    const float distance = info->velocity * t - kDeceleration * t * t * 0.5f;
    info->currentX = Place(info->startX, distance, info->directionX, info->minX, info->maxX);
    info->currentY = Place(info->startY, distance, info->directionY, info->minY, info->maxY);
    return 1;
}
