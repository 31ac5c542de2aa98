#include "ui/dvResize.h"

#include <cstdio>
#include <limits>
#include <new>

#include "ui/dvFormatControls.h"

int dvResize::Round(float value)
{
    // A ratio of extreme sizes gives values past any field's range (or not a number): they
    // stand at the largest integer, which is over the limit, instead of overflowing.
    constexpr float kLargest = 2147483520.0f;
    if (!(value < kLargest)) {
        return std::numeric_limits<int>::max();
    }
    if (value < 0.0f) {
        return 0;
    }
    const int whole = static_cast<int>(value);
    return value - static_cast<float>(whole) > 0.5f ? whole + 1 : whole;
}

dvResize::Follow dvResize::Propagate(int value, float ratio, int largest)
{
    Follow follow;
    // An emptied field (or one past the limit) has no size to follow: the other field keeps
    // its own, where an empty one had written 0 into it.
    if (value < 0 || value > kLimit) {
        return follow;
    }
    follow.changes = true;
    const int other = Round(static_cast<float>(value) * ratio);
    if (other > kLimit || value == largest) {
        // The other field would pass the limit: both go to the largest pair keeping the ratio.
        follow.reset = true;
        follow.self = other > kLimit ? largest : value;
        follow.other = kLimit;
        return follow;
    }
    follow.other = other;
    return follow;
}

int dvResize::Create(dvViewGroup* parent, int width, int height)
{
    if (dvPopupWindow::Create(parent, kLayout, 1, 1) == 0) {
        return 0;
    }
    dvViewGroup* view = GetView();
    width_ = dynamic_cast<dvEditTextWidget*>(view->FindWidgetById("edittext_width"));
    height_ = dynamic_cast<dvEditTextWidget*>(view->FindWidgetById("edittext_height"));
    keepRatio_ = view->FindWidgetById("keep_ratio_btn");
    if (width_ == nullptr || height_ == nullptr || width <= 0 || height <= 0) {
        return 0;
    }
    for (dvEditTextWidget* edit : {width_, height_}) {
        edit->SetEditMode(kNumericEdit);
        edit->SetMinValue(kMinimum);
        edit->SetMaxValue(kLimit);
        edit->SetOnEditEventListener(this);
    }
    if (keepRatio_ != nullptr) {
        keepRatio_->SetSelect(1);
    }
    ratio_ = static_cast<float>(height) / static_cast<float>(width);
    largestWidth_ = Round(static_cast<float>(kLimit) / ratio_);
    largestHeight_ = Round(static_cast<float>(kLimit) * ratio_);
    Write(width_, width);
    Write(height_, height);
    UpdatePositive();
    return 1;
}

int dvResize::ValueOf(const dvEditTextWidget* edit) { return dvFormat::NumberIn(edit); }

void dvResize::Write(dvEditTextWidget* edit, int value)
{
    // What the dialog writes is not typing: it does not follow on to the other field.
    writing_ = true;
    dvFormat::WriteNumber(edit, value);
    writing_ = false;
    UpdatePositive();
}

void dvResize::UpdatePositive()
{
    if (dvWidget* positive = GetPositiveButton()) {
        positive->SetEnable(ValueOf(width_) >= kMinimum && ValueOf(height_) >= kMinimum ? 1 : 0);
    }
}

int dvResize::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (writing_) {
        return 1;
    }
    UpdatePositive();
    if (keepRatio_ == nullptr || !keepRatio_->IsSelected() || (edit != width_ && edit != height_)) {
        return 1;
    }
    const bool width = edit == width_;
    const Follow follow =
        Propagate(ValueOf(edit), width ? ratio_ : 1.0f / ratio_, width ? largestWidth_ : largestHeight_);
    if (!follow.changes) {
        return 1;
    }
    if (!follow.reset) {
        Write(width ? height_ : width_, follow.other);
        return 1;
    }
    const uint8_t self = width ? kCommandSetWidth : kCommandSetHeight;
    const uint8_t other = width ? kCommandSetHeight : kCommandSetWidth;
    if (follow.self != ValueOf(edit)) {
        PostMessage(kCommandMessage, self, static_cast<uint32_t>(follow.self));
    }
    PostMessage(kCommandMessage, other, static_cast<uint32_t>(follow.other));
    return 1;
}

int dvResize::OnCommand(E_DV_COMMAND command, unsigned int value)
{
    switch (static_cast<uint8_t>(command)) {
        case kCommandSetWidth: Write(width_, static_cast<int>(value)); return 1;
        case kCommandSetHeight: Write(height_, static_cast<int>(value)); return 1;
        default: return dvPopupWindow::OnCommand(command, value);
    }
}

int dvResize::OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE)
{
    dvFormat::ToastRange(kMinimum, kLimit, 1);
    return 1;
}

void dvResize::Answer(const dvWidget& positive, int& width, int& height)
{
    long first = 0, second = 0;
    if (const dvUserData* data = positive.GetUserData()) {
        data->GetParam(first, second);
    }
    width = static_cast<int>(first);
    height = static_cast<int>(second);
}

int dvResize::OnWidgetClicked(const dvWidget& widget)
{
    dvWidget* positive = GetPositiveButton();
    if (&widget == positive) {
        auto* data = new (std::nothrow) dvUserData;
        if (data != nullptr) {
            data->SetParam(ValueOf(width_), ValueOf(height_));
            positive->SetUserData(data);
        }
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
