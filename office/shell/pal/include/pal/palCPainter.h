// Which windows of the tree repaint, in which order: the windows meeting an invalid area,
// less those an opaque window above covers whole.
#pragma once

#include "common/tqRect.h"
#include "common/tqVoidList.h"

class palCApplet;
class palCWindow;

class palCPainter {
public:
    explicit palCPainter(palCApplet* applet) : applet_(applet) {}

    // Paints what is invalid in `window`'s tree; false when nothing was.
    bool Paint(palCWindow* window);
    // Paints `rect` (screen coordinates) from the top down; false when no window meets it.
    bool PaintLimitRect(palCWindow* window, const tq_tagRECT& rect);

private:
    struct OpaqueRect {
        tqRect rect;
        OpaqueRect* next;
    };
    // Drops the invalid area of windows that opaque windows above them cover whole.
    void InvalidPaintWindowList(tqVoidList& list);
    void PostPaint2PaintWindowList(tqVoidList& list);
    // Paints a frame-buffer owner's tree into its buffer, then copies what was painted
    // there to the screen.
    void PaintViewportFB(palCWindow* window);

    palCApplet* applet_;
};
