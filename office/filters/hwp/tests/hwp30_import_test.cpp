// HWP 3.0 documents the Python writer makes from the format's description (make_hwp.py with
// hwp3_writer.py), opened through the import dispatch: the character code, the text in
// order with its shapes, refusals, special characters that must keep the text in step, the
// added blocks, page steps, and hostile or cut files that must be refused or read partly.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "hwp/hwp30_import.h"
#include "hwp/hwp_common.h"
#include "testing/case_sample.h"
#include "text_import_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/doc_images.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/page_furniture.h"
#include "wordproc/page_setup.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "hwp50_fixture.h"

namespace {

using hwp::CHwpCommon;
using hwp::CHwpImport;
using wordproc_testing::Paragraphs;
using wordproc_testing::RunPython;

class Hwp30Import : public hwp_testing::Hwp50Import {};

TEST(HwpCommon, UnitsAndColours)
{
    const struct {
        int64_t units;
        int32_t twips;
    } kUnits[] = {{1, 1}, {2, 2}, {3, 2}, {-3, -2}, {9, 7}, {1800, 1440}, {21047, 16838}};
    for (const auto& row : kUnits) {
        EXPECT_EQ(CHwpCommon::HUNIT2TWIP(row.units), row.twips) << row.units;
    }
    const struct {
        uint8_t shade, index;
        int32_t colour;
    } kColours[] = {{100, 2, 0x008000}, {50, 4, 0x8080FF},  {0, 4, -1},
                    {100, 9, 0},        {100, 7, 0xFFFFFF}, {1, 0, 0xFCFCFC}};
    for (const auto& row : kColours) {
        EXPECT_EQ(CHwpCommon::GetHwpColor(row.shade, row.index), row.colour) << int(row.shade) << " " << int(row.index);
    }
    const uint8_t bytes[] = {0x34, 0x12, 0xFE, 0xFF, 0x01, 0x80};
    EXPECT_EQ(CHwpCommon::GetWORD(bytes, 0), 0x1234);
    EXPECT_EQ(CHwpCommon::GetShort(bytes, 2), -2);
    EXPECT_EQ(CHwpCommon::GetDWORD(bytes, 2), 0x8001FFFEu);
    EXPECT_EQ(CHwpCommon::GetInt(bytes, 2), static_cast<int32_t>(0x8001FFFE));
}

TEST(HwpCommon, CharacterCodes)
{
    const struct {
        uint32_t code;
        char16_t unit;
    } kRows[] = {
        {0x41, u'A'},     {0x7E, u'~'},     {0x7F, 0x3441},   {0x80, 0x3441},   {0x81, 0x201C},    {0x87, 0x201C},
        {0xA0, 0xA0},     {0x1FF, 0x1FF},   {0x1F00, 0x3441}, {0x1F01, 0x3041}, {0x1F53, 0x3093},  {0x1F61, 0x30A1},
        {0x1FC1, 0x3002}, {0x2F00, 0x25A1}, {0x2F06, 0x25A0}, {0x2F18, 0x25CF}, {0x2F68, 0x25B6},  {0x2F09, 0x3441},
        {0x3402, 0x3001}, {0x345F, u' '},   {0x3460, u' '},   {0x34A6, 0x20AC}, {0x34C1, 0xFF01},  {0x3521, 0x3131},
        {0x3581, 0x2170}, {0x3590, 0x2160}, {0x35A1, 0x0391}, {0x35B1, 0x03A1}, {0x35B2, 0x03A3},  {0x35D8, 0x03C9},
        {0x35E1, 0x2500}, {0x36B1, 0x3260}, {0x36E7, 0x2460}, {0x36F6, 0x00BD}, {0x3701, 0x00E6},  {0x3756, 0x00B9},
        {0x3761, 0x0410}, {0x3767, 0x0401}, {0x3791, 0x0430}, {0x37C6, 0xD55C}, {0x3C19, 0x3441},  {0x3C1A, 0x321C},
        {0x4000, 0x4F3D}, {0x5317, 0x8A70}, {0x8861, 0xAC00}, {0xD3BD, 0xD7A3}, {0x8862, 0xAC01},  {0x8880, 0x25A1},
        {0x88A1, 0xAC38}, {0x8901, 0x25A1}, {0x8860, 0x3441}, {0x8000, 0x3131}, {0x8441, 0x3164},  {0x8461, 0x314F},
        {0x8841, 0x3131}, {0xD3C5, 0xD55C}, {0x9C1D, 0x3175}, {0x9C1F, 0x25A1}, {0x10000, 0x3441},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(CHwpCommon::hchar2uchar(row.code), row.unit) << std::hex << row.code;
    }
    const uint8_t text[] = {0x41, 0xB0, 0xA1, 0x42, 0xB0, 0x00, 0x43};
    EXPECT_EQ(CHwpCommon::GetKchars(text, 0, sizeof(text)), std::u16string(u"A\uC330B\u00B0"));
    EXPECT_EQ(CHwpCommon::GetKchars(text, 0, 2), std::u16string(u"A\u00B0"));
    const std::u16string longest = CHwpCommon::GetKchars(std::vector<uint8_t>(400, 'x').data(), 0, 400);
    EXPECT_EQ(longest.size(), 256u);
    const uint8_t units[] = {0x61, 0x88, 0x41, 0x00};
    EXPECT_EQ(CHwpCommon::GetHchars(units, 0, 2), std::u16string(u"\uAC00A"));
}

TEST(Hwp30Dates, FormatsGiveTheirText)
{
    const CHwpImport::DateValues june{1997, 6, 2, 5, 14, 7};
    const CHwpImport::DateValues morning{2001, 12, 9, 31, 9, 30};
    const struct {
        std::u16string format;
        CHwpImport::DateValues values;
        std::u16string text;
    } kRows[] = {
        {u"*-^", june, u"june-Tue."},
        {u"1-2-3", june, u"1997-6-5"},
        {u"1-02-03 04:05", june, u"1997-06-05 14:07"},
        {u"01/4", june, u"1997/14"},
        {u"0x0", june, u"0x0"},
        {u"_ & +#", june, u"Tuesday p.m. P.M.th"},
        {u"* ^ _ 6 ~6", morning, u"December \uC694\uC77C \uC694\uC77C \uC694\uC77C \uC694\uC77C"},
        {u"7 ~7 & +", morning, u"\uC624\uC804 \u4E0A\u5348 a.m. A.M."},
        {u"6~6~!~1~x!$%", june, u"\uD654\u706B\u5E73\u6210\u6C11\u570B~x"},
        {u"*", CHwpImport::DateValues{0, 13, 0, 0, 0, 0}, u"Month"},
        {u"~", june, u"~"},
        {std::u16string(u"1\0"
                        u"2",
                        3),
         june, u"1997"},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(CHwpImport::processDate(row.format, row.values), row.text) << wordproc_testing::Utf8(row.format);
    }
}

// An outline number's 62 bytes: its style, level, numbers, formats, prefixes and suffixes.
std::vector<uint8_t> Outline(uint8_t style, uint8_t level, std::vector<uint16_t> numbers,
                             std::vector<uint16_t> formats = {}, std::vector<std::pair<char16_t, char16_t>> marks = {})
{
    std::vector<uint8_t> data(62, 0);
    const auto word = [&](size_t at, uint16_t value) {
        data[at] = static_cast<uint8_t>(value);
        data[at + 1] = static_cast<uint8_t>(value >> 8);
    };
    word(0, 1);
    data[2] = style;
    data[3] = level;
    for (size_t i = 0; i < numbers.size(); ++i) {
        word(4 + 2 * i, numbers[i]);
    }
    for (size_t i = 0; i < formats.size(); ++i) {
        word(18 + 2 * i, formats[i]);
    }
    for (size_t i = 0; i < marks.size(); ++i) {
        word(32 + 4 * i, marks[i].first);
        word(34 + 4 * i, marks[i].second);
    }
    return data;
}

TEST(Hwp30Outlines, NumbersGiveTheirText)
{
    const struct {
        const char* what;
        std::vector<uint8_t> data;
        std::u16string text;
    } kRows[] = {
        {"nothing without its first word", std::vector<uint8_t>(62, 0), u""},
        {"style 0: the level's number", Outline(0, 1, {4, 12}), u"12"},
        {"style 1: every level's number", Outline(1, 2, {1, 2, 13}), u"1.2.13."},
        {"style 2: the levels above, then its own", Outline(2, 2, {1, 2, 13}), u"1.2.13"},
        {"style 2 at the first level", Outline(2, 0, {7}), u"7."},
        {"built-in style 3 at level 5", Outline(3, 4, {0, 0, 0, 0, 3}), u"(3)"},
        {"built-in style 3 past its 14 symbols", Outline(3, 1, {0, 15}), u"."},
        {"built-in style 4 at level 2", Outline(4, 1, {0, 3}), u"C."},
        {"built-in style 5 at level 2", Outline(5, 1, {0, 2}), u"\uB098."},
        {"bullet style 0x81 at level 3", Outline(0x81, 2, {0, 0, 1}, {}, {{0, 0}, {0, 0}, {u'[', u']'}}), u"[\u25A0] "},
        {"bullet style 0x84 at level 7", Outline(0x84, 6, {}), u"- "},
        {"a circled number", Outline(9, 0, {3}, {8}), u"\u2462 "},
        {"a hanja number", Outline(9, 0, {6}, {7}), u"\uF9D1 "},
        {"past a format's symbols: digits", Outline(9, 0, {12}, {1}), u"12 "},
        {"every level's number", Outline(9, 2, {3, 4, 5}, {0, 0, 12}), u"3.4.5 "},
        {"no number", Outline(9, 0, {3}, {0x80}, {{u'<', u'>'}}), u"<> "},
        {"a bullet of the format's own", Outline(9, 0, {3}, {0x2022}), u"\u2022 "},
        {"a level past the seventh", Outline(1, 200, {1, 1, 1, 1, 1, 1, 2}), u"1.1.1.1.1.1.2."},
    };
    for (const auto& row : kRows) {
        EXPECT_EQ(CHwpImport::processOutline(row.data.data()), row.text) << row.what;
    }
}

// Text in the character code: ASCII, syllables, kana, full-width forms and hanja, split over
// paragraphs and lines longer than a line holds, compressed and not.
TEST_F(Hwp30Import, TextInOrderCompressedOrNot)
{
    const std::string tail(300, 'x');
    for (const char* compressed : {"true", "false"}) {
        ASSERT_EQ(OpenLayout(std::string(R"({"compressed": )") + compressed +
                             R"(, "paragraphs": [{"text": "Hello, world"}, {"text": "한글 가나다 힣"},
              {"text": "ひらがな カタカナ ＡＢ 漢字"}, {"text": ")" +
                             tail + R"("}, {"text": ""}]})"),
                  1)
            << compressed;
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded());
        EXPECT_EQ(Paragraphs(doc),
                  (std::vector<std::string>{"Hello, world", "한글 가나다 힣", "ひらがな カタカナ ＡＢ 漢字", tail, ""}))
            << compressed;
    }
}

