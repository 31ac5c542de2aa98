// The ordered list of typed values. Up to 16 elements live in the data itself; past that a
// heap array grows in steps of at least 16.
#pragma once

#include "yx/base/object.h"

class YxObjectListData : public YxObjectData {
public:
    static constexpr uint32_t kInlineCapacity = 16;

    YxObjectListData() = default;
    ~YxObjectListData() override;
    YxObjectListData(const YxObjectListData&) = delete;
    YxObjectListData& operator=(const YxObjectListData&) = delete;

    YxObjectData* clone() const override { return deepClone(); }
    YxObjectListData* deepClone() const;
    YxObjectType getType() const override { return YX_TYPE_LIST; }
    uint8_t getSerialType() const override { return 9; }
    uint32_t getHash() const override { return 0; }
    int32_t compare(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;
    virtual YxResult insertAt(uint32_t index, const YxObject& object);
    virtual YxResult ensureSpace(uint32_t count);

    YxResult add(const YxObject& object);
    YxResult add(YxObject&& object);
    YxObject removeAt(uint32_t index);
    void clear();

    YxObject inlineItems[kInlineCapacity];
    YxObject* items = inlineItems;
    uint32_t size = 0;
    uint32_t capacity = kInlineCapacity;

private:
    // Moves the elements into a new array of the given capacity, leaving room at gap.
    YxResult regrow(uint32_t newCapacity, uint32_t gap);
};

class YxObjectList : public YxObject {
public:
    YxObjectList();
    explicit YxObjectList(uint32_t reserve);
    explicit YxObjectList(const YxObject& other) : YxObject(other) {}
    explicit YxObjectList(YxObjectListData* adopted) : YxObject(adopted) {}

    YxResult add(const YxObject& object);
    YxResult addShort(int16_t value);
    YxResult addInt(int32_t value);
    YxResult addLong(int64_t value);
    YxResult appendList(const YxObjectList& other);
    YxResult insertAt(uint32_t index, const YxObject& object);
    YxResult setAt(uint32_t index, const YxObject& object);
    YxObject getAt(uint32_t index) const;
    bool getBooleanAt(uint32_t index, bool fallback) const;
    int16_t getShortAt(uint32_t index, int16_t fallback) const;
    int32_t getIntAt(uint32_t index, int32_t fallback) const;
    int64_t getLongAt(uint32_t index, int64_t fallback) const;
    YxObject removeAt(uint32_t index);
    YxObject remove();
    void clear();
    void reverse();
    // A list whose data could not be made reads as empty, as it takes nothing.
    uint32_t getSize() const { return data_ ? list()->size : 0; }
    bool isEmpty() const { return getSize() == 0; }
    uint32_t getCapacity() const { return list()->capacity; }
    uint32_t getSortedIndexFor(const YxObject& object, bool ascending) const;
    YxResult ensureSpace(uint32_t count) { return list()->ensureSpace(count); }
    YxObjectList deepClone() const;
    static YxObjectList createFromDataStream(YxInputStream* in, YxResult* result);

private:
    YxObjectListData* list() const { return yx::dataOf<YxObjectListData>(*this); }
};
