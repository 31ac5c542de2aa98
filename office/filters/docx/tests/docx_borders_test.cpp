// Borders: a border's line (style, colour, width), a paragraph's sides, and the lines each cell of an opened table
// takes from its own borders and the table's by where it stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "docx/docx_conv.h"
#include "docx/docx_util.h"
#include "docx_fixture.h"
#include "wordproc/drawing/draw_line.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"
#include "wordproc/tables/table.h"

namespace docx_testing {
namespace {

class DocxBorders : public base_testing::EngineBase {};

CDocxBorder Border(const char* value, const char* color, int32_t size)
{
    CDocxBorder border;
    DocxCopyText(border.value, value);
    DocxCopyText(border.color, color);
    border.size = size;
    return border;
}

TEST_F(DocxBorders, ABorderGivesItsLinesStyleColourAndWidth)
{
    constexpr uint32_t kNone = CCellLine::kNoColour;
    struct Row {
        const char* value;
        const char* color;
        int32_t size;
        uint32_t style, colour;
        int32_t width;
    } rows[] = {
        {"single", "FF0000", 4, 0x0101, 0x0000FF, 10},
        {"single", "auto", 8, 0x0101, 0, 20},
        {"dotted", "00FF00", 8, 0x0102, 0x00FF00, 20},
        {"dashSmallGap", "0000FF", 8, 0x0104, 0xFF0000, 20},
        {"dotDotDash", "0000FF", 8, 0x0109, 0xFF0000, 20},
        {"double", "000000", 8, 0x0201, 0, 20},
        {"thinThickSmallGap", "000000", 8, 0x0301, 0, 20},
        {"thickThinLargeGap", "000000", 8, 0x0401, 0, 20},
        {"thinThickThinMediumGap", "000000", 8, 0x0501, 0, 20},
        {"bogus", "000000", 8, 0x0101, 0, 20},  // an unknown value is a single line
        {"nil", "FF0000", 8, 0x0000, kNone, -1},
        {"none", "FF0000", 8, 0x0000, kNone, -1},
        // Widths are held to twelve points, and none below nothing.
        {"single", "000000", 96, 0x0101, 0, 240},
        {"single", "000000", INT_MAX, 0x0101, 0, 240},
        {"single", "000000", INT_MIN, 0x0101, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.value) + " " + std::to_string(row.size));
        const CDocxBorder border = Border(row.value, row.color, row.size);
        CCellLine line;
        CDocxConv::setNullCellLineInfo(&line);
        CDocxConv::convertCellLineInfo(&border, &line);
        EXPECT_EQ(line.style, row.style);
        EXPECT_EQ(line.color, row.colour);
        EXPECT_EQ(line.width, row.width);
    }
    CCellLine untouched;
    CDocxConv::setNullCellLineInfo(&untouched);
    CDocxConv::convertCellLineInfo(nullptr, &untouched);
    EXPECT_EQ(untouched.color, CCellLine::kNoColour);
    EXPECT_EQ(untouched.width, -1);
    EXPECT_EQ(untouched.lineStyle(), 0);
}

TEST_F(DocxBorders, AParagraphsSidesTheLastSidesLineAndEachSidesSpace)
{
    const CDocxBorder red = Border("single", "FF0000", 8);
    const CDocxBorder dotted = Border("dotted", "0000FF", 16);
    const CDocxBorder nil = Border("nil", "00FF00", 8);
    const CDocxBorder huge = Border("double", "000000", INT_MAX);
    using B = tagPARABORDER;
    struct Row {
        const char* name;
        const CDocxBorder* sides[4];  // top, left, bottom, right
        uint8_t mask;
        int8_t style, pen;
        int32_t colour;
        uint16_t width;
    } rows[] = {
        {"box", {&red, &red, &red, &red}, B::kBox, 1, 1, 0x0000FF, 20},
        // Left, right, top, bottom: the bottom's line is the one.
        {"last is the bottom", {&red, &red, &dotted, &red}, B::kBox, 2, 1, 0xFF0000, 40},
        {"last is the top", {&dotted, &red, nullptr, &red}, B::kTop | B::kLeft | B::kRight, 2, 1, 0xFF0000, 40},
        {"nil sides", {&nil, &red, &nil, nullptr}, B::kLeft, 1, 1, 0x0000FF, 20},
        {"all nil", {&nil, &nil, &nil, &nil}, 0, 0, 1, 0, 0},
        {"huge width", {nullptr, nullptr, &huge, nullptr}, B::kBottom, 1, 2, 0, 240},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CDocxBorder* sides[4] = {};
        for (int i = 0; i < 4; ++i) {
            sides[i] = const_cast<CDocxBorder*>(row.sides[i]);
        }
        tagPARABORDER border{};
        border.flagWord = B::kShadow | B::kBox | 0x100;  // a shadow and the bits above the sides stay
        CDocxConv::convertParaBorders(sides, border);
        EXPECT_EQ(border.sides(), row.mask | B::kShadow);
        EXPECT_EQ(border.flagWord & 0x100, 0x100u);
        EXPECT_EQ(border.lineStyle, row.style);
        EXPECT_EQ(border.penType, row.pen);
        EXPECT_EQ(border.lineColor, row.colour);
        EXPECT_EQ(border.lineWidth, row.width);
    }
    // Each drawn side keeps its own space from the text, in twips, held to the format's 31
    // points; a side not drawn keeps none, whatever it was.
    const struct {
        int32_t points, twips;
    } kSpaces[] = {{4, 80}, {0, 0}, {31, 620}, {200, 620}, {-3, 0}};
    for (const auto& space : kSpaces) {
        SCOPED_TRACE(space.points);
        CDocxBorder top = red, bottom = dotted, hidden = nil;
        top.space = space.points;
        bottom.space = 1;
        hidden.space = 9;
        CDocxBorder* sides[4] = {&top, &hidden, &bottom, nullptr};
        tagPARABORDER border{};
        border.spaceRight = 77;
        CDocxConv::convertParaBorders(sides, border);
        EXPECT_EQ(border.spaceTop, space.twips);
        EXPECT_EQ(border.spaceBottom, 20);
        EXPECT_EQ(border.spaceLeft, 0);
        EXPECT_EQ(border.spaceRight, 0);
    }
}

class DocxTableBorders : public DocxImport {
protected:
    // The tables of the document, in order, each as rows of cells.
    std::vector<std::vector<std::vector<CBCell*>>> Tables() const
    {
        std::vector<std::vector<std::vector<CBCell*>>> out;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            if (frame->m_nType != CFrame::kTable) {
                continue;
            }
            out.emplace_back();
            const auto* table = static_cast<const CBTable*>(frame->m_pContent);
            for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                out.back().emplace_back();
                for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    out.back().back().push_back(cell);
                }
            }
        }
        return out;
    }
};

// Colour n as RRGGBB: its engine colour is n.
std::string Colour(int n)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X0000", n);
    return text;
}

std::string Side(const char* name, int colour, int size = 8)
{
    return std::string("<w:") + name + " w:val='single' w:sz='" + std::to_string(size) + "' w:color='" +
           Colour(colour) + "'/>";
}

std::string Cell(const std::string& properties, const char* text)
{
    return "<w:tc><w:tcPr><w:tcW w:w='2000' w:type='dxa'/>" + properties + "</w:tcPr><w:p><w:r><w:t>" + text +
           "</w:t></w:r></w:p></w:tc>";
}

