// What the IM adapter's units share: its logger, the keys it writes beyond the records' own,
// and the ids a queued device call answers.
#pragma once

#include <cstdint>

#include "adapter_values.h"
#include "yx/base/logger.h"
#include "yx/base/object.h"
#include "yx/base/scalars.h"
#include "yx/ipc/server_adapter.h"

namespace yx::ipc::im {

inline YxLogger* imLog() { return YxLogger::getLogger("IPC.InstantMessaging"); }

inline constexpr int32_t kKeyInactivePresenceType = 0x107421;
inline constexpr int32_t kKeyInactiveStatusText = 0x107422;
inline constexpr int32_t kKeyOperationModeChangeReason = 0x107426;
inline constexpr int32_t kKeyGroupAccountId = 0x10281B;

inline constexpr int32_t kScopeIM = 5;
inline constexpr uint8_t kStatusBeingRemoved = 5;

using yx::ipc::lowByte;

}  // namespace yx::ipc::im
