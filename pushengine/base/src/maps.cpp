#include <cstdio>
#include <new>

#include "yx/base/maps.h"

#include "yx/base/allocator.h"
#include "yx/base/streams.h"

namespace yx {
YxObject deepCopy(const YxObject& value);
bool copyFailed(const YxObject& original, const YxObject& copy);
}  // namespace yx

namespace {

// A scalar's value when the object holds that type, else the caller's fallback.
template <typename Scalar, typename Value>
Value ValueOr(const YxObject& v, YxObjectType type, Value fallback)
{
    return v.getType() == type ? Scalar(v).getValue() : fallback;
}

bool sameKey(int32_t a, int32_t b) { return a == b; }
bool sameKey(const YxObject& a, const YxObject& b) { return a.equals(b); }

}  // namespace

// ---- storage ----

template <typename Key>
YxMapStorage<Key>::~YxMapStorage()
{
    releaseArrays();
}

template <typename Key>
void YxMapStorage<Key>::releaseArrays()
{
    if (keys == inlineKeys)
        return;
    for (int32_t i = 0; i < capacity; ++i) {
        keys[i].~Key();
        values[i].~YxObject();
    }
    if (!arraysLent_)
        yx_free(values);
    arraysLent_ = false;
}

template <typename Key>
void YxMapStorage<Key>::lendArrays(void* storage, int32_t n)
{
    // Values first, as they need the stricter alignment.
    static_assert(alignof(YxObject) >= alignof(Key));
    auto* lentValues = static_cast<YxObject*>(storage);
    auto* lentKeys = reinterpret_cast<Key*>(lentValues + n);
    for (int32_t i = 0; i < n; ++i) {
        new (&lentValues[i]) YxObject();
        new (&lentKeys[i]) Key();
    }
    keys = lentKeys;
    values = lentValues;
    capacity = n;
    arraysLent_ = true;
}

template <typename Key>
bool YxMapStorage<Key>::reserve(int32_t n)
{
    if (n <= capacity)
        return true;
    return grow(n);
}

template <typename Key>
bool YxMapStorage<Key>::grow(int32_t newCapacity)
{
    // Values and keys share one block: values first, as they need the stricter alignment.
    static_assert(alignof(YxObject) >= alignof(Key));
    const size_t n = static_cast<size_t>(newCapacity);
    const size_t bytes = yx::checkedBytes(n, sizeof(YxObject) + sizeof(Key));
    void* block = bytes ? yx_allocate(bytes) : nullptr;
    if (!block)
        return false;
    auto* newValues = static_cast<YxObject*>(block);
    auto* newKeys = reinterpret_cast<Key*>(newValues + n);
    for (size_t i = 0; i < n; ++i) {
        new (&newValues[i]) YxObject();
        new (&newKeys[i]) Key();
    }
    for (int32_t i = 0; i < count; ++i) {
        newKeys[i] = static_cast<Key&&>(keys[i]);
        newValues[i] = static_cast<YxObject&&>(values[i]);
    }
    if (keys == inlineKeys) {
        for (int32_t i = 0; i < kInlineCapacity; ++i) {
            inlineKeys[i] = Key();
            inlineValues[i] = YxObject();
        }
    } else {
        releaseArrays();
    }
    keys = newKeys;
    values = newValues;
    capacity = newCapacity;
    return true;
}

template <typename Key>
int32_t YxMapStorage<Key>::indexOf(const Key& key) const
{
    for (int32_t i = 0; i < count; ++i)
        if (sameKey(keys[i], key))
            return i;
    return -1;
}

template <typename Key>
YxObject YxMapStorage<Key>::store(const Key& key, const YxObject& value, bool* failed)
{
    const int32_t at = indexOf(key);
    if (at != -1) {
        YxObject old = static_cast<YxObject&&>(values[at]);
        values[at] = value;
        return old;
    }
    if (!append(key, YxObject(value)) && failed)
        *failed = true;
    return YxObject();
}

template <typename Key>
bool YxMapStorage<Key>::append(const Key& key, YxObject&& value)
{
    if (count == capacity && (capacity > 0x3FFFFFFF || !grow(2 * capacity)))
        return false;
    keys[count] = key;
    values[count] = static_cast<YxObject&&>(value);
    ++count;
    return true;
}

