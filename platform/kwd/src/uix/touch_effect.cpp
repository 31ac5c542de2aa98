#include "kwd/uix/touch_effect.h"

#include "host/device_log.h"

namespace Kwd::Uix {

result TouchEffect::Construct()
{
    if (constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    constructed_ = true;
    return E_SUCCESS;
}

result TouchEffect::Play(TouchEffectType type)
{
    if (!constructed_) {
        return Kwd::E_INVALID_STATE;
    }
    if (type != TOUCH_EFFECT_TYPE_SOUND && type != TOUCH_EFFECT_TYPE_VIBRATION) {
        return Kwd::E_INVALID_ARG;
    }
    Internal::AppendDeviceLog("touch", {"play", type == TOUCH_EFFECT_TYPE_SOUND ? "sound" : "vibration"});
    return E_SUCCESS;
}

}  // namespace Kwd::Uix
