#include "pal/palCScrollManager.h"

#include "pal/palCScrollBar.h"

palCScrollManager::palCScrollManager(const PAL_SCROLLBAR_STYLE& style)
    : style_(style), kindAboveTwo_(style.kind > 2 ? 1 : 0)
{}

void palCScrollManager::Init()
{
    style_ = {};
    for (auto& set : style_.colours) {
        set[kThumb] = 0xFFB27B;
        set[kThumbBorder] = 0xC65900;
        set[kThumbBackground] = 0xEEEEEE;
        set[kBorder] = 0xEEEEEE;
    }
    kindAboveTwo_ = 0;
}

bool palCScrollManager::IsSmallVScroll(int* direction) const
{
    const bool small = style_.kind == 0 || style_.kind == 2;
    if (direction != nullptr) {
        *direction = small ? 3 : 0;
    }
    return small;
}

bool palCScrollManager::IsSmallVAlign(int* direction) const
{
    if (style_.verticalAlign == 1 && direction != nullptr) {
        *direction = 0;
    }
    return style_.verticalAlign == 0 || style_.verticalAlign == 2;
}

bool palCScrollManager::IsSmallHScroll(int* direction) const
{
    int found = 0;
    if (style_.kind == 0 || style_.kind == 2) {
        found = 1;
        if (direction != nullptr) {
            *direction = found;
        }
        return true;
    }
    switch (style_.horizontalAlign) {
        case 0: found = 2; break;
        case 1: found = 0; break;
        case 2: found = 1; break;
        default: break;
    }
    if (direction != nullptr) {
        *direction = found;
    }
    return found != 0 && IsSmallVAlign(nullptr);
}

uint32_t palCScrollManager::Colour(ScrollBarColour which, uint8_t firstState, uint8_t secondState) const
{
    const int set = secondState != 0 ? 2 : firstState != 0 ? 1 : 0;
    return style_.colours[set][which];
}

namespace {

int32_t ButtonOf(palCScrollBar* bar) { return static_cast<int32_t>(bar->GetButtonSize()); }

void MoveTo(palCScrollBar* bar, int32_t x, int32_t y, int32_t width, int32_t height)
{
    bar->MoveWindow(x, y, width, height, 1);
}

void MoveTo(palCScrollBar* bar, const tq_tagRECT& r)
{
    MoveTo(bar, r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1);
}

}  // namespace

void palCScrollManager::SetSmallDynamicHAlign(tq_tagRECT& rect, int direction, palCScrollBar* bar,
                                              const tq_tagRECT& frame) const
{
    const int32_t b = ButtonOf(bar);
    if (direction == 1) {
        rect.left = frame.left;
        rect.right = frame.right - b;
    } else if (direction == 2) {
        rect.left = frame.left + b;
        rect.right = frame.right;
    }
}

namespace {

// Alignment 1 centres a span of `b` between the frame's ends, 2 puts it at the start; others
// leave the span.
void AlignSpan(int32_t align, int32_t& low, int32_t& high, int32_t frameLow, int32_t frameHigh, int32_t b)
{
    if (align == 1) {
        low = frameLow + (frameHigh - frameLow - b) / 2;
        high = low + b;
    } else if (align == 2) {
        low = frameLow;
        high = frameLow + b;
    }
}

}  // namespace

void palCScrollManager::SetDynamicVAlign(tq_tagRECT& rect, palCScrollBar* bar, const tq_tagRECT& frame) const
{
    AlignSpan(style_.verticalAlign, rect.top, rect.bottom, frame.top, frame.bottom, ButtonOf(bar));
}

void palCScrollManager::SetDynamicHAlign(tq_tagRECT& rect, palCScrollBar* bar, const tq_tagRECT& frame) const
{
    AlignSpan(style_.horizontalAlign, rect.left, rect.right, frame.left, frame.right, ButtonOf(bar));
}

void palCScrollManager::SetDoubleAlign(const tq_tagRECT& frame, palCScrollBar* horizontal, palCScrollBar* vertical,
                                       const tq_tagRECT& hRect, const tq_tagRECT& vRect) const
{
    const int32_t w = frame.right - frame.left, h = frame.bottom - frame.top;
    const auto place = [](palCScrollBar* bar, int32_t x, int32_t y, int32_t width, int32_t height) {
        if (bar != nullptr) {
            MoveTo(bar, x, y, width, height);
        }
    };
    const int32_t bv = vertical != nullptr ? ButtonOf(vertical) : 0;
    const int32_t bh = horizontal != nullptr ? ButtonOf(horizontal) : 0;
    switch (style_.verticalAlign) {
        case 1:
            place(vertical, 0, (h - bv) / 2, 2 * bv + 1, bv + 1);
            place(horizontal, w - bh, h / 2 - bh, bh + 1, 2 * bh + 1);
            break;
        case 2:
            place(vertical, 0, 0, 2 * bv + 1, bv + 1);
            place(horizontal, w - bh, 0, bh + 1, 2 * bh + 1);
            break;
        case 0:
            place(vertical, 0, vRect.top, 2 * bv + 1, vRect.bottom - vRect.top + 1);
            place(horizontal, hRect.left, hRect.bottom - 2 * bh, hRect.right - hRect.left + 1, 2 * bh + 1);
            break;
        default: break;
    }
}

void palCScrollManager::ApplyAlignment(const tq_tagRECT& frame, palCScrollBar* horizontal, palCScrollBar* vertical,
                                       const tq_tagRECT& hRect, const tq_tagRECT& vRect) const
{
    if (style_.kind < 3 || style_.kind > 10) {
        return;
    }
    if (style_.kind >= 7) {
        SetDoubleAlign(frame, horizontal, vertical, hRect, vRect);
        return;
    }
    if (vertical != nullptr) {
        tq_tagRECT r = vRect;
        int direction = 0;
        if (horizontal != nullptr && IsSmallHScroll(&direction)) {
            SetSmallDynamicHAlign(r, direction, vertical, frame);
        }
        SetDynamicVAlign(r, vertical, frame);
        MoveTo(vertical, r);
    }
    if (horizontal != nullptr) {
        tq_tagRECT r = hRect;
        SetDynamicHAlign(r, horizontal, frame);
        MoveTo(horizontal, r);
    }
}
