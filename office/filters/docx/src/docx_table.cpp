#include "docx_kinds.h"
#include "docx/docx_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_para_att.h"
#include "docx/docx_style_att.h"
#include "docx/docx_text_att.h"
#include "wordproc/line.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

// A whole table width as a share: 100 % in fiftieths of a per cent.
constexpr int32_t kWholeShare = 5000;
// Table widths within a point of the grid's are the grid's, rounded apart by the writer.
constexpr int64_t kRoundedApart = 20;

// A width given in twips.
bool InTwips(const char* type, int32_t width) { return width > 0 && DocxTwipsType(type); }

// A width as written: a number, or a per cent ("50%") as fiftieths of a per cent.
int32_t ShareOrDecimal(const char* value)
{
    const int32_t read = DocxDecimal(value);
    if (value == nullptr || std::strchr(value, '%') == nullptr) {
        return read;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(read) * 50, INT32_MIN, INT32_MAX));
}

// Grid columns assumed for a table without a grid: the most a page can show.
constexpr int32_t kColumnsWithoutGrid = 64;

const char* const kMarginSides[4] = {"w:left", "w:right", "w:top", "w:bottom"};

// The side's margin slot of `margins` for a w:left (w:start), w:right (w:end), w:top or
// w:bottom element; null for another.
CDocxCellMargin* MarginOf(CDocxCellMargin (&margins)[4], const char* element)
{
    for (int side = 0; side < 4; ++side) {
        if (std::strcmp(element, kMarginSides[side]) == 0) {
            return &margins[side];
        }
    }
    if (std::strcmp(element, "w:start") == 0) {
        return &margins[0];
    }
    return std::strcmp(element, "w:end") == 0 ? &margins[1] : nullptr;
}

// The border of that element name among `names`, replaced by a new one reading it.
template <size_t N>
void ReadNamedBorder(CDocxBorder* (&borders)[N], const char* const (&names)[N], const TQ_XML_Parser_Callback_Info* info,
                     bool replace)
{
    for (size_t i = 0; i < N; ++i) {
        if (std::strcmp(info->element->name, names[i]) == 0) {
            if (replace || borders[i] == nullptr) {
                delete borders[i];
                borders[i] = new CDocxBorder();
            }
            borders[i]->readBorderInfo(info);
        }
    }
}

const char* const kTableBorderNames[CDocxTblPr::kBorders] = {"w:top",   "w:left",    "w:bottom",
                                                             "w:right", "w:insideH", "w:insideV"};
const char* const kCellBorderNames[CDocxTcPr::kBorders] = {"w:top",   "w:left",  "w:bottom",
                                                           "w:right", "w:tl2br", "w:tr2bl"};

}  // namespace

void CDocxCellMargin::read(const TQ_XML_Parser_Callback_Info* info)
{
    width = DocxDecimal(TqXmlAttribute(info, "w:w"));
    DocxCopyText(type, TqXmlAttribute(info, "w:type"));
}

CDocxTcPr::CDocxTcPr() = default;

CDocxTcPr::~CDocxTcPr()
{
    delete shading;
    for (CDocxBorder* b : borders) {
        delete b;
    }
}

int CDocxTcPr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kCellProperties: readCellProperty(info); break;
        case kCellBorders: readCellBorder(info); break;
        case kCellMargins: readCellMargin(info); break;
        default: break;
    }
    return 1;
}

void CDocxTcPr::readCellBorder(const TQ_XML_Parser_Callback_Info* info)
{
    ReadNamedBorder(borders, kCellBorderNames, info, false);
}

void CDocxTcPr::readCellMargin(const TQ_XML_Parser_Callback_Info* info)
{
    if (CDocxCellMargin* margin = MarginOf(margins, info->element->name)) {
        margin->read(info);
    }
}

