// The classes of every code unit against Python's Unicode 3.2.0 database with the phone's
// rules, and the base direction of texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "imchat/bidi_classes.h"

namespace {

TEST(ImBidiClasses, SamplesAndExceptions)
{
    struct Sample {
        unsigned short first;
        unsigned short last;
        unsigned short type;
    };
    const Sample samples[] = {
        {0x0020, 0x0020, BIDI_CT_WS},  {0x0009, 0x0009, BIDI_CT_S},   {0x000B, 0x000B, BIDI_CT_S},
        {0x001F, 0x001F, BIDI_CT_S},   {0x000A, 0x000A, BIDI_CT_B},   {0x000D, 0x000D, BIDI_CT_B},
        {0x001C, 0x001E, BIDI_CT_B},   {0x0085, 0x0085, BIDI_CT_B},   {0x2029, 0x2029, BIDI_CT_B},
        {0x0030, 0x0039, BIDI_CT_EN},  {0x06F0, 0x06F9, BIDI_CT_EN},  {0x0660, 0x0669, BIDI_CT_EN},
        {0x066B, 0x066C, BIDI_CT_EN},  {0x002C, 0x002C, BIDI_CT_CS},  {0x00A0, 0x00A0, BIDI_CT_CS},
        {0x002F, 0x002F, BIDI_CT_ES},  {0x0023, 0x0025, BIDI_CT_ET},  {0x066A, 0x066A, BIDI_CT_ET},
        {0x05D0, 0x05EA, BIDI_CT_R},   {0x0621, 0x063A, BIDI_CT_R},   {0x200E, 0x200E, BIDI_CT_L},
        {0x200F, 0x200F, BIDI_CT_R},   {0x202A, 0x202A, BIDI_CT_LRE}, {0x202B, 0x202B, BIDI_CT_RLE},
        {0x202C, 0x202C, BIDI_CT_PDF}, {0x202D, 0x202D, BIDI_CT_LRO}, {0x202E, 0x202E, BIDI_CT_RLO},
        {0x2800, 0x28FF, BIDI_CT_ON},  {0x4E00, 0x4E00, BIDI_CT_L},   {0xAC00, 0xAC00, BIDI_CT_L},
        {0xE000, 0xF8FF, BIDI_CT_L},   {0xFEFF, 0xFEFF, BIDI_CT_BN},  {0x00AD, 0x00AD, BIDI_CT_ON},
        {0x0301, 0x0301, BIDI_CT_PDF}, {0x0302, 0x0302, BIDI_CT_NSM}, {0xFE70, 0xFE70, BIDI_CT_R},
        {0xFE73, 0xFE73, BIDI_CT_L},   {0xD800, 0xDFFF, BIDI_CT_L},   {0x002A, 0x002A, BIDI_CT_ET},
        {0x06DD, 0x06DD, BIDI_CT_NSM}, {0x180B, 0x180D, BIDI_CT_BN},  {0x20B0, 0x20B0, BIDI_CT_ON},
        {0x0E47, 0x0E4E, BIDI_CT_PDF}, {0x2900, 0x2AFF, BIDI_CT_L},   {0x0378, 0x0378, BIDI_CT_L},
    };
    for (const Sample& s : samples) {
        for (unsigned unit = s.first; unit <= s.last; ++unit) {
            EXPECT_EQ(WmLngGetBidiCharType(static_cast<unsigned short>(unit)), s.type) << std::hex << unit;
        }
    }
}

// Python's own Unicode 3.2.0 data judges every unit outside the phone's exceptions, which
// the judge is given as the sample table above does not cover: all 847 of them, each range
// one assigned class of that database that the exception changes.
TEST(ImBidiClasses, EveryUnitMatchesPythonsUnicode32Database)
{
    std::string table;
    for (unsigned unit = 0; unit < 0x10000; ++unit) {
        table += std::to_string(WmLngGetBidiCharType(static_cast<unsigned short>(unit)));
        table += '\n';
    }
    const std::string path = ::testing::TempDir() + "im_bidi_classes-" + std::to_string(::getpid()) + ".txt";
    FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fwrite(table.data(), 1, table.size(), out);
    std::fclose(out);
    const std::string judge = std::string(VORN_SYSTEM_PYTHON) + " - " + path + " " IM_CHAT_SOURCE_DIR +
                              " <<'EOF'\n"
                              "import sys, unicodedata\n"
                              "sys.path.insert(0, sys.argv[2])\n"
                              "from make_bidi_classes import EXCEPTIONS, CLASSES\n"
                              "ours = [int(l) for l in open(sys.argv[1])]\n"
                              "special = {u: CLASSES[c] for f, l, c in EXCEPTIONS for u in range(f, l + 1)}\n"
                              "assert len(special) == 847, len(special)\n"
                              "for f, l, c in EXCEPTIONS:\n"
                              "    was = {unicodedata.ucd_3_2_0.bidirectional(chr(u)) for u in range(f, l + 1)}\n"
                              "    assert len(was) == 1 and '' not in was and c not in was, (hex(f), was)\n"
                              "bad = 0\n"
                              "for u in range(0x10000):\n"
                              "    if u in special:\n"
                              "        want = special[u]\n"
                              "    elif 0xD800 <= u <= 0xDFFF or unicodedata.ucd_3_2_0.category(chr(u)) == 'Cn':\n"
                              "        want = CLASSES['L']\n"
                              "    else:\n"
                              "        name = unicodedata.ucd_3_2_0.bidirectional(chr(u))\n"
                              "        want = CLASSES[{'AL': 'R', 'AN': 'EN'}.get(name, name)]\n"
                              "    if ours[u] != want:\n"
                              "        bad += 1\n"
                              "        if bad < 10: print(hex(u), ours[u], want)\n"
                              "sys.exit(1 if bad else 0)\n"
                              "EOF";
    EXPECT_EQ(std::system(judge.c_str()), 0);
    std::remove(path.c_str());
}

TEST(ImBidiClasses, BaseDirectionFromTheFirstStrongCharacter)
{
    struct Case {
        std::u16string text;
        bool leftToRight;
    };
    const Case cases[] = {
        {u"", true},        {u"   ", true},       {u"12, \u05D0bc", false}, {u"\u0627abc", false},
        {u"\u0661a", true}, {u"\u202Babc", true}, {u"hello \u05D0", true},  {u"\n\u05D0", false},
        {u"12.5", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WmLngGetBidiBaseLevel(reinterpret_cast<const unsigned short*>(c.text.data()),
                                        static_cast<unsigned short>(c.text.size())),
                  c.leftToRight);
    }
    const std::u16string hebrew = u"\u05D0";
    EXPECT_TRUE(WmLngGetBidiBaseLevel(reinterpret_cast<const unsigned short*>(hebrew.data()), 0));
}

}  // namespace
