// The connection manager's logger and its reasons by name.
#pragma once

#include "yx/base/logger.h"
#include "yx/core/connection_services.h"

inline constexpr YxConnectionReason kReasonNone = 0;
inline constexpr YxConnectionReason kReasonBatteryLow = 1;
inline constexpr YxConnectionReason kReasonNoLink = 4;
inline constexpr YxConnectionReason kReasonSocketError = 7;
inline constexpr YxConnectionReason kReasonInactivity = 8;
inline constexpr YxConnectionReason kReasonApiRequest = 13;
inline constexpr YxConnectionReason kReasonTrigger = 14;
inline constexpr YxConnectionReason kReasonUserEnabled = 15;
inline constexpr YxConnectionReason kReasonConnectNotStarted = 20;
inline constexpr YxConnectionReason kReasonAccessPointInvalid = 21;

namespace yx::connection {

inline YxLogger* logger() { return YxLogger::getLogger("transport"); }

}  // namespace yx::connection
