// The loggers of the IPC framework.
#pragma once

#include "yx/base/logger.h"

namespace yx::ipc {
inline YxLogger* coreLog() { return YxLogger::getLogger("ipc.core"); }
inline YxLogger* serverLog() { return YxLogger::getLogger("ipc.server"); }
inline YxLogger* xmlLog() { return YxLogger::getLogger("ipc.xml"); }
inline YxLogger* asyncServerLog() { return YxLogger::getLogger("sdapi.ipcserver"); }
}  // namespace yx::ipc
