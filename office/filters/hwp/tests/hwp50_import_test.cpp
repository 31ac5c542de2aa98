// HWP 5.0 documents the Python writer makes from the format's description (make_hwp.py),
// opened through the import dispatch: the text in order with the attributes its shapes
// name, the page definition, refusals, and hostile files that must be refused or read
// partly, never crash or hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hwp/hwp50_import.h"
#include "hwp/hwp50_special_code.h"
#include "hwp/hwp_reader.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc/font_table.h"
#include "wordproc/frame.h"
#include "wordproc/imported_lines.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/section_info.h"
#include "wordproc/style_att.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"
#include "hwp50_fixture.h"

namespace {

using hwp_testing::Hwp50Import;
using wordproc_testing::Paragraphs;
using wordproc_testing::RunPython;

constexpr const char* kShaped =
    R"({"faces": ["Batang", "Dotum"], "char_shapes": [{}, {"size": 2000, "bold": true, "italic": true, "faces": [1, 1]}],
 "para_shapes": [{}, {"align": 3, "left": 7200, "indent": -3600}],
 "sections": [{"page": [59528, 84188, false], "paragraphs": [{"text": "First paragraph"},
   {"text": "Bold \uf53a here\ttab", "runs": [[0, 0], [5, 1]], "shape": 1}, {"text": ""}]}]})";

TEST(Hwp50Units, ConversionsAndPapers)
{
    EXPECT_EQ(hwp::CHwp50Import::H50UNIT2TWIP(59528), 11906);
    EXPECT_EQ(hwp::CHwp50Import::H50UNIT2TWIP(84188), 16838);
    EXPECT_EQ(hwp::CHwp50Import::H50UNIT2TWIP(-7), -1);
    EXPECT_EQ(hwp::CHwp50Import::getPaperKind(11906, 16838), 4);
    EXPECT_EQ(hwp::CHwp50Import::getPaperKind(16838, 11906), 11);
    EXPECT_EQ(hwp::CHwp50Import::mapCode(0xF53A), 0xD55C);
    EXPECT_EQ(hwp::CHwp50Import::mapCode(0xA81A), u'-');
    EXPECT_EQ(hwp::CHwp50Import::mapCode(u'a'), u'a');
}

// The private-use pairs of U+DB80-U+DB8F as the special-symbol set's codes, in a paragraph
// between two letters: the table's first entries, its dashes and quotation marks, an entry
// without a glyph, its last entry, and the first index past it, which stays two units.
TEST_F(Hwp50Import, PrivateUsePairsTakeTheSpecialCodes)
{
    EXPECT_EQ(std::count(std::begin(hwp::HWP_SpecialCode), std::end(hwp::HWP_SpecialCode), 0xFFFF), 415);
    const struct {
        int index;
        std::vector<char16_t> codes;  // what stands between the letters
        bool special;
    } kRows[] = {{0, {0x9262}, true},
                 {1, {0x9268}, true},
                 {4, {0x926B}, true},
                 {52, {0xFFFF}, true},
                 {2120, {u'-'}, true},
                 {2128, {0x2018}, true},
                 {2129, {0x2019}, true},
                 {2130, {0x201C}, true},
                 {2131, {0x201D}, true},
                 {2132, {0x300E}, true},
                 {2133, {0x300F}, true},
                 {2143, {0x2021}, true},
                 {2144, {0xDB82, 0xDC60}, false}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.index);
        Renew();
        const uint32_t unit = 0xF0000 + static_cast<uint32_t>(row.index) - 0x10000;
        char pair[16];
        std::snprintf(pair, sizeof pair, "\\u%04X\\u%04X", 0xD800 + (unit >> 10), 0xDC00 + (unit & 0x3FF));
        ASSERT_EQ(Open(Write(std::string(R"({"sections": [{"paragraphs": [{"text": "a)") + pair + R"(b"}]}]})")), 1);
        std::vector<char16_t> codes;
        for (const CCharSet* c : Chars()) {
            codes.push_back(static_cast<char16_t>(c->code));
            const bool between = c->code != u'a' && c->code != u'b';
            EXPECT_EQ(c->getLinkType(), 0);
            EXPECT_EQ(c->getSubType(), between && row.special ? 128 : 0) << c->code;
        }
        std::vector<char16_t> expected = {u'a'};
        expected.insert(expected.end(), row.codes.begin(), row.codes.end());
        expected.push_back(u'b');
        EXPECT_EQ(codes, expected);
    }
    // A high unit without its low one, at the text's end, is a unit of its own; a pair in a
    // hyperlink's text stays the field's.
    Renew();
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [{"pieces": ["x\udb82"]},)"
                         R"( {"pieces": [[3, 627600491], "\udb82\udc50", [4, 627600491]]}]}]})")),
              1);
    std::vector<std::pair<char16_t, int>> marks;
    for (const CCharSet* c : Chars()) {
        marks.emplace_back(c->getSubType() == 194 ? u'e' : static_cast<char16_t>(c->code), c->getSubType());
    }
    EXPECT_EQ(marks, (std::vector<std::pair<char16_t, int>>{{u'x', 0}, {0xDB82, 0}, {0x2018, 196}, {u'e', 194}}));
}

