#include "engine/action_helper.h"

#include <cmath>
#include <cstdlib>

#include "common/porting.h"

ActionHelper gActionHelper;

double BRVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

BRVector BRVector::Normalize() const
{
    const double length = Length();
    return length > 0 ? BRVector{x / length, y / length, z / length} : BRVector{};
}

BRVector BRVector::operator|(double length) const
{
    const BRVector unit = Normalize();
    return {unit.x * length, unit.y * length, unit.z * length};
}

BRVector& BRVector::operator|=(double length)
{
    *this = *this | length;
    return *this;
}

double BRVector::Angle(const BRVector& other) const
{
    const double dot = x * other.x + y * other.y + z * other.z;
    return std::acos(std::fmax(-1.0, std::fmin(1.0, dot)));
}

void DirectionMgr::SetDirection(int32_t x, int32_t y)
{
    if (x > 0) {
        bits |= 1;
    } else if (x < 0) {
        bits &= ~1;
    }
    if (y > 0) {
        bits |= 2;
    } else if (y < 0) {
        bits &= ~2;
    }
}

void ActionHelper::setVelocity(double vx, double vy)
{
    velocity = {vx, vy, 0};
    if (velocity.Length() > kMaximumSpeed) {
        velocity |= kMaximumSpeed;
    }
    startTick = static_cast<int32_t>(BGetTickCount());
}

namespace {

// One axis of a decelerating flick: its offset, and the axis stopped when it would turn back.
double AxisOffset(double& speed, double t)
{
    const double offset = speed * t - ActionHelper::kDeceleration * speed * t * t / 2;
    if (speed == 0 || (offset > 0) != (speed > 0)) {
        speed = 0;
        return 0;
    }
    speed -= ActionHelper::kDeceleration * speed * t;
    return offset;
}

}  // namespace

BRVector ActionHelper::getFlickOffset(int hundredths)
{
    const double t = hundredths / 100.0;
    BRVector offset;
    offset.x = AxisOffset(velocity.x, t);
    offset.y = AxisOffset(velocity.y, t);
    if (velocity.Length() < kStopSpeed) {
        velocity = {};
    }
    startTick = static_cast<int32_t>(BGetTickCount());
    return offset;
}

void ActionHelper::setZoomAccelationTime(int32_t start)
{
    zoomStart = start;
    startTick = static_cast<int32_t>(BGetTickCount());
}

int32_t ActionHelper::getZoomAccelation(int32_t current, int32_t ms) const
{
    if (zoomDuration <= 0) {
        return targetZoom;
    }
    int64_t step = static_cast<int64_t>(targetZoom - zoomStart) * ms / zoomDuration;
    const int64_t remaining = static_cast<int64_t>(targetZoom) - current;
    if ((remaining >= 0 && step > remaining) || (remaining < 0 && step < remaining)) {
        step = remaining;
    }
    return static_cast<int32_t>(current + step);
}

bool ActionHelper::ScrollUnderWay() const
{
    constexpr int32_t kFirstScroll = 21;
    constexpr int32_t kLastScroll = 28;
    constexpr int32_t kFlick = 61;
    return (currentAction >= kFirstScroll && currentAction <= kLastScroll) || currentAction == kFlick;
}

void ActionHelper::Clear()
{
    currentAction = 0;
    targetZoom = 0;
    offsetX = 0;
    offsetY = 0;
    startTick = 0;
    velocity = {};
}
