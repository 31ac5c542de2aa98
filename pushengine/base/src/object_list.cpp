#include "yx/base/object_list.h"

#include <new>

#include "yx/base/allocator.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

namespace yx {

// A deep copy: lists and maps are copied all the way down, every other value by its clone.
YxObject deepCopy(const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return YxObject();
        case YX_TYPE_LIST: return YxObject(dataOf<YxObjectListData>(value)->deepClone());
        case YX_TYPE_ARRAY_MAP: return YxObject(dataOf<YxArrayMapData>(value)->deepClone());
        case YX_TYPE_INT_ARRAY_MAP: return YxObject(dataOf<YxIntArrayMapData>(value)->deepClone());
        default: return value.clone();
    }
}

// Whether a deep copy failed for want of memory (a non-null value copied to null).
bool copyFailed(const YxObject& original, const YxObject& copy) { return !original.isNull() && copy.isNull(); }

}  // namespace yx

YxObjectListData::~YxObjectListData()
{
    if (items != inlineItems) {
        for (uint32_t i = 0; i < capacity; ++i)
            items[i].~YxObject();
        yx_free(items);
    }
}

YxResult YxObjectListData::regrow(uint32_t newCapacity, uint32_t gap)
{
    YxObject* grown = yx::allocateArray<YxObject>(newCapacity);
    if (!grown)
        return yx::kOutOfMemory;
    for (uint32_t i = 0; i < newCapacity; ++i)
        new (&grown[i]) YxObject();
    for (uint32_t i = 0, to = 0; i < size; ++i, ++to) {
        if (i == gap)
            ++to;
        grown[to] = static_cast<YxObject&&>(items[i]);
    }
    if (items != inlineItems) {
        for (uint32_t i = 0; i < capacity; ++i)
            items[i].~YxObject();
        yx_free(items);
    }
    items = grown;
    capacity = newCapacity;
    return yx::kOk;
}

YxResult YxObjectListData::ensureSpace(uint32_t count)
{
    const uint32_t free = capacity - size;
    if (free >= count)
        return yx::kOk;
    // Growing by the capacity, not by a fixed step, keeps adding n elements linear: a list
    // of a million elements read from a peer must not cost a million-squared moves.
    uint32_t step = capacity > kInlineCapacity ? capacity : kInlineCapacity;
    if (step < count - free)
        step = count - free;
    if (step > 0xFFFFFFFFu - capacity)
        return count - free > 0xFFFFFFFFu - capacity ? yx::kOutOfMemory : regrow(0xFFFFFFFFu, size);
    return regrow(capacity + step, size);
}

YxResult YxObjectListData::insertAt(uint32_t index, const YxObject& object)
{
    if (size == capacity) {
        if (capacity > 0xFFFFFFFFu - kInlineCapacity)
            return yx::kOutOfMemory;
        YxObject keep(object);  // the object may be an element that moves
        const YxResult result = regrow(capacity + kInlineCapacity, index);
        if (yx::failed(result))
            return result;
        items[index] = keep;
        ++size;
        return yx::kOk;
    }
    YxObject keep(object);
    for (uint32_t i = size; i > index; --i)
        items[i] = static_cast<YxObject&&>(items[i - 1]);
    items[index] = keep;
    ++size;
    return yx::kOk;
}

YxResult YxObjectListData::add(const YxObject& object) { return add(YxObject(object)); }

YxResult YxObjectListData::add(YxObject&& object)
{
    YxObject keep(static_cast<YxObject&&>(object));  // object may live in this list
    const YxResult result = ensureSpace(1);
    if (yx::failed(result))
        return result;
    items[size++] = static_cast<YxObject&&>(keep);
    return yx::kOk;
}

YxObject YxObjectListData::removeAt(uint32_t index)
{
    YxObject removed = static_cast<YxObject&&>(items[index]);
    for (uint32_t i = index + 1; i < size; ++i)
        items[i - 1] = static_cast<YxObject&&>(items[i]);
    --size;
    items[size] = YxObject();
    return removed;
}

void YxObjectListData::clear()
{
    for (uint32_t i = 0; i < size; ++i)
        items[i] = YxObject();
    size = 0;
}

YxObjectListData* YxObjectListData::deepClone() const
{
    auto* copy = new YxObjectListData;
    if (!copy)
        return nullptr;
    if (yx::failed(copy->ensureSpace(size))) {
        copy->release();
        return nullptr;
    }
    for (uint32_t i = 0; i < size; ++i) {
        YxObject element = yx::deepCopy(items[i]);
        if (yx::copyFailed(items[i], element) || yx::failed(copy->add(element))) {
            copy->release();
            return nullptr;
        }
    }
    return copy;
}

int32_t YxObjectListData::compare(const YxObjectData* other) const
{
    if (other->getType() != YX_TYPE_LIST)
        return 1;
    const auto* theirs = static_cast<const YxObjectListData*>(other);
    if (theirs->size != size)
        return 1;
    for (uint32_t i = 0; i < size; ++i)
        if (items[i].getType() != theirs->items[i].getType() || !items[i].equals(theirs->items[i]))
            return 1;
    return 0;
}

