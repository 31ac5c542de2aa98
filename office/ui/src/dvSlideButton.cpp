#include "ui/dvSlideButton.h"

#include "pal/palCImage.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvImgManager.h"
#include "ui/dvPaintUtil.h"
#include "ui/dvResManager.h"

int dvSlideButton::Create(dvWidget* button, const char* knobId)
{
    if (button == nullptr || button->GetType() != kDvToggleButtonWidget) {
        return 0;
    }
    button_ = static_cast<dvToggleButtonWidget*>(button);
    button_->SetOnPaintListener(this);
    dvResManager* resources = dvResManager::instance();
    dvImgManager* images = dvImgManager::instance();
    if (resources != nullptr && images != nullptr) {
        images->LoadDrawable(resources->GetDrawableDataByID(knobId), &knob_);
    }
    tq_tagSIZE size{0, 0};
    if (knob_.images[0] != nullptr) {
        knob_.images[0]->GetSize(&size);
    }
    knobWidth_ = size.cx;
    knobHeight_ = size.cy;
    return 1;
}

int dvSlideButton::OnWidgetPaint(const dvWidget&, mfDC* dc)
{
    if (button_ == nullptr) {
        return 0;
    }
    button_->OnPaint(dc);
    dvRect box;
    button_->GetToggleRect(box);
    if (button_->IsFocused()) {
        dvPaintUtil::PaintDrawable(
            dc, box,
            button_->IsSelected() ? button_->GetToggleSelectedRes() : button_->GetToggleDrawRes(kDvStateNormal));
    }
    const int left = button_->IsSelected() ? box.right - knobWidth_ + 1 : box.left;
    dvPaintUtil::PaintDrawable(dc, dvRect(left, box.top, left + knobWidth_ - 1, box.top + knobHeight_ - 1), knob_);
    return 1;
}

void dvSlideButton::SetOnClickListener(dvIClickEventListener* listener)
{
    if (button_ != nullptr) {
        button_->SetOnClickListener(listener);
    }
}

void dvSlideButton::SetSelect(unsigned char select)
{
    if (button_ != nullptr) {
        button_->SetSelect(select);
    }
}