// The document's values of HWP colours, line types, width classes and fill patterns, at the
// ends of each table and past them.
TEST(Hwp50Units, BorderAndFillValues)
{
    using hwp::CHwp50Import;
    EXPECT_EQ(CHwp50Import::getColor(0xFF000000), -1);
    EXPECT_EQ(CHwp50Import::getColor(0x000000FF), 0x0000FF);
    EXPECT_EQ(CHwp50Import::getColor(0x01FFEEDD), 0xFFEEDD);
    const std::pair<uint8_t, int8_t> lines[] = {{0, 1}, {1, 1}, {8, 2}, {9, 4}, {10, 3}, {11, 5}, {12, 1}};
    for (const auto& [type, value] : lines) {
        EXPECT_EQ(CHwp50Import::getLineType(type), value) << int{type};
    }
    const std::pair<uint8_t, int32_t> widths[] = {{0, 5}, {7, 28}, {10, 56}, {15, 283}, {16, 0}, {255, 0}};
    for (const auto& [widthClass, twips] : widths) {
        EXPECT_EQ(CHwp50Import::getLineWidth(widthClass), twips) << int{widthClass};
    }
    const std::pair<int32_t, uint16_t> patterns[] = {{-1, 0}, {0, 19}, {1, 18}, {2, 12},
                                                     {3, 13}, {4, 42}, {5, 46}, {6, 0}};
    for (const auto& [pattern, value] : patterns) {
        EXPECT_EQ(CHwp50Import::getPatternType(pattern), value) << pattern;
    }
}

TEST_F(Hwp50Import, TextInOrderWithItsShapes)
{
    for (const bool compressed : {true, false}) {
        Renew();
        std::string layout = kShaped;
        layout.insert(1, compressed ? "\"compressed\": true, " : "\"compressed\": false, ");
        ASSERT_EQ(Open(Write(layout)), 1) << compressed;
        EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"First paragraph", "Bold \xed\x95\x9c here\ttab", ""}));
        const std::vector<const CCharSet*> c = Chars();
        ASSERT_GT(c.size(), 20u);
        EXPECT_EQ(AttOf(c[0]).engSize, 200);
        EXPECT_EQ(AttOf(c[0]).styleBits, 0);
        EXPECT_EQ(Face(AttOf(c[0]).hanFontId), u"Batang");
        // "First paragraph" (15), then "Bold " of the first run, then the second run's.
        const CTextAtt& bold = AttOf(c[20]);
        EXPECT_EQ(bold.engSize, 400);
        EXPECT_EQ(bold.styleBits, CTextAtt::kBold | CTextAtt::kItalic);
        EXPECT_EQ(Face(bold.engFontId), u"Dotum");
        CLine* second = doc->getFirstLine()->getNext();
        const CParaAtt& para = *doc->paraAttArray.getAttr(second->m_nParaAttrID);
        EXPECT_EQ(para.alignment(), 2);  // centred
        EXPECT_EQ(para.leftIndent, 720);
        EXPECT_EQ(para.firstIndent, -360);
        CPage* page = doc->bodyPages.getPage(1);
        EXPECT_EQ(page->m_paper.m_nWidth, 11906);
        EXPECT_EQ(page->m_paper.m_nHeight, 16838);
        EXPECT_EQ(page->m_paper.m_nKind, 4);
    }
}

// A section without a page definition takes the format's default page: A4, 30 mm at the
// sides, 20 mm above and 15 mm below with 15 mm each for header and footer.
TEST_F(Hwp50Import, ASectionWithoutAPageDefinitionIsA4)
{
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [{"text": "alone"}]}]})")), 1);
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"alone"}));
    const CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_paper.m_nWidth, 11906);
    EXPECT_EQ(page->m_paper.m_nHeight, 16838);
    EXPECT_EQ(page->m_paper.m_nKind, 4);
}