TEST_F(Hwp30Import, RefusedFiles)
{
    const std::string good = Write3(R"({"paragraphs": [{"text": "body"}]})", "good.hwp");
    const std::string bytes = RunPython("print(open('" + good + "', 'rb').read().hex())");
    const struct {
        const char* what;
        std::string layout;  // a layout, or "hex:" and the file's bytes
        int32_t code;
    } kRows[] = {
        {"29 bytes of the signature", "hex:" + bytes.substr(0, 58), -4},
        {"a password", R"({"password": 4660, "paragraphs": [{"text": "secret"}]})", -5},
        {"a revision other than 1", R"({"revision": 2, "paragraphs": [{"text": "x"}]})", -4},
        {"a password and another revision", R"({"revision": 0, "password": 1, "paragraphs": []})", -4},
        {"an information block past the file", R"({"info_length": 65535, "paragraphs": [{"text": "x"}]})", -4},
        {"a body cut in its font names", R"({"raw_body": "0100"})", -4},
        {"a document information cut short", "hex:" + bytes.substr(0, 2 * (30 + 127)), -4},
    };
    for (const auto& row : kRows) {
        Renew();
        const std::string path = row.layout.rfind("hex:", 0) == 0
                                     ? folder.Write("cut.hwp", wordproc_testing::HexBytes(row.layout.substr(4)))
                                     : Write3(row.layout);
        EXPECT_EQ(Open(path), 0) << row.what;
        EXPECT_EQ(doc->resultCode, row.code) << row.what;
    }
}

