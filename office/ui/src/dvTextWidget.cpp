#include "ui/dvTextWidget.h"

#include <algorithm>
#include <cstring>

#include "framework/palCTimer.h"
#include "timer_handle.h"
#include "ui/dvLayout.h"
#include "ui/mfDC.h"
#include "wide_text.h"
#include "ui/mfFont.h"

namespace {

constexpr ECLSID kTimerClassId = 4119;
constexpr uint16_t kEllipsis[] = {'.', '.', '.', 0};

// A heap copy of `count` units of `text` followed by `tail`, terminated; null when refused.
uint16_t* Copy(const uint16_t* text, int count, const uint16_t* tail = nullptr)
{
    const int extra = ui_text::Length(tail);
    auto* copy =
        static_cast<uint16_t*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(uint16_t)) * (count + extra + 1)));
    if (copy != nullptr) {
        std::memcpy(copy, text, sizeof(uint16_t) * static_cast<size_t>(count));
        if (extra > 0) {
            std::memcpy(copy + count, tail, sizeof(uint16_t) * static_cast<size_t>(extra));
        }
        copy[count + extra] = 0;
    }
    return copy;
}

bool IsWhiteSpace(uint16_t c) { return c == 32 || c == 9 || c == 10; }

// A font of the widget's size current on `dc` while it lives.
class FontOnDC {
public:
    FontOnDC(mfDC* dc, int size, int weight, int italic) : dc_(dc)
    {
        font_.Create(size, weight, italic, 0);
        dc_->SetFont(&font_, &old_);
    }
    ~FontOnDC() { dc_->SetFont(old_, nullptr); }
    FontOnDC(const FontOnDC&) = delete;
    FontOnDC& operator=(const FontOnDC&) = delete;

private:
    mfDC* dc_;
    mfFont font_;
    mfFont* old_ = nullptr;
};

}  // namespace

dvTextWidget::~dvTextWidget() { Destroy(); }

void dvTextWidget::Destroy()
{
    EndMarquee();
    ClearLines();
    common_IHeapInl_Free(text_);
    text_ = nullptr;
    FreeDisplayText();
    dvWidget::Destroy();
}

void dvTextWidget::ClearLines()
{
    lines_.Clear();
    linesHeight_ = 0;
}

void dvTextWidget::FreeDisplayText()
{
    common_IHeapInl_Free(display_);
    display_ = nullptr;
}

void dvTextWidget::SetText(const uint16_t* text)
{
    common_IHeapInl_Free(text_);
    text_ = text != nullptr ? Copy(text, ui_text::Length(text)) : nullptr;
    cachedBoxWidth_ = 0;
    UpdateLine();
}

void dvTextWidget::GetText(uint16_t* buffer) const
{
    if (buffer != nullptr && text_ != nullptr) {
        std::memcpy(buffer, text_, sizeof(uint16_t) * static_cast<size_t>(ui_text::Length(text_) + 1));
    }
}

void dvTextWidget::SetTextAlign(uint16_t horizontal, uint16_t vertical)
{
    horizontalAlign_ = horizontal;
    verticalAlign_ = vertical;
}

void dvTextWidget::SetTextColor(int status, uint32_t color)
{
    if (status >= 0 && status < kDvStateCount) {
        textColor_[status] = color;
    }
}

uint32_t dvTextWidget::GetTextColor(int status) const
{
    return status >= 0 && status < kDvStateCount ? textColor_[status] : 0;
}

void dvTextWidget::SetTextWrap(unsigned char wrap)
{
    wrap_ = wrap;
    cachedBoxWidth_ = 0;
}

void dvTextWidget::UpdateSize(const dvRect& parent)
{
    dvWidget::UpdateSize(parent);
    dvRect own;
    GetRect(own);
    textUnit_.UpdateSize(own);
    UpdateLine();
}

