// What the shell asks of an applet: to be activated and deactivated, and the host events it
// routes, before they are queued, one by one, and after the queue is empty (painting).
#pragma once

#include <cstdint>

#include "common/tqRect.h"

using tqResult = uint32_t;

class efIApplet {
public:
    virtual tqResult AddRef() = 0;
    virtual tqResult Release() = 0;
    virtual tqResult ActivateApplet(uint8_t flag) = 0;
    virtual tqResult DeActiveateApplet() = 0;
    // A pal window event of four words for `window` (null: the applet's own).
    virtual tqResult IPostEvent(void* window, const uint32_t* event) = 0;
    virtual tqResult OnMouseEvent(const uint32_t* event, bool flag) = 0;
    virtual tqResult OnPreSystemEvent(const uint32_t* event) = 0;
    virtual tqResult OnPostSystemEvent() = 0;
    virtual tqResult PivotRootWindow(int32_t width, int32_t height) = 0;
    // Paints what lies inside `rect` now; false when nothing was painted.
    virtual bool PaintLimitRect(const tq_tagRECT* rect) = 0;

protected:
    ~efIApplet() = default;
};
