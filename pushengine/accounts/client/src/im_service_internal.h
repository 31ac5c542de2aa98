// What the IM service's sources share: its logger, the delivery context of a task, and the
// reading of a record from the relay.
#pragma once

#include <cstdint>
#include <string>

#include "yx/base/logger.h"
#include "yx/base/maps.h"
#include "yx/base/streams.h"
#include "yx/client_accounts/im_service.h"
#include "yx/core/client_context.h"

namespace yx::im {

inline YxLogger* imLog() { return YxLogger::getLogger("sdapi.im"); }

#define YX_IM_LOG(method, ...)               \
    do {                                     \
        if (YxLogger* log = yx::im::imLog()) \
            log->method(__VA_ARGS__);        \
    } while (0)

// The multiplexer refuses a request without a token, so a request of no task carries the
// address of this object: never a task id, and looked up as none.
inline const char kNoTaskToken = 0;

inline void* contextOfTask(uint32_t taskId)
{
    return taskId != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)) : const_cast<char*>(&kNoTaskToken);
}
inline uint32_t taskIdOfContext(void* context)
{
    return context == &kNoTaskToken ? 0 : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
}

inline YxClientContext* clientContextOf(const YxClientService* service)
{
    return static_cast<YxClientContext*>(const_cast<YxClientService*>(service)->getAccount()->getContext());
}

// The record the stream holds; null, with the reason in `result`, when it holds none.
inline YxIntArrayMap readRecord(YxInputStream* in, YxResult* result)
{
    *result = yx::kOk;
    const YxObject value = YxObject::createFromStream(in, result);
    if (yx::succeeded(*result) && value.getType() != YX_TYPE_INT_ARRAY_MAP)
        *result = kInvalidData;
    return YxIntArrayMap(yx::succeeded(*result) ? value : YxObject());
}

// A request of the relay; when it does not read, null, with the failure logged and put in the
// answer as error 101.
inline YxIntArrayMap readRelayRequest(YxInputStream* in, YxIntArrayMap& answer, const char* what, YxResult* result)
{
    const YxIntArrayMap record = readRecord(in, result);
    if (yx::failed(*result)) {
        YX_IM_LOG(error, "Failed to deserialize %s request: 0x%x", what, static_cast<unsigned>(*result));
        answer.put(yx::records::im::kError, YxError(101, *result));
    }
    return record;
}

inline char16_t lowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// User ids compare ignoring case, as the IM networks treat them.
inline bool sameUserId(const YxString& a, const YxString& b)
{
    if (a.isNull() || b.isNull() || a.length() != b.length())
        return false;
    const char16_t *x = a.c_str(), *y = b.c_str();
    for (uint32_t i = 0; i < a.length(); ++i)
        if (lowerAscii(x[i]) != lowerAscii(y[i]))
            return false;
    return true;
}

inline std::u16string userIdKey(const YxString& userId)
{
    std::u16string key(userId.c_str(), userId.length());
    for (char16_t& c : key)
        c = lowerAscii(c);
    return key;
}

}  // namespace yx::im