// The colours of a cell's lines, left, top, right, bottom (-1: no line drawn).
std::vector<int64_t> PenColours(const CBCell* cell)
{
    std::vector<int64_t> out;
    for (const CCellLine& line : cell->m_pen.lines) {
        const bool drawn = line.lineStyle() != 0 && line.color != CCellLine::kNoColour && line.width > 0;
        out.push_back(drawn ? static_cast<int64_t>(line.color) : -1);
    }
    return out;
}

// Table borders 1 to 6 (top, left, bottom, right, inside horizontal, inside vertical); a
// cell's own borders 7 and 8 win where the cell stands; the placeholders of w:gridBefore
// draw nothing; a single cell takes the table's four sides; a merged cell the bottom of
// the last cell it joins; of two cells' own borders on one edge the wider.
TEST_F(DocxTableBorders, EachCellTakesItsOwnBordersOverTheTablesByWhereItStands)
{
    const std::string tableBorders = "<w:tblBorders>" + Side("top", 1) + Side("left", 2) + Side("bottom", 3) +
                                     Side("right", 4) + Side("insideH", 5) + Side("insideV", 6) + "</w:tblBorders>";
    const std::string grid =
        "<w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/>"
        "</w:tblGrid>";
    const std::string shaded = "<w:shd w:val='pct25' w:color='auto' w:fill='auto'/>";
    const std::string body =
        "<w:tbl><w:tblPr><w:tblW w:w='6000' w:type='dxa'/>" + tableBorders + "</w:tblPr>" + grid + "<w:tr>" +
        Cell("", "a") + Cell("<w:tcBorders>" + Side("tl2br", 8) + "</w:tcBorders>", "b") + Cell("", "c") +
        "</w:tr><w:tr>" + Cell("<w:tcBorders>" + Side("right", 7, 16) + "</w:tcBorders>", "d") + Cell(shaded, "e") +
        Cell("<w:tcBorders><w:top w:val='nil'/></w:tcBorders>", "f") +
        "</w:tr><w:tr><w:trPr><w:gridBefore w:val='1'/></w:trPr>" + Cell("", "g") + Cell("", "h") +
        "</w:tr></w:tbl><w:p/>"
        // One cell: the table's four sides.
        "<w:tbl><w:tblPr>" +
        tableBorders + "</w:tblPr><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr>" + Cell("", "one") +
        "</w:tr></w:tbl><w:p/>"
        // A vertical merge down the first column.
        "<w:tbl><w:tblPr>" +
        tableBorders +
        "</w:tblPr><w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/>"
        "</w:tblGrid><w:tr>" +
        Cell("<w:vMerge w:val='restart'/>", "m") + Cell("", "n") + "</w:tr><w:tr>" + Cell("<w:vMerge/>", "") +
        Cell("", "o") +
        "</w:tr></w:tbl><w:p/>"
        // No borders at all: no cell draws a line.
        "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/></w:tblGrid><w:tr>" +
        Cell("", "x") + Cell("", "y") +
        "</w:tr></w:tbl><w:p/>"
        // Two cells' own borders on one edge: the wider shows, on either side of it.
        "<w:tbl><w:tblPr>" +
        tableBorders + "</w:tblPr><w:tblGrid><w:gridCol w:w='2000'/><w:gridCol w:w='2000'/></w:tblGrid><w:tr>" +
        Cell("<w:tcBorders>" + Side("right", 9, 24) + "</w:tcBorders>", "p") +
        Cell("<w:tcBorders>" + Side("left", 10, 4) + Side("bottom", 11, 4) + "</w:tcBorders>", "q") + "</w:tr><w:tr>" +
        Cell("", "r") + Cell("<w:tcBorders>" + Side("top", 12, 24) + "</w:tcBorders>", "s") +
        "</w:tr></w:tbl><w:p/><w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("borders.docx", body), INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 5u);
    using L = std::vector<int64_t>;
    const std::vector<std::vector<L>> first = {
        {{2, 1, 6, 5}, {6, 1, 6, 5}, {6, 1, 4, 5}},
        // d's own right (7) wins over e's inside vertical; f's nil top takes c's bottom.
        {{2, 5, 7, 5}, {7, 5, 6, 5}, {6, 5, 4, 5}},
        // The placeholder: no top, bottom or left.
        {{-1, -1, 6, -1}, {6, 5, 6, 3}, {6, 5, 4, 3}},
    };
    ASSERT_EQ(tables[0].size(), first.size());
    for (size_t r = 0; r < first.size(); ++r) {
        ASSERT_EQ(tables[0][r].size(), first[r].size()) << "row " << r;
        for (size_t c = 0; c < first[r].size(); ++c) {
            EXPECT_EQ(PenColours(tables[0][r][c]), first[r][c]) << "row " << r << " cell " << c;
        }
    }
    EXPECT_EQ(tables[0][1][0]->m_pen.lines[CCellPen::kRight].width, 40);
    EXPECT_EQ(tables[0][0][0]->m_pen.lines[CCellPen::kLeft].width, 20);
    const CCrossLine* cross = tables[0][0][1]->m_pCrossLine;
    ASSERT_NE(cross, nullptr);
    EXPECT_EQ(cross->mask, CCrossLine::kDownDiagonal);
    EXPECT_EQ(cross->downLine.color, 8u);
    EXPECT_EQ(tables[0][0][0]->m_pCrossLine, nullptr);
    // The shaded cell's fill, and none elsewhere.
    ASSERT_NE(tables[0][1][1]->m_pFillShape, nullptr);
    EXPECT_EQ(tables[0][1][1]->m_pFillShape->foreColor, 0xBFBFBFu);
    EXPECT_EQ(tables[0][1][0]->m_pFillShape, nullptr);

    ASSERT_EQ(tables[1].size(), 1u);
    EXPECT_EQ(PenColours(tables[1][0][0]), (L{2, 1, 4, 3}));

    ASSERT_EQ(tables[2].size(), 2u);
    EXPECT_EQ(PenColours(tables[2][0][0]), (L{2, 1, 6, 3}));  // down to the table's bottom
    ASSERT_EQ(tables[2][1].size(), 1u);

    for (const auto& row : tables[3]) {
        for (const CBCell* cell : row) {
            EXPECT_EQ(PenColours(cell), (L{-1, -1, -1, -1}));
        }
    }

    ASSERT_EQ(tables[4].size(), 2u);
    EXPECT_EQ(PenColours(tables[4][0][0]), (L{2, 1, 9, 5}));
    EXPECT_EQ(PenColours(tables[4][0][1]), (L{9, 1, 4, 12}));
    EXPECT_EQ(PenColours(tables[4][1][1]), (L{6, 12, 4, 3}));
}

