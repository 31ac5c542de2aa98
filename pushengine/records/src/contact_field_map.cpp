#include "yx/records/contact_field_map.h"

#include <cstdint>
#include <string>

#include "yx/base/hash.h"
#include "yx/base/streams.h"

namespace {

constexpr uint16_t kStoreItemDataType = 101;
// The least a mapping takes on the stream: its field number and a null parameter's type code.
constexpr uint32_t kMinMappingBytes = 4 + 1;
// The least an item takes: its mapping count (the identifier takes at least nothing).
constexpr uint32_t kMinItemBytes = 4;

void* fieldKey(uint32_t field) { return reinterpret_cast<void*>(static_cast<uintptr_t>(field)); }
uint32_t fieldOf(const void* key) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key)); }

uint32_t wordsOf(const YxContactParameter& parameter) { return parameter.isNull() ? 0 : parameter.getSize(); }

// A count read from a stream that could not be held by the bytes left in it.
bool countPastTheEnd(YxInputStream* in, uint32_t count, uint32_t minBytesEach)
{
    return in->supportsAccurateAvailableBytes() && count > in->getAvailableBytes() / minBytesEach;
}

}  // namespace

// --- YxContactFieldMapItem ---

YxContactFieldMapItem::YxContactFieldMapItem() : table_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction) {}

YxContactFieldMapItem::~YxContactFieldMapItem() { clearAllMappings(); }

bool YxContactFieldMapItem::mapFieldParameters(uint32_t field, const YxContactParameter& first,
                                               const YxContactParameter& second)
{
    const bool nothingToRemember =
        (first.isNull() && second.isNull()) || (first.isNull() && wordsOf(second) == 0) ||
        (second.isNull() && wordsOf(first) == 0) ||
        (!first.isNull() && !second.isNull() && wordsOf(first) == wordsOf(second) && first.equivalent(second));
    const bool removed = unmapFieldParameters(field);
    if (nothingToRemember)
        return removed;
    YxContactParameter* kept = new YxContactParameter(first);
    if (!table_.put(fieldKey(field), kept)) {
        delete kept;
        return false;
    }
    return true;
}

bool YxContactFieldMapItem::unmapFieldParameters(uint32_t field)
{
    YxContactParameter* old = nullptr;
    if (!table_.remove(fieldKey(field), &old))
        return false;
    delete old;
    return true;
}

bool YxContactFieldMapItem::hasMapping(uint32_t field) const { return table_.containsKey(fieldKey(field)); }

bool YxContactFieldMapItem::getFieldParameters(uint32_t field, YxContactParameter*& out) const
{
    if (!hasMapping(field))
        return false;
    out = table_.get(fieldKey(field));
    return true;
}

void YxContactFieldMapItem::clearAllMappings()
{
    for (int32_t i = table_.nextUsed(0); i < table_.capacity(); i = table_.nextUsed(i + 1))
        delete static_cast<YxContactParameter*>(table_.slotAt(i).value);
    table_.clear();
}

YxResult YxContactFieldMapItem::deserialize(YxInputStream* in)
{
    clearAllMappings();
    uint32_t count = 0;
    if (const YxResult r = in->readInt(&count); r != yx::kOk)
        return r;
    if (countPastTheEnd(in, count, kMinMappingBytes))
        return yx::kInvalidParameter;
    for (uint32_t m = 0; m < count; ++m) {
        uint32_t field = 0;
        if (const YxResult r = in->readInt(&field); r != yx::kOk)
            return r;
        YxResult r = yx::kOk;
        const YxObject read = YxObject::createFromStream(in, &r);
        if (r != yx::kOk)
            return r;
        // Only a list (or no list) is a parameter; anything else would be read as one.
        if (!read.isNull() && read.getType() != YX_TYPE_LIST)
            return yx::kInvalidParameter;
        YxContactParameter* kept = new YxContactParameter(read);
        unmapFieldParameters(field);
        if (!table_.put(fieldKey(field), kept)) {
            delete kept;
            return yx::kOutOfMemory;
        }
    }
    return yx::kOk;
}

YxResult YxContactFieldMapItem::serialize(YxOutputStream* out) const
{
    if (const YxResult r = out->writeInt(static_cast<uint32_t>(table_.count())); r != yx::kOk)
        return r;
    for (int32_t i = table_.nextUsed(0); i < table_.capacity(); i = table_.nextUsed(i + 1)) {
        const yx::TableSlot& slot = table_.slotAt(i);
        if (const YxResult r = out->writeInt(fieldOf(slot.key_)); r != yx::kOk)
            return r;
        if (const YxResult r = static_cast<const YxContactParameter*>(slot.value)->serializeAll(out); r != yx::kOk)
            return r;
    }
    return yx::kOk;
}