// Thirty bytes of another signature are not this format's: the reader says so, and the
// dispatch then reads the file as HWP 5.0.
TEST_F(Hwp30Import, AnotherSignatureGoesToTheLaterFormat)
{
    Renew();
    ASSERT_EQ(Open(Write3(R"({"paragraphs": [{"text": "x"}]})")), 1);
    const std::string other = folder.Write("other.hwp", std::string(30, 'Q'));
    {
        CHwpImport reader;
        EXPECT_EQ(reader.importFirst(*doc, BString(other.c_str()), INT_MAX), 0);
        EXPECT_EQ(doc->resultCode, -2);
        EXPECT_FALSE(reader.signatureMatched());
    }
    Renew();
    EXPECT_EQ(Open(other), 0);
    EXPECT_EQ(doc->resultCode, -4);  // the later format's refusal: not a compound file
    Renew();
    ASSERT_EQ(Open(Write(R"({"sections": [{"paragraphs": [{"text": "five"}]}]})")), 1);
    ConvertAll();
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"five"}));
}

// Each special character takes its units and data, and the text after it stays in step.
TEST_F(Hwp30Import, SpecialCharactersKeepTheTextInStep)
{
    const struct {
        const char* what;
        std::string piece;
        std::string text;  // between "a" and "z"
    } kRows[] = {
        {"a tab", R"({"tab": true})", "\t"},
        {"a date", R"({"date": {"format": "*-^", "month": 6, "weekday": 2}})", "june-Tue."},
        {"a date's numbers", R"({"date": {"format": "1.02.3", "year": 1996, "month": 3, "day": 14}})", "1996.03.14"},
        {"a date format", R"({"code": 7, "units": 42, "data": ")" + std::string(164, '1') + R"("})", ""},
        {"a bookmark", R"({"code": 6, "units": 4, "data": ")" + std::string(80, '4') + R"("})", ""},
        {"a hyphen", R"({"code": 24, "units": 3, "data": "00000000"})", "-"},
        {"a blank that does not break", R"({"code": 30, "units": 2, "data": "0000"})", " "},
        {"a blank of fixed width", R"({"code": 31, "units": 2, "data": "0000"})", " "},
        {"an automatic number", R"({"code": 18, "units": 4, "data": "010033000000"})", "3"},
        {"a new number", R"({"code": 19, "units": 4, "data": "000000000000"})", ""},
        {"a page number's place", R"({"code": 20, "units": 4, "data": "050001000000"})", ""},
        {"a mark", R"({"code": 21, "units": 4, "data": "000000000000"})", ""},
        {"a mail merge", R"({"code": 22, "units": 12, "data": ")" + std::string(44, '2') + R"("})", ""},
        {"three characters", R"({"code": 23, "units": 5, "data": "42004300000000ff"})", "BC"},
        {"a hidden comment",
         R"({"code": 15, "units": 4, "data": ")" + std::string(28, '0') +
             R"(", "list": [{"text": "hidden"}, {"text": ["x", {"tab": true}]}]})",
         ""},
        {"a header",
         R"({"code": 16, "units": 4, "data": ")" + std::string(32, '0') + R"(", "list": [{"text": "head"}]})", ""},
        {"a keyword", R"({"code": 26, "units": 123, "data": ")" + std::string(488, '7') + R"("})", ""},
        {"no outline number", R"({"code": 28, "units": 32, "data": ")" + std::string(124, '0') + R"("})", ""},
        {"an outline number",
         R"({"code": 28, "units": 32, "data": "01000304" + "0000000000000000030000000000" + ")" + std::string(88, '0') +
             R"("})",
         "(3)"},
        {"a cross reference",
         R"({"code": 29, "units": 4, "data": ")" + std::string(92, '0') + R"(0200" + "00000000" + "11112222"})", ""},
        {"a field of its own length", R"({"code": 5, "units": 4, "data": "03000000" + "aabbccddee"})", ""},
    };
    for (const auto& row : kRows) {
        std::string piece = row.piece;
        // Hex pieces joined in the layout's text.
        for (size_t at; (at = piece.find(R"(" + ")")) != std::string::npos;) {
            piece.erase(at, 5);
        }
        ASSERT_EQ(OpenLayout(R"({"paragraphs": [{"text": ["a", )" + piece + R"(, "z"]}, {"text": "next"}]})"), 1)
            << row.what;
        ConvertAll();
        EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"a" + row.text + "z", "next"})) << row.what;
    }
}

