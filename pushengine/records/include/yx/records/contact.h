// The contact record: an integer map from field number to the field's values, each value a
// pair of its parameter map (the type words) and the value itself; the first value of a
// field is its default. The maps are serialised as they stand, so this is the form of a
// contact on the relay, the IPC and in the contacts store.
#pragma once

#include <cstdint>

#include "yx/records/contact_capabilities.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_service_content_info.h"

// Parameter key to the parameter (a list of words) of one value; a value without parameters
// has an empty map.
class YxContactParameterMap : public YxIntArrayMap {
public:
    YxContactParameterMap() = default;
    explicit YxContactParameterMap(const YxObject& other) : YxIntArrayMap(other) {}

    // Shares the parameter.
    YxResult setParameter(int32_t key, const YxContactParameter& parameter);
    // A handle without a list when absent.
    YxContactParameter getParameter(int32_t key) const;
    bool hasParameter(int32_t key) const { return containsKey(key); }
    // Stores an empty parameter first when absent; null when the heap refused it.
    YxContactParameter accessParameter(int32_t key);
    bool hasParameterWithValue(int32_t key, const YxString& word) const;
    // Exactly the keys of `other`, each with an equivalent parameter.
    bool matches(const YxContactParameterMap& other) const;
    bool isValidObject() const;
};

// A field's values as pairs: element 2i the parameter map of value i, 2i + 1 the value.
// Indexes are value numbers, not list positions.
class YxContactValueList : public YxObjectList {
public:
    YxContactValueList() = default;
    explicit YxContactValueList(const YxObject& other) : YxObjectList(other) {}

    uint32_t getSize() const { return YxObjectList::getSize() / 2; }
    // Never leaves an unpaired map behind.
    YxResult add(const YxContactParameterMap& map, const YxObject& value);
    YxResult add(int32_t key, const YxString& word, const YxObject& value);
    YxResult removeAt(uint32_t i);
    // i = -1 appends the map with a null value.
    YxResult setParameterMapAt(int32_t i, const YxContactParameterMap& map);
    YxResult setValueAt(uint32_t i, const YxObject& value);
    // A map without data out of range, or where the element is not a map.
    YxContactParameterMap getParameterMapAt(uint32_t i) const;
    YxObject getValueAt(uint32_t i) const;
    bool hasAt(uint32_t i) const { return i < getSize(); }
    // Appends `fallback` (or the map) until value i exists; null when the heap refused.
    YxObject accessValueAt(uint32_t i, const YxObject& fallback);
    YxContactParameterMap accessParameterMapAt(uint32_t i, const YxContactParameterMap& map);
    YxResult forceValueAt(uint32_t i, const YxObject& value);

    // By one word under a key: -1 when none from `start` on.
    int32_t indexOf(int32_t key, const YxString& word, uint32_t start) const;
    bool has(int32_t key, const YxString& word) const { return indexOf(key, word, 0) != -1; }
    YxObject getValue(int32_t key, const YxString& word) const;
    YxContactParameterMap getParameterMap(int32_t key, const YxString& word) const;
    YxResult remove(int32_t key, const YxString& word);
    YxObject accessValue(int32_t key, const YxString& word, const YxObject& fallback);
    YxContactParameterMap accessParameterMap(int32_t key, const YxString& word, const YxObject& fallback);

    // By a whole parameter map: exactly its keys, each with an equivalent parameter.
    int32_t indexOf(const YxContactParameterMap& map, uint32_t start) const;
    bool has(const YxContactParameterMap& map) const { return indexOf(map, 0) != -1; }
    YxObject accessValue(const YxContactParameterMap& map, const YxObject& fallback);
    YxContactParameterMap accessParameterMap(const YxContactParameterMap& map, const YxObject& fallback);

    YxResult setDefaultValue(const YxObject& value) { return setValueAt(0, value); }
    YxObject getDefaultValue() const { return getValueAt(0); }
    bool hasDefault() const { return hasAt(0); }
    YxObject accessDefaultValue(const YxObject& fallback) { return accessValueAt(0, fallback); }
    YxResult forceDefaultValue(const YxObject& value) { return forceValueAt(0, value); }

    // Even size, every map a valid parameter map; values are the contact's to check.
    bool isValidObject() const;

private:
    YxResult append(const YxContactParameterMap& map, const YxObject& value);
};

// The item data of content 258.
class YxContact : public YxSyncItemData {
public:
    // Nested contacts (agent, spouse, manager) deeper than the typed values nest are refused.
    static constexpr uint32_t kMaxNestingDepth = 64;

    YxContact() = default;
    explicit YxContact(const YxObject& data) : YxSyncItemData(data) {}
    explicit YxContact(YxIntArrayMapData* data) : YxSyncItemData(data) {}

    YxResult setValueList(int32_t field, const YxContactValueList& list);
    YxContactValueList getValueList(int32_t field) const { return YxContactValueList(getList(field)); }
    bool hasValueList(int32_t field) const { return containsKey(field); }
    // Stores an empty list first when absent; null when the heap refused it or the field
    // holds something else (a write through it then answers "Invalid parameter").
    YxContactValueList accessValueList(int32_t field);

    YxResult setValueAt(int32_t field, uint32_t i, const YxObject& value);
    YxObject getValueAt(int32_t field, uint32_t i) const { return getValueList(field).getValueAt(i); }
    bool hasValueAt(int32_t field, uint32_t i) const { return getValueList(field).hasAt(i); }
    uint32_t getNumValues(int32_t field) const { return getValueList(field).getSize(); }
    YxObject accessValueAt(int32_t field, uint32_t i, const YxObject& fallback);
    YxResult forceValueAt(int32_t field, uint32_t i, const YxObject& value);
    YxResult setDefaultValue(int32_t field, const YxObject& value) { return setValueAt(field, 0, value); }
    YxObject getDefaultValue(int32_t field) const { return getValueAt(field, 0); }
    bool hasDefaultValue(int32_t field) const { return hasValueAt(field, 0); }
    YxObject accessDefaultValue(int32_t field, const YxObject& fallback) { return accessValueAt(field, 0, fallback); }
    YxResult forceDefaultValue(int32_t field, const YxObject& value) { return forceValueAt(field, 0, value); }

    YxResult applyAdds(const YxSyncItemData&) override { return yx::kUnsupported; }
    YxResult applyUpdates(const YxSyncItemData& update) override { return applyUpdates(update, false); }
    // Field by field, values matched by their parameter maps in order; in merge mode an
    // empty string keeps the value. Stops at the first failed write, earlier fields changed.
    YxResult applyUpdates(const YxSyncItemData& update, bool mergeMode);
    YxResult applyDeletes(const YxSyncItemData&) override { return yx::kUnsupported; }
    bool isValidObject() const override;
    YxString toShortString() const override;
    static YxString toShortString(const YxSyncItem& item);

    // Gives each supported combination as many values as the capabilities ask for.
    YxResult completeBasedOnCapabilities(const YxContactCapabilities& caps);
    YxResult completeBasedOnCapabilities(const YxContactCapabilities& source, const YxContactCapabilities& destination);
    // Removes empty values and the fields left without; "Invalid parameter" (nothing changed)
    // for nested contacts deeper than kMaxNestingDepth.
    YxResult trimFields();

private:
    YxResult noListResult(int32_t field) const;
    bool isValidAt(uint32_t depth) const;
    void trimAt();
};

// What the sync engine asks of the contacts content type.
class YxSyncServiceContactInfo : public YxSyncServiceContentInfo {
public:
    static constexpr uint16_t kContentId = 258;
    uint16_t getContentId() const override { return kContentId; }
    YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const override;
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override;
};
