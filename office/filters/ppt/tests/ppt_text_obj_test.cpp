#include "ppt/ppt_text_obj.h"

#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "ebase/sv_stream.h"
#include "ppt/ppt_style_sheet.h"
#include "ppt/ppt_text_fields.h"
#include "ppt/ppt_text_records.h"
#include "ppt/qbimporter.h"
#include "ppt_text_fixture.h"

using namespace ppt_test;

namespace {

class TextObjTest : public base_testing::EngineBase {
protected:
    // A manager that opens no file: its helpers, an empty hyperlink list, no extension styles.
    PptImportManager manager{BString(PptImportManager::kHelperOnlyPath), 0};
};

// A paragraph run: length, level, mask and its fields (16 bits each unless given as bytes).
Bytes ParaRun(uint32_t length, uint16_t level, uint32_t mask, const Bytes& fields = {})
{
    Bytes out;
    Put32(out, length);
    Put16(out, level);
    Put32(out, mask);
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

Bytes CharRun(uint32_t length, uint32_t mask, const Bytes& fields = {})
{
    Bytes out;
    Put32(out, length);
    Put32(out, mask);
    out.insert(out.end(), fields.begin(), fields.end());
    return out;
}

Bytes Style(std::initializer_list<Bytes> paragraphs, std::initializer_list<Bytes> characters)
{
    Bytes body;
    for (const Bytes& run : paragraphs) {
        body.insert(body.end(), run.begin(), run.end());
    }
    for (const Bytes& run : characters) {
        body.insert(body.end(), run.begin(), run.end());
    }
    return Atom(PPT_PST_StyleTextPropAtom, body);
}

struct Read {
    Bytes bytes;
    std::unique_ptr<SvMemoryStream> stream;
    std::unique_ptr<PPTTextObj> text;
};

Read ReadText(PptImportManager& manager, const Bytes& container, const PPTStyleSheet* sheet = nullptr)
{
    Read read;
    read.bytes = container;
    read.stream = std::make_unique<SvMemoryStream>(read.bytes.data(), static_cast<uint32_t>(read.bytes.size()));
    read.text =
        std::make_unique<PPTTextObj>(*read.stream, &manager, sheet, 0, static_cast<uint32_t>(read.bytes.size()));
    return read;
}

std::vector<std::vector<std::string>> Portions(PPTTextObj& text)
{
    std::vector<std::vector<std::string>> out;
    for (PPTParagraphObj* p = text.First(); p != nullptr; p = text.Next()) {
        out.emplace_back();
        for (PPTPortionObj* r = p->First(); r != nullptr; r = p->Next()) {
            out.back().push_back(Narrow(r->text));
        }
    }
    return out;
}

using Paragraphs = std::vector<std::vector<std::string>>;

TEST_F(TextObjTest, ParagraphRunsSplitAtCarriageReturns)
{
    struct Row {
        const char* why;
        std::u16string text;
        std::vector<uint32_t> paraRuns;  // lengths, each with alignment = its index + 1
        Paragraphs portions;
        std::vector<uint16_t> alignments;
    };
    const Row rows[] = {
        {"one run over two returns gives three paragraphs", u"ab\rcd\ref", {8}, {{"ab"}, {"cd"}, {"ef"}}, {1, 1, 1}},
        {"a run each, the last one past the end", u"ab\rcd", {3, 3}, {{"ab"}, {"cd"}}, {1, 2}},
        {"two returns in a row: an empty paragraph of a line feed",
         u"ab\r\rcd",
         {3, 1, 3},
         {{"ab"}, {"\n"}, {"cd"}},
         {1, 2, 3}},
        {"a closing return: the last paragraph is a line feed", u"ab\r", {3, 1}, {{"ab"}, {"\n"}}, {1, 2}},
        {"without runs the text is split all the same", u"ab\rcd", {}, {{"ab"}, {"cd"}}, {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Bytes paragraphs;
        uint16_t alignment = 1;
        for (uint32_t length : row.paraRuns) {
            const Bytes run = ParaRun(length, 0, 1u << 11, Words({alignment++}));
            paragraphs.insert(paragraphs.end(), run.begin(), run.end());
        }
        const uint32_t chars = static_cast<uint32_t>(row.text.size()) + 1;
        Bytes body = paragraphs;
        const Bytes run = CharRun(chars, 0);
        body.insert(body.end(), run.begin(), run.end());
        Bytes container = Join({TextHeader(1), Chars(row.text)});
        if (!row.paraRuns.empty()) {
            container = Join({container, Atom(PPT_PST_StyleTextPropAtom, body)});
        }
        Read read = ReadText(manager, container);
        EXPECT_EQ(Portions(*read.text), row.portions);
        std::vector<uint16_t> aligned;
        for (PPTParagraphObj* p = read.text->First(); p != nullptr; p = read.text->Next()) {
            uint32_t value = 0;
            p->GetAttrib(11, value, -1);
            aligned.push_back(static_cast<uint16_t>(value));
        }
        EXPECT_EQ(aligned, row.alignments);
    }
}

TEST_F(TextObjTest, CharacterRunsAreCutToTheText)
{
    struct Row {
        const char* why;
        std::vector<uint16_t> lengths;  // each sets the size 10 + its index
        std::vector<std::pair<std::string, uint16_t>> portions;
    };
    const Row rows[] = {
        {"the last run one past the text", {2, 4}, {{"ab", 10}, {"cde", 11}}},
        {"a run far past the text takes the defaults and ends the runs", {2, 9, 1}, {{"ab", 10}, {"cde", 32}}},
        {"runs short of the text leave the rest to the defaults", {1, 1}, {{"a", 10}, {"b", 11}, {"cde", 32}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        Bytes body = ParaRun(6, 0, 0);
        uint16_t size = 10;
        for (uint16_t length : row.lengths) {
            const Bytes run = CharRun(length, 1u << 17, Words({size++}));
            body.insert(body.end(), run.begin(), run.end());
        }
        Read read = ReadText(manager, Join({TextHeader(1), Chars(u"abcde"), Atom(PPT_PST_StyleTextPropAtom, body)}));
        std::vector<std::pair<std::string, uint16_t>> got;
        PPTParagraphObj* p = read.text->First();
        ASSERT_NE(p, nullptr);
        for (PPTPortionObj* r = p->First(); r != nullptr; r = p->Next()) {
            PPTCharLevel level;
            r->GetCharContent(manager, level, -1);
            got.emplace_back(Narrow(r->text), level.size);
        }
        EXPECT_EQ(got, row.portions);
    }
}

TEST_F(TextObjTest, UnsetAttributesComeFromTheMasterAtTheirLevel)
{
    PPTStyleSheet sheet;
    sheet.CompleteDerivedTypes();
    sheet.CharSheet(kPptTextBody)->levels[3].size = 21;
    sheet.CharSheet(kPptTextBody)->levels[4].size = 19;
    sheet.ParaSheet(kPptTextBody)->levels[2].alignment = 2;
    // Levels 0, 2, 3 and 7 (looked up as 4); the runs set nothing but the first's bold.
    const Bytes style = Style({ParaRun(2, 0, 0), ParaRun(2, 2, 0), ParaRun(2, 3, 0), ParaRun(2, 7, 0)},
                              {CharRun(2, 1, Words({1})), CharRun(7, 0)});
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"a\rb\rc\rd"), style}), &sheet);
    std::vector<uint16_t> sizes, alignments, levels;
    std::vector<uint8_t> bold;
    for (PPTParagraphObj* p = read.text->First(); p != nullptr; p = read.text->Next()) {
        PPTCharLevel level;
        p->First()->GetCharContent(manager, level, -1);
        sizes.push_back(level.size);
        bold.push_back(level.bold);
        PptSlidePersistEntry entry;
        PPTParaLevel para;
        p->GetParaContent(entry, para, manager, -1);
        alignments.push_back(para.alignment);
        levels.push_back(p->GetLevel());
    }
    EXPECT_EQ(sizes, (std::vector<uint16_t>{32, 32, 21, 19}));
    EXPECT_EQ(bold, (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(alignments, (std::vector<uint16_t>{0, 2, 0, 0}));
    EXPECT_EQ(levels, (std::vector<uint16_t>{1, 3, 4, 8})) << "body text counts one level deeper";

    // A title without a sheet: 44, from the built-in defaults.
    Read title = ReadText(manager, Join({TextHeader(0), Chars(u"T")}));
    PPTCharLevel level;
    title.text->First()->First()->GetCharContent(manager, level, -1);
    EXPECT_EQ(level.size, 44);
    EXPECT_EQ(level.eastAsianFont, -1) << "an East Asian font not set stays unset";
}

TEST_F(TextObjTest, ParagraphExceptionsKeepWhatTheirBitsAllow)
{
    struct Row {
        const char* why;
        uint32_t mask;
        Bytes fields;
        uint32_t keptMask;
        uint32_t bulletColour;
    };
    const Row rows[] = {
        // Bullet flags 1, size 80: without bit 3 the size is read but not used.
        {"size without bit 3", 1u | 1u << 6, Words({1, 80}), 1, 0},
        {"size with bit 3 and flags", 1u | 8u | 1u << 6, Words({1, 80}), 1u | 1u << 6, 0},
        // The colour counts only with bit 2 and bullet flags; else it reads 0xFF000000.
        {"colour with bit 2", 4u | 1u << 5, Join({Words({1}), Words({0x00123456}, 4)}), 1u << 5, 0x08000000},
        {"colour without bit 2", 1u << 5, Words({0x3456, 0x0712}), 1u << 5, 0xFF000000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Bytes style = Style({ParaRun(3, 0, row.mask, row.fields)}, {CharRun(3, 0)});
        Read read = ReadText(manager, Join({TextHeader(1), Chars(u"ab"), style}));
        const ImplPPTParaPropSet& set = read.text->First()->aParaSet.attributes;
        EXPECT_EQ(set.mask, row.keptMask);
        if ((row.mask & 1u << 5) != 0) {
            EXPECT_EQ(set.bulletColour, row.bulletColour);
        }
    }
    // The wrap word, tabs and font alignment are consumed: the direction after them is read.
    const Bytes fields = Join({Words({2, 100, 7, 200, 5, 9, 0x0007, 1})});
    const Bytes style = Style({ParaRun(3, 0, 1u << 20 | 1u << 16 | 7u << 17 | 1u << 21, fields)}, {CharRun(3, 0)});
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"ab"), style}));
    const ImplPPTParaPropSet& set = read.text->First()->aParaSet.attributes;
    EXPECT_EQ(set.wrapBit17, 0);
    EXPECT_EQ(set.wrapBit18, 0);
    EXPECT_EQ(set.wrapBit19, 1);
    EXPECT_EQ(set.textDirection, 1);
}

TEST_F(TextObjTest, TheRulerOverridesTheRunsIndents)
{
    // Mask bits 0, 1 and 3: the level count is skipped, the default tab and level 0's text
    // offset are read; bit 9 gives level 1's bullet offset.
    const Bytes ruler = Atom(PPT_PST_TextRulerAtom, Join({Words({0x20Bu}, 4), Words({5, 288, 576, 144})}));
    const Bytes style = Style({ParaRun(2, 0, 0), ParaRun(2, 1, 1u << 8, Words({50}))}, {CharRun(4, 0)});
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"a\rb"), style, ruler}));
    PptSlidePersistEntry entry;
    PPTParagraphObj* first = read.text->First();
    PPTParaLevel level;
    first->GetParaContent(entry, level, manager, -1);
    EXPECT_EQ(level.defaultTab, 721) << "288 master units as twips (x 1440 / 575)";
    EXPECT_EQ(level.textOffset, 1443);
    EXPECT_EQ(level.textOffset2, 1443);
    PPTParagraphObj* second = read.text->Next();
    second->GetParaContent(entry, level, manager, -1);
    EXPECT_EQ(level.textOffset, 125) << "level 1's own offset: the ruler sets none for it";
    EXPECT_EQ(level.bulletOffset, 361);
}