// Automatic text on a dark cell fill turns white; on a light one, and text of its own
// colour, stays as it is.
TEST_F(DocxTableBorders, AutomaticTextOnADarkCellTurnsWhite)
{
    struct Row {
        const char* shading;
        const char* runColour;
        uint32_t colour;
    } rows[] = {
        {"<w:shd w:val='solid' w:color='auto'/>", "", 0xFFFFFF},  // a black fill
        {"<w:shd w:val='clear' w:color='auto' w:fill='000080'/>", "", 0xFFFFFF},
        {"<w:shd w:val='pct80' w:color='auto'/>", "", 0xFFFFFF},
        {"<w:shd w:val='pct75' w:color='auto'/>", "", 0},
        {"<w:shd w:val='clear' w:color='auto' w:fill='FFFF00'/>", "", 0},
        {"<w:shd w:val='clear' w:color='auto' w:fill='000080'/>", "<w:color w:val='FF0000'/>", 0x0000FF},
        {"<w:shd w:val='clear' w:color='auto' w:fill='000080'/>", "<w:color w:val='auto'/>", 0xFFFFFF},
        {"", "", 0},
    };
    std::string body;
    for (const Row& row : rows) {
        body += "<w:tbl><w:tblPr/><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc><w:tcPr>" +
                std::string(row.shading) + "</w:tcPr><w:p><w:r><w:rPr>" + row.runColour +
                "</w:rPr><w:t>text</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/>";
    }
    body += "<w:p><w:r><w:t>body</w:t></w:r></w:p><w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("dark-cells.docx", body), INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), std::size(rows));
    for (size_t i = 0; i < tables.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].shading) + rows[i].runColour);
        const CLine* line = tables[i][0][0]->m_pFrame->getFirstLine();
        ASSERT_NE(line, nullptr);
        ASSERT_GT(line->getCharNum(), 0);
        EXPECT_EQ(line->getCharSet(0)->attr()->textColor, rows[i].colour);
    }
    // Text after the tables is outside any cell.
    const CLine* last = doc->getFirstLine();
    while (last->getNext() != nullptr) {
        last = last->getNext();
    }
    EXPECT_EQ(last->getCharSet(0)->attr()->textColor, 0u);
}

// A paragraph's w:pBdr reaches its attributes; a paragraph without one has no sides.
TEST_F(DocxTableBorders, AParagraphsBordersAreKeptInItsAttributes)
{
    const std::string body = "<w:p><w:pPr><w:pBdr>" + Side("top", 9) + Side("bottom", 9) +
                             "</w:pBdr></w:pPr><w:r><w:t>Ruled</w:t></w:r></w:p>"
                             "<w:p><w:r><w:t>Plain</w:t></w:r></w:p><w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("ruled.docx", body), INT_MAX), 1);
    const CLine* ruled = doc->bodyPages.getPage(1)->getFirstLine();
    ASSERT_NE(ruled, nullptr);
    ASSERT_NE(ruled->getNext(), nullptr);
    const tagPARABORDER& border = doc->paraAttArray.getAttr(ruled->m_nParaAttrID)->border;
    EXPECT_EQ(border.sides() & tagPARABORDER::kBox, tagPARABORDER::kTop | tagPARABORDER::kBottom);
    EXPECT_EQ(border.lineColor, 9);
    EXPECT_EQ(border.lineWidth, 20);
    EXPECT_EQ(doc->paraAttArray.getAttr(ruled->getNext()->m_nParaAttrID)->border.sides() & tagPARABORDER::kBox, 0);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Row heights by their rule and a cell's own margin: python-docx writes a table of rows
// "auto", "at least" 1440, "exact" 900 and "auto", the last row's first cell with a left
// margin of 720; LibreOffice lays it out and says (pdftotext -bbox) where each row's word
// stands. Each row is as high as the distance between its word and the next row's, and the
// margin moves the word as far as it moves LibreOffice's.
constexpr char kRowsAndMargins[] = R"py(
import os, re, subprocess
import docx
from docx.enum.table import WD_ROW_HEIGHT_RULE
from docx.oxml import parse_xml
from docx.shared import Twips
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
d = docx.Document()
t = d.add_table(rows=4, cols=2)
t.style = "Table Grid"
for i, word in enumerate(("rowa", "rowb", "rowc", "rowd")):
    t.cell(i, 0).text = word
    t.cell(i, 1).text = "other"
t.rows[1].height, t.rows[1].height_rule = Twips(1440), WD_ROW_HEIGHT_RULE.AT_LEAST
t.rows[2].height, t.rows[2].height_rule = Twips(900), WD_ROW_HEIGHT_RULE.EXACTLY
t.cell(3, 0)._tc.get_or_add_tcPr().append(parse_xml('<w:tcMar %s><w:left w:w="720" w:type="dxa"/></w:tcMar>' % W))
d.save(path)
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
html = subprocess.run(["pdftotext", "-bbox", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
at = {w: (float(x), float(y)) for x, y, w in re.findall(r'xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>(row\w)<', html)}
y = [at["row" + c][1] * 20 for c in "abcd"]
print(" ".join("%d" % round(y[i + 1] - y[i]) for i in range(3)), round((at["rowd"][0] - at["rowa"][0]) * 20))
)py";

TEST_F(DocxTableBorders, RowsTakeTheirHeightRulesAndCellsTheirMarginsAsInLibreOffice)
{
    const std::string path = folder.path() + "/rows.docx";
    const std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kRowsAndMargins);
    int heights[3] = {};
    int moved = 0;
    ASSERT_EQ(std::sscanf(judged.c_str(), "%d %d %d %d", &heights[0], &heights[1], &heights[2], &moved), 4) << judged;
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 4u);
    // The rows of a rule (the first, "auto", grows to its line: left to the layout's tests).
    for (int r = 1; r < 3; ++r) {
        SCOPED_TRACE(r);
        EXPECT_NEAR(tables[0][static_cast<size_t>(r)][0]->height(), heights[r], 40);
    }
    const int32_t ours = tables[0][3][0]->m_pFrame->m_rcInner.left - tables[0][0][0]->m_pFrame->m_rcInner.left;
    EXPECT_NEAR(ours, moved, 20);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// The judge of a table's fills: LibreOffice renders `path` (pdftoppm, every page), and
// `fills_beside(pattern)` gives each word the pattern matches, in reading order, with the
// colour just left of it, the fill of its cell (RRGGBB).
constexpr char kFillsBeside[] = R"py(
import os, re, subprocess
def fills_beside(pattern):
    out = os.path.dirname(path)
    subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to",
                    "pdf", "--outdir", out, path], check=True, capture_output=True)
    pdf = path[:-5] + ".pdf"
    html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
    subprocess.run(["pdftoppm", "-r", "72", pdf, out + "/fills"], check=True)
    found = []
    for number, page in enumerate(html.split("<page ")[1:], 1):
        name = [f for f in os.listdir(out) if re.fullmatch(r"fills-0*%d\.ppm" % number, f)][0]
        ppm = open(os.path.join(out, name), "rb").read()
        head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        width, data = int(head.group(1)), ppm[head.end():]
        words = r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">(%s)<' % pattern
        for x, y0, y1, w in re.findall(words, page):
            at = 3 * (int((float(y0) + float(y1)) / 2) * width + int(float(x)) - 3)
            found.append((w, "%02X%02X%02X" % tuple(data[at:at + 3])))
    return found
)py";

// An engine colour (0x00BBGGRR) as RRGGBB.
std::string Rgb(uint32_t c)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return text;
}

// The colour a cell shows: its fill's, or the white paper.
std::string FillOf(const CBCell* cell)
{
    const CCellFillShape* fill = cell->m_pFillShape;
    return Rgb(fill != nullptr && fill->isShown() ? fill->foreColor : 0xFFFFFF);
}

