#include "yx/sync/sync_item_identifier.h"

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/logger.h"
#include "yx/base/streams.h"

namespace {

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

}  // namespace

YxResult YxSyncItemIdentifier::verifyIdStringLength(const YxString&) const { return yx::kOk; }

YxString YxSyncItemIdentifier::serializeToString() const
{
    YxDynamicBufferOutputStream bytes;
    if (yx::failed(serialize(&bytes)))
        return YxString(YxObject());
    if (bytes.getLength() > kMaxTextBytes) {
        if (YxLogger* log = YxLogger::getLogger("sync.common"))
            log->error("An identifier of %u bytes has no text form", bytes.getLength());
        return YxString(YxObject());
    }
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    char16_t text[2 * kMaxTextBytes + 1];
    for (uint32_t i = 0; i < bytes.getLength(); ++i) {
        text[2 * i] = kDigits[bytes.getBuffer()[i] >> 4];
        text[2 * i + 1] = kDigits[bytes.getBuffer()[i] & 15];
    }
    YxString result(text, static_cast<int32_t>(2 * bytes.getLength()));
    return result.length() == 2 * bytes.getLength() ? result : YxString(YxObject());
}

YxResult YxSyncItemIdentifier::deserializeFromString(const YxString& text)
{
    const YxResult verified = verifyIdStringLength(text);
    if (yx::failed(verified))
        return verified;
    // Local clients send these texts: nothing is decoded that is not whole hexadecimal bytes.
    if (text.isNull() || text.length() % 2 != 0 || text.length() / 2 > kMaxDecodedBytes)
        return yx::kInvalidParameter;
    unsigned char bytes[kMaxDecodedBytes];
    const char16_t* digits = text.c_str();
    const uint32_t count = text.length() / 2;
    for (uint32_t i = 0; i < count; ++i) {
        const int high = hexValue(digits[2 * i]), low = hexValue(digits[2 * i + 1]);
        if (high < 0 || low < 0)
            return yx::kInvalidParameter;
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    YxMemoryBufferInputStream in(bytes, count);
    return deserialize(&in);
}

YxSyncItemIdentifierList::YxSyncItemIdentifierList(const YxSyncItemIdentifierList& other)
{
    ids_.ensureCapacity(other.size());
    addAll(other);
}

YxSyncItemIdentifierList& YxSyncItemIdentifierList::operator=(const YxSyncItemIdentifierList& other)
{
    if (this != &other)
        copy(other);
    return *this;
}

void YxSyncItemIdentifierList::clearItemIdList()
{
    for (int32_t i = ids_.size() - 1; i >= 0; --i) {
        YxSyncItemIdentifier* id = nullptr;
        if (ids_.remove(i, &id) && id)
            id->release();
    }
}

bool YxSyncItemIdentifierList::add(YxSyncItemIdentifier* id)
{
    if (!ids_.add(id))
        return false;
    if (id)
        id->addRef();
    return true;
}

bool YxSyncItemIdentifierList::addAll(const YxSyncItemIdentifierList& other)
{
    for (int32_t i = 0; i < other.size(); ++i) {
        if (!add(other.get(i)))
            return false;
    }
    return true;
}

bool YxSyncItemIdentifierList::copy(const YxSyncItemIdentifierList& other)
{
    if (this == &other)
        return true;
    clearItemIdList();
    return addAll(other);
}

uint32_t YxSyncItemIdentifierIdHashCodeFunction(const void* key)
{
    return static_cast<const YxSyncItemIdentifier*>(key)->getHashCode();
}

int YxSyncItemIdentifierComparatorFunction(const void* a, const void* b)
{
    return static_cast<const YxSyncItemIdentifier*>(a)->equals(static_cast<const YxSyncItemIdentifier*>(b)) ? 0 : 1;
}