TEST_F(TextObjTest, SpacingBelowZeroIsAbsolutePoints)
{
    const Bytes style =
        Style({ParaRun(2, 0, 7u << 12, Words({static_cast<uint16_t>(-200), 150, static_cast<uint16_t>(-7)}))},
              {CharRun(2, 0)});
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"a"), style}));
    PptSlidePersistEntry entry;
    PPTParaLevel level;
    read.text->First()->GetParaContent(entry, level, manager, -1);
    EXPECT_EQ(level.lineSpacing, 25);
    EXPECT_EQ(level.lineSpacingAbsolute, 1);
    EXPECT_EQ(level.spaceBefore, 150);
    EXPECT_EQ(level.spaceBeforeAbsolute, 0);
    EXPECT_EQ(level.spaceAfter, 1);
    EXPECT_EQ(level.spaceAfterAbsolute, 1);
}

TEST_F(TextObjTest, SymbolCharactersAreRunsOfTheSymbolFont)
{
    const Bytes style = Style({ParaRun(4, 0, 0)}, {CharRun(4, 1u << 16 | 1u << 23, Words({2, 6}))});
    Read read = ReadText(manager, Join({TextHeader(4), Chars(u"a\xF0A7z"), style}));
    std::vector<std::pair<std::string, uint16_t>> got;
    for (PPTPortionObj* r = read.text->First()->First(); r != nullptr; r = read.text->First()->Next()) {
        got.emplace_back(Narrow(r->text), r->attributes.font);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, uint16_t>>{{"a", 2}, {"?", 6}, {"z", 2}}));
}

