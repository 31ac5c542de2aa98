#include "music/control/notify_panel.h"

#include <algorithm>

#include "music/util/text_util.h"

namespace {
constexpr int kNotifyFontSize = 32;
constexpr int kNotifyWrapWidth = 440;
}  // namespace

NotifyPanel::~NotifyPanel() { StopTimer(); }

Kwd::result NotifyPanel::Construct(Kwd::Ui::Controls::Panel& parent, int defaultY, const Frame& frame)
{
    if (std::any_of(frame.begin(), frame.end(), [](const Kwd::Graphics::Bitmap* piece) { return piece == nullptr; })) {
        return Kwd::E_FAILURE;
    }
    Kwd::result r = Panel::Construct(Kwd::Graphics::Rectangle(0, defaultY, 1, 1));
    if (IsFailed(r)) {
        return r;
    }
    defaultY_ = defaultY;
    frame_ = frame;
    parent_ = &parent;
    SetShowState(false);
    // The notice stays over the form's other controls: the platform draws later children on top,
    // and the form adds its controls before it shows a notice, which raises it.
    return parent.AddControl(*this);
}

void NotifyPanel::ShowNotification(const Kwd::Base::String& text, int y, int durationMs)
{
    text_ = text;
    Kwd::Graphics::Dimension extent;
    Util::GetTextExtent(kNotifyFontSize, text_, extent);
    int widest = 0;
    const int lines = Util::GetTextLineCount(kNotifyFontSize, kNotifyWrapWidth, text_, 1, &widest);
    textWidth_ = lines == 1 ? extent.width : widest;
    textHeight_ = lines * kNotifyFontSize;
    int width = textWidth_ + 36;
    if (width < 320) {
        textWidth_ = 284;
        width = 320;
    }
    int height = textHeight_ + 38;
    if (height <= 69) {
        textHeight_ = kNotifyFontSize;
        height = 70;
    }
    const int top = (y == -1 ? defaultY_ : y) - (lines - 1) * kNotifyFontSize;
    SetBounds((kScreenWidth - width) / 2, top, width, height);
    if (parent_ != nullptr) {
        // Raised over whatever the form added since.
        parent_->SetControlAt(*this, parent_->GetControlCount() - 1);
    }
    SetShowState(true);
    StartTimer(durationMs);
    if (parent_ != nullptr) {
        parent_->RequestRedraw();
    }
}

void NotifyPanel::StartTimer(int milliseconds)
{
    StopTimer();
    timer_ = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(timer_->Construct(*this)) || IsFailed(timer_->Start(milliseconds))) {
        timer_.reset();
    }
}

void NotifyPanel::StopTimer()
{
    if (timer_) {
        timer_->Cancel();
        timer_.reset();
    }
}

void NotifyPanel::OnTimerExpired(Kwd::Base::Runtime::Timer&)
{
    SetShowState(false);
    if (parent_ != nullptr) {
        parent_->RequestRedraw();
    }
}

Kwd::result NotifyPanel::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    const int w = textWidth_ + 36, h = textHeight_ + 38;
    const int cw = frame_[0] != nullptr ? frame_[0]->GetWidth() : 0;
    const int ch = frame_[0] != nullptr ? frame_[0]->GetHeight() : 0;
    const Kwd::Graphics::Rectangle places[9] = {
        {0, 0, cw, ch},          {cw, 0, w - 2 * cw, ch},          {w - cw, 0, cw, ch},
        {0, ch, cw, h - 2 * ch}, {cw, ch, w - 2 * cw, h - 2 * ch}, {w - cw, ch, cw, h - 2 * ch},
        {0, h - ch, cw, ch},     {cw, h - ch, w - 2 * cw, ch},     {w - cw, h - ch, cw, ch},
    };
    for (int i = 0; i < 9; ++i) {
        if (frame_[i] != nullptr) {
            canvas->DrawBitmap(places[i], *frame_[i]);
        }
    }
    Util::DrawText(canvas.get(), 18, 19, text_, kNotifyFontSize, Kwd::Graphics::Color(255, 255, 255), textWidth_,
                   textHeight_, Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_WORD_WRAP, true);
    return Kwd::E_SUCCESS;
}