void dvTextWidget::UpdatePosition(const dvRect& parent)
{
    dvWidget::UpdatePosition(parent);
    dvRect own;
    GetRect(own);
    textUnit_.UpdatePosition(own);
}

void dvTextWidget::UpdateLine()
{
    if (wrap_ != 0) {
        WrapText();
    } else {
        CutText();
    }
}

void dvTextWidget::OnSetParentLayout(const dvLayout&)
{
    if (lineUpdatePending_ != 0) {
        UpdateLine();
        lineUpdatePending_ = 0;
    }
}

int dvTextWidget::OnFocus(unsigned char focus)
{
    if (focus == 0) {
        EndMarquee();
    } else if (display_ != nullptr) {
        StartMarquee();
    }
    return 1;
}

int dvTextWidget::OnWidgetFocus(const dvWidget&, unsigned char focus) { return OnFocus(focus); }

int dvTextWidget::StartLineUpdate(const dvRect& box, mfDC** dc)
{
    if (text_ == nullptr) {
        return 0;
    }
    if (cachedBoxWidth_ == box.Width()) {
        return 1;
    }
    *dc = GetDC();
    if (*dc == nullptr) {
        return 0;
    }
    FreeDisplayText();
    ClearLines();
    return -1;
}

bool dvTextWidget::CutCharacters(const int* widths, int count, int boxWidth, int ellipsis, int* cutIndex, int* total)
{
    int sum = 0;
    int cut = -1;
    bool overflows = false;
    for (int i = 0; i < count; ++i) {
        if (cut < 0 && boxWidth - ellipsis < sum + widths[i]) {
            cut = i;
        }
        overflows = overflows || boxWidth < sum + widths[i];
        sum += widths[i];
    }
    *cutIndex = cut < 0 ? count : cut;
    *total = sum;
    return overflows;
}

int dvTextWidget::CutText()
{
    tqSize size;
    const int done = CalcCutText(size);
    if (done == 0 && text_ != nullptr) {
        lineUpdatePending_ = 1;
    }
    return done;
}

int dvTextWidget::CalcCutText(tqSize& size)
{
    dvRect box;
    GetTextRect(box);
    mfDC* dc = nullptr;
    if (const int early = StartLineUpdate(box, &dc); early >= 0) {
        return early;
    }
    const int count = ui_text::Length(text_);
    std::vector<int> widths(static_cast<size_t>(count));
    tq_tagSIZE measured{};
    {
        FontOnDC font(dc, textSize_, 0, 0);
        dc->MeasureUniText(kEllipsis, &measured);
        ellipsisWidth_ = measured.cx;
        for (int i = 0; i < count; ++i) {
            dc->MeasureUniText(text_[i], &measured);
            widths[static_cast<size_t>(i)] = measured.cx;
        }
    }
    int cut = 0;
    if (CutCharacters(widths.data(), count, box.Width(), ellipsisWidth_, &cut, &fullTextWidth_)) {
        display_ = Copy(text_, cut, kEllipsis);
    }
    size = tqSize(box.Width(), 0);
    ReleaseDC(dc);
    cachedBoxWidth_ = box.Width();
    return 1;
}

