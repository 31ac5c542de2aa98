// The lines of the calendar's sync database and data stores, all on "sdapi.caldb".
#pragma once

#include "named_log.h"

namespace yx::caldb {

inline constexpr char kLogger[] = "sdapi.caldb";
using Log = YxNamedLog<kLogger>;

template <typename... Args>
void debug(const char* format, Args... args)
{
    if (YxLogger* log = Log::logger())
        log->debug(format, args...);
}

template <typename... Args>
void warning(const char* format, Args... args)
{
    if (YxLogger* log = Log::logger())
        log->warning(format, args...);
}

}  // namespace yx::caldb
