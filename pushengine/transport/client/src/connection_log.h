// The connection manager's logger, its reasons by name and its keep-alive phases.
#pragma once

#include "yx/base/logger.h"
#include "yx/core/connection_services.h"

inline constexpr YxConnectionReason kReasonNone = 0;
inline constexpr YxConnectionReason kReasonBatteryLow = 1;
inline constexpr YxConnectionReason kReasonNoLink = 4;
inline constexpr YxConnectionReason kReasonResolutionFailed = 5;
inline constexpr YxConnectionReason kReasonSocketError = 7;
inline constexpr YxConnectionReason kReasonInactivity = 8;
inline constexpr YxConnectionReason kReasonRelayInvalid = 11;
inline constexpr YxConnectionReason kReasonRelayRetry = 12;
// Asked through the device API, which is also how a move to another relay ends the link.
inline constexpr YxConnectionReason kReasonApiRequest = 13;
inline constexpr YxConnectionReason kReasonTrigger = 14;
inline constexpr YxConnectionReason kReasonUserEnabled = 15;
inline constexpr YxConnectionReason kReasonCoverageLost = 17;
inline constexpr YxConnectionReason kReasonConnectNotStarted = 20;
inline constexpr YxConnectionReason kReasonAccessPointInvalid = 21;

// How the keep-alive interval is being found: probing upwards, or fallen back to the last
// interval that held.
inline constexpr uint8_t kPhaseProbing = 0;
inline constexpr uint8_t kPhaseFellBack = 2;

namespace yx::connection {

inline YxLogger* logger() { return YxLogger::getLogger("transport"); }

}  // namespace yx::connection
