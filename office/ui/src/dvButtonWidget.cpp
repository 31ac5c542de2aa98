#include "ui/dvButtonWidget.h"

#include "ui/dvLayout.h"
#include "ui/dvPaintUtil.h"

namespace {

// An inner box laid out inside the widget's own rectangle.
void LayOutInside(const dvWidget& widget, dvUnit& unit, bool size)
{
    dvRect own;
    widget.GetRect(own);
    (size ? unit.UpdateSize(own) : unit.UpdatePosition(own));
}

// Every other widget of `type` in the widget's layout for which `peer` holds is unselected.
template <class Peer>
void UnselectPeers(dvWidget& widget, uint16_t type, Peer peer)
{
    dvLayout* layout = widget.GetParentLayout();
    for (dvWidget* other = layout != nullptr ? layout->GetFirstWidget() : nullptr; other != nullptr;
         other = other->GetNextWidget()) {
        if (other != &widget && other->GetType() == type && peer(*other)) {
            other->SetSelect(0);
        }
    }
}

void SetState(dvDrawable (&drawables)[kDvStateCount], int status, const dvDrawable& drawable)
{
    if (status >= 0 && status < kDvStateCount) {
        drawables[status] = drawable;
    }
}

}  // namespace

void dvToggleButtonWidget::UpdatePosition(const dvRect& parent)
{
    dvTextWidget::UpdatePosition(parent);
    LayOutInside(*this, toggleUnit_, false);
}

void dvToggleButtonWidget::UpdateSize(const dvRect& parent)
{
    dvTextWidget::UpdateSize(parent);
    LayOutInside(*this, toggleUnit_, true);
}

void dvToggleButtonWidget::SetToggleDrawRes(int status, const dvDrawable& drawable)
{
    SetState(toggle_, status, drawable);
}

int dvToggleButtonWidget::OnPaint(mfDC* dc)
{
    if (dvTextWidget::OnPaint(dc) != 0) {
        return 1;
    }
    dvRect box;
    GetToggleRect(box);
    const bool showSelected = IsSelected() && selectedPicture_.kind != kDvDrawableNone;
    dvPaintUtil::PaintDrawable(dc, box, showSelected ? selectedPicture_ : toggle_[GetDrawStatus()]);
    if (IsSelected()) {
        dvPaintUtil::PaintDrawable(dc, box, marker_);
    }
    return 1;
}

int dvToggleButtonWidget::OnClick()
{
    if (dvWidget::OnClick() != 0) {
        return 1;
    }
    SetSelect(IsSelected() ? 0 : 1);
    return 0;
}

int dvRadioButtonWidget::OnClick()
{
    if (dvWidget::OnClick() != 0) {
        return 1;
    }
    SetSelect(1);
    return 0;
}

int dvRadioButtonWidget::OnSelect()
{
    if (dvToggleButtonWidget::OnSelect() != 0) {
        return 1;
    }
    UnselectPeers(*this, kDvRadioButtonWidget, [this](const dvWidget& other) {
        return static_cast<const dvRadioButtonWidget&>(other).GetRadioGroupID() == groupId_;
    });
    return 0;
}

dvTabItemWidget::~dvTabItemWidget() { Destroy(); }

void dvTabItemWidget::Destroy()
{
    contentId_ = "";
    dvButtonWidget::Destroy();
}

int dvTabItemWidget::GetDrawStatus() const { return IsSelected() ? kDvWidgetFocused : dvButtonWidget::GetDrawStatus(); }

void dvTabItemWidget::UpdatePosition(const dvRect& parent)
{
    dvButtonWidget::UpdatePosition(parent);
    LayOutInside(*this, iconUnit_, false);
}

void dvTabItemWidget::UpdateSize(const dvRect& parent)
{
    dvButtonWidget::UpdateSize(parent);
    LayOutInside(*this, iconUnit_, true);
}

void dvTabItemWidget::SetTabIconDrawRes(int status, const dvDrawable& drawable) { SetState(icon_, status, drawable); }

int dvTabItemWidget::OnPaint(mfDC* dc)
{
    if (dvButtonWidget::OnPaint(dc) != 0) {
        return 1;
    }
    dvRect box;
    GetTabIconRect(box);
    dvPaintUtil::PaintDrawable(dc, box, icon_[GetDrawStatus()]);
    return 0;
}

int dvTabItemWidget::OnSelect()
{
    if (dvButtonWidget::OnSelect() != 0) {
        return 1;
    }
    UnselectPeers(*this, kDvTabItemWidget, [](const dvWidget&) { return true; });
    return 0;
}

int dvGridItemWidget::GetDrawStatus() const { return IsSelected() ? kDvWidgetFocused : dvWidget::GetDrawStatus(); }
