#include "ui/dvEditTextWidget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/component_heap.h"
#include "wide_text.h"

namespace {

constexpr uint16_t kLineFeed = 10, kCarriageReturn = 13, kMinus = '-', kZero = '0';

bool IsDigit(uint16_t ch) { return ch >= '0' && ch <= '9'; }

// The decimal reading of the characters, held inside the 32-bit range.
int64_t ValueOf(const uint16_t* text, int count)
{
    const bool negative = count > 0 && text[0] == kMinus;
    int64_t value = 0;
    for (int i = negative ? 1 : 0; i < count && IsDigit(text[i]); ++i) {
        value = std::min<int64_t>(value * 10 + (text[i] - kZero), int64_t{1} << 32);
    }
    return negative ? -value : value;
}

}  // namespace

dvEditTextWidget::~dvEditTextWidget() { dvEditTextWidget::Destroy(); }

void dvEditTextWidget::Destroy()
{
    common_IHeapInl_Free(chars_);
    chars_ = nullptr;
    count_ = capacity_ = 0;
    common_IHeapInl_Free(helpText_);
    helpText_ = nullptr;
    dvTextWidget::Destroy();
}

int dvEditTextWidget::GetDrawStatus() const { return editable_ != 0 ? kDvWidgetNormal : dvWidget::GetDrawStatus(); }

void dvEditTextWidget::SetHelpText(const uint16_t* text)
{
    common_IHeapInl_Free(helpText_);
    helpText_ = nullptr;
    if (text != nullptr) {
        const int length = ui_text::Length(text);
        helpText_ = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t)) * (length + 1)));
        if (helpText_ != nullptr) {
            std::memcpy(helpText_, text, sizeof(uint16_t) * static_cast<size_t>(length + 1));
        }
    }
}

bool dvEditTextWidget::Refuses(uint16_t ch, int at, int held) const
{
    if (maxLength_ != 0 && held >= static_cast<int>(maxLength_) && !HasSelection()) {
        return true;
    }
    if ((style_ & kSingleLine) != 0 && ch == kLineFeed) {
        return true;
    }
    return editMode_ == kNumericMode && !IsDigit(ch) && !(ch == kMinus && at <= 0);
}

bool dvEditTextWidget::Reserve(int count)
{
    if (count <= capacity_) {
        return true;
    }
    const int capacity = std::max(count, 2 * capacity_ + 8);
    auto* grown = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t)) * capacity));
    if (grown == nullptr) {
        return false;
    }
    if (count_ > 0) {
        std::memcpy(grown, chars_, sizeof(uint16_t) * static_cast<size_t>(count_));
    }
    common_IHeapInl_Free(chars_);
    chars_ = grown;
    capacity_ = capacity;
    return true;
}

void dvEditTextWidget::Changed() { NotifyEvent(kChanged, 0, 0); }

int dvEditTextWidget::InsertChar(uint16_t ch)
{
    const int at = HasSelection() ? std::min(selectStart_, selectEnd_) : cursor_;
    if (ch == 0 || Refuses(ch, at, count_)) {
        return 0;
    }
    DeleteSelectRange();
    if (InsertCharAt(ch, cursor_) == 0) {
        return 0;
    }
    ++cursor_;
    CheckValueRange();
    Changed();
    return 1;
}

int dvEditTextWidget::InsertCharAt(uint16_t ch, int index)
{
    if (index < 0 || index > count_ || !Reserve(count_ + 1)) {
        return 0;
    }
    if (editable_ != 0 && listener_ != nullptr) {
        listener_->OnBeforeTextChange(this);
    }
    std::memmove(chars_ + index + 1, chars_ + index, sizeof(uint16_t) * static_cast<size_t>(count_ - index));
    chars_[index] = ch;
    ++count_;
    if (editable_ != 0 && listener_ != nullptr) {
        listener_->OnAfterTextChange(this);
    }
    return 1;
}

int dvEditTextWidget::AddCharTail(uint16_t ch)
{
    if (maxLength_ != 0 && count_ >= static_cast<int>(maxLength_)) {
        return 0;
    }
    return InsertCharAt(ch, count_);
}

int dvEditTextWidget::DeleteCharAt(int index)
{
    if (index < 0 || index >= count_) {
        return 0;
    }
    if (index < cursor_) {
        --cursor_;
    }
    std::memmove(chars_ + index, chars_ + index + 1, sizeof(uint16_t) * static_cast<size_t>(count_ - index - 1));
    --count_;
    return 1;
}

int dvEditTextWidget::DeleteSelectRange()
{
    if (!HasSelection()) {
        return 0;
    }
    const int low = std::clamp(std::min(selectStart_, selectEnd_), 0, count_);
    const int high = std::clamp(std::max(selectStart_, selectEnd_), 0, count_);
    cursor_ = low;
    for (int i = high - 1; i >= low; --i) {
        DeleteCharAt(i);
    }
    cursor_ = low;
    selectStart_ = selectEnd_ = -1;
    return 1;
}

