// The save side of tables: a document cell read back into a cell node, and the attribute
// texts of the table, row and cell tags.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "html/html_output_stream.h"
#include "html/html_page.h"
#include "html/html_table.h"
#include "html_table_sides.h"
#include "wordproc/frame.h"
#include "wordproc/html_tags.h"
#include "wordproc/line.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"

namespace {

void Attribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    out += value;
    out += '"';
}

// Pixels of a width or height: the number, or the percentage and "%".
std::string Length(int32_t value) { return value < 0 ? std::to_string(-value) + "%" : std::to_string(value); }

// Twips in points as the reader writes them: ".75", "2.6", "12"; digits cut, not rounded.
std::string CutPoints(int32_t twips)
{
    const int64_t hundredths = std::max<int64_t>(0, twips) * 5;
    char text[32];
    if (hundredths < 100) {
        std::snprintf(text, sizeof text, ".%02d", static_cast<int>(hundredths));
    } else if (hundredths < 1000) {
        std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(hundredths / 100),
                      static_cast<int>(hundredths / 10 % 10));
    } else {
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(hundredths / 100));
    }
    return text;
}

int32_t RoundedPixels(int32_t twips) { return twips >= 1 && twips <= 14 ? 1 : (twips + 7) / 15; }

int TagOf(const char* name) { return CHtmlTagTable::Search_Tag(name); }

}  // namespace

std::string CHtmlTable::getColorString(int32_t color)
{
    struct Named {
        const char* name;
        int32_t bgr;
    };
    static const Named kBasic[] = {
        {"black", 0x000000},  {"silver", 0xC0C0C0}, {"gray", 0x808080},   {"white", 0xFFFFFF},
        {"maroon", 0x000080}, {"red", 0x0000FF},    {"purple", 0x800080}, {"fuchsia", 0xFF00FF},
        {"green", 0x008000},  {"lime", 0x00FF00},   {"olive", 0x008080},  {"yellow", 0x00FFFF},
        {"navy", 0x800000},   {"blue", 0xFF0000},   {"teal", 0x808000},   {"aqua", 0xFFFF00},
    };
    const int32_t bgr = color & 0xFFFFFF;
    for (const Named& named : kBasic) {
        if (named.bgr == bgr) {
            return named.name;
        }
    }
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
    return text;
}

void CHtmlTable::chkTotalSameLine(CBTable* table)
{
    const CCellLine* first = table != nullptr && table->getFirstCell() != nullptr
                                 ? &table->getFirstCell()->m_pen.lines[CCellPen::kLeft]
                                 : nullptr;
    if (first == nullptr) {
        return;
    }
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            for (const CCellLine& line : cell->m_pen.lines) {
                if (line.width != first->width || line.style != first->style || line.color != first->color) {
                    return;
                }
            }
        }
    }
    m_nSameLineWidth = first->width;
    m_nSameLineType = static_cast<int32_t>(first->style);
    m_nSameLineColor = static_cast<int32_t>(first->color);
}

CHString CHtmlTable::getAttrString(FennikDoc*, CHtmlPage*)
{
    static const char* const kAlignNames[] = {"left", "right", "center", "justify"};
    std::string out;
    if (m_nAlign >= 0 && m_nAlign <= 3) {
        Attribute(out, "align", kAlignNames[m_nAlign]);
    }
    if (m_nBgColor != -1) {
        Attribute(out, "bgcolor", getColorString(m_nBgColor));
    }
    Attribute(out, "cellpadding", "0");
    if (m_nCellSpacing != 2) {
        Attribute(out, "cellspacing", std::to_string(m_nCellSpacing));
    }
    if (m_nHeight != kHtmlUnset && m_nHeight != 0) {
        Attribute(out, "height", Length(m_nHeight));
    }
    if (m_nWidth != kHtmlUnset) {
        Attribute(out, "width", Length(m_nWidth));
    }
    Attribute(out, "border", "0");
    std::string style = "border-collapse:collapse;border:none";
    const BRect& m = m_rcMargin;
    if (m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0) {
        const bool one = (m.right == -32767 || m.bottom == -32767) && m.left == m.top;
        style += ";margin:";
        style += one ? std::to_string(m.left / 15)
                     : std::to_string(m.top / 15) + " " + std::to_string(m.right / 15) + " " +
                           std::to_string(m.bottom / 15) + " " + std::to_string(m.left / 15);
    }
    Attribute(out, "style", style);
    return CHString(out.c_str());
}

