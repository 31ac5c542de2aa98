// The pen record of one gesture: what the press hit and where the pen is, and the
// encoding of the raw down and up samples into press, drag, move and release events.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"

class CFrame;
class CPage;

class CMouse : public TqBase {
public:
    // Encoded pen events.
    enum Event : uint8_t { kIdle = 0, kPress = 1, kDragRelease = 3, kTapRelease = 4, kDrag = 5, kStill = 6 };
    // What a press hit.
    enum Hit : uint8_t {
        kNothing = 0,
        kText = 12,
        kCellStrip = 14,
        kColumnTop = 15,
        kRowEdge = 16,
        kCellRight = 17,
        kCellBottom = 19,
        kFrame = 24,
        kAnchoredFrame = 26,
        kField = 27,
        kLineMarkStrip = 33,
        kStartHandle = 34,
        kEndHandle = 35
    };
    static constexpr int kMessagePress = 513;
    static constexpr int kMessageMove = 512;
    static constexpr int kMessageRelease = 514;

    CMouse() { init(); }
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;
    virtual ~CMouse() = default;

    // Everything but the message cleared, room for ten creation points.
    void init();
    // `down` 1 for a pen-down sample, 0 for pen-up; the history of earlier samples, across
    // gestures, decides the event.
    int eventEncode(int down);

    uint8_t bandShown = 0;
    uint8_t eventCode = 0;
    uint8_t hitCode = 0;
    int32_t ctrlPoint = -1;
    CPage* page = nullptr;
    CFrame* frame = nullptr;
    CFrame* caretFrame = nullptr;
    CFrame* groupFrame = nullptr;
    BPoint point{0, 0};
    BPoint pagePoint{0, 0};
    BPoint eventPoint{0, 0};
    int32_t message = 0;
    int32_t flags = 0;
    // What a select press left: 3 one line frame (or a frame already selected), 2 others.
    uint8_t selectionState = 0;
    BArray<BPoint> points;
};
