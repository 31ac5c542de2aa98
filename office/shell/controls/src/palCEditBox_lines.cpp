// The edit box's lines: broken by the line breaker, counted, the caret's row, and the
// scrolling of a multi-line field by its bar, keys and drags.
#include <algorithm>
#include <cstring>

#include "common/component_heap.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCLineBreaker.h"
#include "controls/palCEditBox.h"
#include "edit_box_words.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/window_results.h"

void palCEditBox::Relayout()
{
    relayout_ = 1;
    visibleLines_ = 0;
    ShowCaret();
}

int32_t palCEditBox::LineHeight()
{
    long size = 0;
    GetFontInfo(kFontInfoSize, &size);
    return std::max(static_cast<int32_t>(size), 1);
}

bool palCEditBox::IsNeedScrollBar() { return MultiLine() || (visibleLines_ != 0 && visibleLines_ < GetTotalLine()); }

int32_t palCEditBox::GetScrollBarWidth() const
{
    const palCScrollBar* bar = VScrollBar();
    return bar != nullptr ? bar->WindowRect().Width() : paledit::kScrollBarWidth;
}

int32_t palCEditBox::BreakWidth()
{
    const int32_t bar = IsNeedScrollBar() ? GetScrollBarWidth() : 0;
    return std::max(Width() - 1 - margins_.left - margins_.right - 2 - bar, 1);
}

palCLineBreaker* palCEditBox::Break(const tqWString& text)
{
    palCDC* dc = GetDC(false);
    palCFont* font = GetFont();
    palCLineBreaker* made = nullptr;
    if (dc != nullptr && font != nullptr) {
        made = new palCLineBreaker(dc, font, static_cast<uint32_t>(BreakWidth()), text);
        if (made != nullptr) {
            made->SetInfo(palCLineBreaker::kWordWrap, wordWrap_);
            made->Parse2Lines();
        }
    }
    ReleaseFont(font);
    ReleaseDC(dc, false);
    return made;
}

palCLineBreaker* palCEditBox::Lines()
{
    if (!MultiLine()) {
        return nullptr;
    }
    if (relayout_ != 0 || lines_ == nullptr) {
        delete lines_;
        lines_ = Break(text_);
        relayout_ = lines_ == nullptr ? 1 : 0;
    }
    return lines_;
}

int32_t palCEditBox::GetTotalLine()
{
    palCLineBreaker* lines = Lines();
    if (lines == nullptr) {
        return 1;
    }
    return std::max(static_cast<int32_t>(lines->LineCount()), 1);
}

// The caret's line is counted at the width the rows are broken to, so that it is the row
// that shows the caret.
int32_t palCEditBox::GetLineToCursor(const tqWString& text)
{
    if (!MultiLine()) {
        return 1;
    }
    palCLineBreaker* lines = Break(text);
    const int32_t count = lines != nullptr ? static_cast<int32_t>(lines->LineCount()) : 0;
    delete lines;
    return count;
}

// The row that shows the caret at `pos`: the rows are runs of the text in order, so the caret
// passes from one row to the next after a line feed between them, or after the next row's
// first character where the text wrapped; at a wrap it stays at the end of the row before.
int32_t palCEditBox::GetLineFromPos(int32_t pos)
{
    pos = std::clamp(pos, 0, static_cast<int32_t>(text_.SizeOf()));
    palCLineBreaker* lines = Lines();
    if (!MultiLine() || pos == 0 || lines == nullptr) {
        return 0;
    }
    const uint16_t* text = text_.GetWStr();
    const auto length = static_cast<int32_t>(text_.SizeOf());
    int32_t line = 0;
    int32_t end = 0;  // where the row before ended
    for (uint32_t k = 0; k < lines->LineCount(); ++k) {
        const uint16_t* row = lines->LineAt(k);
        int32_t n = 0;
        while (row[n] != 0) {
            ++n;
        }
        const int32_t start = FindRun(text, length, end, row, n);
        if (start < 0) {
            // Not a run of the text (white space collapsed): the prefix's own lines.
            return std::max(GetLineToCursor(text_.SubStr(0, pos)) - 1, 0);
        }
        if (k > 0) {
            int32_t feed = -1;
            for (int32_t i = end; i < start && feed < 0; ++i) {
                feed = text[i] == '\n' ? i : -1;
            }
            if (feed >= 0 ? pos <= feed : pos <= start) {
                return line;
            }
            ++line;
        }
        end = start + n;
    }
    return line;
}

int32_t palCEditBox::FindRun(const uint16_t* text, int32_t length, int32_t from, const uint16_t* run, int32_t n)
{
    for (int32_t at = from; at + n <= length; ++at) {
        if (std::memcmp(text + at, run, sizeof(uint16_t) * static_cast<size_t>(n)) == 0) {
            return at;
        }
    }
    return -1;
}

void palCEditBox::GetCRInsertedString(const char* bytes, tqcCString& out)
{
    out.Empty();
    if (bytes == nullptr || *bytes == '\0') {
        return;
    }
    palCLineBreaker* lines = MultiLine() ? Break(palctl::FromDefaultCharset(bytes)) : nullptr;
    if (lines == nullptr) {
        out = bytes;
        return;
    }
    for (uint32_t k = 0; k < lines->LineCount(); ++k) {
        char* line = palctl::ToDefaultCharset(tqWString(lines->LineAt(k)));
        if (line != nullptr) {
            out.Append(line);
        }
        common_IHeapInl_Free(line);
        out.Append("\r\n");
    }
    delete lines;
}