// A table style's conditional formats: python-docx's "Medium Shading 1 Accent 1" gives the
// first row one fill and the odd and even row bands others; LibreOffice renders the table
// (pdftoppm) and the colour beside each row's first word is the fill that row's cells take.
constexpr char kBandedTable[] = R"py(
import docx
d = docx.Document()
t = d.add_table(rows=5, cols=2)
t.style = "Medium Shading 1 Accent 1"
for i in range(5):
    t.cell(i, 0).text = "mark%d" % i
    t.cell(i, 1).text = "other"
d.save(path)
for word, colour in fills_beside(r"mark\d"):
    print(colour)
first = t.style.element.xpath('w:tblStylePr[@w:type="firstRow"]/w:rPr')[0]
print(first.xpath('w:color/@w:val')[0] + (" bold" if first.xpath('w:b') else ""))
)py";

TEST_F(DocxTableBorders, RowsTakeTheirTableStylesConditionalFillsAsInLibreOffice)
{
    const std::string path = folder.path() + "/banded.docx";
    const std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kFillsBeside + kBandedTable);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    std::string ours;
    for (const auto& row : tables[0]) {
        ours += FillOf(row[0]) + "\n";
    }
    // python-docx reads what the first row's runs take: its colour, bold (in the second
    // column: the first column's format makes the first bold in every row).
    const CTextAtt* head = nullptr;
    const CTextAtt* band = nullptr;
    for (int r : {0, 1}) {
        const CLine* line = tables[0][static_cast<size_t>(r)][1]->m_pFrame->getFirstLine();
        ASSERT_NE(line, nullptr);
        (r == 0 ? head : band) = line->getCharSet(0)->attr();
    }
    ASSERT_NE(head, nullptr);
    ASSERT_NE(band, nullptr);
    ours += Rgb(head->textColor) + ((head->styleBits & CTextAtt::kBold) != 0 ? " bold" : "") + "\n";
    EXPECT_EQ(band->styleBits & CTextAtt::kBold, 0) << "a band's runs are not the first row's";
    EXPECT_EQ(ours, judged);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Every conditional format at once: a table style gives the whole table and each of its
// twelve formats a fill of its own, and tables of one style carry w:tblLook values (none,
// all, none of the edges, bands turned off, one edge of each kind); one cell's own fill goes
// over them all. Each cell takes the first row's fill or its row band's, whatever the look;
// LibreOffice renders the tables and the colour beside each cell's word is the fill it
// shows. Where LibreOffice shows another, the cell is one of the listed departures: a format
// read and never applied, the first column's fill (only its borders are taken), or a look
// LibreOffice follows and the import does not consult.
constexpr char kEveryFormat[] = R"py(
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
kinds = ["wholeTable", "firstRow", "lastRow", "firstCol", "lastCol", "band1Vert", "band2Vert", "band1Horz",
         "band2Horz", "neCell", "nwCell", "seCell", "swCell"]
fills = {k: "%02X%02X%02X" % (16 * i + 40, 200 - 10 * i, 37 * i % 256) for i, k in enumerate(kinds)}
fill = '<w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="%s"/></w:tcPr>'
style = ('<w:style %s w:type="table" w:styleId="Every"><w:name w:val="Every"/><w:tblPr>'
         '<w:tblStyleRowBandSize w:val="1"/><w:tblStyleColBandSize w:val="1"/></w:tblPr>' % W) + fill % fills["wholeTable"]
style += "".join('<w:tblStylePr w:type="%s">%s</w:tblStylePr>' % (k, fill % fills[k]) for k in kinds[1:])
d = docx.Document()
d.styles.element.append(parse_xml(style + "</w:style>"))
for n, look in enumerate([None, 0x01E0, 0x0000, 0x07E0, 0x0120, 0x00C0]):
    t = d.add_table(rows=4, cols=4)
    t.style = "Every"
    for e in t._tbl.tblPr.findall("{http://schemas.openxmlformats.org/wordprocessingml/2006/main}tblLook"):
        t._tbl.tblPr.remove(e)
    if look is not None:
        t._tbl.tblPr.append(parse_xml('<w:tblLook %s w:val="%04X"/>' % (W, look)))
    for r in range(4):
        for c in range(4):
            t.cell(r, c).text = "m%d%d%d" % (n, r, c)
    d.add_paragraph("gap")
d.tables[1].cell(3, 3)._tc.get_or_add_tcPr().append(
    parse_xml('<w:shd %s w:val="clear" w:color="auto" w:fill="ABCDEF"/>' % W))
d.save(path)
print("\n".join("%s %s" % (k, fills[k]) for k in kinds))
print("\n".join(sorted("%s %s" % found for found in fills_beside(r"m\d+"))))
)py";

TEST_F(DocxTableBorders, EveryConditionalFillIsTakenAsInLibreOffice)
{
    const std::string path = folder.path() + "/every.docx";
    std::istringstream judged(wordproc_testing::RunPython("path = '" + path + "'" + kFillsBeside + kEveryFormat));
    std::map<std::string, std::string> fillOf;  // format -> its fill
    std::map<std::string, std::string> kindOf;  // fill -> its format
    std::map<std::string, std::string> shown;   // cell word -> what LibreOffice shows
    for (std::string key, colour; judged >> key >> colour;) {
        if (key[0] == 'm' && std::isdigit(static_cast<unsigned char>(key[1])) != 0) {
            shown[key] = colour;
        } else {
            fillOf[key] = colour;
            kindOf[colour] = key;
        }
    }
    ASSERT_EQ(fillOf.size(), 13u);
    ASSERT_EQ(shown.size(), 6u * 16u);
    kindOf["ABCDEF"] = "own";
    // Why LibreOffice shows a format's fill where the cell takes another.
    const std::map<std::string, const char*> departures = {
        {"lastRow", "read, never applied"},
        {"lastCol", "read, never applied"},
        {"band1Vert", "read, never applied"},
        {"band2Vert", "read, never applied"},
        {"neCell", "read, never applied"},
        {"nwCell", "read, never applied"},
        {"seCell", "read, never applied"},
        {"swCell", "read, never applied"},
        {"firstCol", "the first column gives its borders only"},
    };
    // Formats a table's look turns off or on for LibreOffice alone.
    const std::set<std::string> lookFollowed = {"wholeTable", "firstRow", "band1Horz", "band2Horz"};
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 6u);
    std::map<std::string, int> departed;
    for (size_t t = 0; t < tables.size(); ++t) {
        for (size_t r = 0; r < tables[t].size(); ++r) {
            for (size_t c = 0; c < tables[t][r].size(); ++c) {
                const std::string word = "m" + std::to_string(t) + std::to_string(r) + std::to_string(c);
                SCOPED_TRACE(word);
                const std::string rule = t == 1 && r == 3 && c == 3 ? "ABCDEF"
                                         : r == 0                   ? fillOf["firstRow"]
                                         : r % 2 == 1               ? fillOf["band1Horz"]
                                                                    : fillOf["band2Horz"];
                const std::string ours = FillOf(tables[t][r][c]);
                EXPECT_EQ(ours, rule);
                const std::string& theirs = shown[word];
                if (theirs == ours) {
                    continue;
                }
                const std::string kind = kindOf.count(theirs) != 0 ? kindOf[theirs] : theirs;
                const auto why = departures.find(kind);
                const bool byLook = t > 0 && lookFollowed.count(kind) != 0;
                EXPECT_TRUE(why != departures.end() || byLook) << "LibreOffice shows " << kind << ", unexplained";
                departed[why != departures.end() ? why->second : "w:tblLook, not consulted"] += 1;
            }
        }
    }
    // The departures are the listed ones, each seen; a cell's own fill is never one of them.
    EXPECT_EQ(departed.count("read, never applied"), 1u);
    EXPECT_EQ(shown["m133"], "ABCDEF");
    for (const auto& [why, cells] : departed) {
        std::printf("cells LibreOffice shows otherwise (%s): %d\n", why.c_str(), cells);
    }
}