// Fields by their kind: a hyperlink, a click-here and a formula keep their text and end,
// marked as the field's; a date or a bookmark's field loses its start, text and end. A field
// left open at the paragraph's end still ends its paragraph.
TEST_F(Hwp50Import, FieldsKeepTheirTextByKind)
{
    const struct {
        const char* what;
        uint32_t kind;
        bool kept;
    } kRows[] = {{"hyperlink", 0x25686C6B, true}, {"click-here", 0x25636C6B, true}, {"formula", 0x25666D75, true},
                 {"date", 0x25647465, false},     {"bookmark", 0x25626D6B, false},  {"no id", 0, false}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        // The field's end is no text of the paragraph; the marks, a character each: t the
        // field's text, e its end, . plain text.
        const std::string kind = std::to_string(row.kind);
        ASSERT_EQ(
            Open(Write(R"({"sections": [{"paragraphs": [{"pieces": ["a ", [3, )" + kind + R"(], "in", [4, )" + kind +
                       R"(], " b"]}, {"pieces": ["c", [3, )" + kind + R"(], "open"]}, {"text": "d"}]}]})")),
            1);
        EXPECT_EQ(Paragraphs(doc),
                  (std::vector<std::string>{row.kept ? "a in b" : "a  b", row.kept ? "copen" : "c", "d"}));
        std::string marks;
        for (const CCharSet* c : Chars()) {
            marks += c->getLinkType() == CCharSet::kField ? (c->getSubType() == 196 ? 't' : 'e') : '.';
        }
        EXPECT_EQ(marks, row.kept ? "..tte...tttt." : "......");
    }
}

// Footnotes: each reference stands numbered in the body and the note's paragraphs go to the
// first page's note frame with the number its automatic number shows; a note in a header
// has no place and its reference none either.
TEST_F(Hwp50Import, FootnotesGoToThePagesNoteFrame)
{
    constexpr char kNote[] = R"([17, 1718493216])";    // 'fn  '
    constexpr char kNumber[] = R"([18, 1635020399])";  // 'atno'
    ASSERT_EQ(Open(Write(std::string(R"({"sections": [{"headers": [{"pieces": ["head", )") + kNote +
                         R"(], "notes": [[{"text": "lost"}]]}], "paragraphs": [{"pieces": ["one", )" + kNote +
                         R"(, " two", )" + kNote + R"(], "notes": [[{"pieces": [)" + kNumber +
                         R"(, " first"]}, {"text": "more"}], [{"pieces": [)" + kNumber +
                         R"(, " second"]}]]}, {"pieces": ["three", )" + kNote + R"(], "notes": [[{"pieces": [)" +
                         kNumber + R"(, " third"]}]]}]}]})")),
              1);
    // The references stand as their numbers.
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"one\x01 two\x02", "three\x03"}));
    EXPECT_EQ(wordproc_testing::NoteMarks(doc),
              (std::vector<std::pair<int, int>>{
                  {1, CTextProc::kFootnoteRef}, {2, CTextProc::kFootnoteRef}, {3, CTextProc::kFootnoteRef}}));
    const wordproc_testing::NoteParagraphs notes = wordproc_testing::FootnoteParagraphs(doc);
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"1 first\n", "more\n", "2 second\n", "3 third\n"}));
    EXPECT_EQ(notes.numbers, (std::vector<int>{1, 1, 2, 3}));
}

// Endnotes are numbered on their own, apart from the footnotes; their paragraphs, their
// numbers standing in them, follow the body's text.
TEST_F(Hwp50Import, EndnotesFollowTheBodysText)
{
    const std::string note = R"([17, 1718493216])";     // 'fn  '
    const std::string endnote = R"([17, 1701716000])";  // 'en  '
    const std::string number = R"([18, 1635020399])";   // 'atno'
    const auto ending = [&](const std::string& text) {
        return R"({"endnote": true, "paragraphs": [{"pieces": [)" + number + R"(, ")" + text + R"("]}]})";
    };
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [{"pieces": ["one", )" + endnote + R"(, " two", )" + note +
                         R"(], "notes": [)" + ending(" end") + R"(, [{"pieces": [)" + number +
                         R"(, " foot"]}]]}, {"pieces": ["three", )" + endnote + R"(], "notes": [)" + ending(" last") +
                         R"(]}]}, {"paragraphs": [{"text": "four"}]}]})")),
              1);
    EXPECT_EQ(Paragraphs(doc),
              (std::vector<std::string>{"one\x01 two\x01", "three\x02", "four", "\x01 end", "\x02 last"}));
    const std::vector<std::pair<int, int>> marks = wordproc_testing::NoteMarks(doc);
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{1, CTextProc::kEndnoteRef},
                                                       {1, CTextProc::kFootnoteRef},
                                                       {2, CTextProc::kEndnoteRef},
                                                       {1, CTextProc::kEndnoteNumber},
                                                       {2, CTextProc::kEndnoteNumber}}));
    std::vector<int> numbers;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        numbers.push_back(line->m_nNoteNum);
    }
    EXPECT_EQ(numbers, (std::vector<int>{0, 0, 0, 1, 2}));
}

