#include "controls/palCEditBox.h"

#include <algorithm>

#include "common/component_heap.h"
#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/palCLineBreaker.h"
#include "pal/palCDC.h"
#include "pal/palCApplet.h"
#include "pal/palCFont.h"
#include "pal/palCScrollBar.h"
#include "pal/window_results.h"
#include "porting/held_records.h"

namespace paledit {

constexpr uint16_t kBackspace = 0x08;
constexpr uint32_t kTextColour = 0x000000;
constexpr uint32_t kBackground = 0xffffff;
constexpr uint32_t kBorder = 0xf5917e;
constexpr uint32_t kDisabledText = 0xc0c0c0;
// The bar's usual width, what the field leaves for it while it has none of its own.
constexpr int32_t kScrollBarWidth = 8;
constexpr int32_t kStars = '*';
constexpr uint32_t kNotHandled = 0x80360100u;

}  // namespace paledit

using paledit::kBackspace;

palCEditBox::palCEditBox() : palControlOf(kSkinEditBox)
{
    type_ = kWindowEdit;
    SetSoftKeyState(kSoftKeyRight, 9);
}

palCEditBox::~palCEditBox() { delete lines_; }

tqResult palCEditBox::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    ResetFontSize();
    UpdateScrollBar();
    Relayout();
    return created;
}

tqResult palCEditBox::ISetStyle(int32_t style)
{
    editStyle_ = style;
    UpdateScrollBar();
    Relayout();
    return palctl::kOk;
}

tqResult palCEditBox::SetReadOnly(uint8_t on)
{
    editStyle_ = on != 0 ? (editStyle_ | kEditReadOnly) : (editStyle_ & ~kEditReadOnly);
    return palctl::kOk;
}

void palCEditBox::SetWordWrap(bool on)
{
    wordWrap_ = on ? 1 : 0;
    Relayout();
}

tqResult palCEditBox::SetInsideMargin(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    margins_ = {left, top, right, bottom};
    Relayout();
    return palctl::kOk;
}

tqResult palCEditBox::ClearData()
{
    text_.Empty();
    caret_ = 0;
    composing_ = 0;
    Changed();
    return palctl::kOk;
}

tqResult palCEditBox::SetData(const char* bytes)
{
    if (bytes == nullptr) {
        return palctl::kBadArgument;
    }
    return SetUnicodeData(palctl::FromDefaultCharset(bytes));
}

// The maximum binds what is typed; a text set by the owner is kept whole, as the owner gave it.
tqResult palCEditBox::SetUnicodeData(const tqWString& text)
{
    // Any change breaks the lines again, one of letter case too: the rows hold the text they show.
    const bool differs = text != text_;
    text_ = text;
    caret_ = static_cast<int32_t>(text_.SizeOf());
    composing_ = 0;
    if (differs) {
        relayout_ = 1;
    }
    ShowCaret();
    UpdateControl(true);
    SendNotify(kChangedCode, Handle(), 0, 0);
    return palctl::kCounted;
}

tqResult palCEditBox::SetMaxDataLen(int32_t n)
{
    maxLength_ = std::max(n, 0);
    return palctl::kOk;
}

tqResult palCEditBox::GetUnicodeData(int32_t, tqWString* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (text_.IsEmpty()) {
        return palctl::kNotSupported;
    }
    *out = text_;
    return palctl::kOk;
}

