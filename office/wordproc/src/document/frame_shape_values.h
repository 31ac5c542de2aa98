// What the group code reads and writes of a frame's shape, and the mirror and flip of the
// object a frame carries, in one place for the group geometry.
#pragma once

#include <cstdint>

class CFrame;

struct FrameShapeValues {
    int32_t rotation = 0;
    int32_t textRotation = 0;
    uint8_t flipVerticalA = 0;
    uint8_t flipHorizontalA = 0;
    uint8_t flipVerticalB = 0;
    uint8_t flipHorizontalB = 0;
    uint8_t modeA = 0;
    uint8_t modeB = 0;  // set for a group with its own child coordinate space
};

// False for a frame without a shape.
bool ReadFrameShapeValues(const CFrame& frame, FrameShapeValues& values);
void WriteFrameShapeValues(CFrame& frame, const FrameShapeValues& values);
// The frame's shape or drawing object mirrored left to right / flipped upside down; the
// object's result, 0 without one.
int MirrorFrameObject(CFrame& frame);
int FlipFrameObject(CFrame& frame);
