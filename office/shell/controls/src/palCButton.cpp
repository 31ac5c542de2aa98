#include "controls/palCButton.h"

#include <algorithm>
#include <new>

#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "controls/marked_text.h"
#include "controls/palCRichText.h"
#include "framework/palCClassFactory.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "pal/window_results.h"

palCButton::palCButton() : palControlOf(kSkinButton) { type_ = kWindowButton; }

palCButton::~palCButton()
{
    EndPressed();
    delete text_;
}

tqResult palCButton::CreateControl(tq_tagRECT* rect, efIWindow* parent, long data, const char* text)
{
    return CreateUnicodeControl(rect, parent, data, palctl::FromDefaultCharset(text));
}

tqResult palCButton::CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long data, const tqWString& text)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(0, &at, parent, data);
    ResetFontSize();
    SetUnicodeText(text);
    return created;
}

tqResult palCButton::SetStyle(int32_t style)
{
    style_ = style;
    if ((style & kButtonMarker) != 0) {
        laidOut_ = 0;
    }
    return palctl::kOk;
}

tqResult palCButton::GetStyle(int32_t* out) { return palctl::Out(out, style_); }

tqResult palCButton::GetControlSize(int n, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, n, nullptr, 0, 'A', 0) != 1) {
        *size = SizeAroundText(GetTextSize(n));
    }
    return palctl::kOk;
}

tqResult palCButton::Activate(uint8_t on) { return ActivateView(on); }

tqResult palCButton::GetControlSizeEx(const char* text, tq_tagSIZE* size)
{
    return GetUnicodeControlSizeEx(palctl::FromDefaultCharset(text), size);
}

tqResult palCButton::GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, static_cast<int>(text.SizeOf()), text.GetWStr(), 0, 'A', 0) != 1) {
        *size = SizeAroundText(GetUnicodeTextSize(text));
    }
    return palctl::kOk;
}

tqResult palCButton::SetSkin(void* skin) { return skin_.Set(skin) ? palctl::kOk : palctl::kBadArgument; }

tqResult palCButton::IGetSkin(void* out) { return skin_.Get(out) ? palctl::kOk : palctl::kBadArgument; }

tqResult palCButton::SetText(const char* text) { return SetUnicodeText(palctl::FromDefaultCharset(text)); }

tqResult palCButton::SetUnicodeText(const tqWString& text)
{
    if (text.IsEmpty()) {
        delete text_;
        text_ = nullptr;
    } else {
        if (text_ == nullptr) {
            text_ = new (std::nothrow) palCRichText(this);
        }
        if (text_ != nullptr) {
            text_->SetText(text);
        }
        laidOut_ = 0;
    }
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCButton::IGetUnicodeText(tqWString* out)
{
    return palctl::Out(out, text_ != nullptr ? text_->Text() : tqWString());
}

tqResult palCButton::IGetPressed(uint8_t* out) { return palctl::Out(out, pressed_); }

tqResult palCButton::SetTextIndent(int32_t pixels)
{
    indent_ = pixels;
    return palctl::kOk;
}

tq_tagRECT palCButton::TextRect() const { return text_ != nullptr ? text_->DrawRect() : tq_tagRECT{0, 0, 0, 0}; }

void palCButton::Press()
{
    pressed_ = 1;
    SetButtonTimer();
    UpdateControl(true);
}

void palCButton::SetButtonTimer()
{
    auto* timer = static_cast<palCTimer*>(palCClassFactory::CreateInstance(palCTimer::kClassId));
    if (timer == nullptr) {
        return;
    }
    timer->AddRef();
    if (timer_ != nullptr) {
        timer->Release();  // the running one is not restarted
        return;
    }
    timer_ = timer;
    timer_->SetTimer(kPressedMilliseconds, &PressedTimerProc, this, 1, 0);
}

void palCButton::EndPressed()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
        palref::ReleaseInto(timer_);
    }
}

unsigned int palCButton::PressedTimerProc(void* data)
{
    auto* button = static_cast<palCButton*>(data);
    button->pressed_ = 0;
    button->InvalidateRect(nullptr, 1);
    button->UpdateWindow();
    button->EndPressed();
    return palctl::kOk;
}

