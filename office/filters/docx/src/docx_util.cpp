#include "docx_kinds.h"
#include "docx/docx_util.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "opc/xml_glue.h"

namespace {

struct NamedColour {
    const char* name;
    int colour;
};

constexpr NamedColour kNamedColours[] = {
    {"auto", 0x000000},
    {"black", 0x000000},
    {"silver", 0xC0C0C0},
    {"lightGray", 0xC0C0C0},
    {"gray", 0x808080},
    {"darkGray", 0x808080},
    {"white", 0xFFFFFF},
    {"maroon", 0x000080},
    {"darkRed", 0x000080},
    {"red", 0x0000FF},
    {"purple", 0x800080},
    {"darkMagenta", 0x800080},
    {"fuchsia", 0xFF00FF},
    {"magenta", 0xFF00FF},
    {"green", 0x008000},
    {"darkGreen", 0x008000},
    {"lime", 0x00FF00},
    {"olive", 0x008080},
    {"darkYellow", 0x008080},
    {"yellow", 0x00FFFF},
    {"navy", 0x800000},
    {"darkBlue", 0x800000},
    {"blue", 0xFF0000},
    {"teal", 0x808000},
    {"darkCyan", 0x808000},
    {"aqua", 0xFFFF00},
    {"cyan", 0xFFFF00},
    {"fill lighten(51)", 0xFFFFFF},
    {"fill darken(153)", 0x000000},
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

int CDocxUtil::PTtoTWIPDocx(double points)
{
    const double twips = points * 20;
    if (!(twips > INT_MIN && twips < INT_MAX)) {
        return 0;
    }
    return static_cast<int>(twips);
}

int CDocxUtil::MSEMUtoTWIP(int emu) { return TqMulDiv2(emu, 1440, 914400); }

int CDocxUtil::getColor(const char* value)
{
    if (value == nullptr) {
        return 0;
    }
    for (const NamedColour& row : kNamedColours) {
        if (std::strcmp(value, row.name) == 0) {
            return row.colour;
        }
    }
    const char* text = value[0] == '#' ? value + 1 : value;
    char doubled[7];
    if (value[0] == '#' && std::strlen(text) == 3) {
        for (int i = 0; i < 3; ++i) {
            doubled[2 * i] = doubled[2 * i + 1] = text[i];
        }
        doubled[6] = 0;
        text = doubled;
    }
    uint32_t rgb = 0;
    int digits = 0;
    for (; IsHexDigit(text[digits]) && digits < 8; ++digits) {
        const char c = text[digits];
        rgb = rgb << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    if (digits == 0) {
        rgb = 0xFFFFFFFF;
    }
    return getBGRColorValue(static_cast<int>(rgb));
}

int CDocxUtil::getColor2(const char* value, unsigned long base)
{
    if (value == nullptr || std::strncmp(value, "fill", 4) != 0) {
        return getColor(value);
    }
    if (value[4] == 0) {
        return static_cast<int>(base);
    }
    const char* name = value + 5;
    const char* open = std::strchr(name, '(');
    if (open == nullptr) {
        return 0;
    }
    const size_t length = static_cast<size_t>(open - name);
    const bool lighten = length == 7 && std::strncmp(name, "lighten", 7) == 0;
    const bool darken = length == 6 && std::strncmp(name, "darken", 6) == 0;
    if (!lighten && !darken) {
        return 0;
    }
    const int64_t n = DocxDecimal(open + 1);
    int result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t x = static_cast<int64_t>((base >> shift) & 0xFF);
        const int64_t y = lighten ? 255 - (255 - x) * n / 255 : x * n / 255;
        result |= static_cast<int>(static_cast<uint32_t>(y) & 0xFF) << shift;
    }
    return result;
}

int CDocxUtil::getBGRColorValue(int colour)
{
    const auto c = static_cast<uint32_t>(colour);
    return static_cast<int>((c & 0xFF) << 16 | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

int32_t DocxDecimal(const char* value)
{
    if (value == nullptr) {
        return 0;
    }
    errno = 0;
    const long long read = std::strtoll(value, nullptr, 10);
    if (read > INT32_MAX) {
        return INT32_MAX;
    }
    if (read < INT32_MIN) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(read);
}

bool DocxIsDecimal(const char* value)
{
    if (value == nullptr) {
        return false;
    }
    const char* at = value;
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    if (*at == '+' || *at == '-') {
        ++at;
    }
    const char* digits = at;
    while (*at >= '0' && *at <= '9') {
        ++at;
    }
    if (at == digits) {
        return false;
    }
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    return *at == 0;
}

std::optional<int32_t> DocxNoteId(const char* value)
{
    if (!DocxIsDecimal(value)) {
        return std::nullopt;
    }
    errno = 0;
    const long long read = std::strtoll(value, nullptr, 10);
    if (errno == ERANGE || read > INT32_MAX || read < INT32_MIN) {
        return std::nullopt;
    }
    return static_cast<int32_t>(read);
}

int32_t DocxHex(const char* value, int32_t fallback)
{
    if (value == nullptr) {
        return fallback;
    }
    const char* at = value;
    while (*at == ' ' || *at == '\t') {
        ++at;
    }
    if (!IsHexDigit(*at)) {
        return fallback;
    }
    uint32_t read = 0;
    for (; IsHexDigit(*at); ++at) {
        const char c = *at;
        read = read << 4 | static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
    }
    return static_cast<int32_t>(read);
}

bool DocxIsOffValue(const char* value)
{
    return value != nullptr &&
           (std::strcmp(value, "off") == 0 || std::strcmp(value, "0") == 0 || std::strcmp(value, "false") == 0);
}

const char* DocxFirstAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const char** pairs = info->element->attributes;
    if (pairs == nullptr || pairs[0] == nullptr || std::strcmp(pairs[0], name) != 0) {
        return nullptr;
    }
    return pairs[1];
}

uint8_t DocxOnOff(const TQ_XML_Parser_Callback_Info* info)
{
    return DocxIsOffValue(DocxFirstAttribute(info, "w:val")) ? 0 : 1;
}

void DocxCopyText(char* field, size_t capacity, const char* text)
{
    if (capacity == 0) {
        return;
    }
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length >= capacity) {
        length = capacity - 1;
        // Back over continuation bytes to the start of the character that did not fit.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    field[length] = 0;
}

bool DocxEquals(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool DocxTwipsType(const char* type) { return type[0] == 0 || DocxEquals(type, "dxa"); }

CDocxBorder::CDocxBorder()
{
    DocxCopyText(value, "single");
    DocxCopyText(color, "auto");
}

void CDocxBorder::setData(const CDocxBorder* source)
{
    if (source != nullptr) {
        *this = *source;
    }
}

void CDocxBorder::readBorderInfo(const TQ_XML_Parser_Callback_Info* info)
{
    if (const char* v = TqXmlAttribute(info, "w:val")) {
        DocxCopyText(value, v);
    }
    if (const char* v = TqXmlAttribute(info, "w:sz")) {
        size = DocxDecimal(v);
    }
    if (const char* v = TqXmlAttribute(info, "w:space")) {
        space = DocxDecimal(v);
    }
    if (const char* v = TqXmlAttribute(info, "w:color")) {
        DocxCopyText(color, v);
    }
}

bool CDocxBorder::isVisible() const { return std::strcmp(value, "nil") != 0 && std::strcmp(value, "none") != 0; }

CDocxShd::CDocxShd()
{
    val[0] = 0;
    color[0] = 0;
    fill[0] = 0;
}

void CDocxShd::setData(const CDocxShd* source)
{
    if (source != nullptr) {
        *this = *source;
    }
}

void CDocxShd::readShdInfo(const TQ_XML_Parser_Callback_Info* info)
{
    const char* v = TqXmlAttribute(info, "w:val");
    const char* c = TqXmlAttribute(info, "w:color");
    const char* f = TqXmlAttribute(info, "w:fill");
    hasVal = v != nullptr;
    hasColor = c != nullptr;
    hasFill = f != nullptr;
    DocxCopyText(val, v);
    DocxCopyText(color, c);
    DocxCopyText(fill, f);
}

void DocxCopyBorder(CDocxBorder*& slot, const CDocxBorder* source)
{
    if (source == nullptr) {
        return;
    }
    if (slot == nullptr) {
        slot = new CDocxBorder();
    }
    slot->setData(source);
}

void DocxCopyShd(CDocxShd*& slot, const CDocxShd* source)
{
    if (source == nullptr) {
        return;
    }
    if (slot == nullptr) {
        slot = new CDocxShd();
    }
    slot->setData(source);
}

std::u16string DocxUtf16(const char* text)
{
    std::u16string out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        uint32_t code = *p;
        const int more = code < 0x80                   ? 0
                         : code >= 0xC2 && code < 0xE0 ? 1
                         : code >= 0xE0 && code < 0xF0 ? 2
                         : code >= 0xF0 && code < 0xF5 ? 3
                                                       : -1;
        ++p;
        if (more < 0) {
            out.push_back(0xFFFD);
            continue;
        }
        code &= more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07;
        int read = 0;
        for (; read < more && (*p & 0xC0) == 0x80; ++read, ++p) {
            code = code << 6 | (*p & 0x3F);
        }
        if (read < more || code > 0x10FFFF) {
            out.push_back(0xFFFD);
        } else if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 | (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 | (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

bool DocxString(const std::u16string& units, BString& out)
{
    out = BString();
    out.setUnicodeCodes(reinterpret_cast<const uint16_t*>(units.data()), static_cast<uint32_t>(units.size()));
    return out.length() == units.size();
}
