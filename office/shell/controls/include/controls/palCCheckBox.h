// The check box (class id 4127): a two-state box with a tick, toggled by the OK key or a
// click, telling its owner each change (0x4400).
#pragma once

#include <cstdint>

#include "controls/control_skin.h"
#include "controls/control_of.h"

class efICheckBox : public common_IUnknown {
public:
    virtual tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult SetCheckState(int32_t state) = 0;
    virtual tqResult GetCheckState(int32_t* out) = 0;
    virtual tqResult ResetState() = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult SetSkin(void* skin) = 0;
    virtual tqResult IGetSkin(void* out) = 0;
    virtual tqResult ChangeStatus() = 0;
    virtual tqResult GetControlSize(tq_tagSIZE* size) = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
};

class palCCheckBox final : public palControlOf<efICheckBox, 4127> {
public:
    static constexpr uint32_t kNotifyCode = 0x4400;

    palCCheckBox();

    // The rectangle, or the parent's when null; never dimmed when the parent is not.
    tqResult CreateControl(tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    tqResult SetCheckState(int32_t state) override;
    tqResult GetCheckState(int32_t* out) override;
    // Unchecked, unless the window is disabled; no repaint, no notification.
    tqResult ResetState() override;
    tqResult Activate(uint8_t on) override;
    tqResult SetSkin(void* skin) override;
    tqResult IGetSkin(void* out) override;
    // Checked and unchecked swap; repaint; notify.
    tqResult ChangeStatus() override;
    // The box: a square of the font size less 2, or two thirds of the height when larger.
    tqResult GetControlSize(tq_tagSIZE* size) override;

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnDefocus() override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

    int32_t CheckState() const { return state_; }

private:
    // The tick of a box of side `s` at (x0, y0), in the activated or the normal colours.
    void DrawTick(palCDC* dc, int x0, int y0, int s, const PAL_CHECKBOX_SKIN& skin) const;

    int32_t state_ = palctl::kUnchecked;
    int32_t style_ = 1;
    palControlSkin<PAL_CHECKBOX_SKIN, kSkinCheckBox> skin_;
};
