// The lines of the address book adapter, all on "qxv.contacts".
#pragma once

#include "yx/base/logger.h"

namespace yx::contacts {

inline YxLogger* log() { return YxLogger::getLogger("qxv.contacts"); }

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

}  // namespace yx::contacts