// Patterned cell shadings, every stripe and cross and per-cent ones, in colours over fills
// and automatic: each cell shows the colour LibreOffice shows beside its word.
constexpr char kPatternedCells[] = R"py(
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
values = ["horzStripe", "vertStripe", "reverseDiagStripe", "diagStripe", "horzCross", "diagCross", "thinHorzStripe",
          "thinVertStripe", "thinReverseDiagStripe", "thinDiagStripe", "thinHorzCross", "thinDiagCross", "pct5",
          "pct12", "pct37", "pct50", "pct87", "pct95"]
colours = [("C03010", "20E0F0"), ("auto", "auto"), ("000000", "FFFF00")]
d = docx.Document()
t = d.add_table(rows=len(values), cols=len(colours))
for r, value in enumerate(values):
    for c, (colour, fill) in enumerate(colours):
        cell = t.cell(r, c)
        cell.text = "p%02d%d" % (r, c)
        cell._tc.get_or_add_tcPr().append(
            parse_xml('<w:shd %s w:val="%s" w:color="%s" w:fill="%s"/>' % (W, value, colour, fill)))
d.save(path)
print("\n".join("%s %s" % found for found in sorted(fills_beside(r"p\d+"))))
)py";

TEST_F(DocxTableBorders, PatternedCellsShowTheColourLibreOfficeShows)
{
    const std::string path = folder.path() + "/patterns.docx";
    const std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kFillsBeside + kPatternedCells);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    std::istringstream lines(judged);
    std::string word, theirs;
    size_t cells = 0;
    for (size_t r = 0; r < tables[0].size(); ++r) {
        for (size_t c = 0; c < tables[0][r].size(); ++c, ++cells) {
            ASSERT_TRUE(lines >> word >> theirs);
            const std::string ours = FillOf(tables[0][r][c]);
            SCOPED_TRACE(word + " ours " + ours + " LibreOffice's " + theirs);
            // The per-cent greys round (pct50's is 128) where LibreOffice cuts (127): a
            // channel may differ by one.
            for (size_t at = 0; at < 6; at += 2) {
                EXPECT_NEAR(std::stoi(ours.substr(at, 2), nullptr, 16), std::stoi(theirs.substr(at, 2), nullptr, 16),
                            1);
            }
        }
    }
    EXPECT_EQ(cells, 54u);
}

// A row's own borders (w:tblPrEx): every cell of the row takes their top, left, bottom
// and right, in a table of a style and in one of none; their inside lines are not drawn;
// a cell's own border goes over the row's; of two lines alike on one edge the later
// cell's shows; a table style's outer borders stay outside.
// LibreOffice renders the tables (pdftoppm) and from each cell's word the first colour met
// going left, up, right and down, before the next cell's word, is the line of that side.
constexpr char kRowBorders[] = R"py(
import os, re, subprocess
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def side(name, colour):
    return '<w:%s w:val="single" w:sz="24" w:color="%s"/>' % (name, colour)
row_sides = {"top": "FF0000", "left": "00C000", "bottom": "0000FF", "right": "FF00FF", "insideH": "00C0C0",
             "insideV": "C0C000"}
outer = "".join(side(k, "C06000") for k in ("top", "left", "bottom", "right"))
d = docx.Document()
d.styles.element.append(parse_xml('<w:style %s w:type="table" w:styleId="Edges"><w:name w:val="Edges"/>'
                                  '<w:tblPr><w:tblBorders>%s</w:tblBorders></w:tblPr></w:style>' % (W, outer)))
for n, (style, exceptions) in enumerate([("Edges", True), (None, True), ("Edges", False)]):
    t = d.add_table(rows=3, cols=3)
    t.style = style
    for r in range(3):
        for c in range(3):
            t.cell(r, c).text = "b%d%d%d" % (n, r, c)
    if exceptions:
        t.rows[1]._tr.insert(0, parse_xml('<w:tblPrEx %s><w:tblBorders>%s</w:tblBorders></w:tblPrEx>' % (
            W, "".join(side(k, v) for k, v in row_sides.items()))))
        t.cell(1, 2)._tc.get_or_add_tcPr().append(
            parse_xml('<w:tcBorders %s>%s</w:tcBorders>' % (W, side("top", "8000FF"))))
        t.cell(0, 0)._tc.get_or_add_tcPr().append(
            parse_xml('<w:tcBorders %s>%s</w:tcBorders>' % (W, side("bottom", "008080"))))
    d.add_paragraph("gap")
d.save(path)
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
pdf = path[:-5] + ".pdf"
html = subprocess.run(["pdftotext", "-bbox", pdf, "-"], check=True, capture_output=True, text=True).stdout
subprocess.run(["pdftoppm", "-r", "144", "-f", "1", "-l", "1", pdf, out + "/rows"], check=True)
ppm = open(os.path.join(out, [f for f in os.listdir(out) if f.startswith("rows-")][0]), "rb").read()
head = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
width, data = int(head.group(1)), ppm[head.end():]
page = html.split("<page ")[1]
box = {w: [int(float(v) * 2) for v in b] for *b, w in re.findall(
    r'xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(b\d+)<', page)}
def line(x, y, dx, dy, steps):
    # The first coloured pixel met, read a little inside the line; grey or black is text.
    for _ in range(steps):
        at = 3 * (y * width + x)
        if data[at:at + 3] != b"\xff\xff\xff":
            at = 3 * ((y + 2 * dy) * width + x + 2 * dx)
            p = data[at:at + 3]
            return "%02X%02X%02X" % tuple(p) if max(p) - min(p) > 60 else "-"
        x, y = x + dx, y + dy
    return "-"
for w, (x0, y0, x1, y1) in sorted(box.items()):
    t, r, c = w[1], int(w[2]), int(w[3])
    near = lambda rr, cc: box.get("b%s%d%d" % (t, rr, cc))
    xm, ym = (x0 + x1) // 2, (y0 + y1) // 2
    left = x0 - near(r, c - 1)[2] - 2 if c > 0 else 40
    right = near(r, c + 1)[0] - x1 - 2 if c < 2 else 300
    up = y0 - near(r - 1, c)[3] - 2 if r > 0 else 40
    down = near(r + 1, c)[1] - y1 - 2 if r < 2 else 40
    print(w, line(x0 - 2, ym, -1, 0, left), line(xm, y0 - 2, 0, -1, up), line(x1 + 2, ym, 1, 0, right),
          line(xm, y1 + 2, 0, 1, down))
)py";