int dvTextWidget::BreakLines(const uint16_t* text, const tq_tagSIZE* sizes, int count, int boxWidth,
                             std::vector<Line>* lines)
{
    int total = 0;
    int lineStart = 0, lineWidth = 0, lineHeight = 0;
    int wordStart = -1, wordWidth = 0, wordHeight = 0, heightBeforeWord = 0;
    const auto emit = [&](int start, int length, int height) {
        Line line;
        line.start = static_cast<uint32_t>(start);
        line.count = static_cast<uint32_t>(length);
        line.height = static_cast<uint32_t>(height);
        lines->push_back(line);
    };
    for (int i = 0; i < count; ++i) {
        const int w = sizes[i].cx, h = sizes[i].cy;
        const bool white = IsWhiteSpace(text[i]);
        if (white) {
            wordStart = -1;
            wordWidth = wordHeight = 0;
        } else if (wordStart < 0) {
            wordStart = i;
            wordWidth = wordHeight = 0;
            heightBeforeWord = lineHeight;
        }
        // A character wider than the box still takes a line of its own rather than none.
        if (lineWidth + w <= boxWidth || i == lineStart) {
            lineWidth += w;
            lineHeight = std::max(lineHeight, h);
            if (!white) {
                wordWidth += w;
                wordHeight = std::max(wordHeight, h);
            }
        } else if (white || wordStart == lineStart) {
            emit(lineStart, i - lineStart, lineHeight);
            total += lineHeight;
            lineStart = i;
            lineWidth = w;
            lineHeight = h;
            if (!white) {
                wordStart = i;
                wordWidth = w;
                wordHeight = h;
            }
        } else {
            emit(lineStart, wordStart - lineStart, heightBeforeWord);
            total += lineHeight;
            lineStart = wordStart;
            wordWidth += w;
            wordHeight = std::max(wordHeight, h);
            lineWidth = wordWidth;
            lineHeight = wordHeight;
            heightBeforeWord = 0;
        }
    }
    if (count > lineStart) {
        emit(lineStart, count - lineStart, lineHeight);
        total += lineHeight;
    }
    return total;
}

int dvTextWidget::WrapText()
{
    tqSize size;
    const int done = CalcWrapText(size);
    if (done == 0) {
        if (text_ != nullptr) {
            lineUpdatePending_ = 1;
        }
        return 0;
    }
    dvRect box;
    GetTextRect(box);
    const int missing = size.cy - box.Height();
    if (IsMultiLine() && missing > 0) {
        textUnit_.SetHeight(static_cast<uint16_t>(box.Height() + missing));
        SetHeight(static_cast<unsigned>(GetHeight() + missing));
        NotifyEvent(kHeightChanged, static_cast<unsigned long>(missing), 0);
    }
    return done;
}

int dvTextWidget::CalcWrapText(tqSize& size)
{
    dvRect box;
    GetTextRect(box);
    mfDC* dc = nullptr;
    if (const int early = StartLineUpdate(box, &dc); early >= 0) {
        size = tqSize(box.Width(), linesHeight_);
        return early;
    }
    const int count = ui_text::Length(text_);
    std::vector<tq_tagSIZE> sizes(static_cast<size_t>(count));
    {
        FontOnDC font(dc, textSize_, 0, 0);
        for (int i = 0; i < count; ++i) {
            dc->MeasureUniText(text_[i], &sizes[static_cast<size_t>(i)]);
        }
    }
    std::vector<Line> lines;
    linesHeight_ = BreakLines(text_, sizes.data(), count, box.Width(), &lines);
    for (const Line& line : lines) {
        auto* record = new (std::nothrow) Line(line);
        if (record == nullptr || !lines_.Add(record)) {
            delete record;
            break;
        }
    }
    size = tqSize(box.Width(), linesHeight_);
    ReleaseDC(dc);
    cachedBoxWidth_ = box.Width();
    return 1;
}

void dvTextWidget::GetDrawTextSize(tqSize& size) const
{
    const uint16_t* shown = display_ != nullptr ? display_ : text_;
    mfDC* dc = shown != nullptr ? GetDC() : nullptr;
    if (dc == nullptr) {
        return;
    }
    {
        FontOnDC font(dc, textSize_, 0, 0);
        dc->MeasureUniText(shown, &size);
    }
    ReleaseDC(dc);
}

