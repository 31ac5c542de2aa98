// The on-screen pointer: a cursor image drawn at the last pen position over the screen, the
// pixels under it saved so that moving it on puts them back.
#pragma once

#include <cstdint>

#include "common/component_heap.h"
#include "common/tqRect.h"
#include "shell_graphics/pl_dc.h"

class palCImage;
class palCWindow;

class palCPointer : public common_IHeapOpInline {
public:
    // The cursor file, read on the first draw.
    static constexpr const char* kCursorFile = "Cursor.gif";

    palCPointer();
    ~palCPointer();
    palCPointer(const palCPointer&) = delete;
    palCPointer& operator=(const palCPointer&) = delete;

    // `point` in `window`'s coordinates; over a scroll bar the pointer is not drawn.
    void SetCurrentPosition(const tq_tagPOINT& point, palCWindow* window);
    // Puts the saved screen back within `rect` (the drawn rectangle when null).
    void Repaint(const tq_tagRECT* rect);
    // Draws the cursor when asked to, growing `rect` by what it covered.
    void DrawPointingImage(tq_tagRECT* rect);
    // True for the list, message-box and edit windows, whose background repaints first.
    bool CheckRepaintBG();
    // The image of a file read whole; null for a missing or empty one.
    static palCImage* LoadImage(const char* name);
    void ReleaseWindow(palCWindow* window);

    tq_tagPOINT Position() const { return {x_, y_}; }
    const tq_tagRECT& DrawnRect() const { return drawn_; }
    bool DrawRequested() const { return drawRequested_ != 0; }

private:
    void ReleaseBackground();

    int32_t x_ = 0, y_ = 0;
    PL_DC dc_ = nullptr;
    palCImage* background_ = nullptr;
    palCImage* cursor_ = nullptr;
    bool cursorRead_ = false;
    tq_tagRECT drawn_{0, 0, -1, -1};
    uint8_t drawRequested_ = 0;
    uint8_t suppressed_ = 0;
    tq_tagRECT repaint_{0, 0, -1, -1};
    palCWindow* target_ = nullptr;
};