void CDocxTcPr::readCellProperty(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    const char* v = TqXmlAttribute(info, "w:val");
    info->handler = this;
    if (std::strcmp(e, "w:tcW") == 0) {
        width = DocxDecimal(TqXmlAttribute(info, "w:w"));
        DocxCopyText(widthType, TqXmlAttribute(info, "w:type"));
    } else if (std::strcmp(e, "w:tcBorders") == 0) {
        info->word1 = kCellBorders;
    } else if (std::strcmp(e, "w:vAlign") == 0) {
        vAlign = DocxEquals(v, "top") ? 0 : DocxEquals(v, "center") ? 1 : DocxEquals(v, "bottom") ? 2 : vAlign;
    } else if (std::strcmp(e, "w:vMerge") == 0) {
        merged = 1;
        if (DocxEquals(v, "restart")) {
            mergeRestart = 1;
        }
    } else if (std::strcmp(e, "w:shd") == 0) {
        delete shading;
        shading = new CDocxShd();
        shading->readShdInfo(info);
    } else if (std::strcmp(e, "w:gridSpan") == 0) {
        if (const char* span = DocxFirstAttribute(info, "w:val")) {
            // The table's grid bounds the span when the row ends; here only a span below
            // one column is taken for one.
            gridSpan = std::max(1, DocxDecimal(span));
        }
    } else if (std::strcmp(e, "w:textDirection") == 0) {
        const char* d = DocxFirstAttribute(info, "w:val");
        if (DocxEquals(d, "btLr")) {
            vertical = 1;
            textDirection = 3;
        } else if (DocxEquals(d, "tbRl")) {
            vertical = 1;
            textDirection = 1;
        } else if (DocxEquals(d, "tbRlV")) {
            vertical = 1;
        } else if (DocxEquals(d, "lrTbV")) {
            textDirection = 2;
        }
    } else if (std::strcmp(e, "w:tcMar") == 0) {
        info->word1 = kCellMargins;
    } else if (std::strcmp(e, "w:cnfStyle") == 0) {
        DocxCopyText(cnfStyle, DocxFirstAttribute(info, "w:val"));
    }
}

void CDocxTcPr::setData(const CDocxTcPr* s)
{
    if (s == nullptr) {
        return;
    }
    width = s->width;
    std::memcpy(widthType, s->widthType, sizeof(widthType));
    mergeRestart = s->mergeRestart;
    merged = s->merged;
    gridSpan = s->gridSpan;
    vAlign = s->vAlign;
    std::memcpy(cnfStyle, s->cnfStyle, sizeof(cnfStyle));
    vertical = s->vertical;
    textDirection = s->textDirection;
    std::copy(std::begin(s->margins), std::end(s->margins), margins);
    DocxCopyShd(shading, s->shading);
    for (int i = 0; i < kBorders; ++i) {
        DocxCopyBorder(borders[i], s->borders[i]);
    }
}

void CDocxTcPr::setBorderFromTrBorder(const CDocxRow* row)
{
    static const struct {
        int cell, row;
    } kSides[] = {{kTop, CDocxTblPr::kTop},
                  {kLeft, CDocxTblPr::kLeft},
                  {kBottom, CDocxTblPr::kBottom},
                  {kRight, CDocxTblPr::kRight}};
    for (const auto& side : kSides) {
        DocxCopyBorder(borders[side.cell], row->borders[side.row]);
    }
}

int CDocxTrPr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kRowProperties) {
        readRowProperty(info);
    }
    return 1;
}

void CDocxTrPr::readRowProperty(const TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:cantSplit") == 0) {
        cantSplit = 1;
    } else if (std::strcmp(e, "w:trHeight") == 0) {
        heightGiven = 1;
        if (const char* v = TqXmlAttribute(info, "w:val")) {
            height = DocxDecimal(v);
        }
        const char* rule = TqXmlAttribute(info, "w:hRule");
        heightRule = DocxEquals(rule, "auto")      ? 0
                     : DocxEquals(rule, "exact")   ? 2
                     : DocxEquals(rule, "atLeast") ? 1
                                                   : heightRule;
    } else if (std::strcmp(e, "w:gridBefore") == 0 || std::strcmp(e, "w:gridAfter") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            (e[6] == 'B' ? gridBefore : gridAfter) = std::max(0, DocxDecimal(v));
        }
    } else if (std::strcmp(e, "w:cnfStyle") == 0) {
        DocxCopyText(cnfStyle, DocxFirstAttribute(info, "w:val"));
    } else if (std::strcmp(e, "w:del") == 0) {
        deleted = 1;
    }
}

CDocxTblPr::CDocxTblPr(CDocxConv* converter, CDocxTable* owner) : conv(converter), table(owner)
{
    margins[0].width = 99;
    margins[1].width = 99;
}

CDocxTblPr::~CDocxTblPr()
{
    for (CDocxBorder* b : borders) {
        delete b;
    }
}

