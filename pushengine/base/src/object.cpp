#include "yx/base/object.h"

#include "yx/base/allocator.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

void* YxReleasable::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxReleasable::operator delete(void* block) noexcept { yx_free(block); }

YxResult YxObjectData::serializeAll(YxOutputStream* out) const
{
    const YxResult result = serializeType(out);
    return yx::failed(result) ? result : serializeData(out);
}

YxResult YxObjectData::serializeType(YxOutputStream* out) const { return out->writeByte(getSerialType()); }

bool YxObject::addObjectReference(YxObjectData* data)
{
    if (data == data_)
        return false;
    if (data)
        data->addRef();
    YxObjectData* old = data_;
    data_ = data;
    if (old)
        old->release();
    return true;
}

YxObject YxObject::clone() const { return YxObject(data_ ? data_->clone() : nullptr); }

int32_t YxObject::compare(const YxObject& other) const
{
    if (!data_)
        return other.isNull() ? 0 : 1;
    if (!data_->isCompatibleType(other.getType()))
        return 1;
    return data_->compare(other.data_);
}

YxResult YxObject::serializeAll(YxOutputStream* out) const
{
    return data_ ? data_->serializeAll(out) : out->writeByte(static_cast<unsigned char>(0));
}

YxResult YxObject::serializeType(YxOutputStream* out) const
{
    return data_ ? data_->serializeType(out) : out->writeByte(static_cast<unsigned char>(0));
}

YxResult YxObject::serializeData(YxOutputStream* out) const { return data_ ? data_->serializeData(out) : yx::kOk; }

YxString YxObject::toString() const
{
    YxString text;
    appendToString(text);
    return text;
}

YxResult YxObject::appendToString(YxString& text) const
{
    return data_ ? data_->appendToString(text) : appendDataToString(text);
}

YxResult YxObject::appendDataToString(YxString& text) const
{
    if (data_)
        return data_->appendDataToString(text);
    text.append(u"null");
    return yx::kOk;
}

void YxObject::dump(YxWriter& writer) const
{
    if (data_) {
        data_->dump(writer);
        return;
    }
    writer.beginElement("null");
    writer.endElement();
}

int YxObjectComparatorFunction(const void* a, const void* b)
{
    return static_cast<const YxObject*>(a)->compare(*static_cast<const YxObject*>(b));
}

uint32_t YxObjectHashCodeFunction(const void* key) { return static_cast<const YxObject*>(key)->getHash(); }