// Tab definitions as paragraphs take them: from the first tab with a position, at most ten,
// each with its kind and leader (positions in tenths of twips, as the margins); a definition
// that asks for it divides the paragraph; one cut short keeps the tabs it holds; a paragraph
// of a definition past the table has none.
TEST_F(Hwp50Import, ParagraphsTakeTheirTabDefinitions)
{
    ASSERT_EQ(Open(Write(R"({"tab_defs": [
          {"tabs": [[0, 0, 0], [14400, 1, 0], [28800, 2, 3], [43200, 3, 6], [57600, 9, 1], [72000, 0, 7]]},
          {"property": 2, "tabs": [[7200, 0, 0]]},
          {"tabs": [[0, 0, 0], [0, 1, 0]]},
          {"tabs": [[1000, 0, 0], [2000, 0, 0], [3000, 0, 0], [4000, 0, 0], [5000, 0, 0], [6000, 0, 0],
                    [7000, 0, 0], [8000, 0, 0], [9000, 0, 0], [10000, 0, 0], [11000, 0, 0], [12000, 0, 0]]},
          {"tabs": [[1000, 0, 0], [2000, 0, 0]], "cut": 8}],
        "para_shapes": [{"tabs": 0}, {"tabs": 1}, {"tabs": 2}, {"tabs": 3}, {"tabs": 4}, {"tabs": 9}],
        "sections": [{"paragraphs": [{"text": "a", "shape": 0}, {"text": "b", "shape": 1}, {"text": "c", "shape": 2},
                                     {"text": "d", "shape": 3}, {"text": "e", "shape": 4}, {"text": "f", "shape": 5}]}]})")),
              1);
    struct Tab {
        int32_t position, leader;
        int align;
        bool operator==(const Tab&) const = default;
    };
    const std::vector<std::vector<Tab>> expected = {
        {{1440, 0, 1}, {2880, 0x2026, 2}, {4320, 0x2014, 3}, {5760, u'-', 0}, {7200, 0x2026, 0}},
        {{720, 0, 0}},
        {},  // tabs all at 0: the paragraph keeps none (a stop at the margin stops nothing)
        {{100, 0, 0},
         {200, 0, 0},
         {300, 0, 0},
         {400, 0, 0},
         {500, 0, 0},
         {600, 0, 0},
         {700, 0, 0},
         {800, 0, 0},
         {900, 0, 0},
         {1000, 0, 0}},
        {{100, 0, 0}},
        {}};
    size_t at = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext(), ++at) {
        ASSERT_LT(at, expected.size());
        const CParaAtt& para = *doc->paraAttArray.getAttr(line->m_nParaAttrID);
        std::vector<Tab> tabs;
        for (int i = 0; i < para.getTabCount(); ++i) {
            tabs.push_back({para.tabPos[i], para.tabFill[i], para.tabAlign[i]});
        }
        EXPECT_EQ(tabs, expected[at]) << at;
        EXPECT_EQ(para.alignment() == 4, at == 1) << at;
    }
    EXPECT_EQ(at, expected.size());
}

// Border/fills as paragraphs take them: the sides drawn, the line of the last one drawn
// (left, right, top, bottom), the solid fill (the colour the painter draws) or its pattern
// over its background; a gradient of three colours
// leaves the next record in place; a fill cut short keeps its borders and no colour; a
// paragraph of a border/fill past the table keeps the plain border.
TEST_F(Hwp50Import, ParagraphsTakeTheirBordersAndFills)
{
    ASSERT_EQ(Open(Write(R"({"border_fills": [
          {"sides": [[1, 7, 1], [1, 7, 2], [1, 7, 3], [1, 7, 255]], "solid": [16772812, 0, -1]},
          {"sides": [[0, 0, 0], [0, 0, 0], [8, 10, 4278190080]], "solid": [1122867, 4478310, 2]},
          {"gradient": 3},
          {"sides": [[11, 3, 65280]], "solid": [1, 2, -1], "cut": 4}],
        "para_shapes": [{"border": 1}, {"border": 2}, {"border": 3}, {"border": 4}, {"border": 9}, {}],
        "sections": [{"paragraphs": [{"text": "a", "shape": 0}, {"text": "b", "shape": 1}, {"text": "c", "shape": 2},
                                     {"text": "d", "shape": 3}, {"text": "e", "shape": 4}, {"text": "f", "shape": 5}]}]})")),
              1);
    struct Border {
        uint32_t sides;
        int kind, width;  // single, double, thick-thin, thin-thick or triple
        int32_t colour, back, fore;
        int pattern;
        int32_t shown;
        bool operator==(const Border&) const = default;
    };
    const CParaAtt plain;
    const Border none{0,
                      plain.border.penType,
                      plain.border.lineWidth,
                      plain.border.lineColor,
                      plain.border.shadeBackColor,
                      plain.border.shadeForeColor,
                      plain.border.shadePattern,
                      -1};
    const std::vector<Border> expected = {{tagPARABORDER::kBox, 1, 60, 0xFF, 0xFFEECC, 0xFFEECC, 0xFF, 0xFFEECC},
                                          {tagPARABORDER::kTop, 2, 140, -1, 0x112233, 0x445566, 12, 0x445566},
                                          {0, plain.border.penType, 0, -1, -1, -1, 0xFF, -1},
                                          {tagPARABORDER::kLeft, 5, 20, 0xFF00, -1, -1, 0xFF, -1},
                                          none,
                                          none};
    size_t at = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext(), ++at) {
        ASSERT_LT(at, expected.size());
        const tagPARABORDER& b = doc->paraAttArray.getAttr(line->m_nParaAttrID)->border;
        EXPECT_EQ(b.lineStyle, 1) << "solid";
        EXPECT_EQ((Border{b.sides(), b.penType, b.lineWidth, b.lineColor, b.shadeBackColor, b.shadeForeColor,
                          b.shadePattern, b.shownShade()}),
                  expected[at])
            << at;
    }
    EXPECT_EQ(at, expected.size());
}

