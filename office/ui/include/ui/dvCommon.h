// The screen as the toolkit sees it: its rectangle and whether it lies in landscape.
#pragma once

#include "common/tqRect.h"

class dvCommon {
public:
    // (0, 0) to the last pixel column and row; an empty rectangle without the middleware.
    static void GetLCDRect(tq_tagRECT& rect);
    // 1 when the screen is wider than it is tall, else 0.
    static int GetScreenStatus();
};