int CDocxTblPr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word1) {
        case kTableProperties: readTableInfo(info); break;
        case kTableBorders: readTableBorder(info); break;
        case kTableCellMargins: readCellMargin(info); break;
        default: break;
    }
    return 1;
}

void CDocxTblPr::readTableBorder(const TQ_XML_Parser_Callback_Info* info)
{
    ReadNamedBorder(borders, kTableBorderNames, info, true);
}

void CDocxTblPr::readCellMargin(const TQ_XML_Parser_Callback_Info* info)
{
    if (CDocxCellMargin* margin = MarginOf(margins, info->element->name)) {
        margin->read(info);
    }
}

void CDocxTblPr::readTableInfo(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    const char* v = TqXmlAttribute(info, "w:val");
    info->handler = this;
    auto anchor = [](const char* a, int32_t kept) {
        return DocxEquals(a, "margin") ? 0 : DocxEquals(a, "page") ? 1 : DocxEquals(a, "text") ? 2 : kept;
    };
    if (std::strcmp(e, "w:tblpPr") == 0) {
        floating = 1;
        static const char* const kFromText[4] = {"w:leftFromText", "w:rightFromText", "w:topFromText",
                                                 "w:bottomFromText"};
        for (int i = 0; i < 4; ++i) {
            if (const char* d = TqXmlAttribute(info, kFromText[i])) {
                fromText[i] = DocxDecimal(d);
            }
        }
        vertAnchor = anchor(TqXmlAttribute(info, "w:vertAnchor"), vertAnchor);
        horzAnchor = anchor(TqXmlAttribute(info, "w:horzAnchor"), horzAnchor);
        const char* xs = TqXmlAttribute(info, "w:tblpXSpec");
        xSpec = DocxEquals(xs, "left")      ? 1
                : DocxEquals(xs, "center")  ? 5
                : DocxEquals(xs, "right")   ? 3
                : DocxEquals(xs, "inside")  ? 6
                : DocxEquals(xs, "outside") ? 7
                                            : xSpec;
        const char* ys = TqXmlAttribute(info, "w:tblpYSpec");
        ySpec = DocxEquals(ys, "top")       ? 2
                : DocxEquals(ys, "center")  ? 5
                : DocxEquals(ys, "bottom")  ? 4
                : DocxEquals(ys, "inside")  ? 6
                : DocxEquals(ys, "outside") ? 7
                                            : ySpec;
        x = DocxDecimal(TqXmlAttribute(info, "w:tblpX"));
        y = DocxDecimal(TqXmlAttribute(info, "w:tblpY"));
    } else if (std::strcmp(e, "w:tblOverlap") == 0) {
        overlap = DocxEquals(v, "never") ? 0 : DocxEquals(v, "overlap") ? 1 : overlap;
    } else if (std::strcmp(e, "w:tblW") == 0) {
        width = ShareOrDecimal(TqXmlAttribute(info, "w:w"));
        DocxCopyText(widthType, TqXmlAttribute(info, "w:type"));
    } else if (std::strcmp(e, "w:tblStyle") == 0) {
        const char* id = DocxFirstAttribute(info, "w:val");
        if (id == nullptr || table == nullptr) {
            return;
        }
        if (const CDocxStyleAtt* s = conv != nullptr ? conv->loader->getDocSTD(id) : nullptr) {
            if (s->tblPr != nullptr) {
                setData(s->tblPr);
            }
            table->style = s;
        }
        DocxCopyText(styleId, id);
    } else if (std::strcmp(e, "w:tblBorders") == 0) {
        info->word1 = kTableBorders;
    } else if (std::strcmp(e, "w:tblCellMar") == 0) {
        info->word1 = kTableCellMargins;
    } else if (std::strcmp(e, "w:tblInd") == 0) {
        indent = DocxDecimal(TqXmlAttribute(info, "w:w"));
    } else if (std::strcmp(e, "w:jc") == 0) {
        alignment = DocxEquals(v, "both")         ? 3
                    : DocxEquals(v, "center")     ? 2
                    : DocxEquals(v, "right")      ? 1
                    : DocxEquals(v, "distribute") ? 6
                                                  : alignment;
    } else if (std::strcmp(e, "w:tblStyleRowBandSize") == 0) {
        rowBandSize = DocxDecimal(DocxFirstAttribute(info, "w:val"));
    } else if (std::strcmp(e, "w:tblStyleColBandSize") == 0) {
        colBandSize = DocxDecimal(DocxFirstAttribute(info, "w:val"));
    } else if (std::strcmp(e, "w:bidiVisual") == 0) {
        rtlColumns = 1;
    }
}