// The shade of characters: a border/fill's background, overridden by the shape's own shade
// colour; white text shaded black whatever its shape says; none for a border/fill past the
// table.
TEST_F(Hwp50Import, CharactersTakeTheirShade)
{
    ASSERT_EQ(Open(Write(R"({"border_fills": [{"solid": [16772812, 0, -1]}],
        "char_shapes": [{}, {"shade": 1122867}, {"border": 1}, {"border": 1, "shade": 4478310},
                        {"colour": 16777215, "shade": 1122867, "border": 1}, {"border": 5}],
        "sections": [{"paragraphs": [{"text": "abcdef", "runs": [[0, 0], [1, 1], [2, 2], [3, 3], [4, 4], [5, 5]]}]}]})")),
              1);
    const std::vector<std::pair<uint8_t, uint32_t>> expected = {{0, 0xFFFFFF}, {1, 0x112233}, {1, 0xFFEECC},
                                                                {1, 0x445566}, {1, 0},        {0, 0xFFFFFF}};
    const std::vector<const CCharSet*> c = Chars();
    ASSERT_GE(c.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const CTextAtt& att = AttOf(c[i]);
        EXPECT_EQ(std::make_pair(att.backColorSet, att.backColor), expected[i]) << i;
    }
}

// Styles as paragraphs name them: a new name becomes a style of the document with the faces
// and values of its shapes, made once however many paragraphs take it; a name the document
// knows is that style; a style past the table is the standard one.
TEST_F(Hwp50Import, ParagraphsTakeTheirStyles)
{
    ASSERT_EQ(Open(Write(R"({"faces": ["Batang", "Dotum"],
        "char_shapes": [{}, {"faces": [1, 1], "size": 2000, "bold": true}],
        "para_shapes": [{}, {"align": 3, "left": 7200}],
        "styles": [{"name": "Body", "next": 0}, {"name": "Heading A", "next": 1, "para": 1, "char": 1},
                   {"name": "Standard"}],
        "sections": [{"paragraphs": [{"text": "a", "style": 1}, {"text": "b", "style": 0}, {"text": "c", "style": 1},
                                     {"text": "d", "style": 2}, {"text": "e", "style": 7}]}]})")),
              1);
    std::vector<BString> names;
    std::vector<int32_t> ids;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        const CStyleAtt* style = doc->styleAttArray.getAttr(line->m_nStyleID);
        ASSERT_NE(style, nullptr);
        names.push_back(style->name);
        ids.push_back(line->m_nStyleID);
    }
    EXPECT_EQ(names, (std::vector<BString>{"Heading A", "Body", "Heading A", "Standard", "Standard"}));
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[3], 1);
    EXPECT_EQ(ids[4], 1);
    const CStyleAtt& heading = *doc->styleAttArray.getAttr(ids[0]);
    EXPECT_EQ(heading.hanFaceName, BString("Dotum"));
    EXPECT_EQ(heading.engFaceName, BString("Dotum"));
    EXPECT_EQ(heading.text.att.engSize, 400);
    EXPECT_EQ(heading.text.att.styleBits, CTextAtt::kBold);
    EXPECT_EQ(heading.para.att.alignment(), 2);
    EXPECT_EQ(heading.para.att.leftIndent, 720);
    EXPECT_EQ(heading.nextStyleNo, 3);
    EXPECT_EQ(doc->styleAttArray.getAttr(ids[1])->hanFaceName, BString("Batang"));
}

