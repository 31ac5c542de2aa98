// The contact search service (content 0x105) of an account. Its searches of the company
// directory come from the device's requests; what the account asks of it is that the searches
// still waiting end when the credentials fail, and go again after the next login.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/client_accounts/client_service.h"
#include "yx/records/contact.h"

class YxContactFieldMapItem;

// The request data of a directory search (task 800): the free text, the field values to search
// for and the wanted result fields (contact key ids, each with Integer 0).
class YxClientContactSearchTaskParams : public YxIntArrayMap {
public:
    enum Key : int32_t { kSearchString = 0, kSearchFields = 1, kResultFields = 2 };

    YxClientContactSearchTaskParams() = default;
    explicit YxClientContactSearchTaskParams(const YxObject& other) : YxIntArrayMap(other) {}

    YxString getSearchString() const { return getString(kSearchString); }
    YxContact getSearchFields() const { return YxContact(getIntArrayMap(kSearchFields)); }
    YxIntArrayMap getResultFields() const { return getIntArrayMap(kResultFields); }
};

class YxClientContactSearchService : public YxClientService {
public:
    static constexpr uint16_t kServiceId = 0x105;

    explicit YxClientContactSearchService(YxClientAccountImpl* account) : YxClientService(account, kServiceId) {}

    // Every search and details request still waiting ends with the error.
    virtual void cancelContactSearchAndDetails(const YxError& error);
    // Every search and details request still waiting goes to the connector again.
    virtual void resendContactSearchAndDetails();
};

// Append a value to a contact's value list with its type words (type parameter, key 0): the
// first word and, when given, the second; without a first word an empty parameter map. The
// third takes the type the field map item keeps for the field (none: an empty map).
YxResult addValueToContactListParam(YxContactValueList& list, const YxObject& value, const char16_t* type,
                                    const char16_t* secondType);
YxResult addValueToContactList(YxContactValueList& list, const YxObject& value);
YxResult addValueToContactList2(YxContactValueList& list, const YxObject& value, const YxContactFieldMapItem* item,
                                uint32_t field);