TEST_F(TextObjTest, BulletColoursFollowTheText)
{
    PPTStyleSheet sheet;
    sheet.CharSheet(kPptTextBody)->levels[0].colour = 0x05000000;
    struct Row {
        const char* why;
        uint32_t paraMask;
        Bytes paraFields;
        uint32_t charMask;
        Bytes charFields;
        int compare;
        uint32_t want;
    };
    const Row rows[] = {
        {"master's colour of the text: the run's", 0, {}, 1u << 18, Words({0x0022, 0x0600}), -1, 0x06000022},
        {"master's colour of the text, the run unset: the master's", 0, {}, 0, {}, -1, 0x05000000},
        {"own colour of the text: 0x08000001", 4u | 1u << 5, Join({Words({1}), Words({0}, 4)}), 0, {}, -1, 0x08000001},
        {"own colour of the text with a compare type: the run's own", 4u | 1u << 5, Join({Words({1}), Words({0}, 4)}),
         1u << 18, Words({0x0033, 0x0700}), 1, 0x07000033},
        {"own colour with a compare type, the run unset: the compare type's",
         4u | 1u << 5,
         Join({Words({1}), Words({0}, 4)}),
         0,
         {},
         kPptTextBody,
         0x05000000},
        {"own colour", 4u | 1u << 5, Join({Words({1}), Words({0x02000044}, 4)}), 0, {}, -1, 0x02000044},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const Bytes style =
            Style({ParaRun(2, 0, row.paraMask, row.paraFields)}, {CharRun(2, row.charMask, row.charFields)});
        Read read = ReadText(manager, Join({TextHeader(1), Chars(u"a"), style}), &sheet);
        uint32_t colour = 0;
        read.text->First()->GetAttribBulletColor(colour, row.compare);
        EXPECT_EQ(colour, row.want);
    }
    // Resolved, a scheme colour takes the page's colour.
    const Bytes style =
        Style({ParaRun(2, 0, 4u | 1u << 5, Join({Words({1}), Words({0x02000000}, 4)}))}, {CharRun(2, 0)});
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"a"), style}), &sheet);
    PptSlidePersistEntry entry;
    entry.aColorScheme.aData[8] = 0x11;
    entry.aColorScheme.aData[9] = 0x22;
    entry.aColorScheme.aData[10] = 0x33;
    PPTParaLevel level;
    read.text->First()->GetParaContent(entry, level, manager, -1);
    EXPECT_EQ(level.bulletColour, 0x332211u);
}

