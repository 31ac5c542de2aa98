// The lines of the calendar's platform classes, all on "kwd.cal".
#pragma once

#include "named_log.h"

namespace yx::cal {

inline constexpr char kLogger[] = "kwd.cal";
using Log = YxNamedLog<kLogger>;

inline YxLogger* log() { return Log::logger(); }

template <typename... Args>
void trace(const char* format, Args... args)
{
    Log::trace(format, args...);
}

template <typename... Args>
void info(const char* format, Args... args)
{
    Log::info(format, args...);
}

template <typename... Args>
void error(const char* format, Args... args)
{
    Log::error(format, args...);
}

}  // namespace yx::cal
