// The validation of the sync records: rows of (key, type, name, required), checked in order;
// the first fault is logged on "sync.common" and ends the check.
#pragma once

#include "yx/base/maps.h"

namespace yx::sync {

struct KeyRule {
    int32_t key;
    YxObjectType type;
    const char* name;  // as the log line reports it: "get(Yx_KEY_SYNC_ID)"
    bool required;
};

// The record itself must be an integer map ("(*this)"); a present null counts as absent.
bool checkRecord(const YxObject& record, const KeyRule* rules, size_t count);

template <size_t N>
bool checkRecord(const YxObject& record, const KeyRule (&rules)[N])
{
    return checkRecord(record, rules, N);
}

}  // namespace yx::sync