// Numbered and bulleted paragraphs: a level's number counts its paragraphs, the caret is
// dropped and only the digit of the paragraph's own level stands for the number; a deeper
// level starts again after a shallower one; an outline takes the first numbering; a bullet
// puts its mark; a numbering or bullet past its table puts nothing.
TEST_F(Hwp50Import, NumberedAndBulletedParagraphs)
{
    ASSERT_EQ(Open(Write(R"j({"numberings": [{"levels": [[0, "^1."], [0, "^1(^2)"]]}, {"levels": [[0, "<^1>"]]}],
        "bullets": [{"char": "*"}],
        "para_shapes": [{"head": 2, "head_id": 1}, {"head": 2, "head_id": 1, "level": 1}, {"head": 3, "head_id": 1},
                        {"head": 1}, {"head": 2, "head_id": 2}, {"head": 2, "head_id": 9}, {"head": 3, "head_id": 4}],
        "sections": [{"paragraphs": [{"text": "a", "shape": 0}, {"text": "b", "shape": 1}, {"text": "c", "shape": 1},
                                     {"text": "d", "shape": 0}, {"text": "e", "shape": 1}, {"text": "f", "shape": 2},
                                     {"text": "g", "shape": 3}, {"text": "h", "shape": 4}, {"text": "i", "shape": 5},
                                     {"text": "j", "shape": 6}]}]})j")),
              1);
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"1. a", "1(1) b", "1(2) c", "2. d", "1(1) e", "* f", "3. g",
                                                         "<1> h", "i", "j"}));
    std::vector<bool> marked;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        marked.push_back(line->m_nBulletID != 0);
        const CCharSet* first = line->charSets()->n() > 0 ? line->charSets()->at(0) : nullptr;
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->getSubType() == kListNumberSubType, line->m_nBulletID != 0);
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, true, true, true, true, true, true, true, false, false}));
}

// Overlapping characters: a ruby leaves its base text in the line, not its own; an overlap
// leaves nothing; a code without its control has no place.
TEST_F(Hwp50Import, RubiesKeepTheirBaseText)
{
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [
          {"pieces": ["a", [23, 1952740724], "b", [23, 1952673907], "c", [23, 1952740724], "d"],
           "overlaps": [["tdut", "base", "ruby"], ["tcps"]]}]}]})")),
              1);
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"abasebcd"}));
}

// Automatic numbers by their kind: the page's becomes the page-number character (in a footer
// too), a figure's its digits; a note's number outside its note, or a code without its
// control, has no place.
TEST_F(Hwp50Import, AutomaticNumbersByKind)
{
    const std::string number = R"([18, 1635020399])";  // 'atno'
    ASSERT_EQ(Open(Write(R"({"sections": [{"footers": [{"pieces": ["page ", )" + number +
                         R"(], "numbers": [[0, 0]]}], "paragraphs": [{"pieces": ["Figure ", )" + number +
                         R"(, " and ", )" + number + R"(, "x", )" + number + R"(, "y", )" + number +
                         R"(], "numbers": [[3, 12], [1, 5], [0, 0]]}]}]})")),
              1);
    std::u16string body;
    std::vector<int> pageNumbers;
    for (const CCharSet* c : Chars()) {
        body.push_back(c->code);
        pageNumbers.push_back(c->getSubType() == 16 ? 1 : 0);
    }
    EXPECT_EQ(wordproc_testing::Utf8(body), "Figure 12 and x\xc2\x84y");
    EXPECT_EQ(pageNumbers, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0}));
    const int32_t set = doc->bodyPages.getPage(1)->m_nFurniture;
    const CFrame* footer = doc->pageFurniture.frameAt(set, false, CPageFurniture::kOddPage);
    ASSERT_NE(footer, nullptr);
    const CLine* line = const_cast<CFrame*>(footer)->lineList()->getFirst();
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->getCharNum(), 6);
    EXPECT_EQ(line->getCharSet(5)->code, 132);
    EXPECT_EQ(line->getCharSet(5)->getSubType(), 16);
}

TEST_F(Hwp50Import, PageBreaksSectionsAndColumns)
{
    ASSERT_EQ(Open(Write(R"({"sections": [{"page": [59528, 84188, false], "columns": 0,
        "paragraphs": [{"text": "one"}, {"text": "two", "break": 4}]},
        {"page": [59528, 84188, true], "columns": 6, "paragraphs": [{"text": "three"}]}]})")),
              1);
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"one", "two", "three"}));
    std::vector<int> subTypes;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->endsWithParagraphMark()) {
            subTypes.push_back(line->getLastLink()->getSubType());
        }
    }
    EXPECT_EQ(subTypes, (std::vector<int>{2, 0, 0}));
    // A column count of 0 is one column; the second section turned, in six columns.
    CLine* third = nullptr;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        third = line->m_pSection != nullptr ? line : third;
    }
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_pSection->pageWidth, 16838);
    EXPECT_EQ(third->m_pSection->pageHeight, 11906);
    EXPECT_EQ(third->m_pSection->columnCount, 6);
}

