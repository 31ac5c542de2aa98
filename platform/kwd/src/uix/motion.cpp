#include "kwd/uix/motion.h"

#include "kwd/host/motion.h"
#include "runtime/listeners.h"

namespace Kwd::Uix {

namespace {

constexpr int kShakes = 0;

// The detectors enabled for shakes.
Internal::Listeners<IMotionEventListener>& ShakeListeners()
{
    static Internal::Listeners<IMotionEventListener> listeners;
    return listeners;
}

}  // namespace

Motion::Motion() = default;

Motion::~Motion()
{
    if (listener_ != nullptr && (enabled_ & MOTION_TYPE_SHAKE) != 0) {
        ShakeListeners().Remove(kShakes, *listener_);
    }
}

result Motion::Construct(IMotionEventListener& listener)
{
    if (listener_ != nullptr || Internal::EventLoop::Current() == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    listener_ = &listener;
    return E_SUCCESS;
}

result Motion::SetEnabled(unsigned long types)
{
    if (listener_ == nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if ((types & ~static_cast<unsigned long>(MOTION_TYPE_SHAKE)) != 0) {
        return Kwd::E_INVALID_ARG;
    }
    bool was = (enabled_ & MOTION_TYPE_SHAKE) != 0;
    bool now = (types & MOTION_TYPE_SHAKE) != 0;
    if (now && !was) {
        if (result r = ShakeListeners().Add(kShakes, *listener_); IsFailed(r)) {
            return r;
        }
    } else if (was && !now) {
        ShakeListeners().Remove(kShakes, *listener_);
    }
    enabled_ = types;
    return E_SUCCESS;
}

}  // namespace Kwd::Uix

namespace Kwd::Host {

int Shake()
{
    Uix::ShakeListeners().Tell(Uix::kShakes,
                               [](Uix::IMotionEventListener& l) { l.OnShakeDetected(Uix::MOTION_STARTED); });
    return Uix::ShakeListeners().Tell(Uix::kShakes,
                                      [](Uix::IMotionEventListener& l) { l.OnShakeDetected(Uix::MOTION_ENDED); });
}

}  // namespace Kwd::Host