YxString YxContactFieldMapItem::toString() const
{
    YxString text(u"{");
    bool first = true;
    for (int32_t i = table_.nextUsed(0); i < table_.capacity(); i = table_.nextUsed(i + 1)) {
        const yx::TableSlot& slot = table_.slotAt(i);
        if (!first)
            text.append(u", ");
        first = false;
        // As "%d" prints it: the field number is signed in the text.
        for (const char digit : std::to_string(static_cast<int32_t>(fieldOf(slot.key_))))
            text.append(static_cast<char16_t>(digit));
        text.append(u'=');
        static_cast<const YxContactParameter*>(slot.value)->appendToString(text);
    }
    text.append(u"}");
    return text;
}

// --- YxContactFieldMap ---

YxContactFieldMap::YxContactFieldMap(YxSyncServiceInfo* info)
    : YxHashTable(YxSyncItemIdentifierIdHashCodeFunction, YxSyncItemIdentifierComparatorFunction), info_(info)
{}

YxContactFieldMap::~YxContactFieldMap() { clear(); }

bool YxContactFieldMap::put(YxSyncItemIdentifier* id, YxContactFieldMapItem* item, YxContactFieldMapItem** oldItem,
                            YxSyncItemIdentifier** oldId)
{
    YxContactFieldMapItem* replacedItem = nullptr;
    YxSyncItemIdentifier* replacedId = nullptr;
    if (!YxHashTable::put(id, item, &replacedItem, &replacedId))
        return false;
    id->addRef();
    if (oldItem)
        *oldItem = replacedItem;
    else if (replacedItem != item)
        delete replacedItem;
    if (oldId)
        *oldId = replacedId;
    else if (replacedId)
        replacedId->release();
    return true;
}

YxContactFieldMapItem* YxContactFieldMap::getContactItem(YxSyncItemIdentifier* id, bool create)
{
    if (YxContactFieldMapItem* item = get(id))
        return item;
    if (!create)
        return nullptr;
    YxContactFieldMapItem* item = new YxContactFieldMapItem();
    if (!put(id, item)) {
        delete item;
        return nullptr;
    }
    return item;
}

bool YxContactFieldMap::remove(YxSyncItemIdentifier* id, YxContactFieldMapItem** item, YxSyncItemIdentifier** storedId)
{
    YxContactFieldMapItem* removedItem = nullptr;
    YxSyncItemIdentifier* removedId = nullptr;
    if (!YxHashTable::remove(id, &removedItem, &removedId))
        return false;
    if (item)
        *item = removedItem;
    else
        delete removedItem;
    if (storedId)
        *storedId = removedId;
    else
        removedId->release();
    return true;
}

void YxContactFieldMap::clear()
{
    for (int32_t i = nextUsed(0); i < capacity(); i = nextUsed(i + 1)) {
        static_cast<YxSyncItemIdentifier*>(slotAt(i).key_)->release();
        delete static_cast<YxContactFieldMapItem*>(slotAt(i).value);
    }
    YxHashTable::clear();
}

YxResult YxContactFieldMap::deserialize(YxInputStream* in)
{
    clear();
    uint32_t version = 0;
    uint32_t count = 0;
    if (const YxResult r = in->readInt(&version); r != yx::kOk)
        return r;
    if (version != kVersion)
        return yx::kInvalidParameter;
    if (const YxResult r = in->readInt(&count); r != yx::kOk)
        return r;
    if (countPastTheEnd(in, count, kMinItemBytes))
        return yx::kInvalidParameter;
    YxResult result = yx::kOk;
    for (uint32_t n = 0; n < count; ++n) {
        YxSyncItemIdentifier* id = nullptr;
        result = info_ ? info_->createPlatformIdFromStream(kStoreItemDataType, in, &id) : yx::kInvalidState;
        if (!id)
            break;
        YxContactFieldMapItem* item = new YxContactFieldMapItem();
        result = item->deserialize(in);
        if (result == yx::kOk && !put(id, item))
            result = yx::kOutOfMemory;
        if (result != yx::kOk) {
            delete item;
            id->release();
            break;
        }
        id->release();
    }
    return result;
}

YxResult YxContactFieldMap::serialize(YxOutputStream* out) const
{
    if (const YxResult r = out->writeInt(kVersion); r != yx::kOk)
        return r;
    if (const YxResult r = out->writeInt(static_cast<uint32_t>(count())); r != yx::kOk)
        return r;
    for (int32_t i = nextUsed(0); i < capacity(); i = nextUsed(i + 1)) {
        if (const YxResult r = static_cast<const YxSyncItemIdentifier*>(slotAt(i).key_)->serialize(out); r != yx::kOk)
            return r;
        if (const YxResult r = static_cast<const YxContactFieldMapItem*>(slotAt(i).value)->serialize(out); r != yx::kOk)
            return r;
    }
    return yx::kOk;
}
