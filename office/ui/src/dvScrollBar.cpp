#include "ui/dvScrollBar.h"

#include <algorithm>

#include "ui/dvImageWidget.h"

void dvScrollBar::SetOffset(uint32_t offset)
{
    offset_ = offset;
    if (thumb_ == nullptr || valueStart_ == valueEnd_ || rangeStart_ == rangeEnd_) {
        return;
    }
    const uint64_t span = valueEnd_ - valueStart_, extent = rangeEnd_ - rangeStart_;
    const auto length = static_cast<uint32_t>(std::max<uint64_t>(span * span / extent, kMinimumLength));
    // The thumb lives in the scrolled content: moved by the offset and its share of it.
    const auto position = static_cast<long>(offset + uint64_t{offset} * span / extent);
    if (type_ == kVertical) {
        thumb_->SetMargin(dvUnit::kUnset, position, 3, dvUnit::kUnset);
        thumb_->SetHeight(length);
    } else if (type_ == kHorizontal) {
        thumb_->SetMargin(position, dvUnit::kUnset, dvUnit::kUnset, 3);
        thumb_->SetWidth(length);
    } else {
        return;
    }
    thumb_->RequestLayout();
}

void dvScrollBar::Show(unsigned char show)
{
    if (thumb_ == nullptr) {
        return;
    }
    const bool fits = rangeEnd_ - rangeStart_ <= valueEnd_ - valueStart_;
    thumb_->SetVisible(show != 0 && !fits ? 1 : 0);
}
