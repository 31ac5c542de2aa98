// The logger of the engine's utilities (texts, timers), one definition for their files.
#pragma once

#include "yx/base/logger.h"

namespace yx::util {

inline YxLogger* utilLog() { return YxLogger::getLogger("util"); }

}  // namespace yx::util
