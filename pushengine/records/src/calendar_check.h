// The calendar records are checked by the records' checker, logging on
// "appcommon.appointment"; none of their keys is required.
#pragma once

#include "yx/sync/record_check.h"

namespace yx::calendar {

using KeyRule = yx::sync::KeyRule;

inline constexpr const char* kLogger = "appcommon.appointment";

inline bool missing(const char* name) { return yx::sync::reportFault(kLogger, yx::sync::kMissingOrWrongType, name); }
inline bool wrongType(const char* name) { return yx::sync::reportFault(kLogger, yx::sync::kWrongType, name); }

template <size_t N>
bool checkRecord(const YxObject& record, const KeyRule (&rules)[N])
{
    return yx::sync::checkRecord(record, rules, N, kLogger);
}

}  // namespace yx::calendar
