// Records as small maps kept in insertion order and searched linearly: YxIntArrayMap with
// 32-bit integer keys (nearly every record of the engine) and YxArrayMap with typed keys.
// Up to 8 entries live in the data itself.
#pragma once

#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/error.h"
#include "yx/base/object.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

class YxIntArrayMap;
class YxArrayMap;

// The storage both maps share: parallel key and value arrays, inline until they grow.
template <typename Key>
class YxMapStorage {
public:
    static constexpr int32_t kInlineCapacity = 8;

    YxMapStorage() = default;
    ~YxMapStorage();
    YxMapStorage(const YxMapStorage&) = delete;
    YxMapStorage& operator=(const YxMapStorage&) = delete;

    // Capacity for n entries (inline up to 8); false when the heap refuses.
    bool reserve(int32_t n);
    int32_t indexOf(const Key& key) const;
    // Replaces the value of a present key (returning the old one) or appends the entry.
    // On a refused growth the map is unchanged and *failed is set.
    YxObject store(const Key& key, const YxObject& value, bool* failed = nullptr);
    // Appends an entry whose key the caller knows is absent, taking the value; false (the
    // map unchanged) when the heap refuses.
    bool append(const Key& key, YxObject&& value);
    YxObject removeAt(int32_t index);
    void clear();

    Key inlineKeys[kInlineCapacity] = {};
    YxObject inlineValues[kInlineCapacity];
    Key* keys = inlineKeys;
    YxObject* values = inlineValues;
    int32_t count = 0;
    int32_t capacity = kInlineCapacity;

protected:
    // Takes arrays of n entries in storage the map does not own (its data's own block) for
    // an empty map; the map leaves them when it must grow.
    void lendArrays(void* storage, int32_t n);

private:
    bool grow(int32_t newCapacity);
    void releaseArrays();

    bool arraysLent_ = false;
};

// The data of both maps, over their key type: everything but the key's own form.
template <typename Key, YxObjectType kType, typename Self>
class YxMapData : public YxObjectData, public YxMapStorage<Key> {
public:
    YxMapData() = default;
    explicit YxMapData(int32_t n) { this->reserve(n); }
    // A shallow copy: the same keys, sharing the other's value data. Short of memory it
    // holds fewer entries than the other (the caller compares the counts).
    explicit YxMapData(const Self* other)
    {
        if (!init(other->count))
            return;
        for (int32_t i = 0; i < other->count; ++i)
            put(other->keys[i], other->values[i]);
    }

    // An empty map with room for n entries, in one block with its data where they do not fit
    // inline; null when memory runs out.
    static Self* withRoom(int32_t n);

    YxObjectData* clone() const override { return deepClone(); }
    Self* deepClone() const;
    YxObjectType getType() const override { return kType; }
    uint8_t getSerialType() const override { return static_cast<uint8_t>(kType); }
    uint32_t getHash() const override { return 0; }
    int32_t compare(const YxObjectData* other) const override { return equals(other) ? 0 : 1; }
    bool equals(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;
    virtual bool init(int32_t n) { return this->reserve(n); }
    virtual YxObject put(const Key& key, const YxObject& value) { return this->store(key, value); }
    virtual YxObject putBoolean(const Key& key, bool value) { return put(key, YxBoolean(value)); }
    virtual YxObject putShort(const Key& key, int16_t value) { return put(key, YxShort(value)); }
    virtual YxObject putInt(const Key& key, int32_t value) { return put(key, YxInteger(value)); }
    virtual YxObject putLong(const Key& key, int64_t value) { return put(key, YxLong(value)); }

    YxObject get(const Key& key) const
    {
        const int32_t at = this->indexOf(key);
        return at == -1 ? YxObject() : this->values[at];
    }
};

class YxIntArrayMapData : public YxMapData<int32_t, YX_TYPE_INT_ARRAY_MAP, YxIntArrayMapData> {
public:
    using YxMapData::YxMapData;
};

class YxArrayMapData : public YxMapData<YxObject, YX_TYPE_ARRAY_MAP, YxArrayMapData> {
public:
    using YxMapData::YxMapData;
};

// The operations both map handles offer, over their data type and key type.
template <typename Data, typename Key>
class YxMapHandle : public YxObject {
public:
    YxMapHandle() = default;
    explicit YxMapHandle(YxObjectData* adopted) : YxObject(adopted) {}
    explicit YxMapHandle(const YxObject& other) : YxObject(other) {}

