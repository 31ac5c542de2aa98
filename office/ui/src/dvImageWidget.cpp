#include "ui/dvImageWidget.h"

#include <new>

#include "framework/palCTimer.h"

dvAniImageWidget::~dvAniImageWidget() { Destroy(); }

void dvAniImageWidget::Destroy()
{
    Stop();
    RemoveAllAnimation();
    dvImageWidget::Destroy();
}

void dvAniImageWidget::AddFrame(const dvDrawable& drawable)
{
    auto* frame = new (std::nothrow) Frame;
    if (frame == nullptr) {
        return;
    }
    frame->drawable = drawable;
    if (!frames_.Add(frame)) {
        delete frame;
    }
}

int dvAniImageWidget::SetFrame(unsigned index)
{
    const auto count = static_cast<unsigned>(frames_.Count());
    current_ = index < count ? index : count;
    unsigned at = 0;
    const Frame* frame = frames_.Find([&](const Frame&) { return at++ == current_; });
    if (frame == nullptr) {
        return 0;
    }
    SetDrawRes(GetStatus(), frame->drawable);
    return 1;
}

int dvAniImageWidget::NextFrame()
{
    const auto count = static_cast<unsigned>(frames_.Count());
    return SetFrame(current_ + 1 >= count ? 0 : current_ + 1);
}

void dvAniImageWidget::Start()
{
    Stop();
    if (timer_.CreateInstance(kTimerClassId)) {
        static_cast<efITimer*>(timer_.Get())->SetTimer(interval_, &onTimer, this, 1, 0);
    }
}

void dvAniImageWidget::Stop()
{
    if (timer_) {
        static_cast<efITimer*>(timer_.Get())->KillTimer();
        timer_ = nullptr;
    }
}

void dvAniImageWidget::RemoveAllAnimation() { frames_.Clear(); }

unsigned int dvAniImageWidget::onTimer(void* user)
{
    if (user != nullptr) {
        static_cast<dvAniImageWidget*>(user)->OnTimer();
    }
    return 0x40100000u;
}

void dvAniImageWidget::OnTimer()
{
    NextFrame();
    NotifyEvent(kChanged, 0, 0);
}
