// The state of a continuous scroll, flick or zoom, and the vector arithmetic it runs on.
#pragma once

#include <cstdint>

struct BRVector {
    double x = 0;
    double y = 0;
    double z = 0;

    double Length() const;
    // The vector scaled to length 1; the zero vector stays zero.
    BRVector Normalize() const;
    BRVector operator-() const { return {-x, -y, -z}; }
    BRVector operator+(const BRVector& other) const { return {x + other.x, y + other.y, z + other.z}; }
    double operator!() const { return Length(); }
    // The vector scaled to `length`.
    BRVector operator|(double length) const;
    BRVector& operator|=(double length);
    // The angle between two unit vectors, in radians.
    double Angle(const BRVector& other) const;
};

// Which way the last movement went on each axis: bit 0 x positive, bit 1 y positive.
struct DirectionMgr {
    uint8_t bits = 0;
    void SetDirection(int32_t x, int32_t y);
};

class ActionHelper {
public:
    virtual ~ActionHelper() = default;

    // The velocity in pixels per second, no longer than kMaximumSpeed; the clock starts.
    void setVelocity(double vx, double vy);
    // The offset after `hundredths` of a second of slowing down; the velocity loses what
    // that time took, and the clock restarts.
    BRVector getFlickOffset(int hundredths);
    double getSpeed() const { return velocity.Length(); }
    void setZoomAccelationTime(int32_t start);
    // The next zoom on the way from `current` to the target after `ms` milliseconds, never
    // past the target.
    int32_t getZoomAccelation(int32_t current, int32_t ms) const;
    // Clears the current action and every word up to and including the velocity.
    void Clear();
    // Whether the current action is a scroll gesture: a held or stepped key, a drag or a
    // flick.
    bool ScrollUnderWay() const;

    static constexpr double kMaximumSpeed = 500;
    static constexpr double kStopSpeed = 10;
    static constexpr double kDeceleration = 0.2;

    int32_t currentAction = 0;
    int32_t targetZoom = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t startTick = 0;
    BRVector velocity;
    int32_t parameters[2] = {20, 2};
    int32_t zoomStart = 0;
    int32_t zoomDuration = 200;
};

// The context's animation state.
extern ActionHelper gActionHelper;