int dvEditTextWidget::DeleteText()
{
    if (cursor_ == 0) {
        return 0;
    }
    const int deleted = HasSelection() ? DeleteSelectRange() : DeleteCharAt(cursor_ - 1);
    if (deleted != 0) {
        Changed();
    }
    return deleted;
}

int dvEditTextWidget::SetEditText(const uint16_t* text)
{
    const int length = ui_text::Length(text);
    // Each character checked as if the field were empty.
    int kept = 0;
    for (int i = 0; i < length; ++i) {
        const bool pair = text[i] == kCarriageReturn && i + 1 < length && text[i + 1] == kLineFeed;
        if (!pair && Refuses(text[i], kept++, 0)) {
            return 0;
        }
    }
    count_ = 0;
    selectStart_ = selectEnd_ = -1;
    for (int i = 0; i < length && (maxLength_ == 0 || count_ < static_cast<int>(maxLength_)); ++i) {
        if (text[i] == kCarriageReturn && i + 1 < length && text[i + 1] == kLineFeed) {
            continue;
        }
        AddCharTail(text[i]);
    }
    cursor_ = count_;
    Changed();
    return 1;
}

void dvEditTextWidget::GetEditText(uint16_t* buffer) const
{
    if (buffer == nullptr) {
        return;
    }
    if (count_ > 0) {
        std::memcpy(buffer, chars_, sizeof(uint16_t) * static_cast<size_t>(count_));
    }
    buffer[count_] = 0;
}

void dvEditTextWidget::ReplaceSelected(const uint16_t* text, int length)
{
    count_ = 0;
    for (int i = 0; i < length; ++i) {
        InsertCharAt(text[i], count_);
    }
    cursor_ = count_;
    SetSelectRange(0, count_);
}

void dvEditTextWidget::CheckValueRange()
{
    if (editMode_ != kNumericMode || count_ == 0) {
        return;
    }
    if (count_ == 1 && chars_[0] == kMinus) {
        return;
    }
    if (count_ == 2 && chars_[0] == kZero) {
        DeleteCharAt(0);
    }
    const int64_t value = ValueOf(chars_, count_);
    if (maxValue_ == kNoValue) {
        return;
    }
    const auto replace = [this](int32_t by) {
        char digits[16];
        const int length = std::snprintf(digits, sizeof digits, "%d", by);
        uint16_t wide[16];
        for (int i = 0; i < length; ++i) {
            wide[i] = static_cast<uint8_t>(digits[i]);
        }
        ReplaceSelected(wide, length);
    };
    if (value > maxValue_) {
        replace(maxValue_);
        if (listener_ != nullptr) {
            listener_->OnRangeOut(this, kDvEditRangeOutOver);
        }
    } else if (minValue_ != kNoValue && value < minValue_) {
        if (minValue_ == 0) {
            replace(0);
        }
        if (listener_ != nullptr) {
            listener_->OnRangeOut(this, kDvEditRangeOutUnder);
        }
    }
}

void dvEditTextWidget::SetSelectRange(int start, int end)
{
    selectStart_ = start;
    selectEnd_ = end;
}

void dvEditTextWidget::GetSelectRange(int* start, int* end) const
{
    if (start != nullptr) {
        *start = selectStart_;
    }
    if (end != nullptr) {
        *end = selectEnd_;
    }
}

void dvEditTextWidget::SetCursorPos(int position, unsigned char)
{
    if (position != -1) {
        cursor_ = std::clamp(position, 0, count_);
    }
}

int dvEditTextWidget::OnClick()
{
    dvTextWidget::OnClick();
    SetFocus(1);
    return 1;
}

int dvEditTextWidget::OnFocus(unsigned char focus)
{
    SetEditable(focus);
    if (focus != 0) {
        if (style_ == kSingleLine) {
            cursor_ = count_;
        }
    } else {
        selectStart_ = selectEnd_ = -1;
    }
    return 1;
}

int dvEditTextWidget::OnPaint(mfDC* dc)
{
    if (dvWidget::OnPaint(dc) != 0) {
        return 1;
    }
    if (dc == nullptr) {
        return 0;
    }
    dvRect box;
    GetTextRect(box);
    if (count_ == 0) {
        if (helpText_ != nullptr) {
            DrawPlainText(dc, box, helpText_, ui_text::Length(helpText_), helpColour_);
        }
        return 0;
    }
    const uint32_t colour = GetTextColor(GetDrawStatus());
    if ((style_ & kPassword) == 0) {
        DrawPlainText(dc, box, chars_, count_, colour);
        return 0;
    }
    uint16_t* stars = static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t)) * count_));
    if (stars != nullptr) {
        std::fill(stars, stars + count_, static_cast<uint16_t>('*'));
        DrawPlainText(dc, box, stars, count_, colour);
        common_IHeapInl_Free(stars);
    }
    return 0;
}
