// The box model of every widget, layout and text box: margins, paddings, a fixed or filling
// size and an alignment place it inside its parent's rectangle.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

// Rectangles of the toolkit have inclusive corners: width = right - left + 1.
using dvRect = tqRect;

class dvUnit {
public:
    static constexpr uint16_t kUnset = 0xffff;

    void SetMargin(long left, long top, long right, long bottom);
    void SetMarginTop(uint32_t top) { vertical_.marginStart = top; }
    // The four margins as the rectangle's left, top, right and bottom (kUnset where none).
    void GetMargin(dvRect& out) const;
    void SetPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
    // The four paddings as the rectangle's left, top, right and bottom.
    void GetPadding(dvRect& out) const;
    // Both the setting and the current value.
    void SetWidth(uint16_t width);
    void SetHeight(uint16_t height);
    uint16_t GetWidth() const { return horizontal_.current; }
    uint16_t GetHeight() const { return vertical_.current; }
    void SetPosition(int x, int y);
    void SetAlign(uint16_t horizontal, uint16_t vertical);
    // The top-left at the position with the current size.
    void GetRect(dvRect& out) const;

    // A layout pass runs UpdateSize, then UpdatePosition.
    void UpdateSize(const dvRect& parent);
    void UpdatePosition(const dvRect& parent);

private:
    // One direction: margins and paddings at its start (left, top) and end, the current
    // length, its setting (unset: fill the parent), the alignment and the position.
    struct Axis {
        uint32_t marginStart = kUnset, marginEnd = kUnset;
        uint16_t paddingStart = kUnset, paddingEnd = kUnset;
        uint16_t current = kUnset, setting = kUnset;
        uint16_t align = 0;
        int32_t position = 0;
    };
    static void UpdateAxisSize(Axis& axis, int32_t parentLength);
    static void UpdateAxisPosition(Axis& axis, int32_t parentStart, int32_t parentEnd);

    Axis horizontal_, vertical_;
};