TEST_F(TextObjTest, NumberingTypesFollowTheScheme)
{
    struct Row {
        uint32_t scheme;
        uint16_t type;
        uint32_t start;
    };
    const Row rows[] = {
        {0x00000000, 1, 1},  {0x00010008, 6, 1}, {0x00050001, 4, 5}, {0x0001000A, 4, 1}, {0x00010002, 2, 1},
        {0x00010004, 7, 1},  {0x00010006, 7, 1}, {0x00020007, 3, 2}, {0x0001000F, 3, 1}, {0x00010012, 8, 1},
        {0x0001001B, 10, 1}, {0x00010003, 1, 1}, {0x00010013, 1, 1},
    };
    for (const Row& row : rows) {
        PPTReadParagraph read;
        read.props.extFlags = 1u << 24 | 1u << 25;
        read.props.hasScheme = 1;
        read.props.scheme = row.scheme;
        read.portions.emplace_back();
        const PPTParagraphObj paragraph(read, nullptr, kPptTextBody, PPTTextRulerInterpreter());
        PPTParaLevel level;
        paragraph.ApplyTo(level, manager, -1);
        EXPECT_EQ(level.numberingOn, 1) << row.scheme;
        EXPECT_EQ(level.numberingType, row.type) << std::hex << row.scheme;
        EXPECT_EQ(level.startNumber, row.start) << std::hex << row.scheme;
    }
    // Without has-scheme no numbering; with -1 as the type, levels past 1 are not numbered.
    PPTReadParagraph read;
    read.portions.emplace_back();
    PPTParaLevel level;
    PPTParagraphObj(read, nullptr, kPptTextBody, PPTTextRulerInterpreter()).ApplyTo(level, manager, -1);
    EXPECT_EQ(level.numberingOn, 0);
    read.props.hasScheme = 1;
    read.props.attributes.depth = 2;
    PPTParagraphObj(read, nullptr, kPptTextBody, PPTTextRulerInterpreter()).ApplyTo(level, manager, -1);
    EXPECT_EQ(level.numberingOn, 0);
    PPTParagraphObj(read, nullptr, kPptTextBody, PPTTextRulerInterpreter()).ApplyTo(level, manager, kPptTextBody);
    EXPECT_EQ(level.numberingOn, 1);
}