TEST_F(DocxTableBorders, ARowsOwnBordersReachEachOfItsCellsAsInLibreOffice)
{
    const std::string path = folder.path() + "/row-borders.docx";
    const std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kRowBorders);
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const auto tables = Tables();
    ASSERT_EQ(tables.size(), 3u);
    std::string ours;
    for (size_t t = 0; t < tables.size(); ++t) {
        ASSERT_EQ(tables[t].size(), 3u);
        for (size_t r = 0; r < tables[t].size(); ++r) {
            for (size_t c = 0; c < tables[t][r].size(); ++c) {
                ours += "b" + std::to_string(t) + std::to_string(r) + std::to_string(c);
                for (int64_t colour : PenColours(tables[t][r][c])) {
                    ours += " " + (colour < 0 ? std::string("-") : Rgb(static_cast<uint32_t>(colour)));
                }
                ours += "\n";
            }
        }
    }
    EXPECT_EQ(ours, judged);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

class DocxPageBorders : public DocxImport {
protected:
    struct Line {
        int32_t left, top, right, bottom;
        int64_t colour;
        int32_t width;
        bool operator==(const Line& o) const
        {
            return left == o.left && top == o.top && right == o.right && bottom == o.bottom && colour == o.colour &&
                   width == o.width;
        }
    };
    // The line frames of master page `master`.
    std::vector<Line> Lines(int master) const
    {
        std::vector<Line> out;
        const CPage* page = doc->masterPages.getPage(master);
        for (CFrame* f = doc->masterFrameList.getFirst(); f != nullptr; f = doc->masterFrameList.getNext(f)) {
            if (f->m_nType != CFrame::kLine || f->m_pPage != page) {
                continue;
            }
            const auto* line = static_cast<const CDrawLine*>(f->getDrawObj());
            const BRect& r = f->m_rcFrame;
            out.push_back({r.left, r.top, r.right, r.bottom, line->m_Pen.m_nColor, line->m_Pen.m_nWidth});
        }
        return out;
    }
};

std::string Section(const std::string& sides, int width = 11906, int height = 16838)
{
    return "<w:sectPr><w:pgSz w:w='" + std::to_string(width) + "' w:h='" + std::to_string(height) + "'/><w:pgBorders>" +
           sides + "</w:pgBorders></w:sectPr>";
}

std::string PageSide(const char* name, const char* value, int eighths, const char* colour)
{
    return std::string("<w:") + name + " w:val='" + value + "' w:sz='" + std::to_string(eighths) + "' w:color='" +
           colour + "'/>";
}

