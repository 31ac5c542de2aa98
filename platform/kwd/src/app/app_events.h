#pragma once

#include "kwd/app/application.h"

// What the device tells the running application, on its UI thread (nothing when none runs).
namespace Kwd::Internal {

void DeliverBatteryLevel(App::BatteryLevel level);

}  // namespace Kwd::Internal
