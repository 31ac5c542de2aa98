// A transport logger ("transport" unless named), or silence when it cannot be had: its first
// use allocates, and a transport short of memory must still refuse and answer, not stop at
// its log line.
#pragma once

#include <cstdarg>

#include "yx/base/logger.h"

namespace yx::transport {

class TransportLog {
public:
    explicit TransportLog(const char* name = "transport") : logger_(YxLogger::getLogger(name)) {}

    bool isWarningEnabled() const { return logger_ && logger_->isWarningEnabled(); }
    bool isInfoEnabled() const { return logger_ && logger_->isInfoEnabled(); }
    bool isDebugEnabled() const { return logger_ && logger_->isDebugEnabled(); }
    bool isTraceEnabled() const { return logger_ && logger_->isTraceEnabled(); }

#define YX_TRANSPORT_LOG_AT(method, level)      \
    void method(const char* format, ...) const  \
    {                                           \
        if (!logger_)                           \
            return;                             \
        va_list args;                           \
        va_start(args, format);                 \
        logger_->logEvent(level, format, args); \
        va_end(args);                           \
    }
    YX_TRANSPORT_LOG_AT(error, yx::log::kError)
    YX_TRANSPORT_LOG_AT(warning, yx::log::kWarning)
    YX_TRANSPORT_LOG_AT(info, yx::log::kInfo)
    YX_TRANSPORT_LOG_AT(debug, yx::log::kDebug)
    YX_TRANSPORT_LOG_AT(trace, yx::log::kTrace)
#undef YX_TRANSPORT_LOG_AT

private:
    YxLogger* logger_;
};

inline TransportLog log() { return TransportLog(); }

}  // namespace yx::transport

namespace yx::transport {
inline TransportLog upgradeLog() { return TransportLog("upgrade.handler"); }
}  // namespace yx::transport
