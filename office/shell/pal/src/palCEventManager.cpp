#include "pal/palCEventManager.h"

#include <cstdlib>

#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "pal/palCApplet.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"

using namespace palwin;

palCEventManager::palCEventManager(palCWindow* window)
    : window_(window), doubleTapEnabled_(palCShell::Instance()->GetProfileServiceInfo(14))
{}

palCEventManager::~palCEventManager()
{
    TellApplet(false);
    if (timer_ != nullptr) {
        timer_->KillTimer();
        timer_->Release();
    }
}

void palCEventManager::SetTimer()
{
    if (timer_ == nullptr) {
        timer_ = new palCTimer;
        if (timer_ == nullptr) {
            return;
        }
        timer_->AddRef();
    }
    timer_->SetTimer(kTapMs, MouseEventTimerProc, this, 1, 0);
    timerRunning_ = 1;
    TellApplet(true);
}

void palCEventManager::TellApplet(bool running)
{
    palCApplet* applet = palCWindow::GetTheApplet();
    if (applet == nullptr) {
        return;
    }
    if (running) {
        // One click timer at a time: another window's taps stop the previous one's.
        if (palCEventManager* other = applet->ClickTimerOwner(); other != nullptr && other != this) {
            other->KillTimer();
        }
        applet->SetClickTimerOwner(this);
    } else if (applet->ClickTimerOwner() == this) {
        applet->SetClickTimerOwner(nullptr);
    }
}

void palCEventManager::KillTimer()
{
    if (timer_ != nullptr) {
        timer_->KillTimer();
    }
    timerRunning_ = 0;
    TellApplet(false);
}

void palCEventManager::ResetCounts()
{
    downs_ = 0;
    ups_ = 0;
    pending_ = kNone;
}

void palCEventManager::InitEventState()
{
    ResetCounts();
    ownEvents_ = 0;
    stored_ = {};
    KillTimer();
}

bool palCEventManager::IsAllowDBLClickDistance(uint32_t point) const
{
    return std::abs(PointX(point) - PointX(stored_.param2)) <= kDoubleTapDistance &&
           std::abs(PointY(point) - PointY(stored_.param2)) <= kDoubleTapDistance;
}

void palCEventManager::MouseEventPush(const PAL_WINDOW_EVENT* event, uint32_t code)
{
    PAL_WINDOW_EVENT own{code != 0 ? code : event->type, event->second, event->param1, 0};
    if (own.type != kClick) {
        // The shell routes pointer events by their screen position.
        const tq_tagPOINT at = window_->ScreenPosition();
        const tq_tagPOINT origin = window_->ViewportOrigin();
        own.param2 = PackPoint(PointX(event->param2) + at.x - origin.x, PointY(event->param2) + at.y - origin.y);
    }
    ++ownEvents_;
    window_->PostMessage(&own);
}

void palCEventManager::CreateClickEvent(const PAL_WINDOW_EVENT* event)
{
    MouseEventPush(event, kPenUp);
    MouseEventPush(event, kClick);
}

void palCEventManager::CreateDobuleClickEvent(const PAL_WINDOW_EVENT* event)
{
    MouseEventPush(event, kPenUp);
    MouseEventPush(event, kDoubleTap);
}

bool palCEventManager::OwnEventSeen()
{
    if (ownEvents_ == 0) {
        return false;
    }
    --ownEvents_;
    return true;
}

bool palCEventManager::CheckEvent(PAL_WINDOW_EVENT* event)
{
    if (event == nullptr) {
        return false;
    }
    if ((window_->Style() & kStyleClickSynthesis) == 0) {
        if (event->type == kPenUp) {
            PAL_WINDOW_EVENT click{kClick, event->second, event->param1, 0};
            window_->PostMessage(&click);
        }
        return false;
    }
    return CheckSynthesised(event);
}

bool palCEventManager::CheckSynthesised(PAL_WINDOW_EVENT* event)
{
    switch (event->type) {
        case kPenDown:
            if (downs_++ > 0) {
                if (doubleTapEnabled_ != 0 && timerRunning_ != 0 && IsAllowDBLClickDistance(event->param2)) {
                    KillTimer();
                    ResetCounts();
                    MouseEventPush(&stored_, kPenUp);
                    MouseEventPush(event, kDoubleTap);
                    return true;
                }
                downs_ = 1;
                ups_ = 0;
            }
            SetTimer();
            stored_ = *event;
            return false;
        case kPenUp:
            if (OwnEventSeen()) {
                return false;
            }
            ++ups_;
            stored_ = *event;
            if (pending_ == kClickDue) {
                pending_ = kNone;
                ResetCounts();
                CreateClickEvent(&stored_);
                return true;
            }
            if (pending_ == kDoubleTapDue || ups_ > 2) {
                KillTimer();
                ResetCounts();
                CreateDobuleClickEvent(&stored_);
                return true;
            }
            if (downs_ > 0) {
                return true;  // the timer decides what it was
            }
            KillTimer();
            ups_ = 0;
            return false;
        case kDoubleTap:
            if (OwnEventSeen()) {
                return false;
            }
            ResetCounts();
            KillTimer();
            MouseEventPush(&stored_, kPenUp);
            MouseEventPush(event, kDoubleTap);
            return true;
        case kLongPress:
        case kSecondDown:
        case kSecondUp:
        case kSecondDouble:
        case kSecondLong:
        case kPointerMove:
            if ((pending_ == kNone && downs_ == 0) || !IsAllowDBLClickDistance(event->param2)) {
                return false;
            }
            if (stored_.type == kPenUp) {
                KillTimer();
                MouseEventPush(&stored_, kPenUp);
                MouseEventPush(event, 0);
            }
            ResetCounts();
            return false;
        case kClick: OwnEventSeen(); return false;
        default: return false;
    }
}

unsigned int palCEventManager::MouseEventTimerProc(void* data)
{
    auto* manager = static_cast<palCEventManager*>(data);
    manager->KillTimer();
    if (manager->ups_ >= 2) {
        manager->ResetCounts();
        manager->CreateDobuleClickEvent(&manager->stored_);
    } else if (manager->ups_ == 1) {
        if (manager->downs_ == 1) {
            manager->ResetCounts();
            manager->CreateClickEvent(&manager->stored_);
        } else {
            manager->pending_ = kDoubleTapDue;
        }
    } else if (manager->downs_ == 1) {
        manager->pending_ = kClickDue;
    }
    return 0;
}

void palCEventManager::MouseOut()
{
    const bool oneUp = ups_ == 1;
    ResetCounts();
    KillTimer();
    if (oneUp) {
        CreateClickEvent(&stored_);
    }
}