int dvTextWidget::OnPaint(mfDC* dc)
{
    if (dvWidget::OnPaint(dc) != 0) {
        return 1;
    }
    if (text_ == nullptr || dc == nullptr) {
        return 0;
    }
    FontOnDC font(dc, textSize_, bold_ != 0 ? mfFont::kBold : 0, italic_);
    const PAL_DC_PEN pen{textColor_[GetDrawStatus()], 1};
    PAL_DC_PEN old{};
    dc->SetPen(&pen, &old);
    const int h = horizontalAlign_ <= 2 ? horizontalAlign_ : kMfAlignCenter;
    const int v = verticalAlign_ <= 2 ? kMfAlignTop + verticalAlign_ : kMfAlignMiddle;
    dvRect box;
    GetTextRect(box);
    if (IsMultiLine()) {
        dc->SetTextAlign(h, kMfAlignTop);
        int y = v == kMfAlignMiddle   ? box.top + (box.Height() - linesHeight_) / 2
                : v == kMfAlignBottom ? box.bottom - linesHeight_ + 1
                                      : box.top;
        lines_.ForEach([&](const Line& line) {
            const dvRect row(box.left, y, box.right, y + static_cast<int>(line.height) - 1);
            dc->DrawUniText(row, text_ + line.start, static_cast<int>(line.count));
            y += static_cast<int>(line.height);
        });
    } else {
        dc->SetTextAlign(h, v);
        if (display_ == nullptr) {
            dc->DrawUniText(box, text_);
        } else if (marqueeRunning_ != 0) {
            dc->SetClipRect(&box);
            for (const int x :
                 {box.left - marqueeOffset_, box.left - marqueeOffset_ + fullTextWidth_ + ellipsisWidth_}) {
                dc->DrawUniText(dvRect(x, box.top, x + fullTextWidth_, box.bottom), text_);
            }
            dc->ClearClipRect();
        } else {
            dc->DrawUniText(box, display_);
        }
    }
    dc->SetPen(&old, nullptr);
    return 0;
}

void dvTextWidget::DrawPlainText(mfDC* dc, const dvRect& box, const uint16_t* text, int length, uint32_t colour) const
{
    DrawPlainTextAt(dc, box, box, text, length, colour);
}

void dvTextWidget::MeasureChars(mfDC* dc, const uint16_t* chars, int count, tq_tagSIZE* sizes) const
{
    FontOnDC font(dc, textSize_, bold_ != 0 ? mfFont::kBold : 0, italic_);
    for (int i = 0; i < count; ++i) {
        dc->MeasureUniText(chars[i], &sizes[i]);
    }
}

void dvTextWidget::DrawPlainTextAt(mfDC* dc, const dvRect& clip, const tq_tagRECT& at, const uint16_t* text, int length,
                                   uint32_t colour) const
{
    FontOnDC font(dc, textSize_, bold_ != 0 ? mfFont::kBold : 0, italic_);
    const PAL_DC_PEN pen{colour, 1};
    PAL_DC_PEN old{};
    dc->SetPen(&pen, &old);
    dc->SetTextAlign(kMfAlignLeft, kMfAlignTop);
    dc->SetClipRect(&clip);
    dc->DrawUniText(at, text, length);
    dc->ClearClipRect();
    dc->SetPen(&old, nullptr);
}

void dvTextWidget::StartMarquee()
{
    EndMarquee();
    if (!marqueeTimer_.CreateInstance(kTimerClassId)) {
        return;
    }
    marqueeOffset_ = 0;
    marqueeRunning_ = 1;
    marqueeWidth_ = fullTextWidth_;
    ui_timer::AsTimer(marqueeTimer_)->SetTimer(kMarqueePeriod, &OnMarqueeTimer, this, 1, 0);
}

void dvTextWidget::EndMarquee()
{
    if (marqueeTimer_) {
        ui_timer::AsTimer(marqueeTimer_)->KillTimer();
        marqueeTimer_ = nullptr;
    }
    marqueeRunning_ = 0;
}

unsigned int dvTextWidget::OnMarqueeTimer(void* user)
{
    auto* self = static_cast<dvTextWidget*>(user);
    if (++self->marqueeOffset_ > self->marqueeWidth_ + self->ellipsisWidth_) {
        self->marqueeOffset_ = 0;
    }
    self->NotifyEvent(kChanged, 0, 0);
    return 0x40100000u;
}