CHString CHtmlCellBlock::getAttrString(FennikDoc*, CHtmlPage*)
{
    std::string out;
    if (m_nHeight != kHtmlUnset) {
        Attribute(out, "height", Length(m_nHeight));
    }
    return CHString(out.c_str());
}

std::vector<CHtmlCell*> CHtmlCellBlock::cellsToSave(std::string& spacer)
{
    std::vector<CHtmlCell*> cells;
    bool spanning = false;
    bool firstKept = false;
    for (int i = 0; i < getSize(); ++i) {
        CHtmlCell* c = cell(i);
        if (c->m_nRowSpan != 1) {
            c->m_nHeight = kHtmlUnset;
            spanning = true;
        } else if (firstKept) {
            c->m_nHeight = kHtmlUnset;
        } else {
            firstKept = true;
        }
        if (c->m_nWidth != 0) {
            cells.push_back(c);
        }
    }
    spacer.clear();
    if (spanning) {
        spacer = "\r\n<![if !supportMisalignedRows]><td width=\"0\" height=\"" +
                 (m_nHeight == kHtmlUnset ? std::string("0") : Length(m_nHeight)) +
                 "\" style=\"border:none\"></td><![endif]>\r\n";
    }
    return cells;
}

int CHtmlCell::processCellFrame(FennikDoc* doc, CHtmlPage* page, CBCell* cell, int col, int row, bool spacer,
                                bool covered, int spacerWidth, int coveredHeight)
{
    m_nCellIndex = col;
    m_nRowIndex = row;
    if (spacer) {
        m_nHeight = 0;
        m_bSpacer = 1;
        m_nWidth = spacerWidth;
        return 1;
    }
    if (covered) {
        m_nWidth = 0;
        m_bCovered = 1;
        m_nHeight = coveredHeight;
        return 1;
    }
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (frame == nullptr || frame->getFirstLine() == nullptr) {
        return 0;
    }
    m_nWidth = RoundedPixels(frame->m_rcFrame.right - frame->m_rcFrame.left);
    m_nHeight = RoundedPixels(frame->edgeHeight());
    m_nVAlign = frame->verticalAlign();
    m_nBgColor = cell->m_pFillShape != nullptr && cell->m_pFillShape->isShown()
                     ? static_cast<int32_t>(cell->m_pFillShape->foreColor)
                     : -1;
    const CCellPen& pen = cell->m_pen;
    const bool oneColour = pen.lines[0].color == pen.lines[1].color && pen.lines[0].color == pen.lines[2].color &&
                           pen.lines[0].color == pen.lines[3].color;
    m_nBorderColor = oneColour ? static_cast<int32_t>(pen.lines[0].color) : -1;
    const int32_t margins[4] = {frame->m_rcInner.left, frame->m_rcInner.right, frame->m_rcInner.top,
                                frame->m_rcInner.bottom};
    for (int side = 0; side < 4; ++side) {
        const CCellLine& line = pen.lines[html_table_sides::Pen(side)];
        m_nLineColor[side] = line.isNone() ? -1 : static_cast<int32_t>(line.color);
        m_nLineStyle[side] = static_cast<int32_t>(line.style);
        m_nLineWidth[side] = line.width;
        m_nPadding[side] = margins[side] - line.width / 2;
    }
    // An empty cell keeps its place in the page with a blank; a cell with text is written
    // paragraph by paragraph by the page's writer, into this cell, which the writer has open.
    CLine* first = frame->getFirstLine();
    if (first->getNextInFrame() != nullptr || first->getCharNum() > 1) {
        if (page != nullptr) {
            page->processParagraph_in_Frame(doc, first);
        }
    } else if (m_nWidth > 0) {
        addBlank();
    }
    return 1;
}