template <typename Key>
YxObject YxMapStorage<Key>::removeAt(int32_t index)
{
    YxObject removed = static_cast<YxObject&&>(values[index]);
    for (int32_t i = index + 1; i < count; ++i) {
        keys[i - 1] = static_cast<Key&&>(keys[i]);
        values[i - 1] = static_cast<YxObject&&>(values[i]);
    }
    --count;
    keys[count] = Key();
    values[count] = YxObject();
    return removed;
}

template <typename Key>
void YxMapStorage<Key>::clear()
{
    for (int32_t i = 0; i < count; ++i) {
        keys[i] = Key();
        values[i] = YxObject();
    }
    count = 0;
}

template class YxMapStorage<int32_t>;
template class YxMapStorage<YxObject>;

namespace {

YxObject copyOfKey(const YxObject& key) { return key.clone(); }
int32_t copyOfKey(int32_t key) { return key; }
bool keyCopyFailed(const YxObject& original, const YxObject& copy) { return yx::copyFailed(original, copy); }
bool keyCopyFailed(int32_t, int32_t) { return false; }
YxResult writeKey(YxOutputStream* out, int32_t key) { return out->writeInt(key); }
YxResult writeKey(YxOutputStream* out, const YxObject& key) { return key.serializeAll(out); }

}  // namespace

namespace {

// A map of a known count past the inline entries: its arrays follow its data in one block.
template <typename Data>
class PackedMapData final : public yx::WithPayload<Data> {
public:
    explicit PackedMapData(int32_t n) { this->lendArrays(this + 1, n); }
};

}  // namespace

template <typename Key, YxObjectType kType, typename Self>
Self* YxMapData<Key, kType, Self>::withRoom(int32_t n)
{
    if (n <= YxMapStorage<Key>::kInlineCapacity)
        return new Self;
    const size_t bytes = yx::checkedBytes(static_cast<size_t>(n), sizeof(YxObject) + sizeof(Key));
    return bytes ? new (yx::Payload{bytes}) PackedMapData<Self>(n) : nullptr;
}

// Equal counts, and every value equal to the other's under the same key (absent: null).
template <typename Key, YxObjectType kType, typename Self>
bool YxMapData<Key, kType, Self>::equals(const YxObjectData* other) const
{
    if (other->getType() != kType)
        return false;
    const auto& theirs = *static_cast<const Self*>(other);
    if (theirs.count != this->count)
        return false;
    for (int32_t i = 0; i < this->count; ++i)
        if (!this->values[i].equals(theirs.get(this->keys[i])))
            return false;
    return true;
}

template <typename Key, YxObjectType kType, typename Self>
Self* YxMapData<Key, kType, Self>::deepClone() const
{
    auto* copy = new Self(this->count);
    if (!copy)
        return nullptr;
    if (copy->capacity < this->count) {
        copy->release();
        return nullptr;
    }
    for (int32_t i = 0; i < this->count; ++i) {
        const YxObject value = yx::deepCopy(this->values[i]);
        const Key key = copyOfKey(this->keys[i]);
        bool failed = yx::copyFailed(this->values[i], value) || keyCopyFailed(this->keys[i], key);
        if (!failed)
            copy->store(key, value, &failed);
        if (failed) {
            copy->release();
            return nullptr;
        }
    }
    return copy;
}

template <typename Key, YxObjectType kType, typename Self>
YxResult YxMapData<Key, kType, Self>::serializeData(YxOutputStream* out) const
{
    YxResult result = out->writeInt(static_cast<uint32_t>(this->count));
    for (int32_t i = 0; i < this->count && yx::succeeded(result); ++i) {
        result = writeKey(out, this->keys[i]);
        if (yx::succeeded(result))
            result = this->values[i].serializeAll(out);
    }
    return result;
}

template <>
YxResult YxMapData<int32_t, YX_TYPE_INT_ARRAY_MAP, YxIntArrayMapData>::appendDataToString(YxString& text) const
{
    text.append(u'{');
    for (int32_t i = 0; i < count; ++i) {
        if (i)
            text.append(u", ");
        text.formatAppend(u"%lu=", keys[i]);
        values[i].appendToString(text);
    }
    text.append(u'}');
    return yx::kOk;
}

