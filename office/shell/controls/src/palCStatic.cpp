#include "controls/palCStatic.h"

#include <algorithm>

#include "controls/control_drawing.h"
#include "controls/control_text.h"
#include "framework/palCClassFactory.h"
#include "framework/palCTimer.h"
#include "pal/palCDC.h"
#include "pal/pal_text_rules.h"
#include "pal/window_results.h"

namespace {

constexpr int32_t kStaticWindowStyle = 0x80000;
constexpr uint16_t kStepSample[] = {'t', 'e', 'x', 't', ':'};

}  // namespace

palCStatic::palCStatic() : palControlOf(kSkinStatic) { type_ = kWindowStatic; }

palCStatic::~palCStatic()
{
    StopSlideTimer();
    common_IHeapInl_Free(skin_);
    common_IHeapInl_Free(windowText_);
}

tqResult palCStatic::CreateControl(tq_tagRECT* rect, efIWindow* parent, long id, const char* text)
{
    return CreateUnicodeControl(rect, parent, id, palctl::FromDefaultCharset(text));
}

tqResult palCStatic::CreateUnicodeControl(tq_tagRECT* rect, efIWindow* parent, long id, const tqWString& text)
{
    tq_tagRECT at = RectOrParents(rect, parent);
    const tqResult created = CreateWindow(kStaticWindowStyle, &at, parent, id);
    SetUnicodeText(text);
    ResetFontSize();
    return created;
}

void palCStatic::MeasureText()
{
    const tq_tagSIZE size = GetUnicodeTextSize(visual_.IsEmpty() ? text_ : visual_);
    textWidth_ = size.cx;
    textHeight_ = size.cy;
}

void palCStatic::AlignText()
{
    tq_tagRECT client{};
    GetClientRect(&client);
    if ((style_ & kStaticLeft) != 0) {
        drawX_ = 0;
    } else if ((style_ & kStaticCentre) != 0) {
        drawX_ = client.left + (client.right - client.left + 1 - textWidth_) / 2;
    } else if ((style_ & kStaticRight) != 0) {
        drawX_ = client.left + client.right - textWidth_;
    }
    if ((style_ & kStaticTop) != 0) {
        drawY_ = 0;
    } else if ((style_ & kStaticBottom) != 0) {
        drawY_ = client.bottom - textHeight_;
    } else if ((style_ & kStaticMiddle) != 0) {
        drawY_ = client.top + (client.bottom - client.top - textHeight_) / 2;
    }
}

tqResult palCStatic::SetStyle(int32_t style)
{
    style_ = (style & kStaticSlideWhenWide) != 0 ? style | kStaticSlide : style;
    MeasureText();
    AlignText();
    StartSlideTimer();
    return palctl::kOk;
}

tqResult palCStatic::GetStyle(int32_t* out) { return palctl::Out(out, style_); }

tqResult palCStatic::SetText(const char* text) { return SetUnicodeText(palctl::FromDefaultCharset(text)); }

tqResult palCStatic::SetUnicodeText(const tqWString& text)
{
    text_ = text;
    visual_ = palctl::LogicalToVisual(text);
    MeasureText();
    StopSlideTimer();
    StartSlideTimer();
    return palctl::kOk;
}

tqResult palCStatic::SetSkin(void* skin)
{
    if (skin == nullptr) {
        return palctl::kBadArgument;
    }
    if (skin_ == nullptr) {
        skin_ = static_cast<PAL_STATIC_SKIN*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(PAL_STATIC_SKIN))));
        if (skin_ == nullptr) {
            return palctl::kNotSupported;
        }
    }
    *skin_ = *static_cast<const PAL_STATIC_SKIN*>(skin);
    UpdateControl(true);
    return palctl::kOk;
}

tqResult palCStatic::GetSkin(void* out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (skin_ == nullptr) {
        skin_ = static_cast<PAL_STATIC_SKIN*>(common_IHeapInl_Alloc(static_cast<int>(sizeof(PAL_STATIC_SKIN))));
        if (skin_ == nullptr) {
            return palctl::kNotSupported;
        }
        *skin_ = {};
        if (palCSkinManager* skins = palCSkinManager::Instance()) {
            skins->GetSkin(kSkinStatic, skin_);
        }
    }
    *static_cast<PAL_STATIC_SKIN*>(out) = *skin_;
    return palctl::kOk;
}

PAL_STATIC_SKIN palCStatic::Colours() const
{
    if (skin_ != nullptr && skin_->colors[1] != kSkinManagersColours) {
        return *skin_;
    }
    PAL_STATIC_SKIN colours{};
    if (palCSkinManager* skins = palCSkinManager::Instance()) {
        skins->GetSkin(kSkinStatic, &colours);
    }
    return colours;
}

tqResult palCStatic::GetControlSize(int textId, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, textId, nullptr, 0, 'A', 0) == 1) {
        return palctl::kOk;
    }
    const tq_tagSIZE measured = GetUnicodeTextSize(text_);
    *size = {measured.cx + 1, measured.cy};
    return palctl::kOk;
}

tqResult palCStatic::GetControlSizeEx(const char* text, tq_tagSIZE* size)
{
    return GetUnicodeControlSizeEx(palctl::FromDefaultCharset(text), size);
}

