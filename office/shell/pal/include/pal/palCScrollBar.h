// The scroll bar a window owns: buttons at both ends, a track and a thumb whose length and
// place follow the window's canvas and viewport; presses and thumb drags become scroll commands
// for the handler registered with `RegisterNotify`. This is the classic bar alone: the styled
// looks and owner drawing come with the controls.
#pragma once

#include <cstdint>

#include "pal/palCWindow.h"

class palCScrollManager;

// The operations a bar's holder calls; its counting and window calls are its window part's.
class efIScrollBar {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetScrollRange(uint32_t range) = 0;
    virtual tqResult GetScrollRange(uint32_t* out) = 0;
    virtual tqResult SetHandlePosition(uint32_t position) = 0;
    virtual tqResult GetHandlePosition(uint32_t* out) = 0;
    virtual tqResult RegisterNotify(PAL_SCROLLBAR_NOTIFY handler) = 0;
    virtual tqResult SetBarWidth(uint32_t width) = 0;

protected:
    ~efIScrollBar() = default;
};

namespace palbar {

constexpr ECLSID kVerticalClassId = 4133;
constexpr ECLSID kHorizontalClassId = 4134;
// Events the bar sends.
constexpr uint32_t kVerticalPress = 0x4100;
constexpr uint32_t kVerticalDrag = 0x4101;
constexpr uint32_t kHorizontalPress = 0x4200;
constexpr uint32_t kHorizontalDrag = 0x4201;
constexpr uint32_t kHorizontalElsewhere = 0x4202;
// Commands of a press.
constexpr uint32_t kLineUp = 0x4000, kLineDown = 0x4001, kPageUp = 0x4002, kPageDown = 0x4003;
constexpr uint32_t kLineLeft = 0x4004, kLineRight = 0x4005, kPageLeft = 0x4006, kPageRight = 0x4007;
constexpr uint32_t kThumbPressed = 0x4101;
// The shortest thumb.
constexpr uint16_t kMinThumb = 4;

}  // namespace palbar

class palCScrollBar final : public palCWindow, public efIScrollBar {
public:
    explicit palCScrollBar(EPAL_ControlStyle_ScrollBar style);
    ~palCScrollBar() override;

    // 4133 and 4134: the bar's operations; otherwise its window part's answers.
    tqResult QueryInterface(ECLSID id, void** out) override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetScrollRange(uint32_t range) override;
    tqResult GetScrollRange(uint32_t* out) override;
    tqResult SetHandlePosition(uint32_t position) override;
    tqResult GetHandlePosition(uint32_t* out) override;
    tqResult RegisterNotify(PAL_SCROLLBAR_NOTIFY handler) override;
    tqResult SetBarWidth(uint32_t width) override;
    tqResult PaintImmediately() override;

    void SetScrollManager(palCScrollManager* manager) { manager_ = manager; }
    // The classic bar's thickness and its buttons' length along the bar.
    uint32_t GetWidth() const { return barWidth_; }
    uint32_t GetButtonSize() const { return barWidth_ == 8 ? 8 : (barWidth_ - 8) / 2 + 8; }
    EPAL_ControlStyle_ScrollBar Kind() const { return kind_; }
    PAL_SCROLLBAR_NOTIFY NotifyHandler() const { return notify_; }
    uint16_t ThumbLength() const { return thumbLength_; }
    // Where along the thumb the pen took it, and the last point of a drag (bar coordinates).
    uint16_t DragGrabOffset() const { return grab_; }
    tq_tagPOINT DragPoint() const { return pen_; }
    bool IsDragging() const { return dragging_ != 0; }

    tqResult OnPaint(tq_tagRECT* rect) override;
    tqResult OnSize(tq_tagSIZE* size) override;
    tqResult OnLButtonDown(int x, int y, unsigned long flags) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnMouseMove(int x, int y) override;

private:
    bool Vertical() const { return kind_ != kScrollBarHorizontal; }
    // The bar's length along its axis, L.
    int32_t Length() const;
    tqResult Notify(uint32_t type, uint32_t first, uint32_t second);
    // The command of a press at `along` (bar coordinates along the axis); 0 for none.
    uint32_t PressCommand(int32_t along) const;
    void Repaint();

    EPAL_ControlStyle_ScrollBar kind_;
    palCScrollManager* manager_ = nullptr;  // the window's
    PAL_SCROLLBAR_NOTIFY notify_ = nullptr;
    uint32_t range_ = 0;
    float ratio_ = 0;
    uint32_t thumbOffset_ = 0;
    uint16_t thumbLength_ = 0;
    uint16_t grab_ = 0;
    uint8_t dragging_ = 0;
    uint8_t pressed_ = 0;
    int32_t pressX_ = 0, pressY_ = 0;
    tq_tagPOINT pen_ = {0, 0};
    uint32_t barWidth_ = 8;
};
