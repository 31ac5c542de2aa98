#pragma once

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Uix {

enum TouchEffectType : int { TOUCH_EFFECT_TYPE_SOUND = 0, TOUCH_EFFECT_TYPE_VIBRATION = 1 };

// The feedback of a touch. The device is silent and still: each effect played lands in the
// device's touch log.
class TouchEffect : public Base::Object {
public:
    result Construct();
    // E_INVALID_STATE before Construct, E_INVALID_ARG for an unknown type.
    result Play(TouchEffectType type = TOUCH_EFFECT_TYPE_SOUND);

private:
    bool constructed_ = false;
};

}  // namespace Kwd::Uix