tqResult palCButton::OnKeyDown(unsigned long key, unsigned long)
{
    if (key == kVKeyOk) {
        Press();
        SendNotify(kNotifyCode, Handle(), 0, 0);
    }
    return palctl::kKeyUsed;
}

tqResult palCButton::OnFocus()
{
    Press();
    return palctl::kOk;
}

tqResult palCButton::OnDefocus()
{
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCButton::OnLButtonDown(int, int, unsigned long)
{
    SetFocus();
    Press();
    return palctl::kPointerNotUsed;
}

tqResult palCButton::OnLButtonUp(int, int, unsigned long)
{
    pressed_ = 0;
    return palctl::kPointerNotUsed;
}

tqResult palCButton::OnLButtonClick(int, int, unsigned long)
{
    UpdateControl(true);
    return palctl::kPointerNotUsed;
}

tqResult palCButton::OnLButtonDBClick(int, int) { return palctl::kPointerNotUsed; }

tqResult palCButton::OnMouseMove(int, int) { return palctl::kOk; }

tqResult palCButton::OnMouseWheel(unsigned long first, unsigned long second) { return ForwardWheel(first, second); }

tqResult palCButton::MoveWindow(int x, int y, int width, int height, unsigned char repaint)
{
    laidOut_ = 0;
    return palCWindow::MoveWindow(x, y, width, height, repaint);
}

palCButton::Look palCButton::CurrentLook() const
{
    if (IsActivateState()) {
        return pressed_ != 0 ? Look::kPressed : Look::kActivated;
    }
    return Look::kNormal;
}

void palCButton::DrawFrame(palCDC* dc, const PAL_BUTTON_SKIN& skin, Look look)
{
    const uint32_t* w = skin.colors;
    const int L = 0, T = 0, R = Width() - 1, B = Height() - 1;
    auto line = [&](int word, int x1, int y1, int x2, int y2) { palctl::Line(dc, w[word], x1, y1, x2, y2); };
    // The normal and pressed outer frames leave the four corners out.
    auto openFrame = [&](int word) {
        line(word, L + 1, T, R - 1, T);
        line(word, L, T + 1, L, B - 1);
        line(word, R, T + 1, R, B - 1);
        line(word, L + 1, B, R - 1, B);
    };
    auto bevel = [&](int highlight, int shadow) {
        line(highlight, L + 2, T + 1, R - 1, T + 1);
        line(highlight, L + 1, T + 1, L + 1, B - 2);
        line(shadow, R - 1, T + 2, R - 1, B - 1);
        line(shadow, L + 1, B - 1, R - 2, B - 1);
    };
    int fill = 1;
    switch (look) {
        case Look::kNormal:
            openFrame(2);
            bevel(4, 3);
            break;
        case Look::kActivated:
            line(11, L, T, R - 1, T);
            line(11, L, T + 1, L, B - 1);
            line(11, R, T, R, B);
            line(11, L, B, R - 1, B);
            line(14, L + 1, T + 1, R - 2, T + 1);
            line(14, L + 1, T + 2, L + 1, B - 2);
            line(12, R - 1, T + 1, R - 1, B - 1);
            line(12, L + 1, B - 1, R - 2, B - 1);
            fill = 10;
            break;
        case Look::kPressed:
            openFrame(20);
            bevel(21, 23);
            line(25, L + 2, T + 2, R - 2, T + 2);
            line(25, L + 2, T + 3, R - 2, T + 3);
            line(26, L + 2, T + 4, R - 2, T + 4);
            fill = 19;
            break;
    }
    palctl::Fill(dc, w[fill], L + 2, T + 2, R - 2, B - 2);
}

int palCButton::DrawButtonImage(palCDC* dc, const PAL_BUTTON_SKIN& skin)
{
    const uint32_t* w = skin.colors;
    const int L = 0, T = 0, R = Width() - 1, B = Height() - 1;
    palctl::Fill(dc, w[1], L + 2, T + 2, R - 2, B - 2);
    const PAL_DC_PEN pen{w[0], 1};
    dc->SetPen(&pen, nullptr);
    tq_tagPOINT origin{0, 0};
    tq_tagSIZE size{Width(), Height()};
    if (skin.stretched != nullptr) {
        dc->StretchBlt(skin.stretched, &origin, &size, nullptr, nullptr, nullptr, nullptr);
    } else {
        dc->BitBlt(skin.unscaled, &origin, &size, 0, 0);
    }
    if (IsActivateState()) {
        palctl::Fill(dc, w[10], L + 2, T + 2, R - 2, B - 2);
        palctl::Fill(dc, w[11], L, T, L + 1, B);
        palctl::Fill(dc, w[11], L, T, R, T + 1);
        palctl::Fill(dc, w[11], R - 1, T, R, B);
        palctl::Fill(dc, w[11], L, B - 1, R, B);
    }
    return skin.stretched != nullptr ? 1 : 0;
}

void palCButton::UpdateRichText(palCDC* dc, palCFont* font)
{
    if (laidOut_ != 0 || text_ == nullptr) {
        return;
    }
    const tq_tagSIZE text = text_->GetTextSize(dc, font);
    tq_tagRECT client{};
    GetClientRect(&client);
    const int CW = client.right - client.left + 1;
    const int CH = client.bottom - client.top + 1;
    int used = text.cx;
    if (CW < text.cx && (style_ & kButtonMarker) != 0) {
        used = palctl::MarkedWidth(*this, dc, font, text_->Text(), text.cx, CW, (style_ & kButtonShortMarker) != 0);
    }
    tq_tagRECT at{};
    if (text.cx < CW) {
        at.left = (CW - text.cx) >> 1;
        at.right = at.left + text.cx;
    } else {
        at.left = client.left;
        at.right = at.left + used;
    }
    if (text.cy < CH) {
        at.top = (CH - text.cy) / 2;
        at.bottom = at.top + text.cy;
    } else {
        at.top = client.top;
        at.bottom = client.bottom;
    }
    at.left += indent_;
    at.right += indent_;
    text_->SetDrawRect(at);
    laidOut_ = 1;
}

tqResult palCButton::DrawText(palCDC* dc, uint32_t colour)
{
    if (text_ == nullptr) {
        return palctl::kOk;
    }
    palCFont* font = GetFont();
    if (font == nullptr) {
        return palctl::kNoFont;
    }
    UpdateRichText(dc, font);
    PAL_DC_PEN oldPen{};
    PAL_DC_BRUSH oldBrush{};
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    const PAL_DC_PEN pen{IsEnabled() ? colour : kDisabledText, 1};
    dc->SetBrush(&none, &oldBrush);
    dc->SetPen(&pen, &oldPen);
    tq_tagRECT at = text_->DrawRect();
    dc->SetClipRect(&at);
    text_->Draw(dc, font);
    dc->ClearClipRect();
    const tq_tagSIZE whole = text_->GetTextSize(dc, font);
    if (at.right - at.left < whole.cx && (style_ & kButtonMarker) != 0) {
        palctl::DrawMarker(*this, dc, font, at, Width() - 1, (style_ & kButtonShortMarker) != 0);
    }
    dc->SetPen(&oldPen, nullptr);
    dc->SetBrush(&oldBrush, nullptr);
    ReleaseFont(font);
    return palctl::kOk;
}

tqResult palCButton::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return palctl::kNothingToDo;
    }
    const PAL_BUTTON_SKIN skin = skin_.Current();
    const Look look = CurrentLook();
    if (skin.stretched == nullptr) {
        DrawFrame(dc, skin, look);
    }
    if (skin.stretched != nullptr || skin.unscaled != nullptr) {
        if (DrawButtonImage(dc, skin) == 1) {
            return palctl::kOk;
        }
    }
    static constexpr int kTextWord[] = {0, 9, 18};
    return DrawText(dc, skin.colors[kTextWord[static_cast<int>(look)]]);
}