    // A handle whose map could not be made (memory ran out) holds nothing and takes nothing:
    // a put answers null and stores nothing, as a refused growth does.
    YxObject put(const Key& key, const YxObject& value) { return map() ? map()->put(key, value) : YxObject(); }
    YxObject putIfNotNull(const Key& key, const YxObject& value)
    {
        return value.isNull() ? YxObject() : put(key, value);
    }
    YxObject putBoolean(const Key& key, bool value) { return map() ? map()->putBoolean(key, value) : YxObject(); }
    YxObject putShort(const Key& key, int16_t value) { return map() ? map()->putShort(key, value) : YxObject(); }
    YxObject putInt(const Key& key, int32_t value) { return map() ? map()->putInt(key, value) : YxObject(); }
    YxObject putLong(const Key& key, int64_t value) { return map() ? map()->putLong(key, value) : YxObject(); }
    void putAll(const YxMapHandle& other);
    YxObject get(const Key& key) const { return map() ? map()->get(key) : YxObject(); }
    YxObject remove(const Key& key);
    YxObject removeAt(int32_t index) { return map()->removeAt(index); }
    int32_t indexOfKey(const Key& key) const { return map() ? map()->indexOf(key) : -1; }
    bool containsKey(const Key& key) const { return indexOfKey(key) != -1; }
    bool containsValue(const YxObject& value) const;
    Key getKeyAt(int32_t index) const { return map()->keys[index]; }
    YxObject getAt(int32_t index) const { return map()->values[index]; }
    Key putKeyAt(int32_t index, const Key& key);
    YxObject putAt(int32_t index, const YxObject& value);
    YxObjectList getValues() const;
    void clear()
    {
        if (map())
            map()->clear();
    }
    int32_t getCount() const { return map() ? map()->count : 0; }
    int32_t getCapacity() const { return map() ? map()->capacity : 0; }

    YxDateTime getDateTime(const Key& key) const;
    YxBlob getBlob(const Key& key) const;
    YxIntArrayMap getIntArrayMap(const Key& key) const;
    YxArrayMap getArrayMap(const Key& key) const;
    YxObjectList getList(const Key& key) const;
    YxError getError(const Key& key) const;
    YxString getString(const Key& key, const YxString& fallback) const;
    YxString getString(const Key& key) const;
    int64_t getLong(const Key& key, int64_t fallback) const;
    int32_t getInt(const Key& key, int32_t fallback) const;
    int16_t getShort(const Key& key, int16_t fallback) const;
    bool getBoolean(const Key& key, bool fallback) const;

protected:
    Data* map() const { return yx::dataOf<Data>(*this); }
};

class YxIntArrayMap : public YxMapHandle<YxIntArrayMapData, int32_t> {
public:
    YxIntArrayMap();
    explicit YxIntArrayMap(int32_t reserve);
    explicit YxIntArrayMap(const YxObject& other) : YxMapHandle(other) {}
    explicit YxIntArrayMap(YxIntArrayMapData* adopted) : YxMapHandle(adopted) {}

    YxIntArrayMap applyKeyMask(const YxIntArrayMap& mask) const;
    YxIntArrayMap diff(const YxIntArrayMap& other) const;
    void compact();
    YxIntArrayMap deepClone() const;
    // Records that know their key names have their own; a plain map has none.
    const char16_t* getNameForKey(int32_t) const { return nullptr; }
    static YxIntArrayMap createFromDataStream(YxInputStream* in, YxResult* result);
};

class YxArrayMap : public YxMapHandle<YxArrayMapData, YxObject> {
public:
    YxArrayMap();
    explicit YxArrayMap(int32_t reserve);
    explicit YxArrayMap(const YxObject& other) : YxMapHandle(other) {}
    explicit YxArrayMap(YxArrayMapData* adopted) : YxMapHandle(adopted) {}

    YxArrayMap deepClone() const;
    static YxArrayMap createFromDataStream(YxInputStream* in, YxResult* result);
};