// Footnotes go to page 1's footnote frame and endnotes after the body's text, each numbered
// apart and starting with its number; the file's own number and ')' in a note give way to
// it, and a note within a note is passed over.
TEST_F(Hwp30Import, NotesAreNumberedApart)
{
    const auto note = [](bool endnote, const std::string& paragraphs) {
        return R"({"code": 17, "units": 4, "data": ")" + std::string(28, '0') + "0100" + (endnote ? "0100" : "0000") +
               R"(0000", "list": [)" + paragraphs + "]}";
    };
    const std::string number = R"({"code": 18, "units": 4, "data": "000001000000"})";
    const std::string inner = note(false, R"({"text": "inner"})");
    ASSERT_EQ(OpenLayout(R"({"paragraphs": [{"text": ["body", )" +
                         note(false, R"({"text": [)" + number + R"(, ") first"]}, {"text": "more"})") +
                         R"(, " mid", )" + note(true, R"({"text": ["end ", )" + inner + R"(, "note"]})") +
                         R"(, " and", )" + note(false, R"({"text": "second"})") + R"(]}, {"text": "last"}]})"),
              1);
    ConvertAll();
    EXPECT_EQ(wordproc_testing::NoteMarks(doc), (std::vector<std::pair<int, int>>{{1, CTextProc::kFootnoteRef},
                                                                                  {1, CTextProc::kEndnoteRef},
                                                                                  {2, CTextProc::kFootnoteRef},
                                                                                  {1, CTextProc::kEndnoteNumber}}));
    const wordproc_testing::NoteParagraphs notes = wordproc_testing::FootnoteParagraphs(doc);
    EXPECT_EQ(notes.texts, (std::vector<std::string>{"1 first\n", "more\n", "2second\n"}));
    EXPECT_EQ(notes.numbers, (std::vector<int>{1, 1, 2}));
    const std::vector<std::string> texts = Paragraphs(doc);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], "last");
    EXPECT_EQ(texts[2],
              "\x01"
              "end note");
}

