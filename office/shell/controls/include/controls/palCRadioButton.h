// The radio button (class id 4128): an octagonal two-state mark; checking it unchecks the
// other radio buttons of its group among its parent's children.
#pragma once

#include <cstdint>

#include "controls/control_skin.h"
#include "controls/control_of.h"

class efIRadioButton : public common_IUnknown {
public:
    virtual tqResult CreateControl(uint16_t group, tq_tagRECT* rect, efIWindow* parent, long data) = 0;
    virtual tqResult SetStyle(int32_t style) = 0;
    virtual tqResult GetStyle(int32_t* out) = 0;
    virtual tqResult SetCheckState(int32_t state) = 0;
    virtual tqResult GetCheckState(int32_t* out) = 0;
    virtual tqResult ResetState() = 0;
    virtual tqResult RegisterNotify(PAL_CONTROL_NOTIFY handler) = 0;
    virtual tqResult GetControlSize(tq_tagSIZE* size) = 0;
    virtual tqResult Activate(uint8_t on) = 0;
    virtual tqResult SetSkin(void* skin) = 0;
    virtual tqResult IGetSkin(void* out) = 0;
    virtual tqResult ChangeStatus() = 0;
    virtual tqResult ISetODSizeHandler(PAL_OD_SIZE_HANDLER handler, long user) = 0;
    virtual tqResult ISetODPaintHandler(PAL_OD_PAINT_HANDLER handler, long user) = 0;
};

class palCRadioButton final : public palControlOf<efIRadioButton, 4128> {
public:
    static constexpr uint32_t kNotifyCode = 0x4400;
    // A click event's flag word bit that lets a click check the button.
    static constexpr unsigned long kClickChecks = 0x8;

    palCRadioButton();
    using palCControl::CreateControl;

    // Group 0: no group.
    tqResult CreateControl(uint16_t group, tq_tagRECT* rect, efIWindow* parent, long data) override;
    tqResult SetStyle(int32_t style) override;
    tqResult GetStyle(int32_t* out) override;
    tqResult SetCheckState(int32_t state) override;
    tqResult GetCheckState(int32_t* out) override;
    // Always unchecked; no repaint, no notification.
    tqResult ResetState() override;
    // A square of the font size less 2, or half the height when larger.
    tqResult GetControlSize(tq_tagSIZE* size) override;
    tqResult Activate(uint8_t on) override;
    tqResult SetSkin(void* skin) override;
    tqResult IGetSkin(void* out) override;
    // Checks the button and unchecks the rest of its group; only a registered handler hears.
    tqResult ChangeStatus() override;

    tqResult OnKeyDown(unsigned long key, unsigned long flags) override;
    tqResult OnFocus() override;
    tqResult OnDefocus() override;
    tqResult OnLButtonUp(int x, int y, unsigned long flags) override;
    tqResult OnLButtonClick(int x, int y, unsigned long flags) override;
    tqResult OnMouseWheel(unsigned long first, unsigned long second) override;
    tqResult OnDraw(palCDC* dc, tq_tagRECT* rect) override;

    int32_t CheckState() const { return state_; }
    uint32_t Group() const { return group_; }

private:
    void UncheckGroup();

    int32_t state_ = palctl::kUnchecked;
    int32_t style_ = 0;
    palControlSkin<PAL_RADIOBUTTON_SKIN, kSkinRadioButton> skin_;
    uint32_t group_ = 0;
};
