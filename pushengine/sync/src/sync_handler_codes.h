// The codes and numbers the content handler's files share.
#pragma once

#include <cstdint>

#include "yx/base/result.h"

namespace yx::sync {

inline constexpr uint16_t kOutgoingLog = 0;
inline constexpr uint16_t kFolderDataType = 1;
inline constexpr YxResult kConsumedResult = 0x00010004;
using yx::kPartialSuccess;
inline constexpr YxResult kTooManyAttempts = 0xC001001C;
inline constexpr YxResult kTransportNack = 0xC005FF00;
inline constexpr YxResult kPacketTimedOut = 0xC0050006;

}  // namespace yx::sync
