#include "ui/dvEditTextWidget.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <vector>

#include "common/component_heap.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "porting/held_records.h"
#include "timer_handle.h"
#include "ui/dvLayout.h"
#include "ui/dvTouchEventInfo.h"
#include "ui/mfDC.h"
#include "ui/mfMMIFramework.h"
#include "ui/mfWindow.h"
#include "wide_text.h"

namespace {

constexpr uint16_t kLineFeed = 10, kCarriageReturn = 13, kMinus = '-', kZero = '0', kStar = '*';
constexpr unsigned int kTimerDone = 0x40300000, kTimerWithoutObject = 0x80300000;

bool IsDigit(uint16_t ch) { return ch >= '0' && ch <= '9'; }

// The decimal reading of the characters, held inside the 32-bit range.
int64_t ValueOf(const mfEditChar* cells, int count)
{
    const bool negative = count > 0 && cells[0].GetChar() == kMinus;
    int64_t value = 0;
    for (int i = negative ? 1 : 0; i < count && IsDigit(cells[i].GetChar()); ++i) {
        value = std::min<int64_t>(value * 10 + (cells[i].GetChar() - kZero), int64_t{1} << 32);
    }
    return negative ? -value : value;
}

// Whether a cell lies wholly left of or above the box once scrolled.
bool OutBefore(int start, int end, int scroll) { return start + scroll < 0 && end + scroll <= 0; }

tq_tagRECT Sized(int left, int top, const tq_tagRECT& of)
{
    return {left, top, left + (of.right - of.left), top + (of.bottom - of.top)};
}

}  // namespace

dvEditTextWidget::~dvEditTextWidget() { dvEditTextWidget::Destroy(); }

void dvEditTextWidget::Destroy()
{
    // A focus request or an input method still naming the field finds nothing from here on.
    if (handle_ != 0) {
        porting::ReleaseRecord(porting::RecordKind::InputEdit, handle_);
        handle_ = 0;
    }
    StopCaret();
    common_IHeapInl_Free(cells_);
    cells_ = nullptr;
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
    auto* grown = static_cast<mfEditChar*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(mfEditChar)) * capacity));
    if (grown == nullptr) {
        return false;
    }
    if (count_ > 0) {
        std::memcpy(static_cast<void*>(grown), cells_, sizeof(mfEditChar) * static_cast<size_t>(count_));
    }
    common_IHeapInl_Free(cells_);
    cells_ = grown;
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
    UpdateCaret();
    AutoSize();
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
    // Without a drawing context yet (a field filled before it is laid out) the cell has no
    // size until the field is placed and measures its cells.
    tq_tagSIZE size{0, 0};
    if (mfDC* dc = GetDC()) {
        const uint16_t shown = (style_ & kPassword) != 0 ? kStar : ch;
        MeasureChars(dc, &shown, 1, &size);
        ReleaseDC(dc);
    } else {
        measured_ = 0;
    }
    std::memmove(static_cast<void*>(cells_ + index + 1), cells_ + index,
                 sizeof(mfEditChar) * static_cast<size_t>(count_ - index));
    cells_[index].SetChar(ch, {0, 0, ch == kLineFeed ? 0 : size.cx, size.cy});
    ++count_;
    PlaceCells(index);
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
    std::memmove(static_cast<void*>(cells_ + index), cells_ + index + 1,
                 sizeof(mfEditChar) * static_cast<size_t>(count_ - index - 1));
    --count_;
    PlaceCells(index);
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
    UpdateCaret();
    return 1;
}

