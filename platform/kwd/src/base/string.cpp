#include "kwd/base/string.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <vector>

#include "text_codec.h"
#include "utf8_locale.h"

namespace Kwd::Base {

namespace {

bool IsWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

bool InRange(int index, std::size_t size) { return index >= 0 && static_cast<std::size_t>(index) <= size; }

char16_t FoldUnit(char16_t c, bool upper)
{
    // Surrogate halves are left as they are: a pair's case is not changed one half at a time.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return c;
    }
    locale_t utf8 = Text::Utf8Locale();
    wint_t folded = utf8 == nullptr ? (upper ? std::towupper(c) : std::towlower(c))
                                    : (upper ? ::towupper_l(c, utf8) : ::towlower_l(c, utf8));
    return folded <= 0xFFFF ? static_cast<char16_t>(folded) : c;
}

}  // namespace

String::String() = default;
String::String(const wchar_t* text) : units_(text ? Text::WideToUtf16(text) : std::u16string()) {}
String::String(const char* utf8) : units_(utf8 ? Text::Utf8ToUtf16(utf8) : std::u16string()) {}
String::String(const char16_t* text) : units_(text ? text : u"") {}
String::String(wchar_t ch) : units_(Text::WideToUtf16(std::wstring(1, ch))) {}
String::String(const String& other) : Object(other), units_(other.units_) {}
String::String(String&& other) noexcept : units_(std::move(other.units_)) { other.Changed(); }
String::String(std::u16string units) : units_(std::move(units)) {}
String::~String() = default;

String& String::operator=(const String& other)
{
    if (this != &other) {
        units_ = other.units_;
        Changed();
    }
    return *this;
}

String& String::operator=(String&& other) noexcept
{
    units_ = std::move(other.units_);
    other.units_.clear();
    other.Changed();
    Changed();
    return *this;
}

String& String::operator=(const wchar_t* text) { return *this = String(text); }
String& String::operator=(const char* utf8) { return *this = String(utf8); }

String& String::operator+=(const String& other)
{
    Append(other);
    return *this;
}

String& String::operator+=(wchar_t ch)
{
    Append(ch);
    return *this;
}

wchar_t String::operator[](int index) const { return units_.at(static_cast<std::size_t>(index)); }

String operator+(const String& lhs, const String& rhs)
{
    String sum(lhs);
    sum += rhs;
    return sum;
}

void String::Changed() { wideValid_ = false; }

void String::Clear()
{
    units_.clear();
    Changed();
}

result String::Append(const String& text)
{
    units_ += text.units_;
    Changed();
    return E_SUCCESS;
}

result String::Append(const wchar_t* text) { return text ? Append(String(text)) : Kwd::E_INVALID_ARG; }
result String::Append(const char* utf8) { return utf8 ? Append(String(utf8)) : Kwd::E_INVALID_ARG; }
result String::Append(wchar_t ch) { return Append(String(ch)); }
result String::Append(char ch) { return Append(static_cast<wchar_t>(static_cast<unsigned char>(ch))); }
result String::Append(int value) { return Append(std::to_string(value).c_str()); }
result String::Append(long value) { return Append(std::to_string(value).c_str()); }
result String::Append(long long value) { return Append(std::to_string(value).c_str()); }

result String::Append(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return Append(text);
}

result String::Insert(const String& text, int index)
{
    if (!InRange(index, units_.size())) {
        return Kwd::E_OUT_OF_RANGE;
    }
    units_.insert(static_cast<std::size_t>(index), text.units_);
    Changed();
    return E_SUCCESS;
}

result String::Insert(wchar_t ch, int index) { return Insert(String(ch), index); }

