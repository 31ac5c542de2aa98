// The text property atoms of the PowerPoint 97 writer and the slide editor's reader: runs
// built from the editable document's attributes, their bytes as written, and the readers,
// which take back what the writer wrote and refuse what passes its atom.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "base_fixture.h"
#include "ppt/ppt97_text_ext.h"
#include "ppt/ppt97_text_master.h"
#include "ppt/ppt97_text_ruler_atom.h"
#include "ppt/ppt97_text_runs.h"
#include "ppt_fixture.h"
#include "rt/mem_pool.h"
#include "wordproc/bullet.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

using namespace ppt_test;

namespace {

class TextAtomsTest : public base_testing::EngineBase {};

// A record's bytes as its writer gives them.
template <class Record>
Bytes Written(const Record& record)
{
    Bytes out(record.getLength());
    EXPECT_EQ(record.writeData(out.data()), out.size());
    return out;
}

// An atom body from a create function's block, the block freed.
Bytes Body(uint8_t* block, uint32_t length)
{
    Bytes out(block, block + (block != nullptr ? length : 0));
    TqFree(block);
    return out;
}

CPPTParaFormat ParaOf(const CParaAtt& att)
{
    CPPTParaFormat run;
    EXPECT_EQ(run.setAttribute(&att), 1);
    return run;
}

TEST_F(TextAtomsTest, UnitsConvertRoundingHalfAwayFromZero)
{
    // Rows where truncation would answer one less in magnitude, the quotient taken in single
    // precision for large values, and results held to the int range (by magnitude, so the
    // most negative result is -INT32_MAX).
    struct Row {
        int32_t twips;
        int32_t master;
    };
    const Row toMaster[] = {
        {0, 0},
        {1, 0},
        {2, 1},
        {3, 1},
        {-3, -1},
        {4, 2},
        {720, 288},
        {-720, -288},
        {1439, 575},
        {1440, 575},
        {-1440, -575},
        {100'000'000, 39'930'556},
        {INT32_MAX, 857'502'144},
        {INT32_MIN, -857'502'144},
    };
    for (const Row& row : toMaster) {
        EXPECT_EQ(PptTwipsToMaster(row.twips), row.master) << row.twips << " twips";
    }
    const Row toTwips[] = {
        {0, 0},
        {3, 1},
        {5, 2},
        {8, 3},
        {-8, -3},
        {1440, 575},
        {10'819, 4320},
        {-10'819, -4320},
        {25'043'478, 10'000'000},
        {INT32_MAX, 1'000'000'000},
        {INT32_MAX, INT32_MAX},
        {-INT32_MAX, INT32_MIN},
    };
    for (const Row& row : toTwips) {
        EXPECT_EQ(PptMasterToTwips(row.master), row.twips) << row.master << " master units";
    }
}

TEST_F(TextAtomsTest, ParagraphAttributesBecomeRunFields)
{
    struct Row {
        int alignment;
        uint16_t code;
    };
    // Left, right, centre, justified and distributed of the engine; the rest left.
    const Row alignments[] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 0}, {5, 0}, {6, 4}, {7, 0}};
    for (const Row& row : alignments) {
        CParaAtt att;
        att.paraFlags = static_cast<uint8_t>((att.paraFlags & ~0x0F) | row.alignment);
        const CPPTParaFormat run = ParaOf(att);
        EXPECT_EQ(run.m_nAlign, row.code) << row.alignment;
        EXPECT_NE(run.m_nMask & CPPTParaFormat::kAlign, 0u);
    }

    CParaAtt att;
    att.spaceBefore = 240;
    att.spaceAfter = 0;
    att.leftIndent = 1440;
    att.firstIndent = -720;
    att.defaultTab = 720;
    att.paraFlags = CParaAtt::kLatinWordWrap | CParaAtt::kWordUnitWrap;
    att.deleteAllTab();
    att.addOneTab(2880, 0, 1);
    att.addOneTab(4320, 0, 2);
    const CPPTParaFormat run = ParaOf(att);
    EXPECT_EQ(run.m_nSpaceBefore, -96) << "240 twips: 12 points of 8 master units";
    EXPECT_EQ(run.m_nMask & CPPTParaFormat::kSpaceAfter, 0u) << "a space after of 0 is left out";
    EXPECT_EQ(run.m_nLeftMargin, 575);
    EXPECT_EQ(run.m_nIndent, 288) << "left indent plus first-line indent, 287.5 rounded";
    EXPECT_EQ(run.m_nDefaultTabSize, 288);
    EXPECT_EQ(run.m_nWrapFlags, 0x3);
    EXPECT_EQ(run.m_nMask & (CPPTParaFormat::kCharWrap | CPPTParaFormat::kWordWrap),
              CPPTParaFormat::kCharWrap | CPPTParaFormat::kWordWrap);
    ASSERT_EQ(run.m_tabs.size(), 2u);
    EXPECT_EQ(run.m_tabs[0].position, 1150);
    EXPECT_EQ(run.m_tabs[1].position, 1725);
    EXPECT_EQ(run.m_tabs[1].type, 2);

    att.spaceAfter = 480;
    att.defaultTab = 0;
    const CPPTParaFormat after = ParaOf(att);
    EXPECT_EQ(after.m_nSpaceAfter, -192);
    EXPECT_EQ(after.m_nMask & CPPTParaFormat::kDefaultTab, 0u) << "no default tab, none written";

    CPPTParaFormat none;
    EXPECT_EQ(none.setAttribute(nullptr), 0);
}

TEST_F(TextAtomsTest, AParagraphRunIsWrittenInFileOrderAndReadBack)
{
    CParaAtt att;
    att.spaceBefore = 240;
    att.leftIndent = 1440;
    att.firstIndent = 0;
    att.paraFlags = 2;  // right-aligned
    att.deleteAllTab();
    att.addOneTab(1440, 0, 0);
    CPPTParaFormat run = ParaOf(att);
    run.m_nCount = 7;
    run.m_nIndentLevel = 1;
    const uint32_t mask = CPPTParaFormat::kAlign | CPPTParaFormat::kSpaceBefore | CPPTParaFormat::kLeftMargin |
                          CPPTParaFormat::kIndent | CPPTParaFormat::kTabStops | CPPTParaFormat::kCharWrap;
    run.m_nMask = mask;
    run.m_nWrapFlags = 1;
    Bytes expected;
    Put32(expected, 7);
    Put16(expected, 1);
    Put32(expected, mask);
    Put16(expected, 1);       // alignment
    Put16(expected, 0xFFA0);  // space before -96
    Put16(expected, 575);     // left margin
    Put16(expected, 575);     // indent
    Put16(expected, 1);       // one tab stop
    Put16(expected, 575);
    Put16(expected, 0);
    Put16(expected, 1);  // wrap flags
    EXPECT_EQ(Written(run), expected);

    CPPTParaFormat back;
    EXPECT_EQ(back.setData(expected.data(), static_cast<uint32_t>(expected.size())), expected.size());
    EXPECT_EQ(back.m_nCount, 7u);
    EXPECT_EQ(back.m_nIndentLevel, 1);
    EXPECT_EQ(back.m_nSpaceBefore, -96);
    ASSERT_EQ(back.m_tabs.size(), 1u);
    EXPECT_EQ(back.m_tabs[0].position, 575);
    EXPECT_EQ(Written(back), expected);
}

// Runs as PowerPoint writes them: the flags word with any flag bit, a bullet colour (bit 5)
// without a size (bit 6), and the fields after them where they are.
TEST_F(TextAtomsTest, ARunReadsItsBulletFieldsAsPowerPointWritesThem)
{
    struct Row {
        uint32_t mask;
        Bytes fields;
        uint16_t flags;
        uint16_t size;
        uint32_t colour;
        const char* why;
    };
    auto fields = [](std::initializer_list<std::pair<int, uint32_t>> values) {
        Bytes out;
        for (const auto& [width, value] : values) {
            width == 2 ? Put16(out, value) : Put32(out, value);
        }
        return out;
    };
    const Row rows[] = {
        {CPPTParaFormat::kBulletHasColor | CPPTParaFormat::kBulletColor | CPPTParaFormat::kAlign,
         fields({{2, 0x4}, {4, 0xFE00FF00}, {2, 1}}), 0x4, 0, 0xFE00FF00, "a colour without a size"},
        {CPPTParaFormat::kBulletSize | CPPTParaFormat::kAlign, fields({{2, 80}, {2, 1}}), 0, 80, 0,
         "a size without flags"},
        {CPPTParaFormat::kBulletHasSize | CPPTParaFormat::kBulletSize | CPPTParaFormat::kBulletColor |
             CPPTParaFormat::kAlign,
         fields({{2, 0x8}, {2, 120}, {4, 0x01000000}, {2, 1}}), 0x8, 120, 0x01000000, "the size before the colour"},
    };
    for (const Row& row : rows) {
        Bytes bytes;
        Put32(bytes, 3);
        Put16(bytes, 0);
        Put32(bytes, row.mask);
        bytes.insert(bytes.end(), row.fields.begin(), row.fields.end());
        CPPTParaFormat run;
        EXPECT_EQ(run.setData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size()) << row.why;
        EXPECT_EQ(run.m_nBulletFlags, row.flags) << row.why;
        EXPECT_EQ(run.m_nBulletSize, row.size) << row.why;
        EXPECT_EQ(run.m_nBulletColor, row.colour) << row.why;
        EXPECT_EQ(run.m_nAlign, 1) << row.why;
        EXPECT_EQ(Written(run), bytes) << row.why;
    }
}

TEST_F(TextAtomsTest, BulletsNameTheirCharacterFontColourAndSize)
{
    CBullet bullet;
    bullet.att.engFontId = 3;
    bullet.att.textColor = 0x00123456;
    struct Row {
        uint16_t numberType;
        uint16_t character;
        uint32_t lowMask;
        uint16_t written;
        const char* why;
    };
    const Row rows[] = {
        {CBulletItem::kBulletChar, 0xF0A7, 0xFF, 0xA7, "a symbol character keeps its low byte"},
        {CBulletItem::kBulletChar, 0x2022, 0xFF, 0x2022, "another character as it is"},
        {0, 0, 0x7F, 0, "a numbered bullet names no character"},
    };
    for (const Row& row : rows) {
        CBulletItem item;
        item.numberType = row.numberType;
        item.character = row.character;
        CPPTParaFormat run;
        ASSERT_EQ(run.setBulletData(&bullet, &item, 2, nullptr), 1) << row.why;
        EXPECT_EQ(run.m_nMask & 0xFF, row.lowMask) << row.why;
        EXPECT_EQ(run.m_nBulletFlags, 0x0F) << row.why;
        EXPECT_TRUE(run.isBullet());
        EXPECT_EQ(run.m_nBulletChar, row.written) << row.why;
        EXPECT_EQ(run.m_nBulletFont, 3) << "without a source file, the document's font number";
        EXPECT_EQ(run.m_nBulletColor, 0xFE123456u);
        EXPECT_EQ(run.m_nBulletSize, 100);
        EXPECT_EQ(run.m_nIndentLevel, 2);
        run.m_nCount = 1;
        const Bytes bytes = Written(run);
        CPPTParaFormat back;
        EXPECT_EQ(back.setData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size()) << row.why;
        EXPECT_EQ(back.m_nBulletChar, run.m_nBulletChar) << row.why;
        EXPECT_EQ(back.m_nBulletColor, run.m_nBulletColor) << row.why;
        EXPECT_EQ(back.m_nBulletSize, 100) << row.why;
    }
    CBulletItem item;
    CPPTParaFormat run;
    EXPECT_EQ(run.setBulletData(nullptr, &item, 0, nullptr), 0);
    EXPECT_EQ(run.setBulletData(&bullet, nullptr, 0, nullptr), 0);
}

TEST_F(TextAtomsTest, TextAttributesBecomeCharacterRuns)
{
    struct Row {
        uint16_t styleBits;
        uint32_t mask;
    };
    const Row rows[] = {
        {CTextAtt::kBold, 0x01},      {CTextAtt::kItalic, 0x02},    {CTextAtt::kUnderline, 0x04},
        {CTextAtt::kShadow, 0x10},    {CTextAtt::kEmbossed, 0x200}, {CTextAtt::kBold | CTextAtt::kItalic, 0x03},
        {CTextAtt::kStrikeout, 0x00},
    };
    for (const Row& row : rows) {
        CTextAtt att;
        att.styleBits = row.styleBits;
        CPPTCharFormat run;
        ASSERT_EQ(run.setAttribute(&att, nullptr), 1);
        EXPECT_EQ(run.m_nMask & 0xFFFF, row.mask) << row.styleBits;
        EXPECT_EQ(run.m_nStyle, row.mask) << "the style word is the mask's low half";
    }
    CTextAtt att;
    att.hanSize = att.engSize = 480;
    att.textColor = 0x000000FF;
    att.engFontId = 2;
    att.hanFontId = 5;
    CPPTCharFormat run;
    ASSERT_EQ(run.setAttribute(&att, nullptr), 1);
    EXPECT_EQ(run.m_nSize, 24);
    EXPECT_EQ(run.m_nColor, 0xFE0000FFu);
    EXPECT_EQ(run.m_nFont, 2);
    EXPECT_EQ(run.m_nAsianFont, 5);
    EXPECT_EQ(run.m_nMask &
                  (CPPTCharFormat::kFont | CPPTCharFormat::kAsianFont | CPPTCharFormat::kSize | CPPTCharFormat::kColor),
              CPPTCharFormat::kFont | CPPTCharFormat::kAsianFont | CPPTCharFormat::kSize | CPPTCharFormat::kColor);
    EXPECT_EQ(run.setAttribute(nullptr, nullptr), 0);
}

TEST_F(TextAtomsTest, ASuperscriptRunIsWrittenColourThenPositionAndReadBack)
{
    struct Row {
        uint16_t styleBit;
        int16_t position;
    };
    for (const Row& row : {Row{CTextAtt::kSuperscript, 30}, Row{CTextAtt::kSubscript, -30}}) {
        CTextAtt att;
        att.styleBits = row.styleBit;
        att.hanSize = att.engSize = 360;
        att.textColor = 0x00ABCDEF;
        CPPTCharFormat run;
        ASSERT_EQ(run.setAttribute(&att, nullptr), 1);
        run.m_nCount = 4;
        const Bytes bytes = Written(run);
        ASSERT_GE(bytes.size(), 6u);
        const size_t position = bytes.size() - 2;
        EXPECT_EQ(static_cast<int16_t>(bytes[position] | bytes[position + 1] << 8), row.position);
        EXPECT_EQ(bytes[position - 4], 0xEF) << "the colour just before the position";
        EXPECT_EQ(bytes[position - 1], 0xFE);

        CPPTCharFormat back;
        EXPECT_EQ(back.setData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
        EXPECT_EQ(back.m_nColor, 0xFEABCDEFu);
        EXPECT_EQ(back.m_nPosition, row.position);
        EXPECT_EQ(back.m_nSize, 18);
        EXPECT_EQ(back.m_nCount, 4u);
    }
}

TEST_F(TextAtomsTest, ARunOfEmbossAloneIsReadWithItsStyleWord)
{
    Bytes bytes;
    Put32(bytes, 3);
    Put32(bytes, CPPTCharFormat::kEmboss | CPPTCharFormat::kSize);
    Put16(bytes, CPPTCharFormat::kEmboss);
    Put16(bytes, 20);
    CPPTCharFormat run;
    EXPECT_EQ(run.setData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    EXPECT_EQ(run.m_nStyle, CPPTCharFormat::kEmboss);
    EXPECT_EQ(run.m_nSize, 20);
}

TEST_F(TextAtomsTest, AStyleAtomOfOneBareParagraphRunHoldsTheMaskBeforeItsCharacterRuns)
{
    CPPTStyleTextPropAtom atom;
    auto para = std::make_unique<CPPTParaFormat>();
    para->m_nCount = 5;
    atom.AddParaFormat(std::move(para));
    auto character = std::make_unique<CPPTCharFormat>();
    character->m_nCount = 5;
    character->m_nMask = CPPTCharFormat::kSize;
    character->m_nSize = 18;
    atom.AddCharFormat(std::move(character));
    uint32_t length = 0;
    const Bytes body = Body(atom.createStyleTextPropAtom(length), length);
    ASSERT_EQ(body.size(), 10u + 10u) << "10 bytes of paragraph runs, then the character run";
    EXPECT_EQ(Bytes(body.begin() + 6, body.begin() + 10), Bytes(4, 0));

    CPPTStyleTextPropAtom back;
    ASSERT_TRUE(back.setData(body.data(), static_cast<uint32_t>(body.size()), 5));
    ASSERT_EQ(back.paraRuns().size(), 1u);
    ASSERT_EQ(back.charRuns().size(), 1u);
    EXPECT_EQ(back.charRuns()[0]->m_nSize, 18);

    CPPTStyleTextPropAtom alone;
    auto only = std::make_unique<CPPTParaFormat>();
    only->m_nCount = 5;
    alone.AddParaFormat(std::move(only));
    EXPECT_EQ(Body(alone.createStyleTextPropAtom(length), length).size(), 6u) << "no character runs, no mask";
}

// An atom of two paragraph runs and two character runs over 9 characters.
Bytes TwoByTwoStyleAtom()
{
    CPPTStyleTextPropAtom atom;
    for (uint32_t count : {4u, 5u}) {
        CParaAtt att;
        auto para = std::make_unique<CPPTParaFormat>(ParaOf(att));
        para->m_nCount = count;
        atom.AddParaFormat(std::move(para));
        CTextAtt text;
        text.styleBits = CTextAtt::kSuperscript;
        auto character = std::make_unique<CPPTCharFormat>();
        character->setAttribute(&text, nullptr);
        character->m_nCount = count;
        atom.AddCharFormat(std::move(character));
    }
    uint32_t length = 0;
    return Body(atom.createStyleTextPropAtom(length), length);
}

TEST_F(TextAtomsTest, AStyleAtomReadsRunsUntilTheTextIsCovered)
{
    const Bytes body = TwoByTwoStyleAtom();
    CPPTStyleTextPropAtom atom;
    ASSERT_TRUE(atom.setData(body.data(), static_cast<uint32_t>(body.size()), 9));
    EXPECT_EQ(atom.paraRuns().size(), 2u);
    ASSERT_EQ(atom.charRuns().size(), 2u);
    EXPECT_EQ(atom.charRuns()[1]->m_nPosition, 30);
    uint32_t length = 0;
    EXPECT_EQ(Body(atom.createStyleTextPropAtom(length), length), body) << "read back as written";

    // Fewer characters: the runs that cover them, the rest of the body left.
    CPPTStyleTextPropAtom shorter;
    ASSERT_TRUE(shorter.setData(body.data(), static_cast<uint32_t>(body.size()), 4));
    EXPECT_EQ(shorter.paraRuns().size(), 1u);
}

// The lengths a file gives are checked against the atom: a body cut anywhere before its end
// is refused whole, its runs dropped, and nothing past it is read (the sanitizer sees the
// cut copy's end).
TEST_F(TextAtomsTest, RunsPassingTheirAtomAreRefused)
{
    const Bytes body = TwoByTwoStyleAtom();
    for (size_t cut = 0; cut < body.size(); ++cut) {
        const Bytes prefix(body.begin(), body.begin() + static_cast<ptrdiff_t>(cut));
        auto copy = std::make_unique<uint8_t[]>(cut + 1);
        std::memcpy(copy.get(), prefix.data(), cut);
        CPPTStyleTextPropAtom atom;
        EXPECT_FALSE(atom.setData(copy.get(), static_cast<uint32_t>(cut), 9)) << cut;
        EXPECT_TRUE(atom.paraRuns().empty()) << cut;
        EXPECT_TRUE(atom.charRuns().empty()) << cut;
    }
    // A run's tab count larger than its atom holds.
    Bytes tabs;
    Put32(tabs, 1);
    Put16(tabs, 0);
    Put32(tabs, CPPTParaFormat::kTabStops);
    Put16(tabs, 0xFFFF);
    Put32(tabs, 0);
    CPPTParaFormat run;
    run.m_nCount = 99;
    EXPECT_EQ(run.setData(tabs.data(), static_cast<uint32_t>(tabs.size())), 0u);
    EXPECT_EQ(run.m_nCount, 99u) << "a refused run leaves the record as it was";
    CPPTStyleTextPropAtom atom;
    EXPECT_FALSE(atom.setData(nullptr, 0, 1));
}

// Every byte of a body set to each of a few hostile values (masks naming every field,
// counts of 0 and 2^32 - 1, tab counts of 65,535): each atom is read within its body (an
// exact-size copy, whose end the sanitizer watches) and what is accepted is written again
// at the length its runs measure.
TEST_F(TextAtomsTest, HostileBytesAreReadWithinTheirAtom)
{
    const Bytes body = TwoByTwoStyleAtom();
    for (size_t at = 0; at < body.size(); ++at) {
        for (uint8_t value : {0x00, 0x7F, 0xFF}) {
            Bytes hostile = body;
            hostile[at] = value;
            auto copy = std::make_unique<uint8_t[]>(hostile.size());
            std::memcpy(copy.get(), hostile.data(), hostile.size());
            const auto length = static_cast<uint32_t>(hostile.size());
            CPPTStyleTextPropAtom atom;
            if (atom.setData(copy.get(), length, 9)) {
                uint32_t written = 0;
                uint8_t* again = atom.createStyleTextPropAtom(written);
                uint32_t measured = 0;
                for (const auto& run : atom.paraRuns()) {
                    measured += run->getLength();
                }
                for (const auto& run : atom.charRuns()) {
                    measured += run->getLength();
                }
                EXPECT_TRUE(written == measured || written == measured + 4) << at;  // + a bare run's mask
                TqFree(again);
            }
            CPPTextRulerAtom ruler;
            ruler.setData(copy.get(), length);
            CPPTStyleTextProp9AtomArray entries;
            entries.setData(copy.get(), length);
            for (uint16_t type : {0, 5}) {
                CPPTTxMasterStyleAtom master;
                master.m_nTextType = type;
                master.setData(copy.get(), length);
            }
        }
    }
}

TEST_F(TextAtomsTest, SpecialInfoRunsWriteTheFieldsTheirMaskNames)
{
    CPPTStyleTextPropAtom atom;
    auto run = std::make_unique<CPPTSIRun>();
    run->m_nCount = 10;
    run->m_nMask = CPPTSIRun::kSpell | CPPTSIRun::kAltLanguage;
    run->m_nSpell = 1;
    run->m_nLanguage = 0x412;
    run->m_nAltLanguage = 0x409;
    atom.AddSIRunInfo(std::move(run));
    atom.AddSIRunInfo(nullptr);
    uint32_t length = 0;
    const Bytes body = Body(atom.createTextSpecInfoAtom(length), length);
    Bytes expected;
    Put32(expected, 10);
    Put32(expected, CPPTSIRun::kSpell | CPPTSIRun::kAltLanguage);
    Put16(expected, 1);
    Put16(expected, 0x409);
    EXPECT_EQ(body, expected);
    CPPTStyleTextPropAtom empty;
    EXPECT_EQ(empty.createTextSpecInfoAtom(length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST_F(TextAtomsTest, ARulerTakesTwoPlusFourBytesATabStop)
{
    CPPTextRulerAtom ruler;
    ruler.m_nMask = CPPTextRulerAtom::kTabStops | CPPTextRulerAtom::kDefaultTab | CPPTextRulerAtom::kLevelCount |
                    (CPPTextRulerAtom::kLeftMarginFirst << 1) | (CPPTextRulerAtom::kIndentFirst << 1);
    ruler.m_nLevels = 2;
    ruler.m_nDefaultTabSize = 288;
    ruler.m_tabs = {{100, 0}, {200, 3}};
    ruler.m_nLeftMargin[1] = 40;
    ruler.m_nIndent[1] = 50;
    const Bytes bytes = Written(ruler);
    EXPECT_EQ(bytes.size(), 4u + 2 + 2 + (2 + 8) + 2 + 2);
    Bytes expected;
    Put32(expected, ruler.m_nMask);
    Put16(expected, 2);    // levels
    Put16(expected, 288);  // default tab
    Put16(expected, 2);
    Put16(expected, 100);
    Put16(expected, 0);
    Put16(expected, 200);
    Put16(expected, 3);
    Put16(expected, 40);  // left margin 2
    Put16(expected, 50);  // indent 2
    EXPECT_EQ(bytes, expected);

    CPPTextRulerAtom back;
    EXPECT_EQ(back.setData(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    ASSERT_EQ(back.m_tabs.size(), 2u);
    EXPECT_EQ(back.m_tabs[1].type, 3);
    EXPECT_EQ(back.m_nIndent[1], 50);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        CPPTextRulerAtom refused;
        EXPECT_EQ(refused.setData(bytes.data(), static_cast<uint32_t>(cut)), 0u) << cut;
    }

    // The writer's rulers: left margins 1 to 5 only.
    CPPTextRulerAtom margins;
    margins.m_nMask = 0xF8;
    for (int i = 0; i < CPPTextRulerAtom::kLevels; ++i) {
        margins.m_nLeftMargin[i] = static_cast<uint16_t>(100 * i);
    }
    uint32_t length = 0;
    EXPECT_EQ(Body(margins.create(length), length).size(), 4u + 5 * 2);
}

TEST_F(TextAtomsTest, NumberedBulletsGetTheirSchemeAndStartNumber)
{
    struct Row {
        uint16_t numberType;
        uint32_t scheme;
    };
    const Row rows[] = {{0, 3}, {1, 7}, {2, 5}, {3, 1}, {4, 0}, {5, 0}, {6, 27}, {7, 18}, {8, 0}, {126, 0}};
    for (const Row& row : rows) {
        CBulletItem item;
        item.numberType = row.numberType;
        CLine line;
        line.m_nBulletNum = 3;
        CPPTStyleTextProp9Atom entry;
        ASSERT_EQ(entry.setAttribute(&line, &item), 1);
        EXPECT_EQ(entry.m_para.m_nNumberingScheme, (3u << 16) | row.scheme) << row.numberType;
        EXPECT_EQ(entry.m_para.m_nHasAutoNumber, 1);
        EXPECT_EQ(entry.m_para.m_nMask, CPPTExtParaFormat::kHasAutoNumber | CPPTExtParaFormat::kNumberingScheme);
    }
    CPPTStyleTextProp9Atom entry;
    EXPECT_EQ(entry.setAttribute(nullptr, nullptr), 0);
}

TEST_F(TextAtomsTest, ExtendedEntriesEndExactlyAtTheirAtom)
{
    CPPTStyleTextProp9AtomArray entries;
    entries.emplace_back();  // the empty entry before a numbered list
    CPPTStyleTextProp9Atom numbered;
    CBulletItem item;
    item.numberType = 1;
    numbered.setAttribute(nullptr, &item);
    numbered.m_char.m_nMask = CPPTExtCharFormat::kExtension;
    numbered.m_char.m_nExtension = 9;
    entries.push_back(numbered);
    uint32_t length = 0;
    const Bytes body = Body(entries.create(length), length);
    EXPECT_EQ(body.size(), 12u + (4 + 2 + 4) + (4 + 4) + 4);

    CPPTStyleTextProp9AtomArray back;
    EXPECT_TRUE(back.setData(body.data(), static_cast<uint32_t>(body.size())));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].m_para.m_nNumberingScheme, 7u);
    EXPECT_EQ(back[1].m_char.m_nExtension, 9u);

    CPPTStyleTextProp9AtomArray cut;
    EXPECT_FALSE(cut.setData(body.data(), static_cast<uint32_t>(body.size() - 1)));
    EXPECT_EQ(cut.size(), 1u) << "the entries before the cut stay";

    // The special-info word is read, never written.
    Bytes word;
    Put32(word, 0);
    Put32(word, 0);
    Put32(word, CPPTExtSIRun::kWord);
    Put16(word, 7);
    CPPTStyleTextProp9AtomArray withWord;
    EXPECT_TRUE(withWord.setData(word.data(), static_cast<uint32_t>(word.size())));
    ASSERT_EQ(withWord.size(), 1u);
    EXPECT_EQ(withWord[0].m_si.m_nWord, 7);
    EXPECT_EQ(withWord[0].getLength(), 12u);
    EXPECT_EQ(CPPTStyleTextProp9AtomArray().create(length), nullptr);
}

// A master style level: a paragraph and a character exception.
Bytes MasterLevel(uint16_t size)
{
    Bytes out;
    Put32(out, CPPTParaFormat::kAlign);
    Put16(out, 1);
    Put32(out, CPPTCharFormat::kSize);
    Put16(out, size);
    return out;
}

TEST_F(TextAtomsTest, MasterStylesKeepAFormatALevel)
{
    struct Row {
        uint16_t textType;
        bool levelWord;
    };
    for (const Row& row : {Row{1, false}, Row{4, false}, Row{5, true}, Row{8, true}}) {
        Bytes body;
        Put16(body, 2);
        for (uint16_t level = 0; level < 2; ++level) {
            if (row.levelWord) {
                Put16(body, level);
            }
            const Bytes bytes = MasterLevel(static_cast<uint16_t>(20 + level));
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        CPPTTxMasterStyleAtom atom;
        atom.m_nTextType = row.textType;
        EXPECT_EQ(atom.setData(body.data(), static_cast<uint32_t>(body.size())), body.size()) << row.textType;
        ASSERT_EQ(atom.levelCount(), 2) << row.textType;
        EXPECT_EQ(atom.charFormat(1)->m_nSize, 21);
        EXPECT_EQ(atom.paraFormat(0)->m_nAlign, 1);
        EXPECT_EQ(atom.paraFormat(2), nullptr);
        EXPECT_EQ(atom.charFormat(-1), nullptr);
        for (size_t cut = 0; cut < body.size(); ++cut) {
            CPPTTxMasterStyleAtom refused;
            refused.m_nTextType = row.textType;
            EXPECT_EQ(refused.setData(body.data(), static_cast<uint32_t>(cut)), 0u) << cut;
        }
    }
    // A level count far beyond the body.
    Bytes many;
    Put16(many, 0xFFFF);
    const Bytes level = MasterLevel(10);
    many.insert(many.end(), level.begin(), level.end());
    CPPTTxMasterStyleAtom atom;
    EXPECT_EQ(atom.setData(many.data(), static_cast<uint32_t>(many.size())), 0u);
    EXPECT_EQ(atom.levelCount(), 1) << "the levels that fit stay";
}

// A body whose block the pool refuses is not made, and nothing is held.
TEST_F(TextAtomsTest, ABodyThePoolRefusesIsNotMade)
{
    CPPTStyleTextPropAtom atom;
    auto para = std::make_unique<CPPTParaFormat>();
    para->m_nCount = 1;
    atom.AddParaFormat(std::move(para));
    uint8_t* body = nullptr;
    uint32_t length = 0;
    base_testing::SweepAllocationFailuresBothWays({
        .prepare = [&] { body = nullptr; },
        .operation = [&] { body = atom.createStyleTextPropAtom(length); },
        .check =
            [&] {
                EXPECT_EQ(body, nullptr);
                EXPECT_EQ(length, 0u);
            },
        .release =
            [&] {
                TqFree(body);
                body = nullptr;
            },
    });
}

}  // namespace