// Headers and footers for all, odd or even pages make the first page's furniture, before
// or after its first text; their paragraphs stay out of the body.
TEST_F(Hwp30Import, HeadersAndFootersFurnishThePages)
{
    const auto furniture = [](bool footer, int placement, const std::string& text) {
        return R"({"code": 16, "units": 4, "data": ")" + std::string(28, '0') + (footer ? "01" : "00") + "0" +
               std::to_string(placement) + R"(", "list": [{"text": ")" + text + R"("}]})";
    };
    for (const bool textFirst : {false, true}) {
        const std::string pieces = furniture(false, 2, "odd head") + ", " + furniture(false, 1, "even head") + ", " +
                                   furniture(true, 0, "foot");
        ASSERT_EQ(
            OpenLayout(R"({"paragraphs": [{"text": [)" + (textFirst ? R"("body", )" + pieces : pieces + R"(, "body")") +
                       R"(]}, {"text": "next"}]})"),
            1);
        ConvertAll();
        EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"body", "next"})) << textFirst;
        const int32_t set = doc->bodyPages.getPage(1)->m_nFurniture;
        ASSERT_NE(doc->pageFurniture.set(set), nullptr) << textFirst;
        const auto text = [&](bool header, CPageFurniture::Place place) { return FurnitureText(set, header, place); };
        EXPECT_EQ(text(true, CPageFurniture::kOddPage), "odd head\n") << textFirst;
        EXPECT_EQ(text(true, CPageFurniture::kEvenPage), "even head\n") << textFirst;
        EXPECT_EQ(text(true, CPageFurniture::kFirstPage), "odd head\n") << textFirst;
        EXPECT_EQ(text(false, CPageFurniture::kOddPage), "foot\n") << textFirst;
        EXPECT_EQ(text(false, CPageFurniture::kEvenPage), "foot\n") << textFirst;
    }
}