void CHtmlCell::addBlank()
{
    auto blank = std::make_unique<CHtmlText>();
    blank->m_text.addString("&nbsp;");
    if (addContents(blank.get()) != 0) {
        static_cast<void>(blank.release());
    }
}

void CHtmlTable::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable*)
{
    static const int tag = TagOf("table");
    writeStartTag(stream, tag, getAttrString(doc, page));
    saveChildren(stream, doc, page, this);
    writeEndTag(stream, tag);
}

void CHtmlCellBlock::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable*)
{
    static const int tag = TagOf("tr");
    writeStartTag(stream, tag, getAttrString(doc, page));
    std::string spacer;
    for (CHtmlCell* cell : cellsToSave(spacer)) {
        cell->saveHtml(stream, doc, page, nullptr);
    }
    if (!spacer.empty()) {
        stream->writeHtml(spacer.c_str());
    }
    writeEndTag(stream, tag);
}

void CHtmlCell::saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable*)
{
    static const int tag = TagOf("td");
    writeStartTag(stream, tag, getAttrString(doc, page));
    saveChildren(stream, doc, page, nullptr);
    writeEndTag(stream, tag);
}

CHString CHtmlCell::getAttrString(FennikDoc*, CHtmlPage*)
{
    static const char* const kVAlignNames[] = {"top", "middle", "bottom"};
    std::string out;
    if (m_nColSpan != 1) {
        Attribute(out, "colspan", std::to_string(m_nColSpan));
    }
    if (m_nRowSpan != 1) {
        Attribute(out, "rowspan", std::to_string(m_nRowSpan));
    }
    if (m_nVAlign != 1 && m_nVAlign >= 0 && m_nVAlign <= 2) {
        Attribute(out, "valign", kVAlignNames[m_nVAlign]);
    }
    if (m_nBgColor != -1) {
        Attribute(out, "bgcolor", CHtmlTable::getColorString(m_nBgColor));
    }
    if (m_nWidth != kHtmlUnset) {
        Attribute(out, "width", Length(m_nWidth));
    }
    if (m_bSpacer != 0) {
        out += " style=\"border:none\"";
        return CHString(out.c_str());
    }
    if (m_nHeight != kHtmlUnset) {
        Attribute(out, "height", Length(m_nHeight));
    }
    const auto side = [&](const char* name, int s) {
        std::string text = std::string("border-") + name + ":";
        if (m_nLineColor[s] == -1) {
            return text + "none;";
        }
        return text + static_cast<const char*>(getNewLineTypeString(m_nLineStyle[s])) + " " +
               CHtmlTable::getColorString(m_nLineColor[s]) + " " + CutPoints(m_nLineWidth[s]) + "pt;";
    };
    const bool firstRow = m_nRowIndex == 0;
    const bool firstCol = m_nCellIndex == 0;
    std::string style = firstRow ? side("top", kHtmlCellTop) : "border-top:none;";
    style += firstCol ? side("left", kHtmlCellLeft) : "border-left:none;";
    style += side("bottom", kHtmlCellBottom) + side("right", kHtmlCellRight);
    if (std::any_of(std::begin(m_nPadding), std::end(m_nPadding), [](int32_t p) { return p != 0; })) {
        const auto padding = [&](int s) {
            return m_nPadding[s] > 0 ? CutPoints(m_nPadding[s]) + "pt" : std::string("0");
        };
        style += "padding:" + padding(kHtmlCellTop) + " " + padding(kHtmlCellRight) + " " + padding(kHtmlCellBottom) +
                 " " + padding(kHtmlCellLeft);
    }
    Attribute(out, "style", style);
    return CHString(out.c_str());
}
