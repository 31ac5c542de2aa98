// The native identifiers of items and folders in a data store, their text form, the list
// that carries them, and the store's version stamp of an item. Reference counted: the maker
// holds the first reference.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/string.h"

class YxInputStream;
class YxOutputStream;

class YxSyncItemIdentifier : public YxRefObject {
public:
    // Whole serialised bytes the text form represents, and the bytes a text may decode to.
    static constexpr uint32_t kMaxTextBytes = 99;
    static constexpr uint32_t kMaxDecodedBytes = 400;

    virtual uint32_t getHashCode() const = 0;
    virtual bool equals(const YxSyncItemIdentifier* other) const = 0;
    virtual uint16_t getDataType() const = 0;
    virtual YxResult serialize(YxOutputStream* out) const = 0;
    virtual YxResult deserialize(YxInputStream* in) = 0;
    // The base takes every text; a store's identifier demands its own length.
    virtual YxResult verifyIdStringLength(const YxString& text) const;
    // The serialised bytes as upper-case hexadecimal; a null string when they cannot be had
    // or are more than kMaxTextBytes, since a cut text would name another identifier.
    virtual YxString serializeToString() const;
    // "Invalid parameter" for a text of odd length, with a character that is not a
    // hexadecimal digit, or decoding to more than kMaxDecodedBytes; otherwise the answer of
    // verifyIdStringLength, then deserialize's.
    virtual YxResult deserializeFromString(const YxString& text);
};

class YxSyncFolderIdentifier : public YxSyncItemIdentifier {
public:
    virtual bool isFolderPredefined() const = 0;
};

class YxSyncItemChangeKey : public YxRefObject {
public:
    virtual uint32_t getHashCode() const = 0;
    virtual bool equals(const YxSyncItemChangeKey* other) const = 0;
    virtual YxResult serialize(YxOutputStream* out) const = 0;
    virtual YxResult deserialize(YxInputStream* in) = 0;
};

// Each element holds one reference of its own.
class YxSyncItemIdentifierList {
public:
    YxSyncItemIdentifierList() = default;
    YxSyncItemIdentifierList(const YxSyncItemIdentifierList& other);
    YxSyncItemIdentifierList& operator=(const YxSyncItemIdentifierList& other);
    virtual ~YxSyncItemIdentifierList() { clearItemIdList(); }

    // Releases from the last to the first.
    void clearItemIdList();
    // False, with the elements appended so far kept, when the array cannot grow.
    bool addAll(const YxSyncItemIdentifierList& other);
    bool copy(const YxSyncItemIdentifierList& other);
    // Takes a reference of its own; false when the array cannot grow.
    bool add(YxSyncItemIdentifier* id);
    int32_t size() const { return ids_.size(); }
    YxSyncItemIdentifier* get(int32_t index) const { return ids_.get(index); }

private:
    YxDynamicArray<YxSyncItemIdentifier> ids_;
};

// Hash table functions for keys that are YxSyncItemIdentifier pointers: by the identifier's
// own hash code and equality (0 when equal).
uint32_t YxSyncItemIdentifierIdHashCodeFunction(const void* key);
int YxSyncItemIdentifierComparatorFunction(const void* a, const void* b);