int dvEditTextWidget::DeleteText()
{
    if (cursor_ == 0) {
        return 0;
    }
    const int deleted = HasSelection() ? DeleteSelectRange() : DeleteCharAt(cursor_ - 1);
    if (deleted != 0) {
        SetDrawOffset();
        UpdateCaret();
        AutoSize();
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
    if (length == 0) {
        NotifyEvent(kPostMessage, kEndCompositionMessage, 0);
    }
    DeleteCharData();
    for (int i = 0; i < length && (maxLength_ == 0 || count_ < static_cast<int>(maxLength_)); ++i) {
        if (text[i] == kCarriageReturn && i + 1 < length && text[i + 1] == kLineFeed) {
            continue;
        }
        AddCharTail(text[i]);
    }
    cursor_ = count_;
    SetDrawOffset();
    UpdateCaret();
    AutoSize();
    Changed();
    return 1;
}

void dvEditTextWidget::DeleteCharData()
{
    count_ = 0;
    cursor_ = 0;
    selectStart_ = selectEnd_ = -1;
}

uint32_t dvEditTextWidget::GetInputHandle()
{
    if (handle_ == 0) {
        handle_ = porting::HoldRecord(porting::RecordKind::InputEdit, this);
    }
    return handle_;
}

void dvEditTextWidget::GetEditText(uint16_t* buffer) const
{
    if (buffer == nullptr) {
        return;
    }
    for (int i = 0; i < count_; ++i) {
        buffer[i] = cells_[i].GetChar();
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
    UpdateCaret();
}

void dvEditTextWidget::CheckValueRange()
{
    if (editMode_ != kNumericMode || count_ == 0) {
        return;
    }
    if (count_ == 1 && cells_[0].GetChar() == kMinus) {
        return;
    }
    if (count_ == 2 && cells_[0].GetChar() == kZero) {
        DeleteCharAt(0);
    }
    const int64_t value = ValueOf(cells_, count_);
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

bool dvEditTextWidget::ScrolledOut(const tq_tagRECT& cell) const
{
    return OutBefore(cell.left, cell.right, scrollX_) || OutBefore(cell.top, cell.bottom, scrollY_);
}

void dvEditTextWidget::SetCursorPos(int position, unsigned char)
{
    if (position != -1) {
        cursor_ = std::clamp(position, 0, count_);
    }
    UpdateCaret();
}

void dvEditTextWidget::SetEditWidgetStyle(uint32_t style)
{
    style_ = style;
    MeasureCells();
    UpdateCaret();
}

void dvEditTextWidget::UpdateBox()
{
    dvRect box;
    GetTextRect(box);
    boxWidth_ = std::max(0, box.Width());
    boxHeight_ = std::max(0, box.Height());
}

void dvEditTextWidget::MeasureCells()
{
    mfDC* dc = GetDC();
    MeasureCells(dc);
    if (dc != nullptr) {
        ReleaseDC(dc);
    }
}

void dvEditTextWidget::MeasureCells(mfDC* dc)
{
    if (dc != nullptr) {
        std::vector<uint16_t> shown(static_cast<size_t>(count_));
        std::vector<tq_tagSIZE> sizes(static_cast<size_t>(count_));
        for (int i = 0; i < count_; ++i) {
            shown[static_cast<size_t>(i)] = (style_ & kPassword) != 0 ? kStar : cells_[i].GetChar();
        }
        MeasureChars(dc, shown.data(), count_, sizes.data());
        for (int i = 0; i < count_; ++i) {
            const tq_tagSIZE& size = sizes[static_cast<size_t>(i)];
            cells_[i].SetCharRect({0, 0, cells_[i].GetChar() == kLineFeed ? 0 : size.cx, size.cy});
        }
        measured_ = 1;
    }
    PlaceCells(0);
}

void dvEditTextWidget::PlaceCells(int from)
{
    for (int i = std::max(from, 0); i < count_; ++i) {
        const tq_tagRECT own = cells_[i].GetCharRect();
        if (i == 0) {
            cells_[i].SetCharRect(Sized(0, 0, own));
            continue;
        }
        const tq_tagRECT before = cells_[i - 1].GetCharRect();
        const bool wraps =
            IsMultiLineStyle() &&
            (cells_[i].GetChar() == kLineFeed || (boxWidth_ > 0 && before.right + (own.right - own.left) >= boxWidth_));
        const int nextLine = before.bottom + lineGap_;
        cells_[i].SetCharRect(wraps ? Sized(0, nextLine, own) : Sized(before.right, before.top, own));
    }
}

void dvEditTextWidget::UpdateCaret()
{
    caretHeight_ = count_ > 0 ? cells_[cursor_ > 0 ? cursor_ - 1 : 0].GetCharHeight() : GetTextSize();
    if (cursor_ <= 0 || count_ == 0) {
        caretX_ = caretY_ = scrollX_ = scrollY_ = 0;
        return;
    }
    const tq_tagRECT cell = cells_[std::min(cursor_, count_) - 1].GetCharRect();
    // The last column of the box, so that the one-pixel caret is drawn inside it.
    const int right = boxWidth_ - 1;
    if (IsMultiLineStyle() || boxWidth_ <= 0) {
        scrollX_ = 0;
    } else if (cell.right + scrollX_ < 0) {
        scrollX_ = -cell.right;
    } else if (cell.right + scrollX_ > right) {
        scrollX_ = right - cell.right;
    }
    if (boxHeight_ <= 0) {
        scrollY_ = 0;
    } else if (cell.top + scrollY_ < 0) {
        scrollY_ = -cell.top;
    } else if (cell.bottom + scrollY_ > boxHeight_) {
        scrollY_ = boxHeight_ - cell.bottom;
    }
    scrollX_ = std::min(scrollX_, 0);
    scrollY_ = std::min(scrollY_, 0);
    caretX_ = cell.right + scrollX_;
    caretY_ = cell.top + scrollY_;
}

void dvEditTextWidget::SetDrawOffset()
{
    if (IsMultiLineStyle() || boxWidth_ <= 0 || cursor_ <= 0 || count_ == 0) {
        return;
    }
    const int right = boxWidth_ - 1, third = boxWidth_ / 3;
    const int before = std::min(cursor_, count_) - 1;
    const tq_tagRECT cell = cells_[before].GetCharRect();
    if (editable_ == 0) {
        const int total = cells_[count_ - 1].GetCharRect().right;
        scrollX_ = total > boxWidth_ ? std::min(0, right - cell.right) : 0;
        return;
    }
    if (cell.right + scrollX_ > right) {
        // Past the right edge: a third of the box (or the rest of the text) comes into view.
        int last = before;
        for (int gained = 0; gained < third && last + 1 < count_; ++last) {
            gained += cells_[last + 1].GetCharWidth();
        }
        scrollX_ = right - cells_[last].GetCharRect().right;
    } else if (cell.right + scrollX_ < 0) {
        // Past the left edge: a third of the box of what precedes, back to 0 at the start.
        int first = before;
        for (int gained = 0; gained < third && first > 0; --first) {
            gained += cells_[first].GetCharWidth();
        }
        scrollX_ = first == 0 ? 0 : -cells_[first].GetCharRect().left;
    }
    scrollX_ = std::min(scrollX_, 0);
}

void dvEditTextWidget::AdjustDrawOffset()
{
    if (IsMultiLineStyle() || editable_ == 0 || count_ == 0) {
        return;
    }
    const int end = cells_[count_ - 1].GetCharRect().right;
    scrollX_ = end < boxWidth_ ? 0 : boxWidth_ - 1 - end;
}

void dvEditTextWidget::AutoSize()
{
    if ((style_ & kAutoSize) == 0 || GetParentLayout() == nullptr) {
        return;
    }
    const auto within = [](int value, int most, int least) {
        value = most > 0 ? std::min(value, most) : value;
        return least > 0 ? std::max(value, least) : value;
    };
    const int lastBottom = count_ > 0 ? cells_[count_ - 1].GetCharRect().bottom : 0;
    const int width = within(count_ > 0 && lastBottom > boxHeight_ ? boxWidth_ + 100 : boxWidth_, maxWidth_, minWidth_);
    SetTextWidth(static_cast<unsigned>(width));
    SetWidth(static_cast<unsigned>(width));
    boxWidth_ = width;
    PlaceCells(0);
    const int content = count_ > 0 ? cells_[count_ - 1].GetCharRect().bottom : boxHeight_;
    const int height = within(content, maxHeight_, minHeight_);
    SetTextHeight(static_cast<unsigned>(height));
    SetHeight(static_cast<unsigned>(height));
    dvRect parent;
    GetParentLayout()->GetRect(parent);
    UpdateLayout(parent);
    SetDrawOffset();
    UpdateCaret();
}

void dvEditTextWidget::UpdateSize(const dvRect& parent)
{
    dvTextWidget::UpdateSize(parent);
    const int oldWidth = boxWidth_;
    UpdateBox();
    MeasureCells();
    if (boxWidth_ != oldWidth) {
        AdjustDrawOffset();
    }
    UpdateCaret();
}

void dvEditTextWidget::OnSetParentLayout(const dvLayout& layout)
{
    dvTextWidget::OnSetParentLayout(layout);
    UpdateBox();
    MeasureCells();
    UpdateCaret();
}

int dvEditTextWidget::GetCaretPosFrom(int x, int y) const
{
    if (count_ == 0) {
        return -1;
    }
    dvRect box;
    GetTextRect(box);
    const int px = x - box.left - scrollX_;
    const int py = std::max(y, 0) - box.top - scrollY_;
    for (int i = 0; i < count_; ++i) {
        const tq_tagRECT c = cells_[i].GetCharRect();
        if (ScrolledOut(c)) {
            continue;
        }
        if (!IsMultiLineStyle() && boxWidth_ > 0 && c.left + scrollX_ >= boxWidth_) {
            break;
        }
        if (!IsMultiLineStyle() || (py >= c.top && py < c.bottom)) {
            if (px < c.left) {
                return i;
            }
            if (px < c.right) {
                return px - c.left > c.right - px ? i + 1 : i;
            }
            continue;
        }
        if (py < c.top) {
            return i;
        }
    }
    return count_;
}

void dvEditTextWidget::GetCursorRect(dvRect& rect) const
{
    dvRect box;
    GetTextRect(box);
    rect = dvRect(box.left + caretX_, box.top + caretY_, box.left + caretX_, box.top + caretY_ + caretHeight_ - 1);
}

int dvEditTextWidget::OnTouchDown(const dvTouchEventInfo& info)
{
    CaptureTouchEvent(1);
    pressX_ = info.GetX(0);
    pressY_ = info.GetY(0);
    dvWidget::OnTouchDown(info);
    const int at = GetCaretPosFrom(pressX_, pressY_);
    if (at >= 0 && at != cursor_ && !HasSelection()) {
        selectStart_ = selectEnd_ = cursor_ = at;
        pressX_ = pressY_ = -1;
        UpdateCaret();
        Changed();
    }
    composing_ = 0;
    NotifyEvent(kPostMessage, kEndCompositionMessage, 0);
    return 1;
}

int dvEditTextWidget::OnTouchMove(const dvTouchEventInfo& info)
{
    dvWidget::OnTouchMove(info);
    if (editable_ == 0) {
        return 1;
    }
    if (pressX_ >= 0) {
        const int at = GetCaretPosFrom(pressX_, pressY_);
        selectStart_ = selectEnd_ = at;
        cursor_ = at >= 0 ? at : cursor_;
        pressX_ = pressY_ = -1;
    }
    const int at = GetCaretPosFrom(info.GetX(0), info.GetY(0));
    if (selectStart_ >= 0 && at >= 0) {
        selectEnd_ = cursor_ = at;
        UpdateCaret();
        Changed();
    }
    return 1;
}

int dvEditTextWidget::OnTouchUp(const dvTouchEventInfo& info)
{
    dvWidget::OnTouchUp(info);
    if (pressX_ >= 0) {
        const int at = GetCaretPosFrom(pressX_, pressY_);
        selectStart_ = selectEnd_ = at;
        if (at >= 0 && at != cursor_) {
            cursor_ = at;
            UpdateCaret();
            Changed();
        }
        pressX_ = pressY_ = -1;
    } else if (editable_ != 0 && selectStart_ >= 0) {
        const int at = GetCaretPosFrom(info.GetX(0), info.GetY(0));
        if (at >= 0) {
            selectEnd_ = cursor_ = at;
            UpdateCaret();
            Changed();
        }
    }
    CaptureTouchEvent(0);
    return 1;
}

int dvEditTextWidget::OnClearData()
{
    if (editable_ == 0) {
        return 0;
    }
    if (listener_ != nullptr) {
        listener_->OnBeforeTextChange(this);
    }
    if (HasSelection()) {
        DeleteSelectRange();
    } else {
        DeleteText();
    }
    UpdateCaret();
    Changed();
    composing_ = 0;
    return listener_ != nullptr ? listener_->OnAfterTextChange(this) : 1;
}

int dvEditTextWidget::Compositing(const uint16_t* chars, int count, int start)
{
    const int at = HasSelection() ? std::min(selectStart_, selectEnd_) : cursor_;
    if (chars == nullptr || count <= 0 || Refuses(chars[0], at, count_)) {
        return 0;
    }
    if (composing_ == 0) {
        DeleteSelectRange();
        composeOrigin_ = cursor_;
        InsertChar(chars[0]);
        composing_ = 1;
        Changed();
        return 1;
    }
    SetSelectRange(std::clamp(composeOrigin_ + start, 0, count_), cursor_);
    for (int i = 0; i < count; ++i) {
        InsertChar(chars[i]);
    }
    Changed();
    return count;
}

int dvEditTextWidget::CompositeEnd(const uint16_t* chars, int count)
{
    // A numeric field takes committed text too: the keypad commits every digit typed on it,
    // and each character passes the same checks as a typed key, so letters stay out.
    if (chars != nullptr && count > 0) {
        // Only a running composition has a character of its own before the cursor to end;
        // without one the text goes in at the cursor, over the selection, as typed keys do.
        const bool full = maxLength_ != 0 && count_ >= static_cast<int>(maxLength_);
        if (composing_ != 0 && !full && cursor_ > 0) {
            SetSelectRange(cursor_ - 1, cursor_);
        }
        for (int i = 0; i < count; ++i) {
            InsertChar(chars[i]);
        }
        Changed();
    }
    composing_ = 0;
    return 1;
}

int dvEditTextWidget::OnClick()
{
    dvTextWidget::OnClick();
    SetFocus(1);
    return 1;
}

void dvEditTextWidget::SendToMainFrame(uint32_t code, uint32_t a, uint32_t b)
{
    if (mfWindow* frame = mfMMIFramework::ActiveMainFrame()) {
        frame->SendMessage(code, a, b);
    }
}

int dvEditTextWidget::OnFocus(unsigned char focus)
{
    SetEditable(focus);
    if (focus != 0) {
        if (style_ == kSingleLine) {
            cursor_ = count_;
        }
        UpdateCaret();
        // A message carries 32 bits, no host pointer: the request goes by its handle, held
        // while the message is handled.
        tagUI_VKInfo request;
        request.editMode = editMode_;
        request.inputMode = IsMultiLineStyle() ? 2 : 1;
        request.edit = this;
        const uint32_t held = porting::HoldRecord(porting::RecordKind::KeypadRequest, &request);
        SendToMainFrame(kShowKeypadMessage, held, 0);
        porting::ReleaseRecord(porting::RecordKind::KeypadRequest, held);
    } else {
        caretVisible_ = 0;
        selectStart_ = selectEnd_ = -1;
        SendToMainFrame(kHideKeypadMessage, 0, 0);
    }
    return 1;
}

void dvEditTextWidget::SetEditable(unsigned char editable)
{
    const uint8_t value = editable != 0 ? 1 : 0;
    if (value == editable_) {
        return;
    }
    editable_ = value;
    if (value != 0) {
        StartCaret();
    } else {
        StopCaret();
    }
}

void dvEditTextWidget::StartCaret()
{
    StopCaret();
    if (caretTimer_.CreateInstance(kCaretTimerClassId)) {
        ui_timer::AsTimer(caretTimer_)->SetTimer(kCaretBlinkPeriod, &OnCaretTimer, this, 1, 0);
        caretVisible_ = 1;
    }
}

void dvEditTextWidget::StopCaret()
{
    if (caretTimer_) {
        ui_timer::AsTimer(caretTimer_)->KillTimer();
        caretTimer_ = nullptr;
    }
    caretVisible_ = 0;
}

unsigned int dvEditTextWidget::OnCaretTimer(void* user)
{
    auto* edit = static_cast<dvEditTextWidget*>(user);
    if (edit == nullptr) {
        return kTimerWithoutObject;
    }
    edit->caretVisible_ = edit->caretVisible_ != 0 ? 0 : 1;
    edit->Changed();
    return kTimerDone;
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
    if (measured_ == 0 || box.Width() != boxWidth_ || box.Height() != boxHeight_) {
        UpdateBox();
        MeasureCells(dc);
        UpdateCaret();
    }
    if (count_ == 0 && helpText_ != nullptr) {
        DrawPlainText(dc, box, helpText_, ui_text::Length(helpText_), helpColour_);
    }
    const int low = HasSelection() ? std::min(selectStart_, selectEnd_) : 0;
    const int high = HasSelection() ? std::max(selectStart_, selectEnd_) : 0;
    const uint32_t colour = GetTextColor(GetDrawStatus());
    std::vector<uint16_t> run;
    tq_tagRECT runAt{};
    const auto flush = [&] {
        if (!run.empty()) {
            DrawPlainTextAt(dc, box, runAt, run.data(), static_cast<int>(run.size()), colour);
            run.clear();
        }
    };
    dc->SetClipRect(&box);
    for (int i = 0; i < count_; ++i) {
        const tq_tagRECT c = cells_[i].GetCharRect();
        const tq_tagRECT at{box.left + c.left + scrollX_, box.top + c.top + scrollY_, box.right, box.bottom};
        if (ScrolledOut(c)) {
            continue;
        }
        if ((!IsMultiLineStyle() && c.left + scrollX_ >= boxWidth_) || c.top + scrollY_ >= boxHeight_) {
            break;
        }
        if (i >= low && i < high) {
            dc->SetClipRect(&box);
            dc->DrawFillRect({at.left, at.top, at.left + (c.right - c.left) - 1, at.top + (c.bottom - c.top) - 1},
                             kSelectionColour);
        }
        const uint16_t ch = cells_[i].GetChar();
        if (!run.empty() && runAt.top != at.top) {
            flush();
        }
        if (ch == kLineFeed) {
            flush();
            continue;
        }
        if (run.empty()) {
            runAt = at;
        }
        run.push_back((style_ & kPassword) != 0 ? kStar : ch);
    }
    flush();
    if (caretVisible_ != 0 && editable_ != 0) {
        dvRect caret;
        GetCursorRect(caret);
        dc->SetClipRect(&box);
        palCDC* platform = dc->Platform();
        uint32_t xorColour = 0xffffff;
        if (platform != nullptr) {
            platform->ISetXORMode(&xorColour);
        }
        dc->DrawFillRect(caret, 0xffffff);
        if (platform != nullptr) {
            platform->ISetPaintMode();
        }
    }
    dc->ClearClipRect();
    return 0;
}
