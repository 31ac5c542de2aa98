// No request of the device starts a directory search in this engine yet, so none waits: the
// two operations only say what they were asked, for the account's log.
#include "yx/client_accounts/contact_search_service.h"

#include "yx/base/error_string.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_account.h"
#include "yx/records/contact_field_map.h"

namespace {

YxLogger* contactSearchLog() { return YxLogger::getLogger("sdapi"); }

}  // namespace

void YxClientContactSearchService::cancelContactSearchAndDetails(const YxError& error)
{
    if (YxLogger* log = contactSearchLog())
        log->info("Contact searches of account %d cancelled: error %d, %s", int{getAccount()->getAccountId()},
                  int{error.isNull() ? 0 : error.getCode()},
                  getYxErrorString(error.isNull() ? yx::kOk : error.getResult()).c_str());
}

void YxClientContactSearchService::resendContactSearchAndDetails()
{
    if (YxLogger* log = contactSearchLog())
        log->info("Contact searches of account %d sent again", int{getAccount()->getAccountId()});
}

namespace {

constexpr int32_t kTypeParameter = 0;

// A parameter map holding the type parameter, or an empty one without it; null when memory ran
// out (the value is then not appended, rather than appended untyped).
YxContactParameterMap typedMap(const YxContactParameter& type)
{
    YxContactParameterMap map;
    if (!map.isNull() && !type.isNull())
        map.setParameter(kTypeParameter, type);
    return map;
}

}  // namespace

YxResult addValueToContactListParam(YxContactValueList& list, const YxObject& value, const char16_t* type,
                                    const char16_t* secondType)
{
    YxContactParameter words(YxObject{});
    if (type) {
        words = YxContactParameter(YxString(type));
        if (secondType && !words.isNull())
            words.ensureValueExists(YxString(secondType));
    }
    const YxContactParameterMap map = typedMap(words);
    if (map.isNull() || (type && !map.hasParameter(kTypeParameter)))
        return yx::kOutOfMemory;
    return list.add(map, value);
}

YxResult addValueToContactList(YxContactValueList& list, const YxObject& value)
{
    return addValueToContactListParam(list, value, nullptr, nullptr);
}

YxResult addValueToContactList2(YxContactValueList& list, const YxObject& value, const YxContactFieldMapItem* item,
                                uint32_t field)
{
    YxContactParameter* stored = nullptr;
    const bool typed = item && item->getFieldParameters(field, stored) && stored;
    const YxContactParameterMap map = typedMap(typed ? *stored : YxContactParameter(YxObject{}));
    if (map.isNull() || (typed && !map.hasParameter(kTypeParameter)))
        return yx::kOutOfMemory;
    return list.add(map, value);
}