TEST_F(TextObjTest, ExtensionRunsNumberTheParagraphs)
{
    // Three bulleted paragraphs of one indent, each run selecting entry 0: has-scheme with no
    // scheme; the count goes 0, 1, 2 and raises the start number.
    Bytes entry;
    Put32(entry, 1u << 25);
    Put16(entry, 1);
    Put32(entry, 0);
    Put32(entry, 0);
    Bytes ext9 = entry;
    SvMemoryStream extension(ext9.data(), static_cast<uint32_t>(ext9.size()));
    const Bytes bullet = Words({1});
    const Bytes style = Style({ParaRun(2, 0, 1, bullet), ParaRun(2, 0, 1, bullet), ParaRun(2, 0, 1, bullet)},
                              {CharRun(2, 0), CharRun(2, 0), CharRun(2, 0)});
    Bytes container = Join({TextHeader(1), Chars(u"a\rb\rc"), style});
    SvMemoryStream stream(container.data(), static_cast<uint32_t>(container.size()));
    PPTTextObj text(stream, &manager, nullptr, 0, static_cast<uint32_t>(container.size()), &extension);
    std::vector<uint32_t> starts;
    for (PPTParagraphObj* p = text.First(); p != nullptr; p = text.Next()) {
        PPTParaLevel level;
        p->ApplyTo(level, manager, -1);
        EXPECT_EQ(level.numberingType, 1);
        starts.push_back(level.startNumber);
    }
    EXPECT_EQ(starts, (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(TextObjTest, DateAndTimeFormats)
{
    PptDateTime when;
    when.year = 2027;
    when.month = 1;
    when.day = 4;
    when.weekday = 1;
    when.hour = 13;
    when.minute = 5;
    when.second = 9;
    const char* expected[] = {
        "1/4/2027", "Monday, January 4, 2027", "4 January 2027",    "January 4, 2027", "4-Jan-27", "January 27",
        "Jan-27",   "1/4/2027 1:5 PM",         "1/4/2027 1:5:9 PM", "13:05",           "13:05:09", "1:5 PM",
        "1:5:9 PM"};
    for (uint32_t i = 0; i <= 12; ++i) {
        EXPECT_EQ(Narrow(PPTFieldEntry::FormatDateTime(PPTFieldEntry::DateTimeFormat(i), when)), expected[i]) << i;
    }
    EXPECT_STREQ(PPTFieldEntry::DateTimeFormat(40), "h:m:s a");
    when.hour = 0;
    EXPECT_EQ(Narrow(PPTFieldEntry::FormatDateTime("h a", when)), "12 AM");
    when.hour = 12;
    EXPECT_EQ(Narrow(PPTFieldEntry::FormatDateTime("h a hhh", when)), "12 PM ") << "a token of another length";
}

TEST_F(TextObjTest, FieldTextsTakeThePlaceOfTheirCharacter)
{
    // "Date: *" with a date field at the "*", and text after it in a run of its own.
    const Bytes style = Style({ParaRun(10, 0, 0)}, {CharRun(10, 0)});
    Bytes date = Words({6, 0});
    date.push_back(4);
    Read read =
        ReadText(manager, Join({TextHeader(4), Chars(u"Date: *ab"), style, Atom(PPT_PST_DateTimeMCAtom, date)}));
    const Paragraphs got = Portions(*read.text);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(got[0].size(), 2u);
    const std::string& run = got[0][0];
    ASSERT_GE(run.size(), 6u);
    EXPECT_EQ(run.substr(0, 6), "Date: ");
    // d-MMM-yy: day, "-", three letters, "-", two digits.
    const std::string value = run.substr(6);
    const size_t dash = value.find('-');
    ASSERT_NE(dash, std::string::npos) << value;
    EXPECT_EQ(value.size(), dash + 7) << value;
    EXPECT_EQ(got[0][1], "ab");

    // Not on a "*": the run's last "*" gives way; without one its last character.
    struct Row {
        const char* text;
        uint16_t position;
        const char* want;
    };
    const Row rows[] = {{"a*b*c", 0, "a*bXc"}, {"abc", 1, "abX"}, {"a*c", 1, "aXc"}};
    for (const Row& row : rows) {
        std::vector<PPTReadParagraph> paragraphs(1);
        PPTCharPropSet portion;
        portion.text = BString(row.text);
        paragraphs[0].portions.push_back(portion);
        PPTFieldEntry field;
        field.position = row.position;
        field.text = BString("X");
        PPTApplyFieldTexts(paragraphs, {field});
        std::string joined;
        for (const PPTCharPropSet& r : paragraphs[0].portions) {
            joined += Narrow(r.text);
        }
        EXPECT_EQ(joined, row.want) << row.text;
    }
}

TEST_F(TextObjTest, AHyperlinkInsideARunCutsItInThree)
{
    std::vector<PPTReadParagraph> paragraphs(1);
    PPTCharPropSet portion;
    portion.text = BString("abcdefghijklmnopqrst");
    paragraphs[0].portions.push_back(portion);
    PPTFieldEntry link;
    link.position = 5;
    link.end = 9;
    link.text = BString("https://example.org/");
    PPTCutHyperlinks(paragraphs, {link});
    const std::vector<PPTCharPropSet>& runs = paragraphs[0].portions;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(Narrow(runs[0].text), "abcde");
    EXPECT_EQ(Narrow(runs[1].text), "fghi");
    EXPECT_EQ(Narrow(runs[2].text), "jklmnopqrst");
    EXPECT_TRUE(runs[1].hasHyperlink);
    EXPECT_EQ(Narrow(runs[1].hyperlink.target), "https://example.org/");
    EXPECT_EQ(runs[1].attributes.style & 4, 4);
    EXPECT_EQ(runs[1].attributes.mask & (4 | 1u << 18), 4 | 1u << 18);
    EXPECT_EQ(runs[1].attributes.colour, 0x00FF0000u);
    EXPECT_FALSE(runs[0].hasHyperlink || runs[2].hasHyperlink);
    // A link over a whole run makes no empty runs; one past a run's end cuts nothing.
    std::vector<PPTReadParagraph> whole(1);
    whole[0].portions.push_back(portion);
    link.position = 0;
    link.end = 20;
    PPTCutHyperlinks(whole, {link});
    EXPECT_EQ(whole[0].portions.size(), 1u);
    link.end = 22;
    std::vector<PPTReadParagraph> past(1);
    past[0].portions.push_back(portion);
    PPTCutHyperlinks(past, {link});
    EXPECT_FALSE(past[0].portions[0].hasHyperlink);
}

// A link that closes its paragraph may count the paragraph's end mark (LibreOffice writes
// its range one past the text): it ends with the text. Before a run that follows, that one
// character more is another run's, and the link cuts nothing.
TEST_F(TextObjTest, AHyperlinkOverTheParagraphsEndMarkEndsWithTheText)
{
    PPTCharPropSet before;
    before.text = BString("Sales growth summary ");
    PPTCharPropSet linked = before;
    linked.firstPos = 21;
    linked.text = BString("Market sales");
    std::vector<PPTReadParagraph> paragraphs(1);
    paragraphs[0].portions = {before, linked};
    PPTFieldEntry link;
    link.position = 21;
    link.end = 34;
    link.text = BString("http://example.org/report");
    PPTCutHyperlinks(paragraphs, {link});
    const std::vector<PPTCharPropSet>& runs = paragraphs[0].portions;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FALSE(runs[0].hasHyperlink);
    ASSERT_TRUE(runs[1].hasHyperlink);
    EXPECT_EQ(Narrow(runs[1].text), "Market sales");
    EXPECT_EQ(runs[1].hyperlink.end, 33u);
    EXPECT_EQ(Narrow(runs[1].hyperlink.target), "http://example.org/report");

    std::vector<PPTReadParagraph> inner(1);
    inner[0].portions = {linked, before};
    inner[0].portions[1].firstPos = 33;
    PPTCutHyperlinks(inner, {link});
    EXPECT_FALSE(inner[0].portions[0].hasHyperlink || inner[0].portions[1].hasHyperlink);
}

TEST_F(TextObjTest, HostileRunsEndCleanly)
{
    // A text atom claiming 2^31 bytes, runs of length 0 and 2^32 - 1, a special-info run of
    // a negative length, a ruler claiming 65535 tabs: the object is read from what is there.
    Bytes chars = Chars(u"abc");
    Put32(chars, 0);  // trailing garbage
    chars[4] = 0xFF;
    chars[5] = 0xFF;
    chars[6] = 0xFF;
    chars[7] = 0x7F;
    Read huge = ReadText(manager, Join({TextHeader(1), chars}));
    EXPECT_EQ(huge.text->Count(), 0u) << "a child longer than its container ends the container's walk";
    const Bytes style =
        Style({ParaRun(0, 9, 0), ParaRun(0xFFFFFFFF, 40000, 0xFFFFFFFF)}, {CharRun(0xFFFF, 0xFFFFFFFF)});
    const Bytes special = Atom(PPT_PST_TextSpecialInfoAtom, Join({Words({0xFFFFFFF0u, 0x246u}, 4)}));
    const Bytes ruler = Atom(PPT_PST_TextRulerAtom, Join({Words({4}, 4), Words({65535, 1, 2})}));
    Read hostile = ReadText(manager, Join({TextHeader(77), Chars(u"ab\rc"), style, special, ruler}));
    EXPECT_EQ(hostile.text->GetInstance(), kPptTextOther) << "a text type above 8 reads as other text";
    EXPECT_GE(hostile.text->Count(), 1u);
    EXPECT_LE(hostile.text->GetTabs().size(), 1u);
    for (PPTParagraphObj* p = hostile.text->First(); p != nullptr; p = hostile.text->Next()) {
        PptSlidePersistEntry entry;
        PPTParaLevel level;
        p->GetParaContent(entry, level, manager, -1);
        p->ApplyTo(level, manager, -1);
        for (PPTPortionObj* r = p->First(); r != nullptr; r = p->Next()) {
            PPTCharLevel c;
            r->GetCharContent(manager, c, 1);
        }
    }
    // No text header: nothing.
    Read none = ReadText(manager, Chars(u"abc"));
    EXPECT_EQ(none.text->Count(), 0u);
}

TEST_F(TextObjTest, SpecialInfoRunsSkipCarriageReturns)
{
    // Runs of 3 ("ab" and its return), 1 (a lone return: dropped) and 2 ("cd").
    Bytes body;
    for (uint32_t length : {3u, 1u, 2u}) {
        Put32(body, length);
        Put32(body, 2);  // a language
        Put16(body, 0x409);
    }
    Read read = ReadText(manager, Join({TextHeader(1), Chars(u"ab\r\rcd"), Atom(PPT_PST_TextSpecialInfoAtom, body)}));
    const std::vector<PPT_BIDI_Info>& runs = read.text->GetBidiInfo();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].last, 1u);
    EXPECT_EQ(runs[1].first, 2u);
    EXPECT_EQ(runs[1].last, 3u);
    EXPECT_EQ(runs[1].language, 0x409);
}

}  // namespace
