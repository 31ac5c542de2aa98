// The spin box (class id 4136): one line showing one item of a list of texts, with arrow
// buttons (up and down at the right, or left and right at both ends) stepping through the
// items with wrap-around; OK makes the shown item the selected one (0x4900), clear shows
// the selected one again (0x4901).
#pragma once

#include <cstdint>

#include "common/tqVoidList.h"
#include "common/tqWString.h"
#include "controls/control_of.h"

class palCRichText;
class palCTimer;

enum EPAL_ControlStyle_SpinCtrl : int32_t {
    kSpinHorizontal = 0x1,
    kSpinShortMarker = 0x20,
    kSpinCutWithMarker = 0x800,
};

// The colours a spin box paints with.
struct ST_SPIN_COLOR {
    uint32_t state;
    uint32_t background;
    uint32_t arrow;
    uint32_t borderLight;
    uint32_t separator;
    uint32_t borderDark;
};

class efISpinCtrl : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult GetControlSize(int characters, tq_tagSIZE* size) = 0;
    virtual tqResult SetSelectedItem(int index) = 0;
    virtual tqResult AddItem(const char* text, int value) = 0;
    virtual tqResult AddUnicodeItem(const tqWString& text, int value) = 0;
    virtual tqResult RemoveItem() = 0;
    virtual tqResult RemoveItemAt(int index) = 0;
    virtual tqResult GetItemCount(int* out) = 0;
    virtual tqResult GetSelectedItem(int* out) = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) = 0;
    virtual tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) = 0;
    virtual tqResult ISetSkin(void* skin) = 0;
    virtual tqResult IGetSkin(void* out) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
};

class palCSpinCtrl final : public palControlOf<efISpinCtrl, 4136> {
public:
    static constexpr uint32_t kSelectedCode = 0x4900;
    static constexpr uint32_t kRefocusedCode = 0x4901;
    static constexpr uint32_t kPressMilliseconds = 400;
    // The touch areas of the arrows.
    static constexpr int kVerticalTouchWidth = 14;
    static constexpr int kHorizontalTouchWidth = 28;
    enum Arrow : uint8_t { kNoArrow = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4 };

    palCSpinCtrl();
    ~palCSpinCtrl() override;

    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    tqResult GetControlSize(int characters, tq_tagSIZE* size) override;
    tqResult SetSelectedItem(int index) override;
    tqResult AddItem(const char* text, int value) override;
    tqResult AddUnicodeItem(const tqWString& text, int value) override;
    tqResult RemoveItem() override;
    tqResult RemoveItemAt(int index) override;
    tqResult GetItemCount(int* out) override;
    tqResult GetSelectedItem(int* out) override;
    tqResult Activate(uint8_t on) override;
    tqResult GetControlSizeEx(const char* text, tq_tagSIZE* size) override;
    tqResult GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size) override;
    tqResult ISetSkin(void* skin) override;
    tqResult IGetSkin(void* out) override;

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnMouseMove(int x, int y) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult OnVirtualMouseBoundMove(unsigned long first, unsigned long second) override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult MoveWindow(int x, int y, int width, int height, unsigned char repaint) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

    // 1 when the focus moved without wrapping, 0 when it wrapped or there is nothing to show.
    int StepUp();
    int StepDown();
    int FocusedIndex() const { return focused_; }
    uint8_t PressedArrow() const { return pressed_; }
    bool HasPressTimer() const { return timer_ != nullptr; }
    int32_t ArrowSize() const { return arrow_; }
    const ST_SPIN_COLOR& Colours() const { return colours_; }
    tq_tagRECT GetTextClientRect() const;
    bool IsSliding() const;

private:
    struct Item;
    Item* ItemAt(int index) const;
    bool HasItem(int index) const { return ItemAt(index) != nullptr; }
    void SetFocusedItem(int index);
    int Step(bool back);
    void StartPressTimer();
    static unsigned int PressTimerProc(void* data);
    void SetState(bool repaint);
    void SlideTimerStart();
    void SlideTimerEnd();
    void DrawArrows(palCDC* dc, const tq_tagRECT& client);
    tqResult DrawText(palCDC* dc);
    tq_tagSIZE SizeFor(const tq_tagSIZE& text, bool atLeastSix);

    uint8_t pressed_ = kNoArrow;
    ST_SPIN_COLOR colours_{};
    PAL_SPINCTRL_SKIN* skin_ = nullptr;
    palCTimer* timer_ = nullptr;  // referenced
    tqVoidList items_;
    int16_t selected_ = -1;
    int16_t focused_ = -1;
    int32_t arrow_ = 6;
    int32_t style_ = 0;
    palCRichText* text_ = nullptr;
    uint8_t measured_ = 0;
};