// A character shape's size, styles and faces; a paragraph shape's margins, alignment and tabs;
// a unit of its own shape.
TEST_F(Hwp30Import, ShapesGiveTheAttributes)
{
    ASSERT_EQ(OpenLayout(R"({"fonts": [["Gulim", "G", "Batang"], ["Arial", "Times"]], "paragraphs": [
        {"text": "ab", "char": {"size": 0, "fonts": [1, 1, 0, 0, 0, 0, 0]},
         "shape": {"left": 1800, "indent": -900, "align": 3, "above": 180, "tabs": [[1, 1, 3600]]}},
        {"text": "cd", "char": {"size": 500, "bold": true, "italic": true, "fonts": [9, 9, 0, 0, 0, 0, 0]}, "shape": null,
         "per_unit": [null, {"size": 250, "underline": true, "colour": 4}, null]}]})"),
              1);
    ConvertAll();
    const std::vector<const CCharSet*> chars = Chars();
    ASSERT_EQ(chars.size(), 4u);
    const CTextAtt& first = AttOf(chars[0]);
    EXPECT_EQ(first.engSize, 200);
    EXPECT_EQ(Face(first.hanFontId), u"Batang");  // "G" is dropped: index 1 is the next name
    EXPECT_EQ(Face(first.engFontId), u"Times");
    const CTextAtt& bold = AttOf(chars[2]);
    EXPECT_EQ(bold.engSize, 400);
    EXPECT_EQ(bold.styleBits & (CTextAtt::kBold | CTextAtt::kItalic), CTextAtt::kBold | CTextAtt::kItalic);
    EXPECT_EQ(Face(bold.hanFontId), u"Gulim");  // beyond the list: its first
    EXPECT_EQ(Face(bold.engFontId), u"Arial");
    const CTextAtt& own = AttOf(chars[3]);
    EXPECT_EQ(own.engSize, 200);
    EXPECT_EQ(own.styleBits & CTextAtt::kUnderline, CTextAtt::kUnderline);
    EXPECT_EQ(own.textColor, 0x0000FFu);
    const CLine* line = doc->getFirstLine();
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    EXPECT_EQ(para->leftIndent, 1440 - 720);
    EXPECT_EQ(para->firstIndent, -720);
    EXPECT_EQ(para->spaceBefore, 144);
    EXPECT_EQ(para->alignment(), 2);  // centred
    EXPECT_EQ(para->tabPos[0], 2880);
    EXPECT_EQ(para->tabFill[0], u'.');
    // The second paragraph keeps the first one's shape.
    const CLine* second = doc->getLastLine();
    EXPECT_EQ(second->m_nParaAttrID, line->m_nParaAttrID);
}

// The first page-number character places the pages' numbers, a second changes nothing; a
// paragraph shape's border kind and shade give a box of lines on grey.
TEST_F(Hwp30Import, PageNumbersAndParagraphBorders)
{
    const std::string first = R"({"code": 20, "units": 4, "data": "050004000000"})";
    const std::string second = R"({"code": 20, "units": 4, "data": "010000000000"})";
    ASSERT_EQ(OpenLayout(R"({"paragraphs": [{"text": ["a", )" + first + ", " + second +
                         R"(, "b"], "shape": {"border": [50, 4]}}, {"text": "c", "shape": {"border": [0, 2]}},
                         {"text": "d", "shape": {}}]})"),
              1);
    ConvertAll();
    EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"ab", "c", "d"}));
    const CPageNumItem* item = doc->pagination.getItemOfCurPage(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_nFlags & 1, 1);
    EXPECT_EQ(item->m_nVPos, 2);   // the bottom
    EXPECT_EQ(item->m_nAlign, 1);  // centred
    EXPECT_EQ(item->m_nNumFormat, 1);
    EXPECT_EQ(item->m_chDash, CPageNumItem::kDash);
    std::vector<const CParaAtt*> paras;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        paras.push_back(doc->paraAttArray.getAttr(line->m_nParaAttrID));
    }
    ASSERT_EQ(paras.size(), 3u);
    EXPECT_EQ(paras[0]->border.sides(), tagPARABORDER::kBox);
    EXPECT_EQ(paras[0]->border.penType, 2);  // double
    EXPECT_EQ(paras[0]->border.shadeBackColor, 0x808080);
    EXPECT_EQ(paras[1]->border.lineWidth, 20);
    EXPECT_EQ(paras[1]->border.lineColor, 0);
    EXPECT_EQ(paras[2]->border.sides(), 0);
}

