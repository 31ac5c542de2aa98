// The contacts stores' logger, and whether the root logger admits a level (the stores build a
// contact's text for a line only then).
#pragma once

#include "yx/base/logger.h"

namespace yx::stores {

inline YxLogger* contactsLog() { return YxLogger::getLogger("sdapi.contacts"); }

inline bool rootLogs(YxLogLevel level)
{
    YxRootLogger* root = YxLogger::getRootLogger();
    return root && root->isLevelEnabled(level);
}

}  // namespace yx::stores