template <>
YxResult YxMapData<YxObject, YX_TYPE_ARRAY_MAP, YxArrayMapData>::appendDataToString(YxString& text) const
{
    for (int32_t i = 0; i < count; ++i) {
        if (i)
            text.append(u", ");
        text.append(u'{');
        keys[i].appendToString(text);
        text.append(u", ");
        values[i].appendToString(text);
        text.append(u'}');
    }
    return yx::kOk;
}

template <>
void YxMapData<int32_t, YX_TYPE_INT_ARRAY_MAP, YxIntArrayMapData>::dump(YxWriter& writer) const
{
    writer.beginElement("int_array_map");
    for (int32_t i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%d", keys[i]);
        writer.beginElement(name);
        values[i].dump(writer);
        writer.endElement();
    }
    writer.endElement();
}

template <>
void YxMapData<YxObject, YX_TYPE_ARRAY_MAP, YxArrayMapData>::dump(YxWriter& writer) const
{
    writer.beginElement("array_map");
    for (int32_t i = 0; i < count; ++i) {
        YxNarrowString name = keys[i].toString().getNonUnicodeChars(YxStringEncoding::UTF8, nullptr);
        writer.beginElement(name.c_str());
        values[i].dump(writer);
        writer.endElement();
    }
    writer.endElement();
}

template class YxMapData<int32_t, YX_TYPE_INT_ARRAY_MAP, YxIntArrayMapData>;
template class YxMapData<YxObject, YX_TYPE_ARRAY_MAP, YxArrayMapData>;

// ---- handles ----

template <typename Data, typename Key>
void YxMapHandle<Data, Key>::putAll(const YxMapHandle& other)
{
    const YxMapHandle source(other);  // putting a map into itself changes nothing
    for (int32_t i = 0; i < source.getCount(); ++i)
        put(source.getKeyAt(i), source.getAt(i));
}

template <typename Data, typename Key>
YxObject YxMapHandle<Data, Key>::remove(const Key& key)
{
    const int32_t at = indexOfKey(key);
    return at == -1 ? YxObject() : map()->removeAt(at);
}

template <typename Data, typename Key>
bool YxMapHandle<Data, Key>::containsValue(const YxObject& value) const
{
    for (int32_t i = 0; i < getCount(); ++i) {
        const YxObject& stored = map()->values[i];
        if (value.isNull() ? stored.isNull() : value.equals(stored))
            return true;
    }
    return false;
}

template <typename Data, typename Key>
Key YxMapHandle<Data, Key>::putKeyAt(int32_t index, const Key& key)
{
    Key old = map()->keys[index];
    map()->keys[index] = key;
    return old;
}

template <typename Data, typename Key>
YxObject YxMapHandle<Data, Key>::putAt(int32_t index, const YxObject& value)
{
    YxObject old = map()->values[index];
    map()->values[index] = value;
    return old;
}

template <typename Data, typename Key>
YxObjectList YxMapHandle<Data, Key>::getValues() const
{
    YxObjectList list(static_cast<uint32_t>(getCount()));
    for (int32_t i = 0; i < getCount() && !list.isNull(); ++i)
        list.add(map()->values[i]);
    return list;
}

template <typename Data, typename Key>
YxDateTime YxMapHandle<Data, Key>::getDateTime(const Key& key) const
{
    const YxObject v = get(key);
    return v.isCompatibleType(YX_TYPE_DATETIME) ? YxDateTime(v) : YxDateTime();
}

template <typename Data, typename Key>
YxBlob YxMapHandle<Data, Key>::getBlob(const Key& key) const
{
    const YxObject v = get(key);
    return v.isCompatibleType(YX_TYPE_BLOB) ? YxBlob(v) : YxBlob();
}

template <typename Data, typename Key>
YxIntArrayMap YxMapHandle<Data, Key>::getIntArrayMap(const Key& key) const
{
    const YxObject v = get(key);
    return YxIntArrayMap(v.getType() == YX_TYPE_INT_ARRAY_MAP ? v : YxObject());
}

