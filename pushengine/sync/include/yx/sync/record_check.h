// The validation of records: rows of (key, type, name, required), checked in order; the first
// fault is logged on the record's logger and ends the check.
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

// Log "The object '%s' is NULL or invalid type" and "The object '%s' is invalid type" on
// `logger`, and answer false.
bool missing(const char* logger, const char* name);
bool wrongType(const char* logger, const char* name);

// The record itself must be an integer map ("(*this)"); a present null counts as absent.
bool checkRecord(const char* logger, const YxObject& record, const KeyRule* rules, size_t count);

// The sync records log on "sync.common".
inline constexpr const char* kSyncRecordLogger = "sync.common";

template <size_t N>
bool checkRecord(const YxObject& record, const KeyRule (&rules)[N])
{
    return checkRecord(kSyncRecordLogger, record, rules, N);
}

}  // namespace yx::sync