// Each side shown (neither "nil" nor "none") is a line 500 twips inside the page's edge,
// running its width past the corners, in its colour and width (eighths of a point as
// twips); the body pages show it from their master page.
TEST_F(DocxPageBorders, EachSideShownIsALineInsideThePageEdge)
{
    struct Row {
        std::string sides;
        std::vector<Line> lines;
    };
    const Row rows[] = {
        {PageSide("top", "nil", 8, "FF0000") + PageSide("left", "nil", 8, "FF0000") +
             PageSide("bottom", "nil", 8, "FF0000") + PageSide("right", "nil", 8, "FF0000"),
         {}},
        {PageSide("left", "single", 8, "0000FF"), {{500, 480, 501, 16359, 0xFF0000, 20}}},
        {PageSide("top", "none", 8, "000000") + PageSide("left", "double", 16, "00FF00") +
             PageSide("bottom", "single", 24, "FF0000") + PageSide("right", "dashed", 4, "auto"),
         {{500, 460, 501, 16379, 0x00FF00, 40},
          {440, 16338, 11467, 16339, 0x0000FF, 60},
          {11406, 490, 11407, 16349, 0x000000, 10}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sides);
        const std::string body = "<w:p><w:r><w:t>Bordered</w:t></w:r></w:p>" + Section(row.sides);
        ASSERT_EQ(Open(MakeRawDocx("page-borders.docx", body), INT_MAX), 1);
        EXPECT_EQ(Lines(1), row.lines);
        EXPECT_EQ(doc->bodyPages.getPage(1)->showsMasterObjects(), !row.lines.empty());
    }
}

// A later section's borders stand on a master page of its own, which its pages follow; a
// section without borders after one with them follows a master page without lines.
TEST_F(DocxPageBorders, EachSectionsPagesShowItsOwnBorders)
{
    const std::string first = Section(PageSide("top", "single", 8, "FF0000"));
    const std::string second = Section(PageSide("left", "single", 8, "0000FF"), 16838, 11906);
    // The first section runs over pages of its own: those the layout adds show its borders too.
    std::string body;
    for (int i = 0; i < 80; ++i) {
        body += "<w:p><w:r><w:t>One</w:t></w:r></w:p>";
    }
    body += "<w:p><w:pPr>" + first + "</w:pPr><w:r><w:t>One</w:t></w:r></w:p><w:p><w:pPr>" + second +
            "</w:pPr><w:r><w:t>Two</w:t></w:r></w:p><w:p><w:r><w:t>Three</w:t></w:r></w:p><w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("sections.docx", body), INT_MAX), 1);
    Arrange();
    ASSERT_EQ(doc->masterPages.count(), 3u);
    EXPECT_EQ(Lines(1), (std::vector<Line>{{480, 500, 11427, 501, 0x0000FF, 20}}));
    EXPECT_EQ(Lines(2), (std::vector<Line>{{500, 480, 501, 11427, 0xFF0000, 20}}));
    EXPECT_TRUE(Lines(3).empty());
    const int pages = static_cast<int>(doc->bodyPages.count());
    ASSERT_GE(pages, 4);
    for (int page = 1; page <= pages; ++page) {
        const int master = page <= pages - 2 ? 1 : page - pages + 3;
        EXPECT_EQ(doc->bodyPages.getPage(page)->m_nMasterIdx, master) << "page " << page << " of " << pages;
        EXPECT_TRUE(doc->bodyPages.getPage(page)->showsMasterObjects()) << "page " << page;
    }
}

// Where a table stands against the text: python-docx writes a paragraph "body", then a
// table whose first cell holds "cell", by the case's table style, `w:tblInd`, first cell
// margin and compatibility mode; LibreOffice lays it out and says (pdftotext -bbox) how far
// right of "body" "cell" stands, in twips. Files of the older rules measure the indent to
// the first cell's text, so by default the cell's text lines up with the body's (the
// table's border stood that margin, 5.4 points, right of LibreOffice's); mode 15 measures
// it to the border.
constexpr char kTableIndent[] = R"py(
import os, re, shlex, subprocess
import docx
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def write(path, style, indent, margin, mode):
    d = docx.Document()
    d.add_paragraph("body")
    t = d.add_table(rows=1, cols=2)
    if style != "-":
        t.style = style
    t.cell(0, 0).text = "cell"
    t.cell(0, 1).text = "other"
    if indent != "-":
        t._tbl.tblPr.append(parse_xml('<w:tblInd %s w:w="%s" w:type="dxa"/>' % (W, indent)))
    if margin != "-":
        t.cell(0, 0)._tc.get_or_add_tcPr().append(
            parse_xml('<w:tcMar %s><w:left w:w="%s" w:type="dxa"/></w:tcMar>' % (W, margin)))
    setting = d.settings.element.xpath('//w:compatSetting[@w:name="compatibilityMode"]')[0]
    setting.set("{http://schemas.openxmlformats.org/wordprocessingml/2006/main}val", mode)
    d.save(path)
paths = []
for i, case in enumerate(cases):
    paths.append(os.path.join(folder, "indent%d.docx" % i))
    write(paths[-1], *shlex.split(case))
# One LibreOffice start lays out every case.
subprocess.run(["soffice", "-env:UserInstallation=file://" + folder + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", folder] + paths, check=True, capture_output=True)
for path in paths:
    html = subprocess.run(["pdftotext", "-bbox", path[:-5] + ".pdf", "-"], check=True, capture_output=True,
                          text=True).stdout
    at = {w: float(x) for x, w in re.findall(r'xMin="([\d.]+)"[^>]*>(body|cell)<', html)}
    print(round((at["cell"] - at["body"]) * 20))
)py";

TEST_F(DocxTableBorders, ATableStandsAgainstTheTextAsInLibreOffice)
{
    const struct Row {
        const char* what;
        const char* args;  // style, w:tblInd, the first cell's left margin, compatibility mode
    } rows[] = {
        {"python-docx's table", "- - - 14"},
        {"a table style's margins", "'Table Grid' - - 14"},
        {"an indent", "'Table Grid' 720 - 14"},
        {"a negative indent", "'Table Grid' -300 - 14"},
        {"the cell's own margin", "'Table Grid' 360 300 14"},
        {"indent to the border", "'Table Grid' 720 - 15"},
    };
    std::string cases;
    for (const Row& r : rows) {
        cases += std::string("\"") + r.args + "\", ";
    }
    std::istringstream judged(
        wordproc_testing::RunPython("folder = '" + folder.path() + "'\ncases = [" + cases + "]" + kTableIndent));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        int peer = 0;
        ASSERT_TRUE(judged >> peer) << judged.str();
        ASSERT_EQ(Open(folder.path() + "/indent" + std::to_string(i) + ".docx", INT_MAX), 1);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 1u);
        // The table stands at its line's indent, its first cell's text within that cell's margin.
        const CBCell* first = tables[0][0][0];
        const CFrame* table = doc->frameList.getFirst();
        while (table != nullptr && table->m_nType != CFrame::kTable) {
            table = doc->frameList.getNext(table);
        }
        ASSERT_NE(table, nullptr);
        const CLine* line = table->m_pAnchorLine;
        ASSERT_NE(line, nullptr);
        const int32_t ours = doc->paraAttArray.getAttr(line->m_nParaAttrID)->leftIndent +
                             first->m_pFrame->m_rcFrame.left + first->m_pFrame->m_rcInner.left;
        EXPECT_NEAR(ours, peer, 20);
        DropDocument();
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// A table naming no style takes the default table style's cell margins (python-docx's
// template gives 108 twips a side, where a cell's text breaks as LibreOffice breaks it); a
// table's own margins go over them, and without a default table style the margins are 99.
TEST_F(DocxTableBorders, ATableNamingNoStyleTakesTheDefaultTableStylesMargins)
{
    const std::string ns = "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
    const std::string margins =
        "<w:tblCellMar><w:left w:w='300' w:type='dxa'/><w:right w:w='200' "
        "w:type='dxa'/></w:tblCellMar>";
    auto styles = [&](const char* type) {
        return std::pair<std::string, std::string>{"word/styles.xml",
                                                   "<w:styles " + ns + "><w:style w:type='" + type +
                                                       "' w:default='1' w:styleId='Plain'><w:tblPr>" + margins +
                                                       "</w:tblPr></w:style></w:styles>"};
    };
    const struct Row {
        const char* what;
        const char* defaultType;  // of the default style, none without
        const char* own;          // the table's own properties
        int32_t left, right;
    } rows[] = {
        {"no default style", nullptr, "", 99, 99},
        {"a default table style", "table", "", 300, 200},
        {"the table's own left margin", "table", "<w:tblCellMar><w:left w:w='50' w:type='dxa'/></w:tblCellMar>", 50,
         200},
        {"a default paragraph style", "paragraph", "", 99, 99},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string body = "<w:tbl><w:tblPr>" + std::string(r.own) +
                                 "</w:tblPr><w:tblGrid><w:gridCol w:w='3000'/></w:tblGrid><w:tr><w:tc><w:p><w:r>"
                                 "<w:t>cell</w:t></w:r></w:p></w:tc></w:tr></w:tbl><w:p/><w:sectPr/>";
        std::vector<std::pair<std::string, std::string>> parts;
        if (r.defaultType != nullptr) {
            parts.push_back(styles(r.defaultType));
        }
        ASSERT_EQ(Open(MakeRawDocx("default-style.docx", body, parts), INT_MAX), 1);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), 1u);
        const BRect& inner = tables[0][0][0]->m_pFrame->m_rcInner;
        EXPECT_EQ(inner.left, r.left);
        EXPECT_EQ(inner.right, r.right);
        DropDocument();
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// A table of one row: a cell a grid column, of style `style` (none when empty), floating
// with `floating`; `inCell` is put in its first cell after its paragraph.
std::string GridTable(const std::vector<int>& grid, const char* style, bool floating = false,
                      const std::string& inCell = "")
{
    std::string xml = "<w:tbl><w:tblPr>";
    if (*style != 0) {
        xml += std::string("<w:tblStyle w:val='") + style + "'/>";
    }
    if (floating) {
        xml += "<w:tblpPr w:tblpX='2000' w:tblpY='2000'/>";
    }
    xml += "</w:tblPr><w:tblGrid>";
    for (const int width : grid) {
        xml += "<w:gridCol w:w='" + std::to_string(width) + "'/>";
    }
    xml += "</w:tblGrid><w:tr>";
    for (size_t i = 0; i < grid.size(); ++i) {
        xml += "<w:tc><w:tcPr><w:tcW w:w='" + std::to_string(grid[i]) + "' w:type='dxa'/></w:tcPr><w:p/>" +
               (i == 0 ? inCell : "") + "</w:tc>";
    }
    return xml + "</w:tr></w:tbl>";
}

// Tables in the text of one table style that follow one another with nothing between show as
// one: every row's grid scaled to the last table's width, as LibreOffice draws them (grids
// of 6,336 and 7,920 twips: the first table's cells start 72 and 252 points right of its
// left, not 57.6 and 201.6, pdftotext -bbox); a paragraph, another style or a floating table
// between keeps each its own grid, in the body and in a cell.
TEST_F(DocxTableBorders, TablesThatFollowOneAnotherShowAsOneAsInLibreOffice)
{
    const std::vector<int> a = {1152, 2880, 1152, 1152}, b = {2880, 2160, 1152, 1728}, c = {1152, 2160};
    const std::vector<int> aAsB = {0, 1440, 5040, 6480}, aAsC = {0, 602, 2108, 2710}, bAsC = {0, 1204, 2108, 2589};
    const std::vector<int> aOwn = {0, 1152, 4032, 5184}, bOwn = {0, 2880, 5040, 6192}, cOwn = {0, 1152};
    const struct Row {
        const char* what;
        std::string body;
        std::vector<std::vector<int>> lefts;  // each table's cells from its left, inner tables first
    } rows[] = {
        {"two tables", GridTable(a, "") + GridTable(b, ""), {aAsB, bOwn}},
        {"a narrower one after", GridTable(a, "G") + GridTable(c, "G"), {aAsC, cOwn}},
        {"three: all as the last", GridTable(a, "") + GridTable(b, "") + GridTable(c, ""), {aAsC, bAsC, cOwn}},
        {"a paragraph between", GridTable(a, "") + "<w:p/>" + GridTable(b, ""), {aOwn, bOwn}},
        {"another style", GridTable(a, "G") + GridTable(b, ""), {aOwn, bOwn}},
        {"a floating one", GridTable(a, "") + GridTable(b, "", true), {aOwn, bOwn}},
        {"the last thing in the body", "<w:p/>" + GridTable(a, "") + GridTable(b, ""), {aAsB, bOwn}},
        {"in a cell", GridTable({4000}, "", false, GridTable(a, "") + GridTable(b, "") + "<w:p/>"), {aAsB, bOwn, {0}}},
        {"closing a cell", GridTable({4000}, "", false, GridTable(a, "") + GridTable(b, "")), {aAsB, bOwn, {0}}},
    };
    const std::string ns = "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
    const std::pair<std::string, std::string> styles = {
        "word/styles.xml", "<w:styles " + ns + "><w:style w:type='table' w:styleId='G'/></w:styles>"};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(Open(MakeRawDocx("joined.docx",
                                   r.body + (r.body.rfind("<w:p/>", 0) == 0 ? "" : "<w:p/>") + "<w:sectPr/>", {styles}),
                       INT_MAX),
                  1);
        const auto tables = Tables();
        ASSERT_EQ(tables.size(), r.lefts.size());
        for (size_t t = 0; t < tables.size(); ++t) {
            SCOPED_TRACE(t);
            std::vector<int> lefts;
            for (const CBCell* cell : tables[t][0]) {
                lefts.push_back(cell->left() - tables[t][0][0]->left());
            }
            EXPECT_EQ(lefts, r.lefts[t]);
        }
        DropDocument();
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// A paragraph style takes over only what its own chain sets from the table style of the
// table its paragraph stands in, as the format orders them (the defaults, the table style,
// the paragraph style, the paragraph's own): a list style that sets no spacing once gave
// cell paragraphs the defaults' 276 and 200 after over the table style's 240 and none, and
// the table (and a save of it) stood on more pages than LibreOffice lays it out on.
TEST_F(DocxTableBorders, AParagraphStyleOverridesTheTableStyleOnlyWhereItsChainSetsItAsInLibreOffice)
{
    const std::string ns = "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
    const std::string single = "w:val='single' w:sz='4' w:color='000000'";
    const std::string styles =
        "<w:styles " + ns +
        "><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii='Liberation Serif' w:hAnsi='Liberation Serif'/>"
        "<w:sz w:val='22'/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after='200' w:line='276' "
        "w:lineRule='auto'/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type='table' w:styleId='TableGrid'><w:name w:val='Table Grid'/><w:pPr><w:spacing w:after='0' "
        "w:line='240' w:lineRule='auto'/></w:pPr><w:tblPr><w:tblBorders><w:top " +
        single + "/><w:left " + single + "/><w:bottom " + single + "/><w:right " + single + "/><w:insideH " + single +
        "/><w:insideV " + single +
        "/></w:tblBorders></w:tblPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='Bullet'><w:name w:val='Bullet'/><w:pPr><w:ind w:left='360'/></w:pPr>"
        "</w:style>"
        "<w:style w:type='paragraph' w:styleId='Spaced'><w:name w:val='Spaced'/><w:basedOn w:val='Bullet'/><w:pPr>"
        "<w:spacing w:after='120'/></w:pPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='SpacedChild'><w:name w:val='Spaced Child'/><w:basedOn "
        "w:val='Spaced'/></w:style>"
        "<w:style w:type='paragraph' w:styleId='Centred'><w:name w:val='Centred'/><w:pPr><w:jc w:val='center'/>"
        "</w:pPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='CentredChild'><w:name w:val='Centred Child'/><w:basedOn "
        "w:val='Centred'/><w:pPr><w:ind w:left='360'/></w:pPr></w:style></w:styles>";
    const auto para = [](const std::string& pPr, const std::string& word) {
        return "<w:p><w:pPr>" + pPr + "</w:pPr><w:r><w:t>" + word + "</w:t></w:r></w:p>";
    };
    const std::string bullet = "<w:pStyle w:val='Bullet'/>";
    const struct Row {
        std::string pPr;
        int32_t after;
        double line;  // to the defaults' 276
        uint8_t alignment;
    } rows[] = {
        {bullet, 0, 240, 0},
        {"<w:pStyle w:val='Spaced'/>", 120, 240, 0},
        {"<w:pStyle w:val='SpacedChild'/>", 120, 240, 0},
        {bullet + "<w:spacing w:after='60' w:line='360' w:lineRule='auto'/>", 60, 360, 0},
        {"<w:pStyle w:val='CentredChild'/>", 0, 240, 2},
    };
    // Rows enough that the defaults' spacing would take two pages more than the table's.
    constexpr int kRows = 80;
    std::string table =
        "<w:tbl><w:tblPr><w:tblStyle w:val='TableGrid'/><w:tblW w:w='0' w:type='auto'/></w:tblPr>"
        "<w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid>";
    for (int r = 0; r < kRows; ++r) {
        char word[16];
        std::snprintf(word, sizeof word, "cell%04d", r);
        table += "<w:tr><w:tc><w:tcPr><w:tcW w:w='4000' w:type='dxa'/></w:tcPr>" +
                 para(r < static_cast<int>(std::size(rows)) ? rows[r].pPr : bullet, word) + "</w:tc></w:tr>";
    }
    const std::string body = para(bullet, "outside0000") + table + "</w:tbl><w:p/>" +
                             "<w:sectPr><w:pgSz w:w='12240' w:h='15840'/><w:pgMar w:top='1440' w:right='1440' "
                             "w:bottom='1440' w:left='1440' w:header='720' w:footer='720' w:gutter='0'/></w:sectPr>";
    const std::string path = MakeRawDocx("styled-cells.docx", body, {{"word/styles.xml", styles}});
    const std::vector<std::string> judged = LibreOfficePageWords({path}, R"([a-z]+\d{4})");
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    const CParaAtt* outside = doc->paraAttArray.getAttr(doc->getFirstLine()->m_nParaAttrID);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->spaceAfter, 200);
    // The table's pieces, a page each.
    const auto tables = Tables();
    size_t laidOut = 0;
    for (const auto& piece : tables) {
        laidOut += piece.size();
    }
    ASSERT_EQ(laidOut, static_cast<size_t>(kRows));
    ASSERT_GE(tables[0].size(), std::size(rows));
    for (size_t r = 0; r < std::size(rows); ++r) {
        SCOPED_TRACE(rows[r].pPr);
        const CParaAtt* att = doc->paraAttArray.getAttr(tables[0][r][0]->m_pFrame->getFirstLine()->m_nParaAttrID);
        ASSERT_NE(att, nullptr);
        EXPECT_EQ(att->spaceBefore, 0);
        EXPECT_EQ(att->spaceAfter, rows[r].after);
        EXPECT_EQ(att->lineSpaceKind, outside->lineSpaceKind);
        EXPECT_NEAR(att->lineSpace / outside->lineSpace, rows[r].line / 276, 1e-9);
        EXPECT_EQ(att->paraFlags & 0x0F, rows[r].alignment);
    }
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(doc->bodyPages.count(), static_cast<uint32_t>(std::count(judged[0].begin(), judged[0].end(), '\n')))
        << judged[0];
}

}  // namespace
}  // namespace docx_testing
