// A character of an editor with the rectangle it was drawn in; and the timing trace.
#pragma once

#include <cstdint>

#include "common/tqRect.h"

class mfEditChar {
public:
    mfEditChar() { Reset(); }
    void SetChar(uint16_t ch, const tq_tagRECT& rect)
    {
        ch_ = ch;
        rect_ = rect;
    }
    uint16_t GetChar() const { return ch_; }
    void SetCharRect(const tq_tagRECT& rect) { rect_ = rect; }
    tq_tagRECT GetCharRect() const { return rect_; }
    int GetCharWidth() const { return rect_.right - rect_.left; }
    int GetCharHeight() const { return rect_.bottom - rect_.top; }
    void Reset()
    {
        ch_ = 0;
        rect_ = {0, 0, 0, 0};
    }

private:
    uint16_t ch_;
    tq_tagRECT rect_;
};

// Writes "LABEL Time: NOW Gap[ + SINCE]" to the trace, SINCE the milliseconds since the call
// before (process-wide).
void mf_Common_TimeTrace(const char* label);
