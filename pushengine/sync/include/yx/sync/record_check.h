// The validation of the sync records and of the records built on them: rows of (key, type,
// name, required), checked in order; the first fault is logged at error level on the
// record's logger ("sync.common" unless told) and ends the check.
#pragma once

#include <cstddef>

#include "yx/base/maps.h"

namespace yx::sync {

struct KeyRule {
    int32_t key;
    YxObjectType type;
    const char* name;  // as the log line reports it: "get(Yx_KEY_SYNC_ID)"
    bool required = false;
};

// The record itself must be an integer map ("(*this)"); a present null counts as absent.
bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count, const char* logger = "sync.common");

template <size_t N>
bool checkRecord(const YxObject& record, const KeyRule (&rules)[N], const char* logger = "sync.common")
{
    return checkRecord(record, rules, N, logger);
}

// Logs the fault on the logger and returns false.
bool reportFault(const char* logger, const char* format, const char* name);
inline constexpr const char* kMissingOrWrongType = "The object '%s' is NULL or invalid type";
inline constexpr const char* kWrongType = "The object '%s' is invalid type";

}  // namespace yx::sync
