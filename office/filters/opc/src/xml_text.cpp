// The texts of written parts: escaping, the 8-bit texts callers give in code page 949,
// numbers in a radix, and the UTF-8 that goes onto a part's stream.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "fonts/bdatastream.h"
#include "opc/xml_writer.h"
#include "xml_part_output.h"
#include "xml_text.h"

namespace {

constexpr int kCodePageKorean = 949;

// Indexed by the code minus 34: quotation mark, ampersand, less-than and greater-than.
constexpr int kFirstSpecial = 34;
constexpr int kSpecialCount = 29;
constexpr const char* kSpecial[kSpecialCount] = {
    "&quot;", nullptr, nullptr, nullptr, "&amp;", nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr, "&lt;",  nullptr, "&gt;",
};

// XML 1.0 allows tab, line feed and carriage return of the C0 controls, and neither U+FFFE
// nor U+FFFF. Surrogates pass here: a pair may come one unit at a time, and a unit left
// alone becomes U+FFFD in the UTF-8.
bool ForbiddenInXml(uint16_t code)
{
    return (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) || code == 0xFFFE || code == 0xFFFF;
}

void AppendAscii(BString& out, const char* text)
{
    for (; *text != '\0'; ++text) {
        out.append(BChar(static_cast<uint8_t>(*text)));
    }
}

}  // namespace

bool isXmlSpecialCode(uint16_t code)
{
    return code >= kFirstSpecial && code < kFirstSpecial + kSpecialCount && kSpecial[code - kFirstSpecial] != nullptr;
}

const char* setXmlSpecialcode(uint16_t code)
{
    return isXmlSpecialCode(code) ? kSpecial[code - kFirstSpecial] : nullptr;
}

namespace {

// Whether the unit is written as it is: no entity, no reference, not dropped.
bool PlainInXml(uint16_t code, bool attribute)
{
    return !ForbiddenInXml(code) && !isXmlSpecialCode(code) && code != 0x0D &&
           !(attribute && (code == 0x09 || code == 0x0A));
}

}  // namespace

void AppendXmlEscaped(BString& out, uint16_t code, bool attribute)
{
    if (PlainInXml(code, attribute)) {
        out.append(BChar(code));
        return;
    }
    if (ForbiddenInXml(code)) {
        return;
    }
    if (isXmlSpecialCode(code)) {
        AppendAscii(out, setXmlSpecialcode(code));
        return;
    }
    // A parser turns white space in an attribute into blanks, and a carriage return in text
    // into a line feed; as references they come back as they were.
    AppendAscii(out, code == 0x0D ? "&#13;" : code == 0x09 ? "&#9;" : "&#10;");
}

void AppendXmlEscaped(BString& out, const BString& text, bool attribute)
{
    // A text that needs nothing escaped becomes an empty text's value by sharing it.
    const BChar* units = text.unicode();
    if (out.isEmpty() && !text.isEmpty() &&
        std::all_of(units, units + text.length(), [attribute](BChar c) { return PlainInXml(c.unicode, attribute); })) {
        out = text;
        return;
    }
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t code = text.at(i).unicode;
        if (code == 0) {
            break;
        }
        AppendXmlEscaped(out, code, attribute);
    }
}

BString FromCodePage949(const char* text)
{
    BString out;
    if (text == nullptr) {
        return out;
    }
    const int n = static_cast<int>(std::strlen(text));
    if (n == 0) {
        return BString("");
    }
    // The code page keeps ASCII as it is; nearly every name and value written is ASCII.
    if (std::all_of(text, text + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return BString::fromLatin1(text, n);
    }
    std::vector<uint16_t> units(static_cast<size_t>(n) + 1, 0);
    const int made = TqMultiByteToWideChar(kCodePageKorean, text, n, units.data(), n + 1);
    out.setUnicodeCodes(units.data(), made > 0 ? static_cast<uint32_t>(made) : 0);
    return out;
}

std::string NumberText(int number, int radix, bool asUnsigned)
{
    if (radix < 2 || radix > 36) {
        radix = 10;
    }
    const bool negative = !asUnsigned && radix == 10 && number < 0;
    uint32_t value = static_cast<uint32_t>(number);
    if (negative) {
        value = 0u - value;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % static_cast<uint32_t>(radix)]);
        value /= static_cast<uint32_t>(radix);
    } while (value != 0);
    if (negative) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

void ConvertXmlDataToUTF8(BDataStream* stream, const BString& text, bool* failed)
{
    XmlPartOutput out(stream, failed);
    // A text that a NUL ends before its first character converts to nothing, which fails.
    if (!out.text(text) && text.at(0).unicode == 0) {
        *failed = true;
    }
    out.flush();
}

void ConvertXmlDataToUTF8(BDataStream* stream, const BString& text)
{
    bool failed = false;
    ConvertXmlDataToUTF8(stream, text, &failed);
}
