#include <cstring>
#include <new>

#include "yx/base/string.h"

#include "yx/base/format.h"
#include "yx/base/hash.h"
#include "yx/base/object_list.h"
#include "yx/base/streams.h"

// ---- YxStringData ----

namespace {

class PackedStringData final : public yx::WithPayload<YxStringData> {
public:
    explicit PackedStringData(uint32_t units) { text.lendBuffer(reinterpret_cast<char16_t*>(this + 1), units); }
};

}  // namespace

YxStringData* YxStringData::withLength(uint32_t units)
{
    const std::size_t bytes = yx::checkedBytes(std::size_t{units} + 1, sizeof(char16_t));
    return bytes ? new (yx::Payload{bytes}) PackedStringData(units) : nullptr;
}

YxObjectData* YxStringData::clone() const
{
    auto* copy = new YxStringData;
    if (copy && !copy->text.assign(text.data(), text.length())) {
        copy->release();
        return nullptr;
    }
    return copy;
}

// Code-unit order over the whole text, so a U+0000 inside a string (which the wire keeps)
// does not end the comparison early.
int32_t YxStringData::compare(const YxObjectData* other) const
{
    const YxWideString& theirs = static_cast<const YxStringData*>(other)->text;
    const uint32_t common = text.length() < theirs.length() ? text.length() : theirs.length();
    for (uint32_t i = 0; i < common; ++i)
        if (text[i] != theirs[i])
            return text[i] < theirs[i] ? -1 : 1;
    return text.length() == theirs.length() ? 0 : text.length() < theirs.length() ? -1 : 1;
}

bool YxStringData::equals(const YxObjectData* other) const
{
    return text.equals(static_cast<const YxStringData*>(other)->text);
}

int32_t YxStringData::compareIgnoreCase(const YxStringData* other) const
{
    return qxv_wcsicmp(text.c_str(), other->text.c_str());
}

bool YxStringData::equalsIgnoreCase(const YxStringData* other) const { return text.equalsIgnoreCase(other->text); }

namespace {

// A text up to this long is encoded straight into a stream that lends its block (at most
// three bytes a unit, after its encoding byte and length): no copy through the stack and
// one call to the stream instead of three.
constexpr uint32_t kInPlaceUnits = 16384;
constexpr uint32_t kHeaderBytes = 1 + sizeof(uint32_t);

}  // namespace

YxResult YxStringData::serializeData(YxOutputStream* out) const
{
    YxResult result = yx::kOk;
    if (text.length() <= kInPlaceUnits) {
        unsigned char* at = out->roomInPlace(kHeaderBytes + 3 * text.length(), &result);
        if (yx::failed(result))
            return result;
        if (at) {
            const auto bytes =
                static_cast<uint32_t>(yx::utf8::encodeInto(text.data(), text.length(), at + kHeaderBytes));
            at[0] = static_cast<unsigned char>(YxStringEncoding::UTF8);
            unsigned char length[sizeof bytes];
            yx::toBigEndian(bytes, length);
            std::memcpy(at + 1, length, sizeof length);
            out->wroteInPlace(kHeaderBytes + bytes);
            return yx::kOk;
        }
    }
    result = out->writeByte(static_cast<unsigned char>(YxStringEncoding::UTF8));
    if (yx::failed(result))
        return result;
    // Short texts, most record fields, are encoded through the stack in one walk (no unit
    // gives more than three bytes); longer ones are measured first.
    unsigned char small[256];
    const bool viaStack = text.length() <= sizeof small / 3;
    const size_t bytes = viaStack ? yx::utf8::encodeInto(text.data(), text.length(), small)
                                  : yx::utf8::encodedLength(text.data(), text.length());
    if (bytes > 0xFFFFFFFFu)
        return yx::kOutOfMemory;
    result = out->writeInt(static_cast<uint32_t>(bytes));
    if (yx::failed(result) || bytes == 0)
        return result;
    unsigned char* buffer = bytes <= sizeof small ? small : yx::allocateArray<unsigned char>(bytes);
    if (!buffer)
        return yx::kOutOfMemory;
    if (!viaStack)
        yx::utf8::encodeInto(text.data(), text.length(), buffer);
    result = out->write(buffer, static_cast<uint32_t>(bytes));
    if (buffer != small)
        yx_free(buffer);
    return result;
}

YxResult YxStringData::appendDataToString(YxString& out) const
{
    out.append(u'"');
    out.append(text.data(), static_cast<int32_t>(text.length()));
    out.append(u'"');
    return yx::kOk;
}

void YxStringData::dump(YxWriter& writer) const
{
    writer.beginElement("string");
    YxString value(text);
    writer.writeString(value);
    writer.endElement();
}

// ---- YxString ----

YxString::YxString() : YxObject(new YxStringData) {}

YxString::YxString(const char16_t* text, int32_t count) : YxString() { append(text, count); }

YxString::YxString(const YxWideString& text) : YxObject(new YxStringData(text)) {}

