#include "ui/mfGestureRecognizer.h"

#include <cmath>

#include "framework/palCTimer.h"
#include "framework/proxy_pal.h"
#include "result_words.h"
#include "timer_handle.h"

mfGestureRecognizer::~mfGestureRecognizer() { LongDownTimerOff(); }

int32_t mfGestureRecognizer::SensedNow()
{
    uint32_t at = 0;
    if (!proxy_pal_ITime_TouchTime(&at)) {
        proxy_pal_ITime_MilliTime(&at);
    }
    return static_cast<int32_t>(at);
}

uint32_t mfGestureRecognizer::Pack(int x, int y)
{
    return (static_cast<uint32_t>(x) & 0xffffu) | (static_cast<uint32_t>(y) & 0xffffu) << 16;
}

tqResult mfGestureRecognizer::Create(mfGestureWindow* window)
{
    window_ = window;
    InitVelocityInfo();
    return 0x40300000u;
}

tq_tagPOINT mfGestureRecognizer::OnScreen(int x, int y) const
{
    int viewX = 0, viewY = 0;
    window_->GetViewPort(&viewX, &viewY);
    tq_tagPOINT point{x - viewX, y - viewY};
    window_->ClientToScreen(&point);
    return point;
}

tqResult mfGestureRecognizer::OnLButtonDown(int x, int y)
{
    InitVelocityInfo();
    pressed_ = 1;
    moved_ = longPressDone_ = ignoreClick_ = 0;
    downTime_ = static_cast<uint32_t>(SensedNow());
    if (window_ == nullptr) {
        return kHandled;
    }
    downPoint_ = OnScreen(x, y);
    AddMovement(downPoint_.x, downPoint_.y, static_cast<int32_t>(downTime_));
    lastX_ = x;
    lastY_ = y;
    downPointCopy_ = downPoint_;
    // Without a timer there is no long press; everything else works.
    if (longPressTimer_ || longPressTimer_.CreateInstance(kTimerClassId)) {
        ui_timer::AsTimer(longPressTimer_)->SetTimer(kLongPressTime, &OnLongDownTimer, this, 0, 0);
    }
    return kHandled;
}

tqResult mfGestureRecognizer::OnMouseMove(int x, int y)
{
    LongDownTimerOff();
    if (pressed_ == 0 || window_ == nullptr) {
        return kHandled;
    }
    moved_ = 1;
    lastMoveTime_ = static_cast<uint32_t>(SensedNow());
    const int dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    const tq_tagPOINT point = OnScreen(x, y);
    AddMovement(point.x, point.y, static_cast<int32_t>(lastMoveTime_));
    window_->SendMessage(kMfDragMessage, 0, Pack(dx, dy));
    return kHandled;
}

unsigned int mfGestureRecognizer::OnLongDownTimer(void* user)
{
    auto* self = static_cast<mfGestureRecognizer*>(user);
    self->LongDownTimerOff();
    if (self->window_ != nullptr && self->pressed_ != 0 &&
        ui_result::Succeeded(
            self->window_->SendMessage(kMfLongDownMessage, 0, Pack(self->downPoint_.x, self->downPoint_.y)))) {
        self->longPressDone_ = 1;
    }
    return 0x40100000u;
}

void mfGestureRecognizer::LongDownTimerOff()
{
    if (longPressTimer_) {
        ui_timer::AsTimer(longPressTimer_)->KillTimer();
    }
}

tqResult mfGestureRecognizer::OnLButtonUp(int x, int y)
{
    LongDownTimerOff();
    if (pressed_ == 0) {
        return kHandled;
    }
    pressed_ = 0;
    if (window_ == nullptr) {
        return kHandled;
    }
    if (moved_ == 0 && longPressDone_ == 0 && ignoreClick_ == 0) {
        window_->SendMessage(kMfClickMessage, 0, Pack(x, y));
        return kHandled;
    }
    const tq_tagPOINT point = OnScreen(x, y);
    AddMovement(point.x, point.y, SensedNow());
    int vx = 0, vy = 0;
    ComputeCurrentVelocity(kVelocityUnits, kMaximumVelocity, &vx, &vy);
    if (std::abs(vx) > kFlickThreshold || std::abs(vy) > kFlickThreshold) {
        window_->SendMessage(kMfFlickMessage, static_cast<uint32_t>(vx), static_cast<uint32_t>(vy));
    } else {
        window_->SendMessage(kMfFlickMessage, 0, 0);
    }
    return kHandled;
}

tqResult mfGestureRecognizer::OnLButtonDoubleClick(int, int)
{
    pressed_ = 0;
    return kHandled;
}

void mfGestureRecognizer::InitVelocityInfo()
{
    newest_ = 0;
    for (Sample& sample : samples_) {
        sample = {0, 0, kEmptySample};
    }
}

void mfGestureRecognizer::AddMovement(int x, int y, int32_t time)
{
    newest_ = (newest_ + 1) % kSamples;
    samples_[newest_] = {x, y, time};
}

void mfGestureRecognizer::ComputeCurrentVelocity(int units, int maximum, int* vx, int* vy) const
{
    const Sample& newest = samples_[newest_];
    int oldest = newest_;
    if (newest.time != kEmptySample) {
        for (int older = (newest_ + kSamples - 1) % kSamples; older != newest_;
             older = (older + kSamples - 1) % kSamples) {
            const Sample& sample = samples_[older];
            if (sample.time == kEmptySample ||
                static_cast<int32_t>(static_cast<uint32_t>(newest.time) - static_cast<uint32_t>(sample.time)) >
                    kVelocityWindow) {
                break;
            }
            oldest = older;
        }
    }
    int count = (newest_ - oldest + kSamples) % kSamples + 1;
    if (count > 3) {
        --count;  // the newest sample, the release's, is left out
    }
    const Sample& origin = samples_[oldest];
    float x = 0, y = 0;
    for (int i = 1; i < count; ++i) {
        const Sample& sample = samples_[(oldest + i) % kSamples];
        const int32_t dt = sample.time - origin.time;
        if (dt == 0) {
            continue;
        }
        const float velocityX =
            static_cast<float>(sample.x - origin.x) / static_cast<float>(dt) * static_cast<float>(units);
        const float velocityY =
            static_cast<float>(sample.y - origin.y) / static_cast<float>(dt) * static_cast<float>(units);
        x = x == 0 ? velocityX : (x + velocityX) * 0.5f;
        y = y == 0 ? velocityY : (y + velocityY) * 0.5f;
    }
    const auto clamp = [maximum](float v) {
        const float limit = static_cast<float>(maximum);
        return static_cast<int>(v > limit ? limit : v < -limit ? -limit : v);
    };
    *vx = clamp(x);
    *vy = clamp(y);
}
