// What the records read from their elements: sections, paragraph and run properties,
// numbering and tables, each fed through the XML glue as a part would feed it.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "../src/docx_kinds.h"
#include "docx/docx_conv.h"
#include "docx/docx_level.h"
#include "docx/docx_loader.h"
#include "docx/docx_para_att.h"
#include "docx/docx_section.h"
#include "docx/docx_style_att.h"
#include "docx/docx_table.h"
#include "docx/docx_text_att.h"
#include "base_fixture.h"
#include "docx_fixture.h"

namespace docx_testing {
namespace {

using namespace docx_kind;

// The glue's parser and the records take the engine's heap.
class DocxRecords : public base_testing::EngineBase {};

TEST_F(DocxRecords, AnEmptySectionIsAnA4PortraitPage)
{
    CDocxSection s;
    ASSERT_EQ(ParseInto(&s, kSection, ""), 1);
    EXPECT_EQ(s.pageWidth, 11906);
    EXPECT_EQ(s.pageHeight, 16838);
    EXPECT_EQ(s.top, 1701);
    EXPECT_EQ(s.left, 1440);
    EXPECT_EQ(s.right, 1440);
    EXPECT_EQ(s.bottom, 1440);
    EXPECT_EQ(s.headerDistance, 851);
    EXPECT_EQ(s.footerDistance, 992);
    EXPECT_EQ(s.columnCount, 1);
    EXPECT_EQ(s.columnSpacing, 425);
    EXPECT_EQ(s.firstPageNumber, -1);
}

// A page size that is not a number keeps the one before it (the default, or an earlier
// w:pgSz's); a whole number with blanks around it is one.
TEST_F(DocxRecords, APageSizeThatIsNoNumberKeepsTheOneBefore)
{
    struct Row {
        const char* attributes;
        int32_t width, height, code;
    };
    for (const Row& r :
         {Row{"w:w='NaN' w:h='INF' w:code='1e30'", 11906, 16838, 0},
          Row{"w:w='8.5in' w:h='11in' w:code='9x'", 11906, 16838, 0}, Row{"w:w='' w:h='-' w:code=' '", 11906, 16838, 0},
          Row{"w:w=' 12240 ' w:h='+15840' w:code='1'", 12240, 15840, 1},
          Row{"w:w='-5' w:h='99999999999'", -5, INT32_MAX, 0}}) {
        CDocxSection s;
        ASSERT_EQ(ParseInto(&s, kSection, std::string("<w:pgSz ") + r.attributes + "/>"), 1) << r.attributes;
        EXPECT_EQ(s.pageWidth, r.width) << r.attributes;
        EXPECT_EQ(s.pageHeight, r.height) << r.attributes;
        EXPECT_EQ(s.paperCode, r.code) << r.attributes;
    }
    CDocxSection s;
    ASSERT_EQ(ParseInto(&s, kSection, "<w:pgSz w:w='12240' w:h='15840'/><w:pgSz w:w='NaN' w:h='1e30'/>"), 1);
    EXPECT_EQ(s.pageWidth, 12240);
    EXPECT_EQ(s.pageHeight, 15840);
}

TEST_F(DocxRecords, SectionElementsSetTheirValues)
{
    CDocxSection s;
    ASSERT_EQ(
        ParseInto(&s, kSection,
                  "<w:pgSz w:w='16838' w:h='11906' w:orient='landscape' w:code='9'/><w:pgSz w:orient='portrait'/>"
                  "<w:pgMar w:top='720' w:bottom='-800' w:left='1000' w:right='900' w:gutter='50'/>"
                  "<w:cols w:num='3' w:space='300' w:equalWidth='false'/><w:col/><w:col w:w='2000' w:space='100'/>"
                  "<w:docGrid w:type='default' w:linePitch='360'/><w:type w:val='continuous'/>"
                  "<w:headerReference w:type='default' r:id='rId7'/><w:headerReference w:type='default' "
                  "r:id='rId8'/><w:headerReference/><w:titlePg w:val='0'/><w:pgNumType w:start='0' w:fmt='upperRoman'/>"
                  "<w:footnotePr/><w:endnotePr><w:numFmt w:val='decimal'/></w:endnotePr>"),
        1);
    EXPECT_EQ(s.pageWidth, 16838);
    EXPECT_EQ(s.landscape, 1) << "a later portrait leaves it";
    EXPECT_EQ(s.paperCode, 9);
    EXPECT_EQ(s.bottom, -800);
    EXPECT_EQ(s.gutter, 50);
    EXPECT_EQ(s.columnCount, 3);
    EXPECT_EQ(s.equalWidth, 0);
    ASSERT_EQ(s.columns.size(), 2u);
    EXPECT_EQ(s.columns[0].width, 300) << "a column without w:w takes the spacing";
    EXPECT_EQ(s.columns[1].width, 2000);
    EXPECT_EQ(s.columns[1].spacing, 100);
    EXPECT_EQ(s.gridType, 0);
    EXPECT_EQ(s.linePitch, 360);
    EXPECT_EQ(s.sectionType, 2);
    ASSERT_EQ(s.headers.size(), 2u);
    EXPECT_EQ(s.headers[1].id, "rId8");
    EXPECT_EQ(s.titlePage, 0);
    EXPECT_EQ(s.firstPageNumber, 0);
    EXPECT_STREQ(s.pageNumberFormat, "upperRoman");
    ASSERT_NE(s.footnotePr, nullptr);
    EXPECT_STREQ(s.footnotePr->numFmt, "decimal");
    EXPECT_EQ(s.footnotePr->numStart, -1);
    ASSERT_NE(s.endnotePr, nullptr);
    EXPECT_STREQ(s.endnotePr->numFmt, "decimal");
}

// Columns as the document takes them: (9026 - 850) / 3 = 2725, at least one column, no
// more than the text width holds (nor the page's column table), spacing within the text.
TEST_F(DocxRecords, ColumnsAreMadeFromTheSectionWithinTheTextWidth)
{
    struct Row {
        int32_t num, space, pageWidth;
        int32_t count, width, spacing;
    };
    for (const Row& r :
         {Row{3, 425, 11906, 3, 2725, 425}, Row{1, 425, 11906, 1, 9026, 425}, Row{0, 425, 11906, 1, 9026, 425},
          Row{-4, 425, 11906, 1, 9026, 425}, Row{10000, 425, 11906, 14, 250, 425},
          Row{10000, 5000, 11906, 2, 2013, 5000}, Row{2, 20000, 11906, 1, 9026, 9026},
          Row{INT_MAX, 0, 11906, 14, 644, 0}, Row{3, 425, 0, 1, 144, 144}}) {
        SCOPED_TRACE(::testing::Message() << "num " << r.num << " space " << r.space << " width " << r.pageWidth);
        CDocxSection s;
        s.columnCount = r.num;
        s.columnSpacing = r.space;
        s.pageWidth = r.pageWidth;
        s.left = s.right = 1440;
        const DocxColumns c = CDocxConv::createColumn(s);
        EXPECT_EQ(c.count, r.count);
        EXPECT_EQ(c.width, r.width);
        EXPECT_EQ(c.spacing, r.spacing);
        EXPECT_GT(c.width, 0);
    }
}

TEST_F(DocxRecords, PaperCodesMapToTheDocumentsPaperIds)
{
    struct Row {
        int code, paper;
    };
    for (const Row& r : {Row{1, 1}, Row{59, 1}, Row{13, 2}, Row{12, 3}, Row{9, 4}, Row{8, 5}, Row{5, 6}, Row{11, 8},
                         Row{3, 11}, Row{0, 11}, Row{99, 11}}) {
        CDocxSection s;
        s.paperCode = r.code;
        EXPECT_EQ(CDocxConv::getPaperSizeID(s), r.paper) << r.code;
    }
}

TEST_F(DocxRecords, ParagraphPropertiesReadTheirElements)
{
    CDocxParaAtt p;
    ASSERT_EQ(ParseInto(&p, kParagraphProperties,
                        "<w:ind w:left='720' w:hanging='360' w:right='99999'/><w:jc w:val='center'/>"
                        "<w:spacing w:before='120' w:after='240' w:line='-300' w:lineRule='exact'/>"
                        "<w:keepNext/><w:widowControl w:val='off'/><w:suppressAutoHyphens/>"
                        "<w:bidi w:val='0'/><w:pPrChange><w:jc w:val='right'/></w:pPrChange>"),
              1);
    EXPECT_EQ(p.indents[CDocxParaAtt::kLeft], 720);
    EXPECT_EQ(p.indents[CDocxParaAtt::kHanging], 360);
    EXPECT_EQ(p.indentSet[CDocxParaAtt::kRight], 0) << "past 15000: ignored";
    EXPECT_EQ(p.alignment, 1) << "a tracked change's children arrive as the properties'";
    EXPECT_EQ(p.spaceBefore, 120);
    EXPECT_EQ(p.line, -300);
    EXPECT_EQ(p.lineRule, 2);
    EXPECT_EQ(p.keepNext, 1);
    EXPECT_EQ(p.widowControl, 0);
    EXPECT_EQ(p.autoHyphenation, 0);
    EXPECT_EQ(p.rtl, 0);
}

// Tab stops merge into a sorted list; the conversion keeps the first ten that are not
// "clear", with their alignments and leaders.
TEST_F(DocxRecords, TabStopsMergeSortedAndTenAreKept)
{
    CDocxParaAtt p;
    std::string tabs = "<w:tabs>";
    for (int i = 12; i >= 1; --i) {
        tabs += "<w:tab w:val='" +
                std::string(i == 3   ? "clear"
                            : i == 5 ? "right"
                                     : "left") +
                "' w:pos='" + std::to_string(i * 500) + "'" + (i == 7 ? " w:leader='dot'" : "") + "/>";
    }
    tabs += "<w:tab w:val='center' w:pos='1000'/></w:tabs>";
    ASSERT_EQ(ParseInto(&p, kParagraphProperties, tabs), 1);
    ASSERT_NE(p.tabs, nullptr);
    ASSERT_EQ(p.tabs->size(), 12u);
    for (size_t i = 1; i < p.tabs->size(); ++i) {
        EXPECT_LT((*p.tabs)[i - 1].position, (*p.tabs)[i].position);
    }
    EXPECT_STREQ((*p.tabs)[1].kind, "center") << "the same position replaced";
    CParaAtt converted;
    CDocxConv conv(nullptr, nullptr, nullptr);
    CDocxLoader loader(nullptr);
    conv.loader = &loader;
    conv.convertRealParaAtt(converted, p, false);
    EXPECT_EQ(converted.getTabCount(), 10);
    const int32_t expected[10] = {500, 1000, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(converted.tabPos[i], expected[i]) << i;
    }
    EXPECT_EQ(converted.tabAlign[1], 2);
    EXPECT_EQ(converted.tabAlign[3], 1);
    EXPECT_EQ(converted.tabFill[5], '.');
    EXPECT_EQ(converted.defaultTab, 360);
}

// Styles found by id without a scan: a paragraph's style id names the first style of that
// id, a w:basedOn the last one read before the style that names it (also the last style,
// still being read, and a style based on an id it shares).
TEST_F(DocxRecords, StylesAreFoundByIdTheFirstForTextTheLastBeforeForABase)
{
    CDocxLoader loader(nullptr);
    ASSERT_EQ(ParseInto(&loader, kStyles,
                        "<w:style w:type='paragraph' w:styleId='A'><w:rPr><w:b/></w:rPr></w:style>"
                        "<w:style w:type='paragraph' w:styleId='B'><w:basedOn w:val='A'/></w:style>"
                        "<w:style w:type='paragraph' w:styleId='A'><w:rPr><w:i/></w:rPr></w:style>"
                        "<w:style w:type='paragraph' w:styleId='C'><w:basedOn w:val='A'/></w:style>"
                        "<w:style w:type='paragraph' w:styleId='A'><w:basedOn w:val='A'/>"
                        "<w:rPr><w:sz w:val='40'/></w:rPr></w:style>"),
              1);
    ASSERT_EQ(loader.styles.size(), 5u);
    EXPECT_EQ(loader.getDocSTD("A"), loader.styles[0].get());
    EXPECT_EQ(loader.getDocSTD("C"), loader.styles[3].get());
    EXPECT_EQ(loader.getDocSTD("none"), nullptr);
    EXPECT_EQ(loader.getDocSTD(nullptr), nullptr);
    auto bold = [](const CDocxStyleAtt* s) { return s->textAtt != nullptr && s->textAtt->bold != 0; };
    auto italic = [](const CDocxStyleAtt* s) { return s->textAtt != nullptr && s->textAtt->italic != 0; };
    EXPECT_TRUE(bold(loader.styles[1].get())) << "B is based on the first A";
    EXPECT_TRUE(italic(loader.styles[3].get()) && !bold(loader.styles[3].get())) << "C on the second";
    const CDocxStyleAtt* last = loader.styles[4].get();
    EXPECT_TRUE(italic(last)) << "the last A is based on the A before it";
    EXPECT_EQ(loader.findStyleBackwards("A", last), loader.styles[2].get());
    EXPECT_EQ(loader.findStyleBackwards("A", loader.styles[2].get()), last) << "any other of the id, the last first";
    EXPECT_EQ(loader.findStyleBackwards("B", nullptr), loader.styles[1].get());
    EXPECT_EQ(loader.findStyleBackwards("none", nullptr), nullptr);
}

// A multiple counts the paragraph's own line: its tallest characters' face line in ems of
// their size (1.25 here, the natural 1.15 before any character); exact and least heights
// are twips, held to a page.
TEST_F(DocxRecords, LineSpacingFollowsItsRule)
{
    struct Row {
        const char* spacing;
        bool shown;  // characters in a face of 1.25-em lines
        int kind;
        double value;
    };
    for (const Row& r :
         {Row{"w:line='-300' w:lineRule='exact'", true, CParaAtt::kExact, 300},
          Row{"w:line='360' w:lineRule='auto'", true, CParaAtt::kPercent, 150 * 1.25},
          Row{"w:line='276'", true, CParaAtt::kPercent, 115 * 1.25},
          Row{"w:line='240'", false, CParaAtt::kPercent, 115}, Row{"w:line='480'", true, CParaAtt::kPercent, 250},
          Row{"w:line='400' w:lineRule='atLeast'", true, CParaAtt::kAtLeast, 400},
          Row{"w:line='-100' w:lineRule='atLeast'", true, CParaAtt::kAtLeast, 100},
          Row{"w:line='-240' w:lineRule='auto'", true, CParaAtt::kPercent, 0},
          Row{"w:line='-2147483648' w:lineRule='exact'", true, CParaAtt::kExact, 31680},
          Row{"w:line='2147483647' w:lineRule='auto'", true, CParaAtt::kPercent, 31680}}) {
        CDocxParaAtt p;
        ASSERT_EQ(ParseInto(&p, kParagraphProperties, std::string("<w:spacing ") + r.spacing + "/>"), 1);
        CParaAtt converted;
        CDocxConv conv(nullptr, nullptr, nullptr);
        if (r.shown) {
            conv.paraLines.add(240, HostFontLines{1.0, 0.9});
            conv.paraLines.add(200, HostFontLines{1.5, 1.2});  // 300 twips: the tallest line
        }
        conv.setLineSpace(converted, p);
        EXPECT_EQ(converted.lineSpaceKind, r.kind) << r.spacing;
        EXPECT_DOUBLE_EQ(converted.lineSpace, r.value) << r.spacing;
    }
}

TEST_F(DocxRecords, RunPropertiesReadAndMergeAsStylesDo)
{
    CDocxTextAtt style;
    ASSERT_EQ(ParseInto(&style, kRunProperties,
                        "<w:b/><w:i/><w:sz w:val='28'/><w:color w:val='FF0000'/><w:vertAlign w:val='baseline'/>"
                        "<w:rFonts w:ascii='Caladea' w:eastAsiaTheme='minorEastAsia' w:hint='eastAsia'/>"
                        "<w:u w:val='double'/>"),
              1);
    EXPECT_EQ(style.vertAlignSet, 1) << "baseline keeps the value but sets the mark";
    CDocxTextAtt run;
    ASSERT_EQ(ParseInto(&run, kRunProperties, "<w:b w:val='0'/><w:i w:val='false'/><w:rFonts w:eastAsia='Batang'/>"),
              1);
    CDocxTextAtt merged;
    merged.setData(&style);
    merged.setData(&run);
    EXPECT_EQ(merged.bold, 0) << "bold carries a set mark";
    EXPECT_EQ(merged.italic, 1) << "a merge never clears a flag";
    EXPECT_EQ(merged.size, 28);
    EXPECT_STREQ(merged.color, "FF0000");
    EXPECT_EQ(std::u16string(merged.fonts.names[CDocxrFonts::kAscii]), u"Caladea");
    EXPECT_EQ(std::u16string(merged.fonts.names[CDocxrFonts::kEastAsia]), u"Batang");
    EXPECT_STREQ(merged.fonts.themes[CDocxrFonts::kEastAsia], "") << "a named face empties its theme slot";
    EXPECT_STREQ(merged.fonts.hint, "") << "a w:rFonts without w:hint clears it";
    EXPECT_EQ(merged.underline, 1);
    EXPECT_STREQ(merged.underlineType, "double");
}

// A theme tint or shade is one byte in hexadecimal; anything else is no tint or shade, never
// the low byte of a larger number (0x100 read as 0: text tinted to white).
TEST_F(DocxRecords, AThemeTintOrShadeIsOneHexadecimalByte)
{
    struct Row {
        const char* value;
        int32_t read;
    };
    const Row rows[] = {
        {"80", 0x80},     {"bF", 0xBF},      {"0", 0},   {"FF", 0xFF}, {"100", -1}, {"1FF", -1},
        {"FFFFFFFF", -1}, {"123456789", -1}, {"zz", -1}, {"", -1},     {"-1", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        CDocxTextAtt run;
        ASSERT_EQ(ParseInto(&run, kRunProperties,
                            std::string("<w:color w:val='000000' w:themeColor='accent1' w:themeTint='") + r.value +
                                "' w:themeShade='" + r.value + "'/>"),
                  1);
        EXPECT_EQ(run.themeTint, r.read);
        EXPECT_EQ(run.themeShade, r.read);
    }
}

// Long values are cut to their fields at a whole character.
TEST_F(DocxRecords, LongValuesAreCutAtACharacter)
{
    CDocxTextAtt run;
    ASSERT_EQ(ParseInto(&run, kRunProperties,
                        "<w:color w:val='12345678\xC3\xA4'/><w:u w:val='" + std::string(27, 'x') +
                            "\xE2\x82\xAC'/><w:rFonts w:asciiTheme='minorHAnsxx\xF0\x9F\x98\x80'/>"),
              1);
    EXPECT_STREQ(run.color, "12345678");
    EXPECT_EQ(std::string(run.underlineType), std::string(27, 'x'));
    EXPECT_STREQ(run.fonts.themes[CDocxrFonts::kAscii], "minorHAnsxx");
}

TEST_F(DocxRecords, RowsHaveTheirPlaceholdersAndSpansWithinTheGrid)
{
    struct Row {
        const char* name;
        std::string row;
        int cells;
        std::vector<int> spans;
    };
    const std::string grid =
        "<w:tblGrid><w:gridCol w:w='1000'/><w:gridCol w:w='1000'/><w:gridCol w:w='1000'/>"
        "<w:gridCol w:w='1000'/><w:gridCol w:w='1000'/></w:tblGrid>";
    const Row rows[] = {
        {"before 2", "<w:trPr><w:gridBefore w:val='2'/></w:trPr><w:tc/><w:tc/><w:tc/>", 5, {1, 1, 1, 1, 1}},
        {"after 1", "<w:trPr><w:gridAfter w:val='1'/></w:trPr><w:tc/><w:tc/>", 3, {1, 1, 1}},
        {"span 100000", "<w:tc><w:tcPr><w:gridSpan w:val='100000'/></w:tcPr></w:tc><w:tc/>", 2, {5, 1}},
        {"span past the end", "<w:tc/><w:tc/><w:tc><w:tcPr><w:gridSpan w:val='9'/></w:tcPr></w:tc>", 3, {1, 1, 3}},
        {"before 100000", "<w:trPr><w:gridBefore w:val='100000'/></w:trPr><w:tc/>", 6, {1, 1, 1, 1, 1, 1}},
        {"span 0", "<w:tc><w:tcPr><w:gridSpan w:val='0'/></w:tcPr></w:tc>", 1, {1}},
        {"span -5", "<w:tc><w:tcPr><w:gridSpan w:val='-5'/></w:tcPr></w:tc>", 1, {1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDocxConv conv(nullptr, nullptr, nullptr);
        CDocxTable table(&conv);
        // The cell readers hand their paragraphs to the converter; these rows have none.
        ASSERT_EQ(ParseInto(&table, kTable, grid + "<w:tr>" + r.row + "</w:tr>"), 1);
        ASSERT_EQ(table.rows.size(), 1u);
        const CDocxRow& row = *table.rows[0];
        ASSERT_EQ(static_cast<int>(row.cells.size()), r.cells);
        int64_t columns = 0;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            EXPECT_EQ(row.cells[i]->span(), r.spans[i]) << i;
            columns += table.spannedWidth(static_cast<int32_t>(columns), row.cells[i]->span());
        }
        EXPECT_LE(table.spannedWidth(0, INT32_MAX), 5000);
    }
}

TEST_F(DocxRecords, RowAndCellPropertiesReadTheirValues)
{
    CDocxConv conv(nullptr, nullptr, nullptr);
    CDocxTable table(&conv);
    ASSERT_EQ(ParseInto(&table, kTable,
                        "<w:tblPr><w:jc w:val='center'/><w:jc w:val='left'/><w:tblW w:w='5000' w:type='dxa'/>"
                        "<w:tblpPr w:tblpXSpec='right' w:tblpY='300'/></w:tblPr>"
                        "<w:tr><w:trPr><w:trHeight w:val='500'/></w:trPr><w:tc><w:tcPr><w:textDirection w:val='btLr'/>"
                        "<w:textDirection w:val='tbRlV'/><w:vMerge w:val='restart'/><w:shd w:val='pct50' "
                        "w:color='auto'/></w:tcPr></w:tc></w:tr>"
                        "<w:tr><w:trPr><w:trHeight w:val='500' w:hRule='auto'/><w:del/></w:trPr><w:tc/></w:tr>"),
              1);
    ASSERT_NE(table.tblPr, nullptr);
    EXPECT_EQ(table.tblPr->alignment, 2) << "left after center keeps center";
    EXPECT_EQ(table.tblPr->width, 5000);
    EXPECT_EQ(table.tblPr->xSpec, 3);
    EXPECT_EQ(table.tblPr->y, 300);
    EXPECT_EQ(table.isInline, 0);
    ASSERT_EQ(table.rows.size(), 1u) << "the deleted row is dropped";
    EXPECT_EQ(table.rows[0]->trPr.heightRule, 1) << "no w:hRule is atLeast";
    EXPECT_EQ(table.rows[0]->trPr.height, 500);
    const CDocxTcPr& cell = *table.rows[0]->cells[0]->tcPr;
    EXPECT_EQ(cell.textDirection, 3);
    EXPECT_EQ(cell.vertical, 1);
    EXPECT_EQ(cell.mergeRestart, 1);
    EXPECT_EQ(CDocxConv::getShadeColor(cell.shading), 0x808080);
}

TEST_F(DocxRecords, NumberingLevelsAndOverridesAreRead)
{
    CDocxLoader loader(nullptr);
    ASSERT_EQ(ParseInto(&loader, 0,
                        "<w:numbering><w:abstractNum w:abstractNumId='4'><w:multiLevelType w:val='multilevel'/>"
                        "<w:lvl w:ilvl='0' w:tplc='zz'><w:start w:val='3'/><w:numFmt w:val='decimal'/>"
                        "<w:lvlText w:val='%1.'/><w:lvlJc w:val='start'/></w:lvl>"
                        "<w:lvl w:ilvl='1'><w:start w:val='1'/><w:lvlText w:val='%1.%2.'/><w:lvlJc w:val='center'/>"
                        "</w:lvl></w:abstractNum>"
                        "<w:num w:numId='2'><w:abstractNumId w:val='4'/><w:lvlOverride w:foo='1' w:ilvl='1'>"
                        "<w:startOverride w:val='7'/></w:lvlOverride><w:lvlOverride w:ilvl='0'><w:startOverride "
                        "w:val='5'/></w:lvlOverride><w:lvlOverride w:ilvl='0'><w:startOverride w:val='6'/>"
                        "</w:lvlOverride></w:num></w:numbering>"),
              1);
    ASSERT_EQ(loader.abstractNums.size(), 1u);
    const CDocxAbstractNum& a = *loader.abstractNums[0];
    ASSERT_EQ(a.levels.size(), 2u);
    EXPECT_EQ(a.levels[0]->templateCode, -1);
    EXPECT_EQ(a.levels[0]->justification, 0);
    EXPECT_EQ(a.levels[1]->justification, 2);
    ASSERT_EQ(loader.nums.size(), 1u);
    EXPECT_EQ(loader.nums[0]->overrides[0]->level, 0) << "w:ilvl not first: level 0";
    int start = 0;
    int position = 0;
    EXPECT_EQ(loader.getAbstractNum(2, 0, start, position), &a);
    EXPECT_EQ(start, 6) << "the last override of the level decides";
    EXPECT_EQ(position, -1);
    EXPECT_EQ(loader.getAbstractNum(3, 0, start, position), nullptr);
}

// A numbering style link whose style has no numbering of its own, or links back to the
// same numbering, resolves once instead of without end.
TEST_F(DocxRecords, ANumberingStyleLinkIsFollowedOnce)
{
    struct Row {
        const char* name;
        const char* styles;
        bool found;
    };
    const std::string numbering =
        "<w:numbering><w:abstractNum w:abstractNumId='1'><w:numStyleLink w:val='Linked'/><w:lvl w:ilvl='0'>"
        "<w:lvlText w:val='%1)'/></w:lvl></w:abstractNum><w:num w:numId='1'><w:abstractNumId w:val='1'/></w:num>"
        "<w:abstractNum w:abstractNumId='2'><w:numStyleLink w:val='Back'/></w:abstractNum>"
        "<w:num w:numId='2'><w:abstractNumId w:val='2'/></w:num></w:numbering>";
    const Row rows[] = {
        {"style without numbering", "<w:styles><w:style w:styleId='Linked'><w:pPr/></w:style></w:styles>", true},
        {"style linking to itself",
         "<w:styles><w:style w:styleId='Linked'><w:pPr><w:numPr><w:numId w:val='1'/></w:numPr></w:pPr></w:style>"
         "</w:styles>",
         true},
        {"no such style", "<w:styles/>", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        CDocxLoader loader(nullptr);
        ASSERT_EQ(ParseInto(&loader, 0, r.styles), 1);
        ASSERT_EQ(ParseInto(&loader, 0, numbering), 1);
        CDocxNumPr numPr;
        numPr.numId = 1;
        const CDocxLevel* level = loader.resolveLevel(&numPr);
        EXPECT_EQ(level != nullptr, r.found);
        // Two numberings linking to each other through their styles.
        CDocxNumPr cycle;
        cycle.numId = 2;
        EXPECT_EQ(loader.resolveLevel(&cycle), nullptr);
    }
}

// Which conditional format a table style's cell takes, by the row band size: the first
// row's, then odd and even bands (of that many rows each) after it; a band size of 0, a
// negative one or one past a table's rows never divides by nothing; of the first column's
// cell properties its borders alone (its top one in the first row only) over the row's;
// the last row's format never.
TEST_F(DocxRecords, ACellTakesTheFirstRowsOrItsBandsConditionalFormat)
{
    auto format = [](const char* type, const char* fill, const char* borders = "") {
        return std::string("<w:tblStylePr w:type='") + type + "'><w:tcPr>" + borders +
               "<w:shd w:val='clear' w:color='auto' w:fill='" + fill + "'/></w:tcPr></w:tblStylePr>";
    };
    const std::string lastFormats = format("lastRow", "999999") + format("lastCol", "AAAAAA") +
                                    format("band1Vert", "BBBBBB") + format("band2Vert", "CCCCCC") +
                                    format("nwCell", "DDDDDD") + format("swCell", "EEEEEE");
    const std::string formats =
        format("firstRow", "111111") + format("band1Horz", "222222") + format("band2Horz", "333333") + lastFormats +
        format("firstCol", "888888",
               "<w:tcBorders><w:top w:val='single'/><w:left w:val='double'/>"
               "<w:bottom w:val='dotted'/></w:tcBorders>") +
        "<w:tblStylePr w:type='unknown'><w:tcPr><w:shd w:fill='777777'/></w:tcPr></w:tblStylePr>";
    struct Row {
        const char* name;
        const char* tblPr;  // the style's table properties
        const std::string formats;
        const char* fills;  // rows 0 to 6, column 1
    } rows[] = {
        {"band size 1", "", formats, "111111 222222 333333 222222 333333 222222 333333"},
        {"band size 2", "<w:tblStyleRowBandSize w:val='2'/>", formats,
         "111111 222222 222222 333333 333333 222222 222222"},
        {"band size 0", "<w:tblStyleRowBandSize w:val='0'/>", formats,
         "111111 333333 333333 333333 333333 333333 333333"},
        {"band size -3", "<w:tblStyleRowBandSize w:val='-3'/>", formats,
         "111111 333333 333333 333333 333333 333333 333333"},
        {"band size 2^31-1", "<w:tblStyleRowBandSize w:val='2147483647'/>", formats,
         "111111 222222 222222 222222 222222 222222 222222"},
        {"no first row", "", format("band1Horz", "222222") + format("band2Horz", "333333") + lastFormats,
         "222222 333333 222222 333333 222222 333333 222222"},
        {"the table's look asks for the last row and no bands", "<w:tblLook w:val='0640'/>", formats,
         "111111 222222 333333 222222 333333 222222 333333"},
        {"only formats never applied", "", lastFormats, "- - - - - - -"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDocxStyleAtt style(nullptr);
        ASSERT_EQ(ParseInto(&style, 0, std::string("<w:tblPr>") + row.tblPr + "</w:tblPr>" + row.formats), 1);
        EXPECT_EQ(style.hasConditionalFormats, 1);
        std::string fills;
        for (int r = 0; r < 7; ++r) {
            CDocxTcPr cell;
            style.setDocxTcPr(&cell, r, 1);
            fills += std::string(fills.empty() ? "" : " ") + (cell.shading != nullptr ? cell.shading->fill : "-");
        }
        EXPECT_EQ(fills, row.fills);
    }
    CDocxStyleAtt style(nullptr);
    ASSERT_EQ(ParseInto(&style, 0, formats), 1);
    for (int r : {0, 3, 6}) {
        SCOPED_TRACE(r);
        CDocxTcPr cell;
        style.setDocxTcPr(&cell, r, 0);
        EXPECT_STREQ(cell.shading->fill, r == 0       ? "111111"
                                         : r % 2 == 1 ? "222222"
                                                      : "333333")
            << "the column's fill is not taken";
        EXPECT_EQ(cell.borders[CDocxTcPr::kTop] != nullptr, r == 0);
        EXPECT_NE(cell.borders[CDocxTcPr::kLeft], nullptr);
        EXPECT_EQ(cell.borders[CDocxTcPr::kBottom], nullptr);
    }
    CDocxTcPr untouched;
    style.setDocxTcPr(&untouched, -1, 0);
    EXPECT_EQ(untouched.shading, nullptr) << "a cell of no place takes nothing";
    style.setDocxTcPr(&untouched, 0, -1);
    EXPECT_EQ(untouched.shading, nullptr);
}

// A row format's cell properties are copied whole into the cell's, alignment and margins
// with them, and replace what the style's own cell properties gave; the first row's and the
// odd band's are never stacked.
TEST_F(DocxRecords, ARowFormatsCellPropertiesAreCopiedWhole)
{
    CDocxStyleAtt style(nullptr);
    ASSERT_EQ(ParseInto(&style, 0,
                        "<w:tcPr><w:vAlign w:val='bottom'/><w:tcMar><w:right w:w='70'/></w:tcMar></w:tcPr>"
                        "<w:tblStylePr w:type='firstRow'><w:tcPr><w:vAlign w:val='center'/>"
                        "<w:tcMar><w:left w:w='500'/></w:tcMar></w:tcPr></w:tblStylePr>"
                        "<w:tblStylePr w:type='band1Horz'><w:tcPr><w:tcMar><w:top w:w='40'/></w:tcMar>"
                        "<w:shd w:val='clear' w:fill='222222'/></w:tcPr></w:tblStylePr>"
                        "<w:tblStylePr w:type='lastRow'><w:tcPr><w:vAlign w:val='top'/>"
                        "<w:tcMar><w:bottom w:w='900'/></w:tcMar></w:tcPr></w:tblStylePr>"),
              1);
    ASSERT_NE(style.tcPr, nullptr);
    const struct {
        int32_t row;
        int vAlign;
        int32_t margins[4];  // left, right, top, bottom
        const char* fill;
    } rows[] = {
        {0, 1, {500, 0, 0, 0}, "-"},
        {1, 0, {0, 0, 40, 0}, "222222"},
        {2, 2, {0, 70, 0, 0}, "-"},  // no even band: the style's own
        {3, 0, {0, 0, 40, 0}, "222222"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        CDocxTcPr cell;
        cell.setData(style.tcPr);
        style.setDocxTcPr(&cell, r.row, 1);
        EXPECT_EQ(cell.vAlign, r.vAlign);
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(cell.margins[side].width, r.margins[side]) << side;
        }
        EXPECT_STREQ(cell.shading != nullptr ? cell.shading->fill : "-", r.fill);
    }
}

// A run in a styled cell takes the first row's run properties in row 0, else its band's;
// the first column's add to them in column 0; the other formats never.
TEST_F(DocxRecords, ARunTakesItsCellsRowAndFirstColumnFormats)
{
    auto format = [](const char* type, const char* run) {
        return std::string("<w:tblStylePr w:type='") + type + "'><w:rPr>" + run + "</w:rPr></w:tblStylePr>";
    };
    const std::string others = format("lastRow", "<w:emboss/>") + format("lastCol", "<w:emboss/>") +
                               format("band1Vert", "<w:emboss/>") + format("nwCell", "<w:emboss/>");
    const std::string bands = format("band1Horz", "<w:i/>") + format("band2Horz", "<w:caps/>");
    struct Row {
        const char* name;
        std::string formats;
        const char* marks;  // rows 0 to 3 of column 0, then of column 1
    } rows[] = {
        {"first row and column", format("firstRow", "<w:b/>") + format("firstCol", "<w:shadow/>") + bands + others,
         "bs is cs is | b i c i"},
        {"a first row without run properties",
         "<w:tblStylePr w:type='firstRow'><w:tcPr><w:vAlign w:val='center'/></w:tcPr></w:tblStylePr>" + bands,
         "i i c i | i i c i"},
        {"no first row", bands + others, "i c i c | i c i c"},
    };
    auto marks = [](const CDocxTextAtt& a) {
        std::string m;
        m += a.bold != 0 ? "b" : "";
        m += a.italic != 0 ? "i" : "";
        m += a.caps != 0 ? "c" : "";
        m += a.shadow != 0 ? "s" : "";
        m += a.emboss != 0 ? "e" : "";
        return m.empty() ? std::string("-") : m;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDocxStyleAtt style(nullptr);
        ASSERT_EQ(ParseInto(&style, 0, row.formats), 1);
        std::string got;
        for (int c = 0; c < 2; ++c) {
            got += c > 0 ? " |" : "";
            for (int r = 0; r < 4; ++r) {
                CDocxTextAtt run;
                style.setDocxTextAtt(&run, r, c);
                got += (got.empty() ? "" : " ") + marks(run);
            }
        }
        EXPECT_EQ(got, row.marks);
    }
}

}  // namespace
}  // namespace docx_testing
