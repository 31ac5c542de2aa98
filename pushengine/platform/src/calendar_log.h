// The lines of the calendar's platform classes, all on "kwd.cal".
#pragma once

#include "yx/base/logger.h"

namespace yx::cal {

inline YxLogger* log() { return YxLogger::getLogger("kwd.cal"); }

template <typename... Args>
void trace(const char* format, Args... args)
{
    if (YxLogger* l = log(); l && l->isTraceEnabled())
        l->trace(format, args...);
}

template <typename... Args>
void info(const char* format, Args... args)
{
    if (YxLogger* l = log())
        l->info(format, args...);
}

template <typename... Args>
void error(const char* format, Args... args)
{
    if (YxLogger* l = log())
        l->error(format, args...);
}

}  // namespace yx::cal