void CDocxTblPr::setData(const CDocxTblPr* s)
{
    if (s == nullptr) {
        return;
    }
    std::copy(std::begin(s->fromText), std::end(s->fromText), fromText);
    indent = s->indent;
    alignment = s->alignment;
    xSpec = s->xSpec;
    ySpec = s->ySpec;
    x = s->x;
    y = s->y;
    vertAnchor = s->vertAnchor;
    horzAnchor = s->horzAnchor;
    width = s->width;
    std::memcpy(widthType, s->widthType, sizeof(widthType));
    overlap = s->overlap;
    rowBandSize = s->rowBandSize;
    colBandSize = s->colBandSize;
    floating = s->floating;
    for (int i = 0; i < kBorders; ++i) {
        DocxCopyBorder(borders[i], s->borders[i]);
    }
    std::copy(std::begin(s->margins), std::end(s->margins), margins);
}

CDocxTblStylePr::CDocxTblStylePr() = default;

CDocxTblStylePr::~CDocxTblStylePr()
{
    delete textAtt;
    delete paraAtt;
    delete tblPr;
    delete trPr;
    delete tcPr;
}

int CDocxTblStylePr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kTableStyleFormat) {
        readTblStylePr(info);
    }
    return 1;
}

void CDocxTblStylePr::readTblStylePr(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:rPr") == 0) {
        textAtt = textAtt != nullptr ? textAtt : new CDocxTextAtt();
        info->handler = textAtt;
        info->word1 = kRunProperties;
    } else if (std::strcmp(e, "w:pPr") == 0) {
        paraAtt = paraAtt != nullptr ? paraAtt : new CDocxParaAtt(static_cast<char>(0));
        info->handler = paraAtt;
        info->word1 = kParagraphProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(e, "w:tblPr") == 0) {
        tblPr = tblPr != nullptr ? tblPr : new CDocxTblPr(nullptr, nullptr);
        info->handler = tblPr;
        info->word1 = kTableProperties;
    } else if (std::strcmp(e, "w:trPr") == 0) {
        trPr = trPr != nullptr ? trPr : new CDocxTrPr();
        info->handler = trPr;
        info->word1 = kRowProperties;
    } else if (std::strcmp(e, "w:tcPr") == 0) {
        tcPr = tcPr != nullptr ? tcPr : new CDocxTcPr();
        info->handler = tcPr;
        info->word1 = kCellProperties;
    }
}

CDocxCell::~CDocxCell() { delete lines; }

CDocxCell::CDocxCell(CDocxConv* converter, CDocxTable* owner, CDocxRow* inRow, int at)
    : conv(converter), table(owner), row(inRow), index(at), lines(new CLineList())
{
    const CDocxStyleAtt* style = table->style;
    const bool styled = style != nullptr && (style->tcPr != nullptr || style->hasConditionalFormats != 0);
    // A row's own borders reach its cells in a table of no style too, as every reader
    // shows them.
    if (styled || row->hasBorders()) {
        tcPr = std::make_unique<CDocxTcPr>();
        tcPr->setBorderFromTrBorder(row);
    }
    if (styled) {
        tcPr->setData(style->tcPr);
        // The cell's own w:tcPr, read later, goes over what its row and column take.
        style->setDocxTcPr(tcPr.get(), row->index, index);
    }
}

int CDocxCell::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return info->word1 == kCell ? readTableCell(info) : 1;
}

int CDocxCell::readTableCell(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:tcPr") == 0 && conv->flattenedTables == 0) {
        if (tcPr == nullptr) {
            tcPr = std::make_unique<CDocxTcPr>();
        }
        info->handler = tcPr.get();
        info->word1 = kCellProperties;
        return 1;
    }
    return conv->cellChildStart(this, info);
}

int CDocxCell::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:tcPr") == 0) {
        return 1;
    }
    return conv->cellChildEnd(this, info);
}

CDocxRow::CDocxRow(CDocxConv* converter, CDocxTable* owner, int at) : conv(converter), table(owner), index(at)
{
    if (table->style != nullptr && table->style->trPr != nullptr) {
        trPr = *table->style->trPr;
    }
}

