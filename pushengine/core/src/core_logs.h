// The loggers the client's core files share, one definition for all of them.
#pragma once

#include "yx/base/logger.h"

namespace yx::core {

inline YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }
inline YxLogger* deviceLog() { return YxLogger::getLogger("sdapi.device"); }

}  // namespace yx::core
