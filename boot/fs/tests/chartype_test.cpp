// Character classes and case maps of UTF-16 characters, judged by Python's Unicode database
// and str methods, and the multibyte case mapping through code page 949.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fs/ess_unicode.h"
#include "fs/rz_misc.h"
#include "fs/testing/disk_image.h"

namespace {
// What Python says of one BMP character: its str.upper() and str.lower() when they are one
// character (else -1), its general category and its isalpha/isspace answers.
struct PythonChar {
    int32_t upper, lower;
    std::string category;
    bool alpha, space;
};

const char kPythonScript[] =
    "import unicodedata\n"
    "for c in range(0x10000):\n"
    "    if 0xD800 <= c <= 0xDFFF: continue\n"
    "    ch = chr(c); u = ch.upper(); l = ch.lower()\n"
    "    print(c, ord(u) if len(u) == 1 else -1, ord(l) if len(l) == 1 else -1,\n"
    "          unicodedata.category(ch), int(ch.isalpha()), int(ch.isspace()))\n";

std::vector<std::pair<uint32_t, PythonChar>> AskPython()
{
    std::string out;
    EXPECT_TRUE(RunCommand("python3 -c '" + std::string(kPythonScript) + "'", &out));
    std::vector<std::pair<uint32_t, PythonChar>> rows;
    std::istringstream in(out);
    uint32_t c;
    PythonChar p;
    int alpha, space;
    while (in >> c >> p.upper >> p.lower >> p.category >> alpha >> space) {
        p.alpha = alpha != 0;
        p.space = space != 0;
        rows.emplace_back(c, p);
    }
    return rows;
}

const std::vector<std::pair<uint32_t, PythonChar>>& PythonTable()
{
    static const auto rows = AskPython();
    return rows;
}

int32_t U(wchar16 wc) { return wc; }

uint16_t RawEntry(const uint16_t* table, uint32_t c) { return table[table[c >> 8] + (c & 0xFF)]; }

// Both case-mapping paths (the code-page library's and the runtime's) agree with Python
// wherever Python's mapping is one character; the others are full mappings that grow a
// character, which a one-for-one map leaves alone or maps by its simple form.
TEST(CaseMapTest, AgreesWithPythonOverTheWholePlane)
{
    ASSERT_EQ(PythonTable().size(), 0x10000u - 0x800u);
    uint32_t compared = 0;
    for (const auto& [c, p] : PythonTable()) {
        auto wc = static_cast<wchar16>(c);
        if (p.upper >= 0) {
            EXPECT_EQ(U(uni_towupper(wc)), p.upper) << std::hex << c;
            EXPECT_EQ(U(RtlGetUpperWideChar(wc)), p.upper) << std::hex << c;
            ++compared;
        }
        if (p.lower >= 0) {
            EXPECT_EQ(U(uni_towlower(wc)), p.lower) << std::hex << c;
            EXPECT_EQ(U(RtlGetLowerWideChar(wc)), p.lower) << std::hex << c;
        }
    }
    EXPECT_GT(compared, 60000u);
}

TEST(CaseMapTest, TellingRows)
{
    struct Row {
        wchar16 c, upper, lower;
    };
    const Row rows[] = {
        {0x0061, 0x0041, 0x0061}, {0x00FF, 0x0178, 0x00FF}, {0x0131, 0x0049, 0x0131}, {0x017F, 0x0053, 0x017F},
        {0x00B5, 0x039C, 0x00B5}, {0xFF41, 0xFF21, 0xFF41}, {0x24D0, 0x24B6, 0x24D0}, {0x00DF, 0x00DF, 0x00DF},
        {0x0130, 0x0130, 0x0069}, {0x2126, 0x2126, 0x03C9}, {0x212A, 0x212A, 0x006B}, {0x0178, 0x0178, 0x00FF},
        {0x00E0, 0x00C0, 0x00E0}, {0x0041, 0x0041, 0x0061}, {0x00AA, 0x00AA, 0x00AA}, {0x1F80, 0x1F88, 0x1F80},
        {0xFFFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(U(uni_towupper(r.c)), U(r.upper)) << std::hex << U(r.c);
        EXPECT_EQ(U(uni_towlower(r.c)), U(r.lower)) << std::hex << U(r.c);
    }
    EXPECT_EQ(U(RtlGetUpperWideChar(0)), 0);
    EXPECT_EQ(U(RtlGetLowerWideChar(0)), 0);
}

TEST(CaseMapTest, StringsInPlaceAtAnyAlignment)
{
    alignas(2) uint8_t buf[16] = {};
    for (uintptr_t offset : {0, 1}) {
        auto* s = reinterpret_cast<wchar16*>(buf + offset);
        uni_wcscpy(s, u"a\u00E9\u0101Z");
        uni_towupper_str(s, 3);
        EXPECT_EQ(uni_wcscmp(s, u"A\u00C9\u0100Z", false), 0) << offset;
        uni_towlower_str(s, 4);
        EXPECT_EQ(uni_wcscmp(s, u"a\u00E9\u0101z", false), 0) << offset;
        wchar16 out[8];
        RtlConvertUpperString(out, s);
        EXPECT_EQ(std::u16string(out), u"A\u00C9\u0100Z");
        RtlConvertLowerString(s, out);
        EXPECT_EQ(uni_wcscmp(s, u"a\u00E9\u0101z", false), 0) << offset;
    }
}

TEST(CharClassTest, TellingRowsWithTheirTopBits)
{
    struct Row {
        uint32_t c;
        uint16_t entry;
    };
    const Row rows[] = {{0x0020, 0xA048}, {0x0030, 0x3084}, {0x0041, 0x1181}, {0x0061, 0x1182}, {0x005F, 0xB010},
                        {0x007F, 0x0020}, {0xAC00, 0x1100}, {0x3000, 0xA008}, {0xFF10, 0x3084}};
    for (const Row& r : rows) {
        EXPECT_EQ(RawEntry(wctype_table, r.c), r.entry) << std::hex << r.c;
        EXPECT_EQ(uni_iswctype(static_cast<wchar16>(r.c), 0xFFFF), r.entry & 0x0FFF) << std::hex << r.c;
    }
    EXPECT_EQ(uni_iswctype(0xFFFF, 0xFFFF), 0);
    EXPECT_EQ(uni_iswctype(0x0020, C2_LEADBYTE), 0);  // the top bits are no class
}

TEST(CharClassTest, AgreesWithPythonOverTheWholePlane)
{
    for (const auto& [c, p] : PythonTable()) {
        auto wc = static_cast<wchar16>(c);
        const std::string& cat = p.category;
        EXPECT_EQ(UNI_ISWALPHA(wc), p.alpha) << std::hex << c;
        EXPECT_EQ(UNI_ISWSPACE(wc), p.space) << std::hex << c;
        EXPECT_EQ(UNI_ISWUPPER(wc), cat == "Lu") << std::hex << c;
        EXPECT_EQ(UNI_ISWLOWER(wc), cat == "Ll") << std::hex << c;
        EXPECT_EQ(UNI_ISWDIGIT(wc), cat == "Nd") << std::hex << c;
        EXPECT_EQ(UNI_ISWCNTRL(wc), cat == "Cc") << std::hex << c;
        EXPECT_EQ(UNI_ISWPUNCT(wc), cat[0] == 'P' || cat[0] == 'S') << std::hex << c;
    }
}

TEST(CharClassTest, CompositeClasses)
{
    EXPECT_TRUE(UNI_ISWXDIGIT(u'f'));
    EXPECT_TRUE(UNI_ISWXDIGIT(0xFF26));
    EXPECT_FALSE(UNI_ISWXDIGIT(u'g'));
    EXPECT_TRUE(UNI_ISWALNUM(u'7'));
    EXPECT_TRUE(UNI_ISWALNUM(0xAC00));
    EXPECT_FALSE(UNI_ISWALNUM(u'_'));
    EXPECT_TRUE(UNI_ISWPRINT(u' '));  // blank
    EXPECT_FALSE(UNI_ISGRAPH(u' '));
    EXPECT_TRUE(UNI_ISGRAPH(u'~'));
    EXPECT_FALSE(UNI_ISWPRINT(u'\n'));
    EXPECT_TRUE(UNI_ISWASCII(0x7F));
    EXPECT_FALSE(UNI_ISWASCII(0x80));
    EXPECT_TRUE(UNI_ISLEADBYTE(0xB0));
    EXPECT_FALSE(UNI_ISLEADBYTE(0x41));
}

// A multibyte character packs its lead byte in bits 8-15; the result is the mapped
// character's bytes read as a little-endian word, byte-reversed on request.
TEST(MultibyteCaseTest, PackedCharacters)
{
    ASSERT_EQ(Unicode_Init(), 0);
    struct Row {
        uint32_t c;
        bool swap;
        uint32_t upper, lower;
    };
    const Row rows[] = {
        {0x61, false, 0x41, 0x61},
        {0x41, true, 0x41000000, 0x61000000},  // byte-reversed
        {0xA3E1, false, 0xC1A3, 0xE1A3},       // fullwidth a; fullwidth A is A3 C1
        {0xA3C1, true, 0xA3C10000, 0xA3E10000},
        {0xA5C1, false, 0xC1A5, 0xE1A5},  // Greek capital alpha and its small letter A5 E1
        {0xB0A1, false, 0xA1B0, 0xA1B0},  // a Hangul syllable has no case
        {0xFF, false, 0xFF, 0xFF},        // not a character: unchanged
        {0xC9A1, false, 0xC9A1, 0xC9A1},  // an unmapped pair: unchanged
        {0x00, false, 0x00, 0x00},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(uni_toupper(r.c, r.swap), r.upper) << std::hex << r.c;
        EXPECT_EQ(uni_tolower(r.c, r.swap), r.lower) << std::hex << r.c;
    }
}

TEST(MultibyteCaseTest, StringsSkipPairs)
{
    ASSERT_EQ(Unicode_Init(), 0);
    // The trail byte 0x61 of the pair 81 61 looks like "a" and must stay.
    uint8_t text[] = {'a', 'B', 0x81, 0x61, 0xA3, 0xE1, 'z', 0xFF, '1'};
    const uint8_t upper[] = {'A', 'B', 0x81, 0x61, 0xA3, 0xE1, 'Z', 0xFF, '1'};
    const uint8_t lower[] = {'a', 'b', 0x81, 0x61, 0xA3, 0xE1, 'z', 0xFF, '1'};
    for (bool swap : {false, true}) {
        uni_toupper_str(text, sizeof text, swap);
        EXPECT_EQ(std::vector<uint8_t>(text, text + sizeof text), std::vector<uint8_t>(upper, upper + sizeof upper));
        uni_tolower_str(text, sizeof text, swap);
        EXPECT_EQ(std::vector<uint8_t>(text, text + sizeof text), std::vector<uint8_t>(lower, lower + sizeof lower));
    }
    uint8_t cut[] = {'a', 'b'};
    uni_toupper_str(cut, 1, false);  // only the length given is walked
    EXPECT_EQ(cut[1], 'b');
}
}  // namespace