// Page breaks on paragraph ends, and a long document read a few pages a step.
TEST_F(Hwp30Import, PagesBreakAndComeStepByStep)
{
    std::string paragraphs = R"({"text": "one", "breaks": 2}, {"text": "two"}, {"text": "three", "breaks": 4})";
    for (int i = 0; i < 200; ++i) {
        paragraphs += R"(, {"text": "line )" + std::to_string(i) + R"(", "lines": [900, 900]})";
    }
    Renew();
    ASSERT_EQ(Open(Write3(R"({"paragraphs": [)" + paragraphs + "]}"), 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    const size_t early = Paragraphs(doc).size();
    EXPECT_LT(early, 100u);
    ConvertAll();
    EXPECT_TRUE(doc->isFullyLoaded());
    const std::vector<std::string> texts = Paragraphs(doc);
    ASSERT_EQ(texts.size(), 203u);
    EXPECT_EQ(texts[199 + 3], "line 199");
    std::vector<int> marks;
    for (CLine* line = doc->getFirstLine(); line != nullptr && marks.size() < 3; line = line->getNext()) {
        if (line->endsWithParagraphMark()) {
            marks.push_back(line->getLastLink()->getSubType());
        }
    }
    EXPECT_EQ(marks, (std::vector<int>{2, 2, 0}));  // "one" by its own end, "two" by the break before "three"
}

// The added blocks are read by their lengths: a hypertext block whose records disagree with
// the document's count of fields, and an OLE block of another signature, leave the
// background block after them in step.
TEST_F(Hwp30Import, AddedBlocksStayInStep)
{
    const std::string background = std::string(2 * 284, '0') + "44332201" + std::string(2 * 40, '0');
    const struct {
        const char* what;
        std::string before;
        int32_t colour;
    } kRows[] = {
        {"nothing before", "", 0x01223344},
        {"a hypertext block of one record and a half", R"({"id": 3, "hex": ")" + std::string(2 * 925, 'a') + R"("},)",
         0x01223344},
        {"an OLE block of another signature", R"({"id": 2, "hex": "0102030405"},)", 0x01223344},
        {"an unknown block", R"({"id": 9, "hex": ""},)", 0x01223344},
        {"the last block", R"({"id": 0, "hex": ""},)", -1},
        {"an id above 10", R"({"id": 11, "hex": ""},)", -1},
    };
    for (const auto& row : kRows) {
        ASSERT_EQ(OpenLayout(R"({"paragraphs": [{"text": "x"}], "blocks": [)" + row.before + R"({"id": 6, "hex": ")" +
                             background + R"("}]})"),
                  1)
            << row.what;
        ConvertAll();
        EXPECT_EQ(doc->backgroundColor, row.colour) << row.what;
        EXPECT_EQ(Paragraphs(doc), (std::vector<std::string>{"x"})) << row.what;
    }
}

// A background block's picture (PIL's) is the pages' tiled background; a block without it, or
// whose picture claims more than the block holds, still leaves the blocks after it in step.
TEST_F(Hwp30Import, BackgroundPictureBlocks)
{
    const std::string made = RunPython(
        "import io, struct\nfrom PIL import Image\n"
        "out = io.BytesIO()\nImage.new('RGB', (4, 4), (0, 128, 255)).save(out, 'PNG')\npng = out.getvalue()\n"
        "def block(present, said, data):\n"
        "    head = bytes(24) + b'bg.png'.ljust(256, b'\\0') + bytes([present]) + bytes(3) + struct.pack('<I', "
        "0x00112233)\n"
        "    head = head.ljust(320, b'\\0') + struct.pack('<I', said)\n"
        "    return (head + data).hex()\n"
        "print(png.hex(), block(1, len(png), png), block(0, len(png), png), block(1, 1 << 30, png))\n");
    std::istringstream words(made);
    std::string png, shown, absent, claiming;
    words >> png >> shown >> absent >> claiming;
    const struct {
        const char* what;
        std::string block;
        bool picture;
    } kRows[] = {
        {"a picture", shown, true}, {"no picture", absent, false}, {"a picture past the block", claiming, true}};
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(OpenLayout(R"({"paragraphs": [{"text": "x"}], "blocks": [{"id": 6, "hex": ")" + row.block +
                             R"("}, {"id": 6, "hex": ")" + std::string(2 * 284, '0') + R"(44332201"}]})"),
                  1);
        ConvertAll();
        EXPECT_EQ(doc->backgroundColor, 0x01223344);  // the next block read in step
        EXPECT_EQ(doc->backgroundImageId != 0, row.picture);
        if (row.picture) {
            const CImageAttr* entry = doc->imageArray.Get(doc->backgroundImageId);
            ASSERT_NE(entry, nullptr);
            const BArray<uint8_t>* raw = entry->m_pImage->m_pRawData;
            ASSERT_NE(raw, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw->at(0)), raw->count()),
                      wordproc_testing::HexBytes(png));
        }
    }
}

