#include "xlsx/xlsx_text.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "opc/utf8_text.h"
#include "opc/xml_glue.h"

namespace xlsx {

BString Utf8Text(const char* text) { return text != nullptr ? FromUtf8(text) : BString(); }

BString Utf8Text(const std::string& text) { return FromUtf8(text); }

namespace {

constexpr uint32_t kEscapeLength = sizeof("_xHHHH_") - 1;

// The code an escape at `at` names, or -1 when none starts there.
int32_t EscapeAt(const BString& text, uint32_t at)
{
    constexpr uint32_t kDigits = 4;
    if (at + kEscapeLength > text.length() || text.at(at) != BChar('_') || text.at(at + 1) != BChar('x') ||
        text.at(at + kEscapeLength - 1) != BChar('_')) {
        return -1;
    }
    char digits[kDigits + 1] = {};
    for (uint32_t i = 0; i < kDigits; ++i) {
        const uint16_t unit = text.at(at + 2 + i).unicode;
        if (unit > 0x7F || std::isxdigit(unit) == 0) {
            return -1;
        }
        digits[i] = static_cast<char>(unit);
    }
    return static_cast<int32_t>(std::strtol(digits, nullptr, 16));
}

// The characters XML 1.0 has no place for: controls other than tab, line feed and return,
// and the two non-characters at the end of the basic plane.
bool IsUnwritable(uint16_t unit)
{
    return (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r') || unit == 0xFFFE || unit == 0xFFFF;
}

void AppendEscape(BString* text, uint16_t unit)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    *text += BString("_x");
    for (int shift = 12; shift >= 0; shift -= 4) {
        *text += BChar(static_cast<uint16_t>(kHex[(unit >> shift) & 0xF]));
    }
    *text += BChar('_');
}

}  // namespace

BString UnescapedText(const BString& text)
{
    uint32_t first = 0;
    while (first < text.length() && EscapeAt(text, first) < 0) {
        ++first;
    }
    if (first == text.length()) {
        return text;  // most texts: shared, not copied
    }
    BString plain = text.mid(0, first);
    for (uint32_t i = first; i < text.length();) {
        const int32_t code = EscapeAt(text, i);
        if (code >= 0) {
            plain += BChar(static_cast<uint16_t>(code));
            i += kEscapeLength;
        } else {
            plain += text.at(i++);
        }
    }
    return plain;
}

BString EscapedText(const BString& text)
{
    const auto needsEscape = [&text](uint32_t i) { return IsUnwritable(text.at(i).unicode) || EscapeAt(text, i) >= 0; };
    uint32_t first = 0;
    while (first < text.length() && !needsEscape(first)) {
        ++first;
    }
    if (first == text.length()) {
        return text;
    }
    BString escaped = text.mid(0, first);
    for (uint32_t i = first; i < text.length(); ++i) {
        if (needsEscape(i)) {
            AppendEscape(&escaped, text.at(i).unicode);
        } else {
            escaped += text.at(i);
        }
    }
    return escaped;
}

BString CellText(const char* text) { return UnescapedText(Utf8Text(text)); }

bool Named(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return std::strcmp(trimNamespace(info->element->name), name) == 0;
}

const char* Attribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        if (std::strcmp(trimNamespace(attributes[i]), name) == 0) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

const char* AttributeOrAt(const TQ_XML_Parser_Callback_Info* info, const char* name, int position)
{
    if (const char* value = Attribute(info, name)) {
        return value;
    }
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[2 * i] != nullptr; ++i) {
        if (i == position) {
            return attributes[2 * i + 1];
        }
    }
    return nullptr;
}

int32_t SaturatedInt(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

double ParseDouble(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    const double value = std::strtod(text, nullptr);
    return std::isfinite(value) ? value : 0;
}

int32_t IntAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, int32_t fallback)
{
    const char* value = Attribute(info, name);
    return value != nullptr ? SaturatedInt(value) : fallback;
}

double DoubleAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, double fallback)
{
    const char* value = Attribute(info, name);
    return value != nullptr ? ParseDouble(value) : fallback;
}

bool IsTrue(const char* text)
{
    return text != nullptr && (std::strcmp(text, "1") == 0 || std::strcmp(text, "true") == 0);
}

bool BoolAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name, bool fallback)
{
    const char* value = Attribute(info, name);
    return value != nullptr ? IsTrue(value) : fallback;
}

int32_t GetCol(const char* reference, const char** end)
{
    const char* at = reference != nullptr ? reference : "";
    if (*at == '$') {
        ++at;
    }
    int64_t sum = 0;
    int letters = 0;
    for (; *at >= 'A' && *at <= 'Z'; ++at) {
        // Past three letters every column lies beyond the last: no more digits are summed.
        if (++letters <= 3) {
            sum = sum * 26 + (*at - 'A' + 1);
        }
    }
    if (end != nullptr) {
        *end = at;
    }
    return letters == 0 || letters > 3 || sum - 1 > kLastCol ? kNoIndex : static_cast<int32_t>(sum - 1);
}

int32_t GetRow(const char* reference)
{
    const char* at = nullptr;
    GetCol(reference, &at);
    if (*at == '$') {
        ++at;
    }
    int64_t number = 0;
    int digits = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = std::min<int64_t>(number * 10 + (*at - '0'), int64_t{kLastRow} + 2);
        ++digits;
    }
    return digits == 0 || number == 0 || number - 1 > kLastRow ? kNoIndex : static_cast<int32_t>(number - 1);
}

namespace {

// One cell reference ending at `end` (or the text's end): letters, then digits, nothing more.
bool CellOf(const char* text, const char* end, int32_t* row, int32_t* col)
{
    const char* after = nullptr;
    *col = GetCol(text, &after);
    *row = GetRow(text);
    if (*col == kNoIndex || *row == kNoIndex) {
        return false;
    }
    if (*after == '$') {
        ++after;
    }
    while (after < end && *after >= '0' && *after <= '9') {
        ++after;
    }
    return after == end;
}

}  // namespace

bool RangeOf(const char* text, int32_t* row1, int32_t* col1, int32_t* row2, int32_t* col2)
{
    if (text == nullptr) {
        return false;
    }
    const char* colon = std::strchr(text, ':');
    const char* end = text + std::strlen(text);
    if (colon == nullptr) {
        if (!CellOf(text, end, row1, col1)) {
            return false;
        }
        *row2 = *row1;
        *col2 = *col1;
        return true;
    }
    return CellOf(text, colon, row1, col1) && CellOf(colon + 1, end, row2, col2) && *row1 <= *row2 && *col1 <= *col2;
}

}  // namespace xlsx
