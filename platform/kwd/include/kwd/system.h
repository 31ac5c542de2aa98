#pragma once

// Kwd::System: time, device and runtime values, the battery, screen and accessory events; Kwd::Security's random
// source.
#include "kwd/system/battery.h"
#include "kwd/system/device_manager.h"
#include "kwd/system/info.h"
#include "kwd/system/screen.h"
#include "kwd/system/secure_random.h"
#include "kwd/system/system_time.h"