// Hostile files are read as far as they go, or refused: never a crash or a hang.
TEST_F(Hwp30Import, HostileFilesAreReadPartlyOrRefused)
{
    std::string deep = R"({"text": "inner"})";
    for (int i = 0; i < 100; ++i) {
        deep = R"({"text": [{"code": 15, "units": 4, "data": ")" + std::string(28, '0') + R"(", "list": [)" + deep +
               "]}]}";
    }
    const struct {
        const char* what;
        std::string layout;
        std::vector<std::string> text;
    } kRows[] = {
        {"more units than the body holds", R"({"paragraphs": [{"text": "ab", "units": 65534}]})", {"ab"}},
        {"more line records than the body holds", R"({"paragraphs": [{"text": "ab", "line_count": 65535}]})", {""}},
        {"a block longer than the body",
         R"({"paragraphs": [{"text": "ab"}], "blocks": [{"id": 6, "length": 4294967280}]})",
         {"ab"}},
        {"a box this reader does not follow",
         R"({"paragraphs": [{"text": ["ab", {"code": 10, "units": 4}, "cd"]},
            {"text": "lost"}]})",
         {"ab"}},
        {"hidden comments nested 100 deep", R"({"paragraphs": [)" + deep + R"(, {"text": "after"}]})", {""}},
        {"a field longer than the body",
         R"({"paragraphs": [{"text": ["ab", {"code": 1, "units": 4,
            "data": "ffffff7f"}]}]})",
         {"ab"}},
        {"an empty body", R"({"raw_body": "", "compressed": false})", {}},
        {"a body of garbage deflate", R"({"raw_body": "ffffffffffffffff", "compressed": true})", {}},
    };
    for (const auto& row : kRows) {
        Renew();
        const int opened = Open(Write3(row.layout));
        if (opened == 0) {
            EXPECT_EQ(doc->resultCode, -4) << row.what;
            continue;
        }
        ConvertAll();
        EXPECT_TRUE(doc->isFullyLoaded()) << row.what;
        std::vector<std::string> texts;
        for (const std::string& t : Paragraphs(doc)) {
            texts.push_back(t.substr(0, t.find("<unended>")));
        }
        // The paragraphs read before the fault, whatever follows them.
        ASSERT_GE(texts.size(), row.text.size()) << row.what;
        EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + row.text.size()), row.text) << row.what;
    }
}

// A file cut at every byte, compressed and not: refused, or its text read up to the cut.
TEST_F(Hwp30Import, EveryCutOfAFileIsRefusedOrReadPartly)
{
    const std::vector<std::string> whole = {"first one", "a\tb june-Tue.", "last"};
    for (const bool compressed : {false, true}) {
        const std::string made = RunPython(
            "import sys\nsys.path.insert(0, '" HWP_TESTS_DIR
            "')\nimport hwp3_writer as w\n"
            "layout = {'compressed': " +
            std::string(compressed ? "True" : "False") +
            ", 'paragraphs': [{'text': 'first one'}, {'text': ['a', {'tab': True}, 'b ', {'date': {'format': "
            "'*-^', 'month': 6, 'weekday': 2}}]}, {'text': 'last'}], 'blocks': [{'id': 6, 'hex': '00' * 330}]}\n"
            "data = w.document(layout)\n"
            "for cut in range(len(data)):\n"
            "    open('" +
            folder.path() + "/cut%d.hwp' % cut, 'wb').write(data[:cut])\nprint(len(data))\n");
        const size_t count = std::stoul(made);
        ASSERT_GT(count, 1200u);
        const std::string sweep = std::string("Hwp30Import.EveryCut/") + (compressed ? "compressed" : "plain");
        const case_sample::Sample sample(sweep, count, 11, {29, 30, 158, 1166, count - 1});
        for (const size_t cut : sample.cases()) {
            const std::string path = folder.path() + "/cut" + std::to_string(cut) + ".hwp";
            Renew();
            if (Open(path) == 0) {
                EXPECT_NE(doc->resultCode, 1) << cut;
                continue;
            }
            ConvertAll();
            EXPECT_TRUE(doc->isFullyLoaded()) << cut;
            const std::vector<std::string> texts = Paragraphs(doc);
            ASSERT_LE(texts.size(), whole.size()) << cut;
            for (size_t p = 0; p < texts.size(); ++p) {
                const std::string read = texts[p].substr(0, texts[p].find("<unended>"));
                EXPECT_EQ(whole[p].compare(0, read.size(), read), 0) << cut << " " << read;
            }
            if (cut == count - 1) {
                EXPECT_EQ(texts, whole);
            }
        }
    }
}

}  // namespace