template <typename Data, typename Key>
YxArrayMap YxMapHandle<Data, Key>::getArrayMap(const Key& key) const
{
    const YxObject v = get(key);
    return YxArrayMap(v.getType() == YX_TYPE_ARRAY_MAP ? v : YxObject());
}

template <typename Data, typename Key>
YxObjectList YxMapHandle<Data, Key>::getList(const Key& key) const
{
    const YxObject v = get(key);
    return YxObjectList(v.getType() == YX_TYPE_LIST ? v : YxObject());
}

template <typename Data, typename Key>
YxError YxMapHandle<Data, Key>::getError(const Key& key) const
{
    const YxObject v = get(key);
    return v.getType() == YX_TYPE_ERROR ? YxError(v) : YxError();
}

template <typename Data, typename Key>
YxString YxMapHandle<Data, Key>::getString(const Key& key, const YxString& fallback) const
{
    const YxObject v = get(key);
    return v.getType() == YX_TYPE_STRING ? YxString(v) : fallback;
}

template <typename Data, typename Key>
YxString YxMapHandle<Data, Key>::getString(const Key& key) const
{
    return getString(key, YxString(YxObject()));
}

template <typename Data, typename Key>
int64_t YxMapHandle<Data, Key>::getLong(const Key& key, int64_t fallback) const
{
    return ValueOr<YxLong>(get(key), YX_TYPE_LONG, fallback);
}

template <typename Data, typename Key>
int32_t YxMapHandle<Data, Key>::getInt(const Key& key, int32_t fallback) const
{
    return ValueOr<YxInteger>(get(key), YX_TYPE_INTEGER, fallback);
}

template <typename Data, typename Key>
int16_t YxMapHandle<Data, Key>::getShort(const Key& key, int16_t fallback) const
{
    return ValueOr<YxShort>(get(key), YX_TYPE_SHORT, fallback);
}

template <typename Data, typename Key>
bool YxMapHandle<Data, Key>::getBoolean(const Key& key, bool fallback) const
{
    return ValueOr<YxBoolean>(get(key), YX_TYPE_BOOLEAN, fallback);
}

template class YxMapHandle<YxIntArrayMapData, int32_t>;
template class YxMapHandle<YxArrayMapData, YxObject>;

YxIntArrayMap::YxIntArrayMap() : YxMapHandle(new YxIntArrayMapData) {}

YxIntArrayMap::YxIntArrayMap(int32_t reserve) : YxMapHandle(new YxIntArrayMapData(reserve))
{
    if (data_ && map()->capacity < reserve)
        *this = YxIntArrayMap(YxObject());
}

YxIntArrayMap YxIntArrayMap::applyKeyMask(const YxIntArrayMap& mask) const
{
    if (!data_)
        return YxIntArrayMap(YxObject());
    YxIntArrayMap masked;
    for (int32_t i = 0; i < getCount() && !masked.isNull(); ++i)
        if (!mask.getData() || mask.containsKey(getKeyAt(i)))
            masked.put(getKeyAt(i), getAt(i));
    return masked;
}

YxIntArrayMap YxIntArrayMap::diff(const YxIntArrayMap& other) const
{
    YxIntArrayMap changed;
    for (int32_t i = 0; i < getCount() && !changed.isNull(); ++i)
        if (!getAt(i).equals(other.get(getKeyAt(i))))
            changed.put(getKeyAt(i), getAt(i));
    return changed;
}

void YxIntArrayMap::compact()
{
    for (int32_t i = getCount(); i-- > 0;)
        if (getAt(i).isNull())
            removeAt(i);
}

YxIntArrayMap YxIntArrayMap::deepClone() const
{
    return data_ ? YxIntArrayMap(map()->deepClone()) : YxIntArrayMap(YxObject());
}

YxArrayMap::YxArrayMap() : YxMapHandle(new YxArrayMapData) {}

YxArrayMap::YxArrayMap(int32_t reserve) : YxMapHandle(new YxArrayMapData(reserve))
{
    if (data_ && map()->capacity < reserve)
        *this = YxArrayMap(YxObject());
}

YxArrayMap YxArrayMap::deepClone() const { return data_ ? YxArrayMap(map()->deepClone()) : YxArrayMap(YxObject()); }