void palCEditBox::ShowCaret()
{
    if (!MultiLine() || Height() <= 0) {
        firstVisible_ = 0;
        return;
    }
    const int32_t height = LineHeight();
    visibleLines_ = std::max((Height() - margins_.top - margins_.bottom) / height, 1);
    const int32_t line = GetLineFromPos(caret_);
    if (line < firstVisible_) {
        firstVisible_ = line;
    } else if (line > firstVisible_ + visibleLines_ - 1) {
        firstVisible_ = line - visibleLines_ + 1;
    }
    firstVisible_ = std::clamp(firstVisible_, 0, std::max(GetTotalLine() - visibleLines_, 0));
    UpdateScrollBar();
}

void palCEditBox::UpdateScrollBar()
{
    const bool wanted = MultiLine() && (editStyle_ & kEditNoScrollBar) == 0 && Width() > 0;
    if (wanted && VScrollBar() == nullptr) {
        int32_t width = paledit::kScrollBarWidth;
        if (palCApplet* applet = GetTheApplet()) {
            applet->IGetScrollBarWidth(&width);
        }
        CreateVScrollBar(static_cast<unsigned int>(width));
    } else if (!wanted && VScrollBar() != nullptr) {
        DeleteVScrollBar();
    }
    if (palCScrollBar* bar = VScrollBar()) {
        bar->RegisterNotify(&OnScrollEventCB);
        bar->SetScrollRange(static_cast<uint32_t>(LineHeight() * GetTotalLine()));
        bar->SetHandlePosition(static_cast<uint32_t>(firstVisible_ * LineHeight()));
        bar->UpdateWindow();
    }
}

void palCEditBox::Scrolled()
{
    if (palCScrollBar* bar = VScrollBar()) {
        bar->SetHandlePosition(static_cast<uint32_t>(firstVisible_ * LineHeight()));
        bar->UpdateWindow();
    }
    UpdateControl(true);
}

uint32_t palCEditBox::OnScrollEventCB(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long)
{
    palCWindow* owner = bar != nullptr ? bar->Parent() : nullptr;
    if (owner == nullptr || owner->WindowType() != kWindowEdit) {
        return paledit::kNotHandled;
    }
    return static_cast<palCEditBox*>(owner)->OnScrollEvent(type, first, second);
}

uint32_t palCEditBox::OnScrollEvent(uint32_t type, uint32_t first, uint32_t second)
{
    if (type == palbar::kVerticalDrag) {
        DoThumbTracking(static_cast<int32_t>(second));
        return paledit::kNotHandled;
    }
    if (type == palbar::kVerticalPress) {
        switch (first) {
            case palbar::kLineUp: DoLineUp(0); break;
            case palbar::kLineDown: DoLineDown(0); break;
            case palbar::kPageUp: DoPageUp(); break;
            case palbar::kPageDown: DoPageDown(); break;
            default: break;
        }
    }
    UpdateControl(true);
    return palctl::kOk;
}

void palCEditBox::DoLineDown(int32_t target)
{
    const int32_t last = std::max(GetTotalLine() - visibleLines_, 0);
    if (target == 0) {
        target = firstVisible_ >= last ? firstVisible_ : firstVisible_ + 1;
    }
    firstVisible_ = std::min(target, last);
    Scrolled();
}

void palCEditBox::DoLineUp(int32_t target)
{
    if (target == 0) {
        target = firstVisible_ < 2 ? 0 : firstVisible_ - 1;
    }
    firstVisible_ = std::clamp(target, 0, std::max(GetTotalLine() - visibleLines_, 0));
    Scrolled();
}

void palCEditBox::DoPageDown()
{
    const int32_t n = GetTotalLine();
    int32_t target = firstVisible_ + visibleLines_;
    if (n - target < visibleLines_) {
        target = n - visibleLines_ - 1;
    }
    if (target > n) {
        target = visibleLines_;
    }
    if (target >= 0 && target < n) {
        firstVisible_ = target;
    }
    Scrolled();
}

void palCEditBox::DoPageUp()
{
    firstVisible_ = firstVisible_ > visibleLines_ ? firstVisible_ - visibleLines_ : 0;
    Scrolled();
}

tqResult palCEditBox::DoThumbTracking(int32_t pixels)
{
    const int32_t h = LineHeight();
    const int32_t n = GetTotalLine();
    const int32_t v = visibleLines_;
    const int32_t f = firstVisible_;
    if (pixels > 0) {
        int32_t target = f + 1;
        if (h < pixels) {
            target = v < pixels / h + 1 ? n - v : pixels / h + f + 1;
        }
        DoLineDown(target);
    } else {
        int32_t target = f < 2 ? 0 : f - 1;
        if (h < -pixels) {
            const int32_t k = -pixels / h + 1;
            target = v < k || f < k ? 0 : f - k;
        }
        DoLineUp(target);
    }
    return palctl::kCounted;
}