tqResult palCStatic::GetUnicodeControlSizeEx(const tqWString& text, tq_tagSIZE* size)
{
    if (size == nullptr) {
        return palctl::kBadArgument;
    }
    if (ODControlSize(Own(), size, static_cast<int>(text.SizeOf()), text.GetWStr(), 0, 'A', 0) == 1) {
        return palctl::kOk;
    }
    const tq_tagSIZE measured = GetUnicodeTextSize(text);
    *size = {measured.cx + 1, measured.cy};
    return palctl::kOk;
}

tqResult palCStatic::SetPadding(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    padLeft_ = left + 1;
    padTop_ = top;
    padRight_ = right;
    padBottom_ = bottom;
    return palctl::kOk;
}

tqResult palCStatic::IGetSlideCount(int32_t* out) { return palctl::Out(out, slideCount_); }

tqResult palCStatic::GetWindowTextLength(int* out) { return palctl::Out(out, static_cast<int>(text_.SizeOf())); }

tqResult palCStatic::GetWindowText(int, char** out)
{
    if (out == nullptr) {
        return palctl::kBadArgument;
    }
    if (text_.IsEmpty()) {
        return palctl::kNothingToDo;
    }
    common_IHeapInl_Free(windowText_);
    windowText_ = palctl::ToDefaultCharset(text_);
    *out = windowText_;
    return windowText_ != nullptr ? palctl::kOk : palctl::kNotSupported;
}

void palCStatic::StartSlideTimer()
{
    const int32_t width = Width();
    if (timer_ != nullptr || (style_ & kStaticSlide) == 0 || width == 1) {
        return;
    }
    extent_ = std::max(width, textWidth_);
    if ((style_ & kStaticSlideWhenWide) != 0 && textWidth_ <= width) {
        return;
    }
    extent_ += width / 10;
    drawX_ = 0;
    timer_ = static_cast<palCTimer*>(palCClassFactory::CreateInstance(palCTimer::kClassId));
    if (timer_ == nullptr) {
        return;
    }
    timer_->AddRef();
    timer_->SetTimer(kSlideInterval, &SlideTimerProc, this, 1, 0);
    if (step_ == 0) {
        step_ = GetUnicodeTextSize(tqWString(kStepSample, 5)).cx / 2;
    }
    first_ = 0;
    second_ = extent_;
    slideCount_ = 0;
    UpdateControl(true);
}

void palCStatic::StopSlideTimer()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
        timer_->Release();
        timer_ = nullptr;
    }
    step_ = 0;
    slideCount_ = 0;
}

void palCStatic::MoveTextArea()
{
    first_ -= step_;
    second_ -= step_;
    if (first_ + extent_ < 0) {
        first_ = extent_;
    }
    if (second_ + extent_ < 0) {
        second_ = extent_;
        slideCount_ = 0;
    }
    UpdateControl(true);
}

unsigned int palCStatic::SlideTimerProc(void* data)
{
    auto* control = static_cast<palCStatic*>(data);
    ++control->slideCount_;
    control->MoveTextArea();
    return palctl::kOk;
}

tqResult palCStatic::OnFocus()
{
    StartSlideTimer();
    return palctl::kOk;
}

tqResult palCStatic::OnDefocus()
{
    StopSlideTimer();
    return palctl::kOk;
}

tqResult palCStatic::OnSize(tq_tagSIZE*)
{
    MeasureText();
    AlignText();
    StartSlideTimer();
    return palctl::kOk;
}

tqResult palCStatic::OnShowWindow(unsigned char show)
{
    if (show != 0) {
        StartSlideTimer();
    } else {
        StopSlideTimer();
    }
    return palctl::kOk;
}

tqResult palCStatic::OnDraw(palCDC* dc, tq_tagRECT*)
{
    if (dc == nullptr) {
        return 0x80360A00u;
    }
    const PAL_STATIC_SKIN colours = Colours();
    tq_tagRECT client{};
    GetClientRect(&client);
    dc->SetClipRect(&client);
    palctl::Fill(dc, colours.colors[1], client.left, client.top, client.right, client.bottom);
    const PAL_DC_PEN pen{colours.colors[0], 1};
    dc->SetPen(&pen, nullptr);
    const PAL_DC_BRUSH none{palCDC::kNoBrush};
    dc->SetBrush(&none, nullptr);
    palCFont* font = GetFont();
    if (font != nullptr && !text_.IsEmpty()) {
        const uint8_t rtl = palctl::HasRTLChar(text_) ? 1 : 0;
        const int count = static_cast<int>(text_.SizeOf());
        auto drawFrom = [&](int32_t x) {
            tq_tagRECT at{x, drawY_, x + textWidth_, drawY_ + textHeight_};
            dc->DrawUnicodeText(font, text_.GetWStr(), 0, count, &at, kPreserve, rtl);
        };
        if (IsSliding()) {
            drawFrom(client.left + first_);
            drawFrom(client.left + second_);
        } else {
            drawFrom(drawX_ + 1);
        }
    }
    dc->ClearClipRect();
    ReleaseFont(font);
    return palctl::kOk;
}

tqResult palCStatic::OnMouseWheel(unsigned long first, unsigned long second) { return ForwardWheel(first, second); }