tqResult palCEditBox::SetCursorPos(int32_t pos)
{
    caret_ = std::clamp(pos, 0, static_cast<int32_t>(text_.SizeOf()));
    composing_ = 0;
    ShowCaret();
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::Focus()
{
    if (ReadOnly()) {
        return palctl::kNotSupported;
    }
    return SetFocus();
}

int32_t palCEditBox::Replace(int32_t from, int32_t n, const uint16_t* with, int32_t count)
{
    const auto length = static_cast<int32_t>(text_.SizeOf());
    from = std::clamp(from, 0, length);
    n = std::clamp(n, 0, length - from);
    // What is replaced makes room for what comes in.
    const int32_t room = maxLength_ == 0 ? count : std::max(maxLength_ - length + n, 0);
    int32_t kept = std::min(count, room);
    // A surrogate pair is never split by the maximum.
    if (kept > 0 && kept < count && with[kept - 1] >= 0xd800 && with[kept - 1] < 0xdc00) {
        --kept;
    }
    const tqWString inserted(with, static_cast<uint32_t>(std::max(kept, 0)));
    text_ = text_.SubStr(0, from) + inserted + text_.SubStr(from + n, length - from - n);
    caret_ = from + std::max(kept, 0);
    Changed();
    return kept;
}

void palCEditBox::Changed()
{
    relayout_ = 1;
    ShowCaret();
    UpdateControl(true);
    SendNotify(kChangedCode, Handle(), 0, 0);
}

// The units of the character before the caret: 2 for a pair of surrogates, 0 at the start.
int32_t palCEditBox::UnitsBeforeCaret() const
{
    if (caret_ <= 0) {
        return 0;
    }
    const uint16_t* units = text_.GetWStr();
    const bool pair = caret_ >= 2 && units[caret_ - 1] >= 0xdc00 && units[caret_ - 1] < 0xe000 &&
                      units[caret_ - 2] >= 0xd800 && units[caret_ - 2] < 0xdc00;
    return pair ? 2 : 1;
}

tqResult palCEditBox::OnKeypadEvent(uint32_t type, uint32_t handle, uint32_t length)
{
    const auto* text = static_cast<const uint16_t*>(porting::HeldRecord(porting::RecordKind::UnicodeText, handle));
    if (text == nullptr && !(type == kKeypadCommit && handle == 0)) {
        return palctl::kNotSupported;
    }
    return OnKeypadText(type, text, text != nullptr ? static_cast<int32_t>(length) : 0);
}

tqResult palCEditBox::OnKeypadText(uint32_t type, const uint16_t* text, int32_t length)
{
    if (ReadOnly() || length < 0 || (length > 0 && text == nullptr)) {
        return palctl::kNotSupported;
    }
    switch (type) {
        case kKeypadCompose:
            if (length == 1 && text[0] == kBackspace) {
                // Taking back the character being composed, or the one before the caret.
                const int32_t gone = composing_ > 0 ? composing_ : UnitsBeforeCaret();
                composing_ = 0;
                Replace(caret_ - gone, gone, nullptr, 0);
                return palctl::kOk;
            }
            composing_ = Replace(caret_ - composing_, composing_, text, length);
            return palctl::kOk;
        case kKeypadReplace: composing_ = Replace(caret_ - composing_, composing_, text, length); return palctl::kOk;
        case kKeypadCommit: {
            const int32_t composed = composing_;
            EndComposition();
            if (length > 0) {
                Replace(caret_ - composed, composed, text, length);
            }
            return palctl::kOk;
        }
        default: return palctl::kNotSupported;
    }
}

tqResult palCEditBox::OnKeyDown(unsigned long key, unsigned long flags)
{
    if (key == 0) {
        return palctl::kBadArgument;
    }
    const auto length = static_cast<int32_t>(text_.SizeOf());
    switch (key) {
        case kVKeyLeft:
        case kVKeyRight: {
            EndComposition();
            const int32_t step = key == kVKeyLeft ? -1 : 1;
            int32_t next = std::clamp(caret_ + step, 0, length);
            // Over a surrogate pair as one character.
            if (next > 0 && next < length) {
                const uint16_t unit = text_.GetWStr()[next];
                if (unit >= 0xdc00 && unit < 0xe000) {
                    next = std::clamp(next + step, 0, length);
                }
            }
            SetCursorPos(next);
            return palctl::kKeyUsed;
        }
        case kVKeyClear:
            if (ReadOnly()) {
                return palCControl::OnKeyDown(key, flags);
            }
            if (caret_ <= 0 && composing_ == 0) {
                SendNotify(kClearAtStartCode, 0, 0, 0);
                return palctl::kKeyUsed;
            }
            {
                static constexpr uint16_t kBack[] = {kBackspace};
                OnKeypadText(kKeypadCompose, kBack, 1);
            }
            return palctl::kKeyUsed;
        default: return palCControl::OnKeyDown(key, flags);
    }
}

tqResult palCEditBox::OnFocus()
{
    SetFocusViewState(true);
    if (ReadOnly()) {
        SendNotify(kEndCode, Handle(), 0, 0);
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::OnDefocus()
{
    EndComposition();
    SetFocusViewState(false);
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCEditBox::OnSize(tq_tagSIZE* size)
{
    Relayout();
    return palCControl::OnSize(size);
}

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

// The line count of the text before `pos`, broken the same way: the line that holds pos.
int32_t palCEditBox::GetLineFromPos(int32_t pos)
{
    pos = std::clamp(pos, 0, static_cast<int32_t>(text_.SizeOf()));
    if (!MultiLine() || pos == 0) {
        return 0;
    }
    palCLineBreaker* before = Break(text_.SubStr(0, pos));
    const int32_t count = before != nullptr ? static_cast<int32_t>(before->LineCount()) : 0;
    delete before;
    return std::max(count - 1, 0);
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

tqResult palCEditBox::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return 0x80360A00u;
    }
    tq_tagRECT client{};
    GetClientRect(&client);
    DrawBackGround(dc, client);
    const tq_tagRECT area{client.left + margins_.left, client.top + margins_.top, client.right - margins_.right,
                          client.bottom - margins_.bottom};
    dc->SetClipRect(&client);
    DrawText(dc, area);
    dc->ClearClipRect();
    return palctl::kOk;
}

void palCEditBox::DrawBackGround(palCDC* dc, const tq_tagRECT& rect)
{
    palctl::Fill(dc, paledit::kBackground, rect.left, rect.top, rect.right, rect.bottom);
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    const PAL_DC_PEN border{paledit::kBorder, 1};
    dc->SetPen(&border, nullptr);
    dc->SetBrush(&none, nullptr);
    tq_tagRECT outline = rect;
    dc->DrawRect(&outline);
}

void palCEditBox::DrawText(palCDC* dc, const tq_tagRECT& rect)
{
    palCFont* font = GetFont();
    if (font != nullptr && !text_.IsEmpty()) {
        const tq_tagRECT area{rect.left + 2, rect.top + 1, rect.right, rect.bottom};
        const PAL_DC_PEN pen{IsEnabled() ? paledit::kTextColour : paledit::kDisabledText, 1};
        dc->SetPen(&pen, nullptr);
        if ((editStyle_ & kEditPassword) != 0 || !MultiLine()) {
            DrawInputData(dc, font, area);
        } else {
            DrawLines(dc, font, area);
        }
    }
    ReleaseFont(font);
}

// One line: the text, or one star a character for a password.
void palCEditBox::DrawInputData(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    tqWString shown = text_;
    if ((editStyle_ & kEditPassword) != 0) {
        shown.Empty();
        for (uint32_t i = 0; i < text_.SizeOf(); ++i) {
            shown += tqWString(static_cast<uint16_t>(paledit::kStars));
        }
    }
    tq_tagRECT at{area.left, area.top, area.right, area.bottom - 1};
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    dc->DrawUnicodeText(font, shown.GetWStr(), 0, static_cast<int>(shown.SizeOf()), &at, kPreserve, rtl);
}

void palCEditBox::DrawLines(palCDC* dc, palCFont* font, const tq_tagRECT& area)
{
    const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
    palCLineBreaker* lines = Lines();
    if (lines == nullptr) {
        return;
    }
    const int32_t height = LineHeight();
    const auto count = static_cast<int32_t>(lines->LineCount());
    int32_t top = area.top;
    for (int32_t k = firstVisible_; k < count && k <= firstVisible_ + visibleLines_; ++k) {
        const uint16_t* line = lines->LineAt(static_cast<uint32_t>(k));
        int n = 0;
        while (line[n] != 0) {
            ++n;
        }
        tq_tagRECT band{area.left, top, area.right, top + height};
        dc->DrawUnicodeText(font, line, 0, n, &band, kPreserve, rtl);
        top += height;
    }
}
