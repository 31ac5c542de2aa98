// Typed values as XML elements, in two forms: typed elements ("yx-int", "yx-int-map" ...,
// or their compact names), in which local IPC clients exchange values, and named elements
// whose "type" attribute gives the type number.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/string.h"

class YxXMLElement;

class YxKeyNameLookupInterface {
public:
    virtual ~YxKeyNameLookupInterface() = default;
    // The name of an integer map key, or null.
    virtual const char16_t* getKeyName(unsigned long key) = 0;
    // The key of a name; 0 for a name it does not know.
    virtual long getKeyValue(const char16_t* name) = 0;
};

struct YxKeyNameEntry {
    uint32_t key;
    const char16_t* name;
};

// The engine's key names, sorted by key without duplicates; the reverse lookup fills its
// hash table from these rows.
inline constexpr size_t Yx_KEY_NAME_COUNT = 381;
extern const YxKeyNameEntry Yx_KEY_NAME_MAP[Yx_KEY_NAME_COUNT];

// The name of a key from the engine's table of 381 key names; null for another key.
const char16_t* YxGetKeyName(unsigned long key);

class YxXMLSerializer {
public:
    // Values nested deeper than this are not read: local clients must not exhaust the stack.
    static constexpr uint32_t kMaxDepth = 64;

    explicit YxXMLSerializer(bool compact);
    virtual ~YxXMLSerializer() = default;

    // Null when the object's type is unknown or memory runs out; the caller owns the tree.
    virtual YxObject xmlElementToYxObject(YxXMLElement* element);
    virtual YxXMLElement* yxobjectToXMLElement(const YxObject& object);
    // The same, null with *tooMany set once the object would make more than maxValues values,
    // counted as the binary reader counts them: every container, entry, map key object, null
    // and error field. Counted while converting: no second walk over what was made.
    YxObject xmlElementToYxObjectWithin(YxXMLElement* element, uint32_t maxValues, bool* tooMany);
    virtual YxObject xmlElementToObject(YxXMLElement* element);
    virtual YxXMLElement* objectToXMLElement(const char16_t* name, const YxObject& object);

    // Not owned; null removes it.
    void setKeyNameLookupInterface(YxKeyNameLookupInterface* lookup) { lookup_ = lookup; }

private:
    enum Role {
        kNull,
        kBoolean,
        kShort,
        kInteger,
        kLong,
        kStringName,
        kDateTime,
        kBlob,
        kBuffer,
        kList,
        kArrayMap,
        kIntMap,
        kError,
        kTimeZone,
        kEntry,
        kKeyAttribute,
        kKeyNameAttribute,
        kCodeAttribute,
        kResultAttribute,
        kDescriptionAttribute,
        kRoleCount
    };

    class Nesting;
    int32_t entryKey(YxXMLElement* entry);
    YxObject readTypedText(int32_t type, YxXMLElement* element);

    YxString names_[kRoleCount];
    YxKeyNameLookupInterface* lookup_ = nullptr;
    uint32_t depth_ = 0;  // of the conversion running, for the nesting bound
    bool takeValues(uint32_t count);
    uint32_t valuesLeft_ = UINT32_MAX;  // of the bounded conversion running
    bool valuesSpent_ = false;
};
