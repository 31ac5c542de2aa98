#include "yx/base/scalars.h"

#include <type_traits>

#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"

namespace {

template <typename V>
uint32_t hashLittleEndian(V value)
{
    unsigned char bytes[sizeof(V)];
    auto u = static_cast<std::make_unsigned_t<V>>(value);
    for (size_t i = 0; i < sizeof(V); ++i, u = static_cast<decltype(u)>(u >> 8))
        bytes[i] = static_cast<unsigned char>(u);
    return YxsuperFastHash(bytes, sizeof bytes);
}

YxResult writeValue(YxOutputStream* out, int16_t v) { return out->writeShort(v); }
YxResult writeValue(YxOutputStream* out, int32_t v) { return out->writeInt(v); }
YxResult writeValue(YxOutputStream* out, int64_t v) { return out->writeLong(v); }

YxResult appendValue(YxString& text, int16_t v) { return text.formatAppend(u"%ld", int32_t{v}); }
YxResult appendValue(YxString& text, int32_t v) { return text.formatAppend(u"%ld", v); }
YxResult appendValue(YxString& text, int64_t v)
{
    const auto u = static_cast<uint64_t>(v);
    return text.formatAppend(u"0x%08lx%08lx", static_cast<uint32_t>(u >> 32), static_cast<uint32_t>(u));
}

void dumpValue(YxWriter& w, int16_t v)
{
    w.beginElement("short");
    w.writeShort(v);
    w.endElement();
}
void dumpValue(YxWriter& w, int32_t v)
{
    w.beginElement("int");
    w.writeInteger(v);
    w.endElement();
}
void dumpValue(YxWriter& w, int64_t v)
{
    w.beginElement("long");
    w.writeLong(v);
    w.endElement();
}

}  // namespace

int32_t YxBooleanData::compare(const YxObjectData* other) const
{
    const bool theirs = static_cast<const YxBooleanData*>(other)->value;
    return value == theirs ? 0 : value ? 1 : -1;
}

YxResult YxBooleanData::appendDataToString(YxString& text) const
{
    text.append(value ? u"true" : u"false");
    return yx::kOk;
}

YxBoolean YxBoolean::shared(bool value)
{
    // Static data whose own reference is never given back, so no count reaches 0 and it
    // needs no heap: a reader gets its booleans even when memory runs out.
    static YxBooleanData trueData(true), falseData(false);
    YxBoolean handle;
    handle.addObjectReference(value ? &trueData : &falseData);
    return handle;
}

void YxBooleanData::dump(YxWriter& writer) const
{
    writer.beginElement("boolean");
    writer.writeBoolean(value);
    writer.endElement();
}

template <typename V, YxObjectType kType, uint8_t kSerialType>
uint32_t YxIntegralData<V, kType, kSerialType>::getHash() const
{
    return hashLittleEndian(value);
}

template <typename V, YxObjectType kType, uint8_t kSerialType>
YxResult YxIntegralData<V, kType, kSerialType>::serializeData(YxOutputStream* out) const
{
    return writeValue(out, value);
}

template <typename V, YxObjectType kType, uint8_t kSerialType>
YxResult YxIntegralData<V, kType, kSerialType>::appendDataToString(YxString& text) const
{
    return appendValue(text, value);
}

template <typename V, YxObjectType kType, uint8_t kSerialType>
void YxIntegralData<V, kType, kSerialType>::dump(YxWriter& writer) const
{
    dumpValue(writer, value);
}

template class YxIntegralData<int16_t, YX_TYPE_SHORT, 3>;
template class YxIntegralData<int32_t, YX_TYPE_INTEGER, 4>;
template class YxIntegralData<int64_t, YX_TYPE_LONG, 5>;