YxString::YxString(const char* text, int32_t count, YxStringEncoding::Type type) : YxString()
{
    append(text, count, type);
}

const char16_t* YxString::c_str() const { return data_ ? text().c_str() : nullptr; }
uint32_t YxString::length() const { return data_ ? string()->text.length() : 0; }

const YxWideString& YxString::text() const
{
    static const YxWideString empty;
    return data_ ? string()->text : empty;
}

YxString& YxString::append(const YxString& other)
{
    if (data_ && other.data_)
        mutableText().append(YxWideString(other.text()));  // other may share this text
    return *this;
}

YxString& YxString::append(const YxString* other) { return other ? append(*other) : *this; }

YxString& YxString::append(const char16_t* text, int32_t count)
{
    if (data_)
        mutableText().append(text, static_cast<uint32_t>(count));
    return *this;
}

YxString& YxString::append(char16_t c)
{
    if (data_)
        mutableText().append(c);
    return *this;
}

YxString& YxString::append(const char* text, int32_t count, YxStringEncoding::Type type)
{
    if (!data_ || !text)
        return *this;
    YxResult result;
    int32_t length = 0;
    char16_t* units = decode(text, count, type, &result, &length);
    if (units) {
        // By its length: a counted text may hold U+0000.
        mutableText().append(units, static_cast<uint32_t>(length));
        delete[] units;
    }
    return *this;
}

YxString& YxString::assign(const YxString& other)
{
    if (data_)
        mutableText().assign(other.c_str(), other.length());
    return *this;
}

YxString& YxString::assign(const char16_t* text, int32_t count)
{
    if (data_)
        mutableText().assign(text, static_cast<uint32_t>(count));
    return *this;
}

YxString& YxString::assign(const char* text, int32_t count, YxStringEncoding::Type type)
{
    clear();
    return append(text, count, type);
}

YxString& YxString::clear()
{
    if (data_)
        mutableText().clear();
    return *this;
}

YxString& YxString::insert(char16_t c, uint32_t pos)
{
    if (data_)
        mutableText().insert(c, pos);
    return *this;
}

YxString& YxString::deleteRange(uint32_t pos, uint32_t count)
{
    if (data_)
        mutableText().deleteRange(pos, count);
    return *this;
}

YxString& YxString::replaceRange(char16_t c, uint32_t pos, uint32_t count)
{
    if (data_)
        mutableText().replaceRange(c, pos, count);
    return *this;
}

YxString& YxString::replace(char16_t from, char16_t to)
{
    if (data_)
        mutableText().replace(from, to, 0, 0);
    return *this;
}

YxString& YxString::replace(const char16_t* text, const char16_t* with)
{
    if (data_ && text)
        mutableText().replace(YxWideString(text), YxWideString(with ? with : u""), 0, 0, true);
    return *this;
}

YxString& YxString::trim()
{
    if (data_)
        mutableText().trim(false);
    return *this;
}

YxString& YxString::trimLeft()
{
    if (data_)
        mutableText().trimLeft(false);
    return *this;
}

YxString& YxString::trimRight()
{
    if (data_)
        mutableText().trimRight(false);
    return *this;
}

YxString& YxString::toUpperCase()
{
    if (data_)
        mutableText().upperInPlace();
    return *this;
}

YxString& YxString::toLowerCase()
{
    if (data_)
        mutableText().lowerInPlace();
    return *this;
}

uint32_t YxString::find(char16_t c, uint32_t start) const { return text().find(c, start); }

uint32_t YxString::find(const char16_t* what, uint32_t start, bool caseSensitive) const
{
    return text().find(YxWideString(what), start, caseSensitive);
}

uint32_t YxString::findLast(const char16_t* what, uint32_t start, bool caseSensitive) const
{
    return text().findLast(YxWideString(what), start, caseSensitive);
}

uint32_t YxString::findLast(char16_t c, uint32_t start) const { return text().findLast(c, start); }
uint32_t YxString::findOneOf(const char16_t* set, uint32_t start) const { return text().findOneOf(set, start); }
uint32_t YxString::findOneNotOf(const char16_t* set, uint32_t start) const { return text().findOneNotOf(set, start); }

YxString YxString::substring(uint32_t pos, uint32_t count) const { return YxString(text().substring(pos, count)); }

YxObjectList YxString::split(char16_t separator) const
{
    if (!data_)
        return YxObjectList(YxObject());
    YxObjectList pieces;
    const YxWideString& t = text();
    uint32_t start = 0;
    for (uint32_t i = 0; i <= t.length(); ++i) {
        if (i < t.length() && t[i] != separator)
            continue;
        if (i > start)
            pieces.add(YxString(t.data() + start, static_cast<int32_t>(i - start)));
        start = i + 1;
    }
    return pieces;
}

YxWideString YxString::getPlatformChars(YxStringEncoding::Type) const { return text(); }

