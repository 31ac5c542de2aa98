// The decelerating fling of a flick: where it ends, how long it lasts and where it stands at
// each step on the millisecond clock.
#pragma once

#include <cstdint>

struct tag_FLING_INFO {
    uint8_t state = 0;  // 0 idle, 1 flinging, 2 flinging with a step scheduled through the shell
    float velocity = 0;
    int32_t duration = 0;
    int32_t startTime = 0;
    int32_t lastStepTime = 0;  // 0 before the first step
    int32_t startX = 0, startY = 0;
    int32_t finalX = 0, finalY = 0;
    float directionX = 0, directionY = 0;
    int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    int32_t currentX = 0, currentY = 0;
};

class mfPhysicalEngine {
public:
    static constexpr float kDeceleration = 1389.916f;   // pixels per second squared
    static constexpr int32_t kMinimumStepSpacing = 30;  // milliseconds

    // Starts the fling of a flick of (vx, vy) pixels per second at the start point, kept
    // inside the bounds.
    static void Fling(int startX, int startY, int vx, int vy, int minX, int maxX, int minY, int maxY,
                      tag_FLING_INFO* info);
    // 0 when idle, 2 when a step comes too soon after the last, 1 when it computed the
    // current point (the last one ends the fling).
    static int ComputeOffset(tag_FLING_INFO* info);

    // start + distance x direction rounded half away from zero, kept inside [lowest, highest].
    static int32_t Place(int32_t start, float distance, float direction, int32_t lowest, int32_t highest);
};