CDocxRow::~CDocxRow()
{
    for (CDocxBorder* b : borders) {
        delete b;
    }
}

bool CDocxRow::hasBorders() const
{
    return std::any_of(std::begin(borders), std::end(borders), [](const CDocxBorder* b) { return b != nullptr; });
}

void CDocxRow::readTableBorder(const TQ_XML_Parser_Callback_Info* info)
{
    ReadNamedBorder(borders, kTableBorderNames, info, true);
}

int32_t CDocxRow::usedColumns() const
{
    int64_t used = 0;
    for (const auto& cell : cells) {
        used += cell->span();
    }
    return static_cast<int32_t>(std::min<int64_t>(used, INT32_MAX));
}

void CDocxRow::addPlaceholders(int32_t count, bool before)
{
    // Placeholders stand for grid columns: never more than the grid has left.
    const int32_t room = std::max(0, table->boundingColumns() - usedColumns());
    for (int32_t i = 0; i < std::min(count, room); ++i) {
        auto cell = std::make_unique<CDocxCell>(conv, table, this, static_cast<int>(cells.size()));
        (before ? cell->placeholderBefore : cell->placeholderAfter) = 1;
        cells.push_back(std::move(cell));
    }
}

int CDocxRow::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kRow) {
        readTableRow(info);
    } else if (info->word1 == kTableBorders) {
        readTableBorder(info);
    }
    return 1;
}

void CDocxRow::readTableRow(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:tc") == 0) {
        cells.push_back(std::make_unique<CDocxCell>(conv, table, this, static_cast<int>(cells.size())));
        conv->enterCell(cells.back().get());
        info->handler = cells.back().get();
        info->word1 = kCell;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(e, "w:tblBorders") == 0) {
        info->word1 = kTableBorders;  // within w:tblPrEx, which itself is passed over
    } else if (std::strcmp(e, "w:trPr") == 0) {
        info->handler = &trPr;
        info->word1 = kRowProperties;
        info->flags |= kTqXmlWantEnd;
    }
}

int CDocxRow::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:trPr") == 0 && trPr.gridBefore > 0) {
        addPlaceholders(trPr.gridBefore, true);
    } else if (std::strcmp(e, "w:tc") == 0 && !cells.empty()) {
        conv->createEndedTables(table);  // into this cell's lines, before it closes
        conv->leaveCell(cells.back().get());
    }
    if (std::strcmp(e, "w:tc") == 0 && !cells.empty() && cells.back()->tcPr != nullptr) {
        // A span past the grid's end would sum columns that do not exist.
        CDocxTcPr& properties = *cells.back()->tcPr;
        const int32_t before = usedColumns() - properties.gridSpan;
        properties.gridSpan = std::max(1, std::min(properties.gridSpan, table->boundingColumns() - before));
    }
    return 1;
}

CDocxTable::CDocxTable(CDocxConv* converter) : conv(converter) {}

CDocxTable::~CDocxTable() { delete tblPr; }

int32_t CDocxTable::boundingColumns() const { return grid.empty() ? kColumnsWithoutGrid : gridColumns(); }

int32_t CDocxTable::spannedWidth(int32_t first, int32_t span) const
{
    int64_t width = 0;
    for (int32_t i = std::max(0, first); i < gridColumns() && i - first < span; ++i) {
        width += grid[static_cast<size_t>(i)];
    }
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));
}

int64_t CDocxTable::gridWidth() const
{
    int64_t width = 0;
    for (const int32_t column : grid) {
        width += column;
    }
    return width;
}

void CDocxTable::fillGridFromCells()
{
    if (!grid.empty()) {
        return;
    }
    const CDocxRow* widest = nullptr;
    for (const auto& row : rows) {
        if (widest == nullptr || row->usedColumns() > widest->usedColumns()) {
            widest = row.get();
        }
    }
    if (widest == nullptr || widest->usedColumns() <= 0) {
        return;
    }
    gridFromCells = true;
    const auto ownWidth = [](const auto& cell) {
        return cell->tcPr != nullptr && InTwips(cell->tcPr->widthType, cell->tcPr->width);
    };
    if (!std::all_of(widest->cells.begin(), widest->cells.end(), ownWidth)) {
        grid.assign(static_cast<size_t>(widest->usedColumns()), kColumnWithoutGrid);
        return;
    }
    for (const auto& cell : widest->cells) {
        const int32_t span = cell->span();
        const int32_t width = std::min(cell->tcPr->width, CDocxConv::kLargestPage);
        for (int32_t k = 0; k < span; ++k) {
            grid.push_back(std::max(1, width / span));
        }
    }
}

