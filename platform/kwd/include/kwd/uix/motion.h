#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Uix {

// Motions a detector may be enabled for; a mask ORs them. Only shakes are detected here.
enum MotionType { MOTION_TYPE_SHAKE = 2 };

enum MotionState { MOTION_STARTED = 1, MOTION_ENDED = 2 };

// Told on the loop of the thread that constructed the detector.
class IMotionEventListener {
public:
    virtual ~IMotionEventListener() = default;
    virtual void OnShakeDetected(MotionState state) = 0;
};

// The device's motion detector: a shake (as a host makes the device shake) is told to every
// detector enabled for it, as its start and then its end.
class Motion : public Base::Object {
public:
    Motion();
    ~Motion() override;
    Motion(const Motion&) = delete;
    Motion& operator=(const Motion&) = delete;

    // E_INVALID_STATE when constructed before or on a thread without a loop.
    result Construct(IMotionEventListener& listener);
    // The motions to tell of (0: none). E_INVALID_STATE before Construct, E_INVALID_ARG for a
    // motion this device does not detect.
    result SetEnabled(unsigned long types);
    unsigned long GetEnabled() const { return enabled_; }

private:
    IMotionEventListener* listener_ = nullptr;
    unsigned long enabled_ = 0;
};

}  // namespace Kwd::Uix
