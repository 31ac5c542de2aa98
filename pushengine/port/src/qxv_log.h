// The logger of the platform's network layer, one definition for its files.
#pragma once

#include "yx/base/logger.h"

namespace yx::port {

inline YxLogger* platLog() { return YxLogger::getLogger("plat.qxv"); }

}  // namespace yx::port