int64_t CDocxTable::askedWidth(int32_t room) const
{
    const int64_t own = gridWidth();
    if (own <= 0) {
        return own;
    }
    int64_t asked = gridFromCells && room > 0 ? room : own;
    if (tblPr != nullptr && InTwips(tblPr->widthType, tblPr->width)) {
        // A width wider than any page means nothing: the table stands as it would without
        // one (its grid's width, or its room for a grid made from its cells).
        asked = tblPr->width <= CDocxConv::kLargestPage ? tblPr->width : asked;
    } else if (tblPr != nullptr && tblPr->width < 0 && DocxTwipsType(tblPr->widthType) && room > 0) {
        // A negative width spans the table's room, as 100 % does.
        asked = room;
    } else if (tblPr != nullptr && tblPr->width > 0 && DocxEquals(tblPr->widthType, "pct") && room > 0) {
        // Fiftieths of a per cent, a table no wider than its room.
        asked = static_cast<int64_t>(room) * std::min(tblPr->width, kWholeShare) / kWholeShare;
    }
    // Writers round the two apart by a twip or so: the grid's own widths stand then.
    return std::abs(asked - own) <= kRoundedApart ? own : asked;
}

std::vector<int32_t> CDocxTable::columnStarts() const
{
    const int64_t own = gridWidth();
    std::vector<int32_t> starts;
    starts.reserve(grid.size() + 1);
    int64_t width = 0;
    for (size_t column = 0;; ++column) {
        const int64_t start = std::min<int64_t>(width, INT32_MAX);
        if (rowsWidth <= 0 || own <= 0 || rowsWidth == own) {
            starts.push_back(static_cast<int32_t>(start));
        } else {
            // Rounded, so that a row ends where the table's last row does.
            const int64_t scaled = (start * rowsWidth + own / 2) / own;
            starts.push_back(static_cast<int32_t>(std::min<int64_t>(scaled, INT32_MAX)));
        }
        if (column == grid.size()) {
            return starts;
        }
        width += grid[column];
    }
}

int CDocxTable::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kTableGrid) {
        readTableGrid(info);
    } else if (info->word1 == kTable) {
        readTable(info);
    }
    return 1;
}

void CDocxTable::readTableGrid(const TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(info->element->name, "w:gridCol") == 0) {
        grid.push_back(std::max(0, DocxDecimal(TqXmlAttribute(info, "w:w"))));
    }
}

void CDocxTable::readTable(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:tblPr") == 0) {
        delete tblPr;
        tblPr = new CDocxTblPr(conv, this);
        // The default table style first: a style the table names and its own properties
        // go over it.
        const CDocxStyleAtt* byDefault =
            conv != nullptr && conv->loader != nullptr ? conv->loader->defaultTableStyle : nullptr;
        if (byDefault != nullptr) {
            tblPr->setData(byDefault->tblPr);
        }
        info->handler = tblPr;
        info->word1 = kTableProperties;
        info->flags |= kTqXmlWantEnd;
    } else if (std::strcmp(e, "w:tblGrid") == 0) {
        info->word1 = kTableGrid;
    } else if (std::strcmp(e, "w:tr") == 0) {
        rows.push_back(std::make_unique<CDocxRow>(conv, this, static_cast<int>(rows.size())));
        info->handler = rows.back().get();
        info->word1 = kRow;
        info->flags |= kTqXmlWantEnd;
    }
}

int CDocxTable::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:tblPr") == 0) {
        isInline = tblPr != nullptr && tblPr->floating != 0 ? 0 : 1;
    } else if (std::strcmp(e, "w:tr") == 0 && !rows.empty()) {
        CDocxRow& row = *rows.back();
        if (row.trPr.deleted != 0) {
            rows.pop_back();
            return 1;
        }
        // Saturated: a few rows of huge spacing, or many rows, pass the largest int.
        totalHeight = static_cast<int32_t>(std::clamp<int64_t>(int64_t{totalHeight} + row.height, 0, INT32_MAX));
        if (row.trPr.gridAfter > 0) {
            row.addPlaceholders(row.trPr.gridAfter, false);
        }
    }
    return 1;
}