YxResult YxString::getNonUnicodeChars(YxNarrowString* out, YxStringEncoding::Type type) const
{
    if (!out)
        return yx::kInvalidParameter;
    YxStringEncoding* encoding = YxStringEncoding::getStringEncoding(type);
    if (!encoding)
        return YxStringEncoding::isKnownType(type) ? yx::kOutOfMemory : yx::kUnsupportedLanguageEncoding;
    unsigned char* bytes = nullptr;
    int32_t n = 0;
    YxResult result = encoding->encode(c_str() ? c_str() : u"", static_cast<int32_t>(length()), &bytes, &n);
    delete encoding;
    if (yx::succeeded(result)) {
        if (!out->assign(reinterpret_cast<char*>(bytes), static_cast<uint32_t>(n)))
            result = yx::kOutOfMemory;
        delete[] bytes;
    }
    return result;
}

YxResult YxString::getNonUnicodeChars(char** out, YxStringEncoding::Type type) const
{
    if (!out)
        return yx::kInvalidParameter;
    YxNarrowString narrow;
    const YxResult result = getNonUnicodeChars(&narrow, type);
    if (yx::failed(result))
        return result;
    char* copy = new (std::nothrow) char[narrow.length() + 1];
    if (!copy)
        return yx::kOutOfMemory;
    std::memcpy(copy, narrow.data(), narrow.length() + 1);
    *out = copy;
    return yx::kOk;
}

YxNarrowString YxString::getNonUnicodeChars(YxStringEncoding::Type type, YxResult* result) const
{
    YxNarrowString narrow;
    const YxResult r = getNonUnicodeChars(&narrow, type);
    if (result && yx::failed(r))
        *result = r;
    return narrow;
}

char16_t* YxString::decode(const char* text, int32_t count, YxStringEncoding::Type type, YxResult* result)
{
    int32_t length = 0;
    return decode(text, count, type, result, &length);
}

char16_t* YxString::decode(const char* text, int32_t count, YxStringEncoding::Type type, YxResult* result,
                           int32_t* length)
{
    YxResult ignored;
    YxResult& r = result ? *result : ignored;
    YxStringEncoding* encoding = YxStringEncoding::getStringEncoding(type);
    if (!encoding) {
        r = YxStringEncoding::isKnownType(type) ? yx::kOutOfMemory : yx::kUnsupportedLanguageEncoding;
        return nullptr;
    }
    char16_t* units = nullptr;
    r = encoding->decode(reinterpret_cast<const unsigned char*>(text), count, &units, length, true, nullptr);
    delete encoding;
    if (yx::succeeded(r) && !units)
        r = yx::kOutOfMemory;
    return units;
}

YxResult YxString::formatAppendva(const char16_t* fmt, va_list args)
{
    if (!data_)
        return yx::kInvalidState;
    return mutableText().formatAppendva(fmt, args) ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxString::formatva(const char16_t* fmt, va_list args)
{
    clear();
    return formatAppendva(fmt, args);
}

YxResult YxString::formatAppend(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const YxResult result = formatAppendva(fmt, args);
    va_end(args);
    return result;
}

YxResult YxString::format(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const YxResult result = formatva(fmt, args);
    va_end(args);
    return result;
}

YxResult YxString::formatAppendva(YxStringEncoding::Type type, const char* fmt, va_list args)
{
    YxStringEncoding* encoding = YxStringEncoding::getStringEncoding(type);
    if (!encoding)
        return YxStringEncoding::isKnownType(type) ? yx::kOutOfMemory : yx::kUnsupportedLanguageEncoding;
    char* narrow = nullptr;
    const int32_t n = Yxsprintf<char>(fmt, args, &narrow, encoding);
    delete encoding;
    if (!narrow)
        return fmt ? yx::kOutOfMemory : yx::kOk;
    YxResult result;
    char16_t* units = decode(narrow, n, type, &result);
    delete[] narrow;
    if (!units)
        return result;
    append(units, -1);
    delete[] units;
    return yx::kOk;
}

YxResult YxString::formatva(YxStringEncoding::Type type, const char* fmt, va_list args)
{
    clear();
    return formatAppendva(type, fmt, args);
}

YxResult YxString::formatAppend(YxStringEncoding::Type type, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const YxResult result = formatAppendva(type, fmt, args);
    va_end(args);
    return result;
}

YxResult YxString::format(YxStringEncoding::Type type, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    const YxResult result = formatva(type, fmt, args);
    va_end(args);
    return result;
}

uint32_t YxStringHashCodeFunction(const void* key)
{
    return YxwcharHashCodeFunction(static_cast<const YxString*>(key)->text().c_str());
}

int YxStringComparatorFunction(const void* a, const void* b)
{
    return YxwcharComparatorFunction(static_cast<const YxString*>(a)->text().c_str(),
                                     static_cast<const YxString*>(b)->text().c_str());
}

int YxStringIComparatorFunction(const void* a, const void* b)
{
    return YxwcharIComparatorFunction(static_cast<const YxString*>(a)->text().c_str(),
                                      static_cast<const YxString*>(b)->text().c_str());
}
