#include "kwd/ui/controls/animation.h"

#include "kwd/host/clock.h"
#include "listeners.h"
#include "runtime/event_loop.h"
#include "screen.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

AnimationFrame::AnimationFrame() = default;
AnimationFrame::~AnimationFrame() = default;

result AnimationFrame::Construct(const Graphics::Bitmap& frame, long duration)
{
    if (duration <= 0 || frame.GetWidth() == 0) {
        return E_INVALID_ARG;
    }
    bitmap_ = Internal::CopyBitmap(&frame);
    duration_ = duration;
    return E_SUCCESS;
}

Animation::Animation() = default;

Animation::~Animation() { Cancel(); }

result Animation::Construct(const Graphics::Rectangle& rect, const Base::Collection::IList& frames)
{
    frames_.clear();
    for (int i = 0; i < frames.GetCount(); ++i) {
        const auto* frame = dynamic_cast<const AnimationFrame*>(frames.GetAt(i));
        if (!frame || !frame->GetFrame()) {
            return E_INVALID_ARG;
        }
        frames_.push_back(frame);
    }
    return frames_.empty() ? E_INVALID_ARG : ConstructControl(rect);
}

result Animation::SetRepeatCount(int count)
{
    if (count < 1) {
        return E_INVALID_ARG;
    }
    repeat_ = count;
    return E_SUCCESS;
}

void Animation::AddAnimationEventListener(IAnimationEventListener& listener)
{
    Internal::AddOnce(listeners_, listener);
}

void Animation::RemoveAnimationEventListener(IAnimationEventListener& listener)
{
    Internal::RemoveFrom(listeners_, listener);
}

void Animation::Cancel()
{
    Kwd::Internal::EventLoop* loop = Internal::Screen::Get().Loop();
    if (timer_ && loop) {
        loop->CancelTimer(timer_);
    }
    timer_ = 0;
}

void Animation::Schedule()
{
    Kwd::Internal::EventLoop* loop = Internal::Screen::Get().Loop();
    if (!loop) {
        return;
    }
    auto alive = AliveToken();
    timer_ =
        loop->AddTimer(Host::Clock::Ticks() + frames_[static_cast<std::size_t>(index_)]->GetDuration(), [this, alive] {
            if (!alive.expired()) {
                timer_ = 0;
                Next();
            }
        });
}

void Animation::Next()
{
    if (++index_ >= static_cast<int>(frames_.size())) {
        index_ = 0;
        if (++repeated_ >= repeat_) {
            index_ = static_cast<int>(frames_.size()) - 1;
            Stop();
            return;
        }
    }
    Invalidate(false);
    Schedule();
}

result Animation::Play()
{
    if (frames_.empty()) {
        return E_INVALID_STATE;
    }
    if (status_ == ANIMATION_STOPPED) {
        index_ = 0;
        repeated_ = 0;
    }
    status_ = ANIMATION_PLAYING;
    Cancel();
    Schedule();
    Invalidate(false);
    return E_SUCCESS;
}

result Animation::Pause()
{
    Cancel();
    if (status_ == ANIMATION_PLAYING) {
        status_ = ANIMATION_PAUSED;
    }
    return E_SUCCESS;
}

result Animation::Stop()
{
    Cancel();
    bool wasRunning = status_ != ANIMATION_STOPPED;
    status_ = ANIMATION_STOPPED;
    Invalidate(false);
    if (wasRunning) {
        Internal::Notify(*this, listeners_, [this](IAnimationEventListener& l) { l.OnAnimationStopped(*this); });
    }
    return E_SUCCESS;
}

void Animation::Paint(Graphics::Canvas& canvas)
{
    if (frames_.empty()) {
        return;
    }
    const Graphics::Bitmap& bitmap = *frames_[static_cast<std::size_t>(index_)]->GetFrame();
    canvas.DrawBitmap(Graphics::Point((GetWidth() - bitmap.GetWidth()) / 2, (GetHeight() - bitmap.GetHeight()) / 2),
                      bitmap);
}

}  // namespace Kwd::Ui::Controls