TEST_F(Hwp50Import, OddAndEvenHeadersAndAFooter)
{
    ASSERT_EQ(Open(Write(R"({"sections": [{"page": [59528, 84188, false],
        "headers": [{"text": "odd head", "place": 2}, {"text": "even head", "place": 1}],
        "footers": [{"text": "foot"}], "paragraphs": [{"text": "body"}]}]})")),
              1);
    EXPECT_EQ(Paragraphs(doc), std::vector<std::string>{"body"});
    const int32_t set = doc->bodyPages.getPage(1)->m_nFurniture;
    ASSERT_NE(doc->pageFurniture.set(set), nullptr);
    const auto text = [&](bool header, CPageFurniture::Place place) { return FurnitureText(set, header, place); };
    EXPECT_EQ(text(true, CPageFurniture::kOddPage), "odd head\n");
    EXPECT_EQ(text(true, CPageFurniture::kEvenPage), "even head\n");
    EXPECT_EQ(text(true, CPageFurniture::kFirstPage), "odd head\n");
    EXPECT_EQ(text(false, CPageFurniture::kOddPage), "foot\n");
    EXPECT_EQ(text(false, CPageFurniture::kEvenPage), "foot\n");
}

TEST_F(Hwp50Import, RefusedFiles)
{
    const struct {
        const char* what;
        std::string layout;
        int32_t code;
    } kRows[] = {
        {"a password", R"({"password": true, "sections": [{"paragraphs": [{"text": "secret"}]}]})", -5},
    };
    for (const auto& row : kRows) {
        Renew();
        EXPECT_EQ(Open(Write(row.layout)), 0) << row.what;
        EXPECT_EQ(doc->resultCode, row.code) << row.what;
        EXPECT_TRUE(Paragraphs(doc).empty() || Paragraphs(doc) == std::vector<std::string>{""}) << row.what;
    }
    Renew();
    EXPECT_EQ(Open(folder.Write("plain.hwp", "not a compound file")), 0);
    EXPECT_EQ(doc->resultCode, -4);
}

TEST_F(Hwp50Import, HostileFilesAreReadPartlyOrRefused)
{
    // A record longer than the stream; a size of 0xFFF escaped; a section inflating to 4 GB
    // of zeros, read as one text record of 2^32 - 1 bytes (inflated up to the cap, then the
    // stream ends); a section the count names that is not there; records shorter than their
    // fields.
    const std::string zeros = RunPython(
        // Blocks flushed whole stand on their own: one of 16 MB repeated 256 times.
        "import zlib\n"
        "c = zlib.compressobj(9, zlib.DEFLATED, -15)\n"
        "head = c.compress(bytes.fromhex('42006001' '01' + '00' * 21 + '4304F0FFFFFFFFFF'))\n"
        "head += c.flush(zlib.Z_FULL_FLUSH)\n"
        "block = c.compress(bytes(1 << 24)) + c.flush(zlib.Z_FULL_FLUSH)\n"
        "print((head + block * 256 + c.flush()).hex())\n");
    const struct {
        const char* what;
        std::string layout;
        std::vector<std::string> paragraphs;
    } kRows[] = {
        {"a size past the stream",
         R"({"sections": [{"paragraphs": [{"text": "kept"}], "tail": "43F0FFFFFFFFFFFF0102"}]})",
         {"kept"}},
        {"a size of 0xFFF escaped",
         R"({"compressed": false, "sections": [{"paragraphs": [{"text": "a"}],
            "tail": "4200F0FF160000000100000000000000000000000000000000000000000000"}]})",
         {"a", ""}},
        {"a section inflating to 4 GB",
         R"({"sections": [{"raw": ")" + zeros.substr(0, zeros.size() - 1) + R"("}]})",
         {""}},
        {"a missing section", R"({"section_count": 3, "sections": [{"paragraphs": [{"text": "only"}]}]})", {"only"}},
        {"records shorter than their fields",
         R"({"compressed": false, "sections": [{"paragraphs": [{"text": "x"}],
            "tail": "42002000020043042000610044043000000000"}]})",
         {"x", "a"}},
    };
    for (const auto& row : kRows) {
        Renew();
        const auto start = std::chrono::steady_clock::now();
        ASSERT_EQ(Open(Write(row.layout)), 1) << row.what;
        ConvertAll();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took.count(), 60.0) << row.what;
        EXPECT_TRUE(doc->isFullyLoaded()) << row.what;
        EXPECT_EQ(Paragraphs(doc), row.paragraphs) << row.what;
    }
}

