// Text widgets that act: the button, the toggle button with its picture box (and the check
// box), the radio button that unselects its group, and the tab item with its icon.
#pragma once

#include <cstdint>

#include "ui/dvTextWidget.h"

class dvButtonWidget : public dvTextWidget {
public:
    dvButtonWidget() { SetFocusable(1); }
};

class dvToggleButtonWidget : public dvButtonWidget {
public:
    void UpdatePosition(const dvRect& parent) override;
    void UpdateSize(const dvRect& parent) override;
    int OnPaint(mfDC* dc) override;
    // The click listener first; unless it consumed the click, the selection flips.
    int OnClick() override;

    void SetTogglePadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        toggleUnit_.SetPadding(left, top, right, bottom);
    }
    void SetToggleWidth(unsigned width) { toggleUnit_.SetWidth(static_cast<uint16_t>(width)); }
    void SetToggleHeight(unsigned height) { toggleUnit_.SetHeight(static_cast<uint16_t>(height)); }
    void GetToggleRect(dvRect& out) const { toggleUnit_.GetRect(out); }
    void SetToggleDrawRes(int status, const dvDrawable& drawable);
    void SetToggleMarkerRes(const dvDrawable& drawable) { marker_ = drawable; }
    void SetToggleSelectedRes(const dvDrawable& drawable) { selectedPicture_ = drawable; }
    const dvDrawable& GetToggleDrawRes(int status) const { return toggle_[status]; }
    const dvDrawable& GetToggleSelectedRes() const { return selectedPicture_; }

private:
    dvUnit toggleUnit_;
    dvDrawable toggle_[kDvStateCount];
    dvDrawable marker_;
    dvDrawable selectedPicture_;
};

class dvCheckBoxWidget : public dvToggleButtonWidget {};

class dvRadioButtonWidget : public dvToggleButtonWidget {
public:
    void SetRadioGroupID(uint16_t id) { groupId_ = id; }
    uint16_t GetRadioGroupID() const { return groupId_; }
    // A click selects, never unselects.
    int OnClick() override;
    // Unselects the radio buttons of the same group in the same layout.
    int OnSelect() override;

private:
    uint16_t groupId_ = 0;
};

class dvTabItemWidget : public dvButtonWidget {
public:
    ~dvTabItemWidget() override;
    void Destroy() override;
    // The focused look while selected.
    int GetDrawStatus() const override;
    void UpdatePosition(const dvRect& parent) override;
    void UpdateSize(const dvRect& parent) override;
    int OnPaint(mfDC* dc) override;
    // Unselects the other tab items of the layout.
    int OnSelect() override;

    void SetTabContentID(const char* id) { contentId_ = id != nullptr ? id : ""; }
    const char* GetTabContentID() const { return contentId_.IsEmpty() ? nullptr : contentId_.GetBuffer(); }
    void SetTabIconPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        iconUnit_.SetPadding(left, top, right, bottom);
    }
    void SetTabIconWidth(unsigned width) { iconUnit_.SetWidth(static_cast<uint16_t>(width)); }
    void SetTabIconHeight(unsigned height) { iconUnit_.SetHeight(static_cast<uint16_t>(height)); }
    void GetTabIconRect(dvRect& out) const { iconUnit_.GetRect(out); }
    void SetTabIconDrawRes(int status, const dvDrawable& drawable);

private:
    tqcCString contentId_;
    dvUnit iconUnit_;
    dvDrawable icon_[kDvStateCount];
};

class dvGridItemWidget : public dvWidget {
public:
    dvGridItemWidget() { SetFocusable(1); }
    int GetDrawStatus() const override;
    void SetItemPosition(uint16_t position) { position_ = position; }
    uint16_t GetItemPosition() const { return position_; }
    void SetItemPadding(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
    {
        SetPadding(left, top, right, bottom);
    }

private:
    uint16_t position_ = 0;
};
