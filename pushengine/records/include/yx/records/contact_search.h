// The directory search of a mail account's server and the details of chosen results, as they
// travel to and from the relay (content 261): two requests, their responses, and the
// contacts they carry, each a contact with the server's object id.
//
// A request holds the account's password for the server's directory login: its text form
// masks it, and the service logs requests only through that form.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/records/contact.h"

// What both requests share: the task a response or a delivery failure belongs to, which never
// travels.
class YxContactRequestbase : public YxIntArrayMap {
public:
    static constexpr int32_t kAccountPasswordKey = 0x101007;

    YxContactRequestbase() = default;
    explicit YxContactRequestbase(const YxObject& other) : YxIntArrayMap(other) {}

    YxResult setTaskId(uint32_t id)
    {
        taskId_ = id;
        return yx::kOk;
    }
    uint32_t getTaskId() const { return taskId_; }
    bool hasTaskId() const { return taskId_ != 0; }

    YxResult setAccountPassword(const YxString& password);
    YxString getAccountPassword() const;
    bool hasAccountPassword() const { return containsKey(kAccountPasswordKey); }

    // The generic text of the map with the password's value masked.
    YxString toString() const;

private:
    uint32_t taskId_ = 0;
};

class YxGALRequest : public YxContactRequestbase {
public:
    enum Key : int32_t {
        kSearchFields = 0x102064,
        kSearchString = 0x102065,
        kResultFields = 0x102066,
        kResultCount = 0x102067,
        kStartIndex = 0x102068,
        kPersonalContactSearch = 0x102069,
    };

    YxGALRequest() = default;
    explicit YxGALRequest(const YxObject& other) : YxContactRequestbase(other) {}

    YxResult setSearchFields(const YxContact& fields);
    YxContact getSearchFields() const;
    bool hasSearchFields() const { return containsKey(kSearchFields); }
    YxResult setSearchString(const YxString& text);
    YxString getSearchString() const;
    bool hasSearchString() const { return containsKey(kSearchString); }
    YxResult setResultFields(const YxIntArrayMap& fields);
    YxIntArrayMap getResultFields() const;
    bool hasResultFields() const { return containsKey(kResultFields); }
    YxResult setResultCount(int32_t count);
    int32_t getResultCount() const;
    bool hasResultCount() const { return containsKey(kResultCount); }
    YxResult setStartIndex(int32_t index);
    int32_t getStartIndex() const;
    bool hasStartIndex() const { return containsKey(kStartIndex); }
    YxResult setPersonalContactSearch(bool personal);
    YxBoolean getPersonalContactSearch() const;
    bool hasPersonalContactSearch() const { return containsKey(kPersonalContactSearch); }
};

class YxGALResponse : public YxIntArrayMap {
public:
    enum Key : int32_t {
        kResultList = 0x1020C8,
        kResultCount = 0x1020C9,
        kStartIndex = 0x1020CA,
        kErrorKey = 0x1020CB,
    };

    YxGALResponse() = default;
    explicit YxGALResponse(const YxObject& other) : YxIntArrayMap(other) {}

    YxResult setResultList(const YxObjectList& results);
    YxObjectList getResultList() const;
    bool hasResultList() const { return containsKey(kResultList); }
    YxResult setResultCount(int32_t count);
    int32_t getResultCount() const;
    bool hasResultCount() const { return containsKey(kResultCount); }
    YxResult setStartIndex(int32_t index);
    int32_t getStartIndex() const;
    bool hasStartIndex() const { return containsKey(kStartIndex); }
    YxResult setError(const YxError& error);
    YxError getError() const;
    bool hasError() const { return containsKey(kErrorKey); }

    YxString toString() const;
};

class YxContactDetailsRequest : public YxContactRequestbase {
public:
    enum Key : int32_t { kObjectIds = 0x10212D, kResultFields = 0x10212E };

    YxContactDetailsRequest() = default;
    explicit YxContactDetailsRequest(const YxObject& other) : YxContactRequestbase(other) {}

    YxResult setObjectIds(const YxObjectList& ids);
    YxObjectList getObjectIds() const;
    bool hasObjectIds() const { return containsKey(kObjectIds); }
    YxResult setResultFields(const YxIntArrayMap& fields);
    YxIntArrayMap getResultFields() const;
    bool hasResultFields() const { return containsKey(kResultFields); }
};

class YxContactDetailsResponse : public YxIntArrayMap {
public:
    enum Key : int32_t { kResultList = 0x102191, kErrorKey = 0x102192 };

    YxContactDetailsResponse() = default;
    explicit YxContactDetailsResponse(const YxObject& other) : YxIntArrayMap(other) {}

    YxResult setResultList(const YxObjectList& results);
    YxObjectList getResultList() const;
    bool hasResultList() const { return containsKey(kResultList); }
    YxResult setError(const YxError& error);
    YxError getError() const;
    bool hasError() const { return containsKey(kErrorKey); }

    YxString toString() const;
};

// A directory result: a contact and the server's object id of it.
class YxContactEx : public YxContact {
public:
    static constexpr int32_t kContactId = 0x1000;

    YxContactEx() = default;
    explicit YxContactEx(const YxObject& other) : YxContact(other) {}

    YxResult setContactId(const YxBlob& id);
    YxBlob getContactId() const;
    bool hasContactId() const { return containsKey(kContactId); }
};
