#pragma once

// Kwd::System: time, device and runtime values, the battery; Kwd::Security's random source.
#include "kwd/system/battery.h"
#include "kwd/system/info.h"
#include "kwd/system/secure_random.h"
#include "kwd/system/system_time.h"
