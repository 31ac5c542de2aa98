// The scroll bar a window owns: buttons at both ends, a track and a thumb whose length and
// place follow the window's canvas and viewport; presses and thumb drags become scroll commands
// for the handler registered with `RegisterNotify`. Its look and its buttons are its strategy's,
// chosen by the scroll manager of its window.
#pragma once

#include <cstdint>

#include "pal/palCScrollStrategy.h"
#include "pal/palCSkinManager.h"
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
    virtual tqResult SetStyle(EPAL_ControlStyle_ScrollBar style) = 0;
    virtual tqResult GetStyle(EPAL_ControlStyle_ScrollBar* out) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult SetOwnerWindowFocus(uint8_t on) = 0;
    virtual tqResult SetSkin(const PAL_SCROLLBAR_SKIN* skin) = 0;
    virtual tqResult IGetSkin(PAL_SCROLLBAR_SKIN* out) = 0;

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
// The shortest thumb of the classic and flat bars.
constexpr uint16_t kMinThumb = 4;
// Words of each of a skin's three colour sets.
constexpr int kSkinSetWords = 7;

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
    tqResult SetStyle(EPAL_ControlStyle_ScrollBar style) override;
    tqResult GetStyle(EPAL_ControlStyle_ScrollBar* out) override;
    tqResult Activate(uint8_t on) override;
    tqResult SetOwnerWindowFocus(uint8_t on) override;
    tqResult SetSkin(const PAL_SCROLLBAR_SKIN* skin) override;
    tqResult IGetSkin(PAL_SCROLLBAR_SKIN* out) override;
    tqResult PaintImmediately() override;

    // The manager's kind picks the strategy; a kind-0 manager over a kind-0 one changes nothing.
    void SetScrollManager(palCScrollManager* manager);
    palCScrollManager* BarScrollManager() const { return manager_; }
    // The strategy's thickness, buttons' length along the bar and shortest thumb (a classic
    // strategy is made when none was chosen).
    uint32_t GetWidth() { return Strategy().GetWidth(); }
    uint32_t GetButtonSize() { return Strategy().GetButtonSize(); }
    uint16_t GetMinThumbSize() { return Strategy().GetMinThumbSize(); }
    palCScrollStrategy& Strategy();
    uint32_t BarWidth() const { return barWidth_; }
    // A word of the skin's set for the bar's state: focused owner over activated over normal.
    uint32_t SkinColour(int word) const;
    uint32_t GetBase() const { return SkinColour(0); }
    uint32_t GetFace() const { return SkinColour(1); }
    uint32_t GetArrow() const { return SkinColour(2); }
    uint32_t Get3dLight() const { return SkinColour(3); }
    uint32_t GetDarkShadow() const { return SkinColour(4); }
    uint32_t GetHighLight() const { return SkinColour(5); }
    uint32_t GetShadow() const { return SkinColour(6); }
    bool IsActivated() const { return activated_ != 0; }
    bool IsOwnerWindowFocused() const { return ownerFocused_ != 0; }
    bool IsVertical() const { return kind_ != kScrollBarHorizontal; }
    // The bar's length along its axis, L.
    int32_t Length() const;
    uint32_t ThumbOffset() const { return thumbOffset_; }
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
    tqResult Notify(uint32_t type, uint32_t first, uint32_t second);
    // The command of a press at a screen point; 0 for none.
    uint32_t PressCommand(tq_tagPOINT at);
    // Before a command goes out: an edit box holding the focus elsewhere is told its editing
    // is done, and the root document takes the focus.
    void PreEditDone();
    void DropManager();
    void Repaint();

    EPAL_ControlStyle_ScrollBar kind_;
    palCScrollManager* manager_ = nullptr;  // the window's, unless `ownsManager_`
    palCScrollStrategy* strategy_ = nullptr;
    PAL_SCROLLBAR_SKIN* skin_ = nullptr;
    uint8_t ownsManager_ = 0;
    uint8_t activated_ = 0;
    uint8_t ownerFocused_ = 0;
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
