// The validation of the calendar records: rows of (key, type, name), checked in order; the
// first fault is logged on "appcommon.appointment" and ends the check.
#pragma once

#include <cstddef>

#include "yx/base/maps.h"

namespace yx::calendar {

struct KeyRule {
    int32_t key;
    YxObjectType type;
    const char* name;  // as the log line reports it: "get(Yx_KEY_CALENDAR_SUMMARY)"
};

// Logs "The object '%s' is NULL or invalid type" and answers false.
bool missing(const char* name);
// Logs "The object '%s' is invalid type" and answers false.
bool wrongType(const char* name);

// The record itself must be an integer map ("(*this)"); a present null counts as absent.
bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count);

template <size_t N>
bool checkRecord(const YxObject& record, const KeyRule (&rules)[N])
{
    return checkRecord(record, rules, N);
}

}  // namespace yx::calendar
