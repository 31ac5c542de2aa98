#include "font_names.h"

#include <cstring>
#include <string>

#include "ebase/tq_chars.h"
#include "ebase/tq_text.h"

const char* const kDeviceFaceCodePageName = "VornGothic";
const char* const kDeviceFaceFamilyName = "Vorn Gothic";

namespace {

struct NameRow {
    const char16_t* name;
    uint16_t family;
};

// Names compared whole, without regard to case.
const NameRow kRows[] = {
    {u"batang", 1},
    {u"\uBC14\uD0D5", 1},
    {u"\uACAC\uACE0\uB515", 1},
    {u"gulim", 2},
    {u"\uAD74\uB9BC", 2},
    {u"times new roman", 3},
    {u"trebuchet ms", 3},
    {u"arial", 4},
    {u"verdana", 5},
    {u"tahoma", 6},
    {u"\uAD81\uC11C", 7},
    {u"dotum", 8},
    {u"\uB3CB\uC6C0", 8},
    {u"palatino", 9},
    {u"palatino linotype", 9},
    {u"comic sans ms", 10},
    {u"geneva", 11},
    {u"garamond", 12},
    {u"bodoni", 13},
    {u"ibdkjk+agaramond", 14},
    {u"matisseitc", 16},
    {u"\uD734\uBA3C\uC544\uBBF8\uCCB4", 17},
    {u"monotype corsiva", 18},
    {u"interpark_go530", 19},
    {u"interpark_go540", 20},
    {u"interpark_go550", 21},
    {u"interpark_mj430", 22},
    {u"futura", 23},
    {u"hooge 05_53", 24},
    {u"arial narrow", 25},
    {u"hy\uACAC\uACE0\uB515", 26},
    {u"hy\uD5E4\uB4DC\uB77C\uC778m", 26},
    {u"hygothic-extra", 26},
    {u"calibri", 27},
    {u"cambria", 39},
    {u"georgia", 28},
    {u"helvetica", 29},
    {u"castellar", 31},
    {u"centaur", 32},
    {u"century schoolbook", 33},
    {u"vorn bold", 35},
    {u"vorn regular", 35},
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", 36},
    {u"lucida sans unicode", 38},
    {u"courier new", 100},
    {u"\uBC14\uD0D5\uCCB4", 101},
    {u"\uAD74\uB9BC\uCCB4", 102},
    {u"\uAD81\uC11C\uCCB4", 103},
    {u"\uB3CB\uC6C0\uCCB4", 104},
    {u"simsun", 105},
    {u"\u5B8B\u4F53", 105},
    {u"motoyalmaru", 106},
    {u"wingdings", 107},
    {u"webdings", 108},
};

// Family 15: any name beginning "맑은 고딕".
const char16_t kMalgunPrefix[] = u"\uB9D1\uC740 \uACE0\uB515";

bool EqualsLowered(const uint16_t* name, int32_t length, const char16_t* pattern)
{
    int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(pattern));
    if (n != length) {
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (TqToLower(name[i]) != TqToLower(static_cast<uint16_t>(pattern[i]))) {
            return false;
        }
    }
    return true;
}

bool StartsWith(const uint16_t* name, int32_t length, const char16_t* prefix)
{
    int32_t n = static_cast<int32_t>(std::char_traits<char16_t>::length(prefix));
    if (length < n) {
        return false;
    }
    for (int32_t i = 0; i < n; ++i) {
        if (name[i] != static_cast<uint16_t>(prefix[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool DrawnByHostFace(int32_t family) { return family == 3 || family == 4 || family == 27 || family == 39; }

int32_t FontFamilyOfName(const uint16_t* name, int32_t length, const FontFlagContext& context)
{
    if (name == nullptr || length <= 0) {
        return context.family;
    }
    if (StartsWith(name, length, kMalgunPrefix)) {
        return 15;
    }
    // "batang" only with a lower-case a second; a six-letter b name failing that is tried
    // as "bodoni" alone.
    if (length == 6 && TqToLower(name[0]) == 'b') {
        if (name[1] == 'a' && EqualsLowered(name, length, u"batang")) {
            return 1;
        }
        return EqualsLowered(name, length, u"bodoni") ? 13 : context.family;
    }
    for (const NameRow& row : kRows) {
        if (!EqualsLowered(name, length, row.name)) {
            continue;
        }
        if (row.family == 32 && context.family == 27) {
            return context.family;
        }
        if (row.family == 105 &&
            (context.currentFaceName == nullptr || std::strcmp(context.currentFaceName, "Book Antiqua") != 0)) {
            return context.family;
        }
        return row.family;
    }
    return context.family;
}

bool NameMatchesPattern(const uint16_t* name, const char* pattern, int n)
{
    uint16_t units[256] = {};
    int count = FennikUTF8ToWideChar(pattern, static_cast<int>(std::strlen(pattern)), units, 255);
    if (count != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (TqToLower(name[i + 1]) != units[i]) {
            return false;
        }
    }
    return true;
}

int EmbeddedSlotOfFamily(int32_t family)
{
    switch (family) {
        case 3: return 0;
        case 4: return 1;
        case 6: return 2;
        case 100: return 3;
        case 5: return 4;
        case 2: return 5;
        case 8: return 6;
        case 1: return 7;
        default: return -1;
    }
}

bool CodeInFamilySet(int slot, uint32_t c)
{
    if (slot < 0 || slot > 7) {
        return false;
    }
    if (c >= 32 && c <= 255) {
        return true;
    }
    if (slot >= 5) {
        return false;
    }
    static const uint32_t ranges[][2] = {
        {0x100, 0x107}, {0x10C, 0x113}, {0x116, 0x11B},   {0x11E, 0x11F},   {0x128, 0x12B},
        {0x12E, 0x131}, {0x141, 0x148}, {0x14C, 0x14D},   {0x150, 0x153},   {0x158, 0x15B},
        {0x15E, 0x161}, {0x164, 0x165}, {0x168, 0x16B},   {0x16E, 0x173},   {0x178, 0x17E},
        {0x1A0, 0x1A1}, {0x1AF, 0x1B0}, {0x2022, 0x2022}, {0x1EA0, 0x1EF9},
    };
    for (const auto& r : ranges) {
        if (c >= r[0] && c <= r[1]) {
            return true;
        }
    }
    return false;
}

const char* MsPGothicCodePage()
{
    static char bytes[32] = {};
    if (bytes[0] == 0) {
        const char16_t name[] = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
        TqWideCharToMultiByte(0, reinterpret_cast<const uint16_t*>(name), 8, bytes, 31);
    }
    return bytes;
}