// A document of many record kinds cut at every record of its DocInfo and its section (and
// one byte into each record), plain and deflated: each cut opens whole. A cut DocInfo keeps
// every paragraph of the body, even one that loses the document's properties with their
// section count; a cut section keeps its paragraphs up to the cut in order.
TEST_F(Hwp50Import, EveryCutAtARecordOpensWithTheTextBeforeIt)
{
    const std::string made = RunPython(
        "import sys, struct\n"
        "sys.path.insert(0, '" HWP_TESTS_DIR
        "')\n"
        "import make_hwp as m\n"
        "layout = {'faces': ['Batang', 'Dotum'], 'char_shapes': [{}, {'bold': True}],\n"
        "  'numberings': [{'levels': [[0, '^1.']]}], 'bullets': [{'char': '*'}],\n"
        "  'tab_defs': [{'tabs': [[4000, 1, 0]]}], 'border_fills': [{'solid': [0x00FF00, 0, -1]}],\n"
        "  'para_shapes': [{}, {'head': 3, 'head_id': 1}, {'head': 2, 'head_id': 1}, {'tabs': 1, 'border': 1}],\n"
        "  'sections': [{'page': [59528, 84188, False], 'columns': 2,\n"
        "    'headers': [{'text': 'head', 'place': 2}], 'footers': [{'text': 'foot'}],\n"
        "    'paragraphs': [{'text': 'first'}, {'text': 'bullet', 'shape': 1}, {'text': 'number', 'shape': 2},\n"
        "      {'text': 'tabbed\\tx', 'shape': 3, 'runs': [[0, 1]]}, {'text': 'last'}]}]}\n"
        "def bounds(stream):\n"
        "    at, out = 0, []\n"
        "    while at < len(stream):\n"
        "        out += [at, at + 1]\n"
        "        word = struct.unpack_from('<I', stream, at)[0]\n"
        "        at += 4 + (word >> 20 if word >> 20 != 0xFFF else 4 + struct.unpack_from('<I', stream, at + 4)[0])\n"
        "    return out + [len(stream) - 1]\n"
        "info, body, doc_info = m.doc_info(layout), m.section(layout['sections'][0]), m.doc_info\n"
        "count = 0\n"
        "def write(kind, l):\n"
        "    global count\n"
        "    open('" +
        folder.path() +
        "/%s%d.hwp' % (kind, count), 'wb').write(m.document(l))\n"
        "    count += 1\n"
        "for compressed in (False, True):\n"
        "    pack = m.deflate if compressed else (lambda b: b)\n"
        "    for cut in bounds(info):\n"
        "        m.doc_info = lambda l, c=cut: doc_info(l)[:c]\n"
        "        write('info', dict(layout, compressed=compressed))\n"
        "    m.doc_info = doc_info\n"
        "    for cut in bounds(body):\n"
        "        write('body', dict(layout, compressed=compressed, sections=[{'raw': pack(body[:cut]).hex()}]))\n"
        "print(count)\n");
    // As read whole, with the marks of the bullet and the number; a DocInfo cut before the
    // bullets or numberings loses the marks only.
    const std::vector<std::string> whole = {"first", "* bullet", "1. number", "tabbed\tx", "last"};
    const auto unmarked = [](std::string text) {
        for (const char* mark : {"* ", "1. "}) {
            if (text.rfind(mark, 0) == 0) {
                text.erase(0, std::strlen(mark));
            }
        }
        return text;
    };
    const int count = std::stoi(made);
    ASSERT_GT(count, 100);
    for (int i = 0; i < count; ++i) {
        for (const char* kind : {"info", "body"}) {
            const std::string path = folder.path() + "/" + kind + std::to_string(i) + ".hwp";
            if (!std::ifstream(path)) {
                continue;
            }
            Renew();
            const int opened = Open(path);
            if (opened == 0) {
                // Only a DocInfo without a record is no document.
                EXPECT_EQ(std::string(kind), "info") << path;
                EXPECT_EQ(doc->resultCode, -4) << path;
                continue;
            }
            ConvertAll();
            EXPECT_TRUE(doc->isFullyLoaded()) << path;
            std::vector<std::string> read;
            for (const std::string& paragraph : Paragraphs(doc)) {
                if (!paragraph.empty()) {
                    read.push_back(std::string(kind) == "info" ? unmarked(paragraph) : paragraph);
                }
            }
            if (std::string(kind) == "info") {
                std::vector<std::string> expected;
                for (const std::string& paragraph : whole) {
                    expected.push_back(unmarked(paragraph));
                }
                EXPECT_EQ(read, expected) << path;
                continue;
            }
            // The paragraphs before the cut, the last one perhaps cut short.
            ASSERT_LE(read.size(), whole.size()) << path;
            for (size_t p = 0; p < read.size(); ++p) {
                EXPECT_EQ(whole[p].compare(0, read[p].size(), read[p]), 0) << path << " " << read[p];
                EXPECT_TRUE(p + 1 == read.size() || read[p] == whole[p]) << path << " " << read[p];
            }
        }
    }
}

TEST_F(Hwp50Import, PageByPageGivesTheWholeText)
{
    std::string paragraphs;
    std::vector<std::string> expected;
    for (int i = 0; i < 300; ++i) {
        const std::string text = "paragraph " + std::to_string(i) + " " + std::string(200, 'w');
        paragraphs += std::string(i == 0 ? "" : ",") + "{\"text\": \"" + text + "\"}";
        expected.push_back(text);
    }
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [)" + paragraphs + "]}]}"), 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    ConvertAll();
    EXPECT_EQ(Paragraphs(doc), expected);
}

}  // namespace
