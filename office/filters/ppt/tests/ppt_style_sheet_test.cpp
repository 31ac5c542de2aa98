#include "ppt/ppt_style_sheet.h"

#include <gtest/gtest.h>

#include "base_fixture.h"
#include "ebase/sv_stream.h"
#include "ppt/ppt_ext_para_prov.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt_fixture.h"
#include "scratch_folder.h"

using namespace ppt_test;

namespace {

class StyleSheetTest : public base_testing::EngineBase {
protected:
    base_testing::ScratchFolder scratch;
};

// A paragraph exception of a master style level: mask and the fields the test gives, in
// file order.
Bytes ParaException(uint32_t mask, std::initializer_list<uint16_t> fields = {})
{
    Bytes out;
    Put32(out, mask);
    for (uint16_t field : fields) {
        Put16(out, field);
    }
    return out;
}

Bytes CharException(uint32_t mask, std::initializer_list<uint16_t> fields = {}) { return ParaException(mask, fields); }

// A master style atom's body: the level count and its levels (each a paragraph and a
// character exception; a derived type's levels start with their number).
Bytes StyleBody(uint16_t count, std::initializer_list<Bytes> levels)
{
    Bytes out;
    Put16(out, count);
    for (const Bytes& level : levels) {
        out.insert(out.end(), level.begin(), level.end());
    }
    return out;
}

void ReadAtom(PPTStyleSheet& sheet, const Bytes& body, uint16_t type, bool environment = false)
{
    SvMemoryStream stream(body.data(), static_cast<uint32_t>(body.size()));
    sheet.ReadMasterStyleAtom(stream, type, environment);
}

const Bytes kEmptyLevel = Join({ParaException(0), CharException(0)});

TEST_F(StyleSheetTest, EachTextTypeStartsWithItsDefaults)
{
    struct Row {
        uint16_t type;
        uint32_t colour;
        uint16_t size;
        uint8_t bulletOn;
        uint32_t bulletColour;
        int16_t spaceBefore;
    };
    const Row rows[] = {
        {0, 0x08000003, 44, 0, 0x08000003, 0},   {1, 0x08000001, 32, 1, 0x08000000, 20},
        {2, 0x08000001, 12, 0, 0x08000000, 30},  {3, 0x08000001, 24, 0, 0x08000000, 0},
        {4, 0x08000001, 24, 0, 0x08000000, 0},   {5, 0x08000001, 32, 1, 0x08000000, 20},
        {6, 0x08000003, 44, 0, 0x08000003, 0},   {7, 0x08000001, 32, 1, 0x08000000, 20},
        {8, 0x08000001, 32, 1, 0x08000000, 20},  {9, 0x08000001, 10, 0, 0x08000000, 0},
        {200, 0x08000001, 10, 0, 0x08000000, 0},
    };
    for (const Row& row : rows) {
        const PPTCharSheet chars(row.type);
        const PPTParaSheet paras(row.type);
        for (int level = 0; level < kPptStyleLevels; ++level) {
            SCOPED_TRACE(testing::Message() << "type " << row.type << " level " << level);
            const PPTCharLevel& c = chars.levels[level];
            EXPECT_EQ(c.colour, row.colour);
            EXPECT_EQ(c.red, row.colour & 0xFF);
            EXPECT_EQ(c.size, row.size);
            EXPECT_EQ(c.eastAsianFont, -1);
            EXPECT_EQ(c.ansiFont, -1);
            EXPECT_EQ(c.style, 0);
            const PPTParaLevel& p = paras.levels[level];
            EXPECT_EQ(p.bulletOn, row.bulletOn);
            EXPECT_EQ(p.bulletColour, row.bulletColour);
            EXPECT_EQ(p.spaceBefore, row.spaceBefore);
            EXPECT_EQ(p.bulletChar, 0x2022);
            EXPECT_EQ(p.bulletSize, 100);
            EXPECT_EQ(p.defaultTab, 576);
            EXPECT_EQ(p.startNumber, 1u);
            EXPECT_EQ(p.wrapBit18 * 100 + p.wrapBit17 * 10 + p.wrapBit19, 110);
        }
        for (int slot = kPptStyleLevels; slot < 9; ++slot) {
            const PPTParaLevel& p = paras.levels[slot];
            EXPECT_EQ(p.bulletChar + p.bulletSize + p.defaultTab + p.bulletColour + p.spaceBefore, 0u) << slot;
            EXPECT_EQ(p.wrapBit18 * 100 + p.wrapBit17 * 10 + p.wrapBit19, 110) << slot;
        }
    }
    PPTStyleSheet sheet;
    for (uint16_t type = 0; type < kPptTextTypeCount; ++type) {
        EXPECT_EQ(sheet.CharSheet(type) != nullptr, type <= 4) << type;
    }
    sheet.CompleteDerivedTypes();
    EXPECT_EQ(sheet.CharSheet(6)->levels[0].size, 44);
    EXPECT_EQ(sheet.ParaSheet(7)->levels[0].spaceBefore, 20);
    EXPECT_EQ(sheet.CharSheet(9), nullptr);
}

TEST_F(StyleSheetTest, ParagraphExceptionFieldsComeInTheirOrder)
{
    // Bullet flags, character, font, size, colour (its high byte 0), alignment, spacing,
    // before, after; then the first level's text offset, bullet offset and default tab,
    // the skipped fields of bits 21 (with its word), 18, 19, the direction of bit 20 and
    // two words for bits 22 and 23 (bit 24 clear ends them, bit 25 is not read).
    PPTParaSheet sheet(kPptTextBody);
    Bytes bytes = ParaException(0x02FFF8F1, {0x0000, 0x25A0, 7, 75});
    Put32(bytes, 0x00123456);
    for (uint16_t v : {2, 150, 40, 10, 100, 200, 300, 1}) {
        Put16(bytes, v);
    }
    Put32(bytes, 0xDEADBEEF);  // bit 21's word
    for (uint16_t v : {9, 9, 1, 0xAAAA, 0xBBBB, 0x1234}) {
        Put16(bytes, v);
    }
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    sheet.Read(stream, true, 0, 1, 0);
    const PPTParaLevel& l = sheet.levels[0];
    EXPECT_EQ(l.bulletOn, 0);
    EXPECT_EQ(l.bulletChar, 0x25A0);
    EXPECT_EQ(l.bulletFont, 7);
    EXPECT_EQ(l.bulletSize, 75);
    EXPECT_EQ(l.bulletColour, 0x08000000u);
    EXPECT_EQ(l.alignment, 2);
    EXPECT_EQ(l.lineSpacing, 150);
    EXPECT_EQ(l.spaceBefore, 40);
    EXPECT_EQ(l.spaceAfter, 10);
    EXPECT_EQ(l.textOffset, 100);
    EXPECT_EQ(l.bulletOffset, 200);
    EXPECT_EQ(l.defaultTab, 300);
    EXPECT_EQ(l.textDirection, 1);
    // Exactly the fields the mask names were read: the word after them is left.
    EXPECT_EQ(stream.Tell(), bytes.size() - 2);

    // A deeper level: bit 15 skipped, 8 text offset, 9 skipped, 10 bullet offset, 16
    // skipped, 17 the direction, then a word for each set bit from 18 on.
    PPTParaSheet deeper(kPptTextBody);
    Bytes more = ParaException(0x00578700 | 1u << 31, {5, 111, 6, 222, 7, 1, 0xA, 0xB, 0xC, 0xD});
    SvMemoryStream second(more.data(), static_cast<uint32_t>(more.size()));
    deeper.Read(second, true, 2, 0, 0);
    EXPECT_EQ(deeper.levels[2].textOffset, 111);
    EXPECT_EQ(deeper.levels[2].bulletOffset, 222);
    EXPECT_EQ(deeper.levels[2].textDirection, 1);
    EXPECT_EQ(second.Tell(), more.size());
}

TEST_F(StyleSheetTest, CharacterExceptionSetsStyleFontsAndColour)
{
    PPTCharSheet sheet(kPptTextTitle);
    sheet.levels[1].style = 0x0006;  // italic and underline from before
    // Bits 0 and 1 are named: they are cleared, then the whole word is OR-ed in; then font,
    // East Asian (negative, kept as 0), ANSI, symbol (skipped), size, colour, escapement and
    // a skipped bit 24.
    Bytes bytes = CharException(0x01FF0003, {0x0081, 3, 0xFFFF, 5, 9, 28});
    Put32(bytes, 0x00FF00);
    Put16(bytes, static_cast<uint16_t>(-30));
    Put16(bytes, 0x7777);
    SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    sheet.Read(stream, true, 1, 0, 0);
    const PPTCharLevel& l = sheet.levels[1];
    EXPECT_EQ(l.style, 0x0085);
    EXPECT_EQ(l.font, 3);
    EXPECT_EQ(l.eastAsianFont, 0);
    EXPECT_EQ(l.ansiFont, 5);
    EXPECT_EQ(l.size, 28);
    EXPECT_EQ(l.colour, 0x08000000u);
    EXPECT_EQ(l.escapement, -30);
    EXPECT_EQ(stream.Tell(), bytes.size());

    // A size of 0 keeps the size the level had.
    Bytes zero = CharException(1u << 17, {0});
    SvMemoryStream again(zero.data(), static_cast<uint32_t>(zero.size()));
    sheet.Read(again, true, 1, 0, 0);
    EXPECT_EQ(sheet.levels[1].size, 28);
}

TEST_F(StyleSheetTest, LevelsTheAtomLeavesOutKeepTheirDefaults)
{
    PPTStyleSheet sheet;
    // Level 0 sets alignment and size; level 1 only its space before.
    ReadAtom(sheet,
             StyleBody(2, {ParaException(1u << 11, {1}), CharException(1u << 17, {40}), ParaException(1u << 13, {55}),
                           CharException(0)}),
             kPptTextBody);
    const PPTParaSheet& p = *sheet.ParaSheet(kPptTextBody);
    const PPTCharSheet& c = *sheet.CharSheet(kPptTextBody);
    EXPECT_EQ(p.levels[0].alignment, 1);
    EXPECT_EQ(c.levels[0].size, 40);
    EXPECT_EQ(p.levels[1].alignment, 1) << "level 1 inherits what it leaves out from level 0";
    EXPECT_EQ(c.levels[1].size, 40);
    EXPECT_EQ(p.levels[1].spaceBefore, 55);
    for (int level = 2; level < kPptStyleLevels; ++level) {
        EXPECT_EQ(c.levels[level].size, 32) << level;
        EXPECT_EQ(p.levels[level].bulletOn, 1) << level;
        EXPECT_EQ(p.levels[level].spaceBefore, 20) << level;
        EXPECT_EQ(p.levels[level].alignment, 0) << level;
    }
}

TEST_F(StyleSheetTest, DerivedTypesCopyTheirParentWhenTheirAtomComes)
{
    PPTStyleSheet sheet;
    ReadAtom(sheet, StyleBody(1, {ParaException(1u << 11, {2}), CharException(1u << 16, {4})}), kPptTextTitle);
    // The centred title sets only its size; its level numbers precede each level.
    Bytes level0 = {0, 0};
    ReadAtom(sheet, StyleBody(1, {Join({level0, ParaException(0), CharException(1u << 17, {60})})}),
             kPptTextCenterTitle);
    sheet.CompleteDerivedTypes();
    const PPTCharLevel& centred = sheet.CharSheet(kPptTextCenterTitle)->levels[0];
    EXPECT_EQ(centred.size, 60);
    EXPECT_EQ(centred.font, 4) << "the title read earlier";
    EXPECT_EQ(sheet.ParaSheet(kPptTextCenterTitle)->levels[0].alignment, 2);
    EXPECT_EQ(sheet.CharSheet(kPptTextTitle)->levels[0].size, 44) << "the parent is not touched";
    // The other derived types, without atoms, copy theirs at the end.
    EXPECT_EQ(sheet.CharSheet(kPptTextHalfBody)->levels[3].size, 32);
    EXPECT_EQ(sheet.ParaSheet(kPptTextQuarterBody)->levels[0].bulletOn, 1);
}

TEST_F(StyleSheetTest, TheEnvironmentsOtherTextWinsOverTheMasters)
{
    PPTStyleSheet sheet;
    ReadAtom(sheet, StyleBody(1, {ParaException(0), CharException(1u << 17, {18})}), kPptTextOther, true);
    EXPECT_FALSE(sheet.ReadMasterStyleAtom(*std::make_unique<SvMemoryStream>(nullptr, 0), kPptTextOther, false));
    ReadAtom(sheet, StyleBody(1, {ParaException(0), CharException(1u << 17, {66})}), kPptTextOther);
    EXPECT_EQ(sheet.CharSheet(kPptTextOther)->levels[0].size, 18);
    Bytes none;
    SvMemoryStream empty(none.data(), 0);
    EXPECT_FALSE(sheet.ReadMasterStyleAtom(empty, 9, false)) << "a type above 8 is skipped";
}

TEST_F(StyleSheetTest, LevelCountsAreCappedAndReadingStopsAtTheEnd)
{
    PPTStyleSheet sheet;
    // Seven levels claimed and given: five are read, the sixth and seventh are not.
    std::vector<Bytes> levels;
    for (uint16_t i = 0; i < 7; ++i) {
        levels.push_back(Join({ParaException(0), CharException(1u << 17, {static_cast<uint16_t>(20 + i)})}));
    }
    Bytes body;
    Put16(body, 7);
    for (const Bytes& level : levels) {
        body.insert(body.end(), level.begin(), level.end());
    }
    SvMemoryStream stream(body.data(), static_cast<uint32_t>(body.size()));
    sheet.ReadMasterStyleAtom(stream, kPptTextNotes, false);
    for (int level = 0; level < kPptStyleLevels; ++level) {
        EXPECT_EQ(sheet.CharSheet(kPptTextNotes)->levels[level].size, 20 + level);
    }
    EXPECT_LT(stream.Tell(), body.size());
    // A count of 5 over an atom of one level: the others keep the inherited values.
    PPTStyleSheet shorter;
    ReadAtom(shorter, StyleBody(5, {Join({ParaException(0), CharException(1u << 17, {50})})}), kPptTextNotes);
    EXPECT_EQ(shorter.CharSheet(kPptTextNotes)->levels[0].size, 50);
    EXPECT_EQ(shorter.CharSheet(kPptTextNotes)->levels[1].size, 12);
}

TEST_F(StyleSheetTest, ExtensionLevelsReadWhatTheirMaskNames)
{
    struct Row {
        uint32_t mask;
        uint32_t charMask;
        Bytes fields;  // after the mask, before the character mask
        uint16_t picture, hasScheme;
        uint32_t scheme;
    };
    const Row rows[] = {
        {0, 0, {}, 0xFFFF, 0, 0},
        {1u << 23, 0, {7, 0}, 7, 0, 0},
        {1u << 25 | 1u << 24, 0, {1, 0, 3, 0, 2, 0}, 0xFFFF, 1, 0x00020003},
        {1u << 26, 1u << 20, {1, 2, 3, 4}, 0xFFFF, 0, 0},
    };
    for (const Row& row : rows) {
        Bytes bytes;
        Put32(bytes, row.mask);
        bytes.insert(bytes.end(), row.fields.begin(), row.fields.end());
        Put32(bytes, row.charMask);
        if ((row.charMask & 1u << 20) != 0) {
            Put32(bytes, 99);
        }
        SvMemoryStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
        PPTExtParaLevel level;
        stream >> level;
        EXPECT_EQ(level.valid, 1);
        EXPECT_EQ(level.bulletPictureRef, row.picture) << row.mask;
        EXPECT_EQ(level.hasScheme, row.hasScheme) << row.mask;
        EXPECT_EQ(level.scheme, row.scheme) << row.mask;
        EXPECT_EQ(stream.Tell(), bytes.size()) << row.mask;
    }
    // Only five levels of a TextMasterStyle9Atom are kept; before any, nothing is present.
    PPTExtParaProv provider;
    EXPECT_EQ(provider.MasterLevel(1, 0), nullptr);
    Bytes body;
    Put16(body, 6);
    for (int i = 0; i < 6; ++i) {
        Put32(body, 1u << 25);
        Put16(body, static_cast<uint16_t>(i + 1));
        Put32(body, 0);
    }
    SvMemoryStream stream(body.data(), static_cast<uint32_t>(body.size()));
    provider.ReadTextMasterStyle9(stream, kPptTextBody);
    ASSERT_NE(provider.MasterLevel(kPptTextBody, 4), nullptr);
    EXPECT_EQ(provider.MasterLevel(kPptTextBody, 4)->hasScheme, 5);
    EXPECT_EQ(provider.MasterLevel(kPptTextBody, 5), nullptr);
    EXPECT_EQ(provider.MasterLevel(kPptTextTitle, 0)->valid, 0);
}

// The program tags of a list or a master holding the "___PPT9" tag of the data records.
Bytes ExtensionTag(const std::vector<Bytes>& data)
{
    Bytes name;
    for (const char c : std::string("___PPT9")) {
        Put16(name, static_cast<uint8_t>(c));
    }
    return Box(5000, {Box(5002, {Atom(4026, name), Box(5003, data)})});
}

// The run header of an outline text's extension runs: the page it names.
Bytes ExtensionRunsHeader(uint16_t instance, uint32_t slideId)
{
    Bytes id;
    Put32(id, slideId);
    return Atom(PPT_PST_OutlineTextPropsHeader9Atom, id, instance);
}

// The document's extension runs by outline text and page, as a table: the record after
// the first run header of that instance naming that page, when it is a run record. The
// 10,000 headers of other pages before them are indexed once (each text of an outline list
// looked through them all, reading each: a time of texts times headers).
TEST_F(StyleSheetTest, ExtensionRunsAreFoundByTextAndPage)
{
    constexpr uint32_t kOtherPages = 10000;
    const auto header = ExtensionRunsHeader;
    const Bytes runs = Atom(PPT_PST_StyleTextProp9Atom, Bytes(14, 1));
    std::vector<Bytes> rules;
    for (uint32_t i = 0; i < kOtherPages; ++i) {
        rules.push_back(header(7, 1000 + i));
    }
    rules.insert(rules.end(), {header(7, 256), runs, header(7, 256), Atom(PPT_PST_StyleTextProp9Atom, Bytes(28, 2)),
                               header(8, 256), header(9, 256), runs});
    PresentationPlan plan;
    plan.documentExtra = {Box(PPT_PST_List, {ExtensionTag({Box(PPT_PST_OutlineTextProps9, rules)})})};
    PptImportManager m(BString(WritePresentation(scratch.path() + "/x.ppt", plan).c_str()), 0);
    m.makePptRecList();
    ASSERT_EQ(m.readUserEditAtom(), 1);
    ASSERT_EQ(m.readDocAtom(), 1);
    SvStream& stream = *m.GetStream();
    const PPTExtParaProv provider(m, stream, nullptr);
    struct Row {
        uint32_t index;
        uint32_t slideId;
        uint32_t length;  // of the runs found; 0 none
    };
    for (const Row row : {Row{7, 256, 14}, Row{7, 1000 + kOtherPages - 1, 0}, Row{8, 256, 0}, Row{9, 256, 14},
                          Row{7, 257, 0}, Row{0x10007, 256, 0}}) {
        const DffRecordHeader* found = provider.ExtensionRunsOf(row.index, row.slideId);
        EXPECT_EQ(found != nullptr ? found->nRecLen : 0, row.length) << row.index << " " << row.slideId;
    }
}

// Every main master builds a provider: the document's extension runs are indexed once for
// them all, not once a master (200 masters over 10,000 run headers took 5.4 s under the
// sanitizers, 0.12 s shared). The provider the text objects consult is the last master's,
// with the document's runs; a provider made after it shares them.
TEST_F(StyleSheetTest, ManyMastersIndexTheDocumentsExtensionRunsOnce)
{
    constexpr uint32_t kMasters = 200;
    constexpr uint32_t kHeaders = 10000;
    std::vector<Bytes> rules;
    for (uint32_t i = 0; i < kHeaders; ++i) {
        rules.push_back(ExtensionRunsHeader(7, 1000 + i));
    }
    rules.insert(rules.end(), {ExtensionRunsHeader(7, 256), Atom(PPT_PST_StyleTextProp9Atom, Bytes(14, 1))});
    PresentationPlan plan;
    plan.documentExtra = {Box(PPT_PST_List, {ExtensionTag({Box(PPT_PST_OutlineTextProps9, rules)})})};
    plan.masters.clear();
    for (uint32_t i = 0; i < kMasters; ++i) {
        Bytes style;
        Put16(style, 1);
        Put32(style, 1u << 25);
        Put16(style, static_cast<uint16_t>(i + 1));
        Put32(style, 0);
        plan.masters.push_back(
            PagePlan{.slideId = 0x80000000 + i,
                     .drawingId = static_cast<uint16_t>(i == 0 ? 1 : 0),
                     .extra = {ExtensionTag({Atom(PPT_PST_TextMasterStyle9Atom, style, kPptTextBody)})}});
    }
    PptImportManager m(BString(WritePresentation(scratch.path() + "/m.ppt", plan).c_str()), 0);
    m.makePptRecList();
    for (auto read : {&PptImportManager::readUserEditAtom, &PptImportManager::readDocAtom,
                      &PptImportManager::readSlidePersist, &PptImportManager::ReadFontCollection,
                      &PptImportManager::SetDefaultProperty, &PptImportManager::readSlideInfo}) {
        ASSERT_EQ((m.*read)(), 1);
    }
    const PPTExtParaProv* provider = m.GetExtParaProv();
    ASSERT_NE(provider, nullptr);
    ASSERT_NE(provider->MasterLevel(kPptTextBody, 0), nullptr);
    EXPECT_EQ(provider->MasterLevel(kPptTextBody, 0)->hasScheme, kMasters) << "the last master's styles";
    const DffRecordHeader* runs = provider->ExtensionRunsOf(7, 256);
    ASSERT_NE(runs, nullptr);
    EXPECT_EQ(runs->nRecLen, 14u);
    EXPECT_EQ(provider->ExtensionRunsOf(7, 1000 + kHeaders), nullptr);
    const PPTExtParaProv another(m, *m.GetStream(), nullptr);
    EXPECT_EQ(another.ExtensionRunsOf(7, 256), runs) << "the same index, not read again";
    EXPECT_EQ(another.MasterLevel(kPptTextBody, 0), nullptr) << "a master's styles are its own";
}

}  // namespace
