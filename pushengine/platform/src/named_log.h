// The lines of one area of the platform classes, all on one logger.
#pragma once

#include "yx/base/logger.h"

template <const char* Name>
struct YxNamedLog {
    static YxLogger* logger() { return YxLogger::getLogger(Name); }

    template <typename... Args>
    static void trace(const char* format, Args... args)
    {
        if (YxLogger* l = logger(); l && l->isTraceEnabled())
            l->trace(format, args...);
    }

    template <typename... Args>
    static void info(const char* format, Args... args)
    {
        if (YxLogger* l = logger())
            l->info(format, args...);
    }

    template <typename... Args>
    static void error(const char* format, Args... args)
    {
        if (YxLogger* l = logger())
            l->error(format, args...);
    }
};
