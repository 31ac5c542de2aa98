// One HTTP transaction as the engine's tasks hand it to the platform: its id, the request,
// the response once there is one, the result and the client task that started it.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/string.h"

class YxHTTPTransaction : public YxIntArrayMap {
public:
    enum Key : int32_t { kId = 0, kRequest = 1, kResponse = 2, kResult = 3, kParentTaskId = 4 };

    YxHTTPTransaction() = default;
    explicit YxHTTPTransaction(const YxObject& other) : YxIntArrayMap(other) {}
    YxHTTPTransaction(uint32_t id, uint32_t parentTaskId)
    {
        putInt(kId, static_cast<int32_t>(id));
        putInt(kParentTaskId, static_cast<int32_t>(parentTaskId));
    }

    YxHTTPTransaction(uint32_t id, const YxString& url, uint32_t parentTaskId) : YxHTTPTransaction(id, parentTaskId)
    {
        put(kRequest, url);
    }

    uint32_t getId() const { return static_cast<uint32_t>(getInt(kId, 0)); }
    uint32_t getParentTaskId() const { return static_cast<uint32_t>(getInt(kParentTaskId, 0)); }
};