YxResult YxObjectListData::serializeData(YxOutputStream* out) const
{
    YxResult result = out->writeInt(size);
    for (uint32_t i = 0; i < size && yx::succeeded(result); ++i)
        result = items[i].serializeAll(out);
    return result;
}

YxResult YxObjectListData::appendDataToString(YxString& text) const
{
    text.append(u'[');
    for (uint32_t i = 0; i < size; ++i) {
        if (i)
            text.append(u", ");
        items[i].appendToString(text);
    }
    text.append(u']');
    return yx::kOk;
}

void YxObjectListData::dump(YxWriter& writer) const
{
    writer.beginElement("list");
    for (uint32_t i = 0; i < size; ++i)
        items[i].dump(writer);
    writer.endElement();
}

// ---- YxObjectList ----

YxObjectList::YxObjectList() : YxObject(new YxObjectListData) {}

YxObjectList::YxObjectList(uint32_t reserve) : YxObjectList()
{
    if (data_ && yx::failed(list()->ensureSpace(reserve)))
        *this = YxObjectList(YxObject());
}

// A list whose data could not be made takes nothing, as a full one would.
YxResult YxObjectList::add(const YxObject& object) { return data_ ? list()->add(object) : yx::kOutOfMemory; }

namespace {

// A number whose value could not be made is refused, not added as a null element.
YxResult addMade(YxObjectList& list, const YxObject& value)
{
    return value.isNull() ? yx::kOutOfMemory : list.add(value);
}

}  // namespace

YxResult YxObjectList::addShort(int16_t value) { return addMade(*this, YxShort(value)); }
YxResult YxObjectList::addInt(int32_t value) { return addMade(*this, YxInteger(value)); }
YxResult YxObjectList::addLong(int64_t value) { return addMade(*this, YxLong(value)); }

YxResult YxObjectList::appendList(const YxObjectList& other)
{
    YxObjectList source(other);  // appending a list to itself adds each element once
    const uint32_t n = source.getSize();
    YxResult result = ensureSpace(n);
    for (uint32_t i = 0; i < n && yx::succeeded(result); ++i)
        result = add(source.getAt(i));
    return result;
}

YxResult YxObjectList::insertAt(uint32_t index, const YxObject& object) { return list()->insertAt(index, object); }

YxResult YxObjectList::setAt(uint32_t index, const YxObject& object)
{
    list()->items[index] = object;
    return yx::kOk;
}

YxObject YxObjectList::getAt(uint32_t index) const { return index < getSize() ? list()->items[index] : YxObject(); }

namespace {

template <typename Handle, typename V>
V typedAt(const YxObjectList& list, uint32_t index, YxObjectType type, V fallback)
{
    const YxObject element = list.getAt(index);
    return element.getType() == type ? Handle(element).getValue() : fallback;
}

}  // namespace

bool YxObjectList::getBooleanAt(uint32_t index, bool fallback) const
{
    return typedAt<YxBoolean>(*this, index, YX_TYPE_BOOLEAN, fallback);
}
int16_t YxObjectList::getShortAt(uint32_t index, int16_t fallback) const
{
    return typedAt<YxShort>(*this, index, YX_TYPE_SHORT, fallback);
}
int32_t YxObjectList::getIntAt(uint32_t index, int32_t fallback) const
{
    return typedAt<YxInteger>(*this, index, YX_TYPE_INTEGER, fallback);
}
int64_t YxObjectList::getLongAt(uint32_t index, int64_t fallback) const
{
    return typedAt<YxLong>(*this, index, YX_TYPE_LONG, fallback);
}

YxObject YxObjectList::removeAt(uint32_t index) { return list()->removeAt(index); }

YxObject YxObjectList::remove() { return list()->size ? list()->removeAt(list()->size - 1) : YxObject(); }

void YxObjectList::clear() { list()->clear(); }

void YxObjectList::reverse()
{
    YxObjectListData* l = list();
    for (uint32_t i = 0, j = l->size; l->size > 1 && i + 1 < j; ++i, --j) {
        YxObject t = static_cast<YxObject&&>(l->items[i]);
        l->items[i] = static_cast<YxObject&&>(l->items[j - 1]);
        l->items[j - 1] = static_cast<YxObject&&>(t);
    }
}

uint32_t YxObjectList::getSortedIndexFor(const YxObject& object, bool ascending) const
{
    const YxObjectListData* l = list();
    if (l->size == 0)
        return 0;
    // Descending order is ascending order of the reversed comparison (by its sign only: a
    // difference of error codes may be the most negative number).
    auto order = [&](const YxObject& element) {
        const int32_t c = object.compare(element);
        return ascending ? c : c < 0 ? 1 : c > 0 ? -1 : 0;
    };
    if (order(l->items[l->size - 1]) > 0)
        return l->size;
    if (order(l->items[0]) <= 0)
        return 0;
    uint32_t lo = 0, hi = l->size - 1;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const int32_t c = order(l->items[mid]);
        if (c == 0)
            return mid;
        if (c < 0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

YxObjectList YxObjectList::deepClone() const
{
    return data_ ? YxObjectList(list()->deepClone()) : YxObjectList(YxObject());
}