result String::Remove(int startIndex, int count)
{
    if (count < 0 || !InRange(startIndex, units_.size()) || startIndex + count > GetLength()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    units_.erase(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(count));
    Changed();
    return E_SUCCESS;
}

result String::Replace(const String& original, const String& replacement) { return Replace(original, replacement, 0); }

result String::Replace(const String& original, const String& replacement, int startIndex)
{
    if (original.IsEmpty()) {
        return Kwd::E_INVALID_ARG;
    }
    if (!InRange(startIndex, units_.size())) {
        return Kwd::E_OUT_OF_RANGE;
    }
    std::size_t at = static_cast<std::size_t>(startIndex);
    while ((at = units_.find(original.units_, at)) != std::u16string::npos) {
        units_.replace(at, original.units_.size(), replacement.units_);
        at += replacement.units_.size();
    }
    Changed();
    return E_SUCCESS;
}

void String::Replace(wchar_t original, wchar_t replacement)
{
    for (char16_t& unit : units_) {
        if (unit == static_cast<char16_t>(original)) {
            unit = static_cast<char16_t>(replacement);
        }
    }
    Changed();
}

result String::SetCharAt(wchar_t ch, int index)
{
    if (index < 0 || index >= GetLength()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    units_[static_cast<std::size_t>(index)] = static_cast<char16_t>(ch);
    Changed();
    return E_SUCCESS;
}

result String::GetCharAt(int index, wchar_t& ch) const
{
    if (index < 0 || index >= GetLength()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    ch = units_[static_cast<std::size_t>(index)];
    return E_SUCCESS;
}

result String::SetLength(int length)
{
    if (length < 0) {
        return Kwd::E_INVALID_ARG;
    }
    units_.resize(static_cast<std::size_t>(length), u' ');
    Changed();
    return E_SUCCESS;
}

result String::IndexOf(const String& text, int startIndex, int& index) const
{
    if (!InRange(startIndex, units_.size())) {
        return Kwd::E_OUT_OF_RANGE;
    }
    std::size_t at = units_.find(text.units_, static_cast<std::size_t>(startIndex));
    if (at == std::u16string::npos) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    index = static_cast<int>(at);
    return E_SUCCESS;
}

result String::IndexOf(wchar_t ch, int startIndex, int& index) const { return IndexOf(String(ch), startIndex, index); }

result String::LastIndexOf(const String& text, int startIndex, int& index) const
{
    if (startIndex < 0 || startIndex >= GetLength()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    std::size_t at = units_.rfind(text.units_, static_cast<std::size_t>(startIndex));
    if (at == std::u16string::npos) {
        return Kwd::E_OBJ_NOT_FOUND;
    }
    index = static_cast<int>(at);
    return E_SUCCESS;
}

result String::LastIndexOf(wchar_t ch, int startIndex, int& index) const
{
    return LastIndexOf(String(ch), startIndex, index);
}

bool String::Contains(const String& text) const { return units_.find(text.units_) != std::u16string::npos; }

bool String::StartsWith(const String& text, int startIndex) const
{
    return InRange(startIndex, units_.size()) &&
           units_.compare(static_cast<std::size_t>(startIndex), text.units_.size(), text.units_) == 0;
}

bool String::EndsWith(const String& text) const
{
    return text.units_.size() <= units_.size() &&
           units_.compare(units_.size() - text.units_.size(), text.units_.size(), text.units_) == 0;
}

result String::SubString(int startIndex, String& out) const
{
    return SubString(startIndex, GetLength() - startIndex, out);
}

result String::SubString(int startIndex, int length, String& out) const
{
    if (length < 0 || !InRange(startIndex, units_.size()) || startIndex + length > GetLength()) {
        return Kwd::E_OUT_OF_RANGE;
    }
    out = String(units_.substr(static_cast<std::size_t>(startIndex), static_cast<std::size_t>(length)));
    return E_SUCCESS;
}

result String::ToUpper(String& out) const
{
    out = *this;
    out.ToUpperCase();
    return E_SUCCESS;
}

result String::ToLower(String& out) const
{
    out = *this;
    out.ToLowerCase();
    return E_SUCCESS;
}

void String::ToUpperCase()
{
    for (char16_t& unit : units_) {
        unit = FoldUnit(unit, true);
    }
    Changed();
}

void String::ToLowerCase()
{
    for (char16_t& unit : units_) {
        unit = FoldUnit(unit, false);
    }
    Changed();
}

void String::Trim()
{
    std::size_t begin = 0;
    std::size_t end = units_.size();
    while (begin < end && IsWhiteSpace(units_[begin])) {
        ++begin;
    }
    while (end > begin && IsWhiteSpace(units_[end - 1])) {
        --end;
    }
    units_ = units_.substr(begin, end - begin);
    Changed();
}

int String::CompareTo(const String& other) const { return units_.compare(other.units_); }

int String::Compare(const String& lhs, const String& rhs) { return lhs.CompareTo(rhs); }

bool String::Equals(const String& other, bool caseSensitive) const
{
    if (caseSensitive) {
        return units_ == other.units_;
    }
    String a;
    String b;
    ToLower(a);
    other.ToLower(b);
    return a.units_ == b.units_;
}

bool String::Equals(const Object& other) const
{
    const auto* text = dynamic_cast<const String*>(&other);
    return text != nullptr && text->units_ == units_;
}

int String::GetHashCode() const
{
    unsigned hash = 2166136261u;
    for (char16_t unit : units_) {
        hash = (hash ^ unit) * 16777619u;
    }
    return static_cast<int>(hash);
}

result String::Format(int length, const wchar_t* format, ...)
{
    if (length < 0 || format == nullptr) {
        return Kwd::E_INVALID_ARG;
    }
    std::vector<wchar_t> buffer(static_cast<std::size_t>(length) + 1);
    Text::InUtf8Locale utf8;  // "%s" takes UTF-8 texts
    va_list args;
    va_start(args, format);
    int written = std::vswprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    if (written < 0) {
        // Either the format failed or the text was cut at `length`: keep what fits, as a
        // bounded printf does.
        buffer.back() = L'\0';
    }
    units_ = Text::WideToUtf16(buffer.data());
    Changed();
    return E_SUCCESS;
}

const wchar_t* String::GetPointer() const
{
    if (!wideValid_) {
        wide_ = Text::Utf16ToWide(units_);
        wideValid_ = true;
    }
    return wide_.c_str();
}

std::string String::ToUtf8() const { return Text::Utf16ToUtf8(units_); }

}  // namespace Kwd::Base
