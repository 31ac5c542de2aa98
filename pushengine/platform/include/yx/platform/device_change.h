// What the start-up compares with the device profile stored last time, and how a task's timer
// entry describes itself when timer diagnostics are on.
#pragma once

#include "yx/accounts/client_task.h"
#include "yx/base/maps.h"
#include "yx/base/string.h"

namespace yx::platform {

// The device profile keys that record the SIM's subscriber id and the device locale.
inline constexpr int32_t kProfileImsiKey = 112;
inline constexpr int32_t kProfileLocaleKey = 106;

// True when another SIM (subscriber id) or another locale is in use than the profile
// recorded, ignoring letter case; never for a null profile or a value either side lacks.
bool detectSimSwapOrLocaleChange(const YxIntArrayMap& profile, const YxString& currentImsi,
                                 const YxString& currentLocale);

// "task:0x… type:… id:… name" from the task's address, type, id and type name.
YxString timerEntryDescription(const YxClientTask& task);

}  // namespace yx::platform
