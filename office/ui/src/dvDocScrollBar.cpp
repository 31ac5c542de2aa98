#include "ui/dvDocScrollBar.h"

#include <algorithm>

#include "ui/dvWidget.h"

void dvDocScrollBar::SetRange(int start, int end)
{
    rangeStart_ = start;
    rangeEnd_ = end;
    Place();
}

void dvDocScrollBar::SetValue(int start, int end)
{
    visibleStart_ = start;
    visibleEnd_ = end;
    Place();
}

void dvDocScrollBar::SetOffset(int offset)
{
    offset_ = offset;
    Place();
}

void dvDocScrollBar::Place()
{
    const int visible = Visible();
    const int range = Range();
    if (visible == 0 || range == 0) {
        return;
    }
    // In 64 bits: a long document's offset times the screen's extent passes 32 bits.
    const int64_t natural = static_cast<int64_t>(visible) * visible / range;
    thumbLength_ = static_cast<int>(std::max<int64_t>(kMinThumb, natural));
    // What the floor adds to the thumb comes off the track it travels: at the document's end
    // the thumb ends where the track does.
    const int64_t track = visible - (thumbLength_ - natural);
    const int64_t along = static_cast<int64_t>(offset_) * track / range;
    thumbPosition_ = static_cast<int>(std::clamp<int64_t>(along, 0, std::max(0, visible - thumbLength_)));
    if (widget_ == nullptr) {
        return;
    }
    dvRect margins;
    widget_->GetMargin(margins);
    if (type_ == kVertical) {
        widget_->SetMargin(margins.left, thumbPosition_, kThickness, margins.bottom);
        widget_->SetHeight(static_cast<unsigned>(thumbLength_));
    } else {
        widget_->SetMargin(thumbPosition_, margins.top, margins.right, kThickness);
        widget_->SetWidth(static_cast<unsigned>(thumbLength_));
    }
    widget_->RequestLayout();
}

void dvDocScrollBar::Show(unsigned char on)
{
    if (widget_ == nullptr) {
        return;
    }
    const bool wholeShown = Visible() >= Range();
    widget_->SetVisible(on != 0 && !wholeShown ? 1 : 0);
}
