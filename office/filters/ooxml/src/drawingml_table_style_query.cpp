// Which part of a table's style answers for one cell: its fill, its text colour and each of
// its borders, from the table's flags (first and last row and column, bands) and the cell's
// place.
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_shape.h"
#include "ooxml/drawingml_table.h"

namespace {

// The style embedded in the table's properties, or null.
const BCOfficeXTableStyle* EmbeddedStyle(const BCOfficeXTableProperty* properties)
{
    return properties != nullptr ? properties->tableStyle.get() : nullptr;
}

BCOfficeXFillStyle* FillOf(const BCOfficeXTableCellStyle* cellStyle)
{
    return cellStyle != nullptr && cellStyle->cellStyle != nullptr ? cellStyle->cellStyle->fill.get() : nullptr;
}

BCOfficeXColor* ColorOf(const BCOfficeXTableCellStyle* cellStyle)
{
    return cellStyle != nullptr && cellStyle->textStyle != nullptr ? cellStyle->textStyle->color.get() : nullptr;
}

// The first border of `type` the record has, or null.
BCOfficeXCellBorder* BorderOf(const BCOfficeXCellStyle* record, uint8_t type)
{
    if (record == nullptr) {
        return nullptr;
    }
    for (const auto& border : record->borders) {
        if (border->type == type) {
            return border.get();
        }
    }
    return nullptr;
}

// A style's background fill, else the colour of its first fill reference; null for neither.
BCOfficeXFillStyle* BackgroundOf(const BCOfficeXTableStyle& style)
{
    if (style.bgFill != nullptr) {
        return style.bgFill.get();
    }
    for (const auto& reference : style.bgRefs) {
        if (reference->kind == kSpStyleRefFill) {
            return &reference->color;
        }
    }
    return nullptr;
}

}  // namespace

bool BCOfficeXTable::InRowBand(int32_t R) const
{
    return properties->bandRow != 0 && R % 2 == (properties->firstRow != 0 ? 1 : 0);
}

bool BCOfficeXTable::InColumnBand(int32_t C) const
{
    return properties->bandCol != 0 && C % 2 == (properties->firstCol != 0 ? 1 : 0);
}

const BCOfficeXTableStyle* BCOfficeXTable::NextListedStyle(size_t& at) const
{
    if (properties == nullptr || tableStyleList == nullptr) {
        return nullptr;
    }
    if (m_listedFrom != tableStyleList || m_listedSize != tableStyleList->size()) {
        m_listed.clear();
        for (const auto& style : *tableStyleList) {
            if (m_listed.size() < kListedStylesOfAnId && style != nullptr &&
                style->styleId == properties->tableStyleId) {
                m_listed.push_back(style.get());
            }
        }
        m_listedFrom = tableStyleList;
        m_listedSize = tableStyleList->size();
    }
    return at < m_listed.size() ? m_listed[at++] : nullptr;
}

uint8_t BCOfficeXTable::GetCellStyleTypeForFill(int32_t R, int32_t C, int32_t NR, int32_t NC) const
{
    if (properties == nullptr) {
        return kCellStyleNone;
    }
    const BCOfficeXTableProperty& p = *properties;
    const bool firstRow = R == 0;
    const bool lastRow = R > 0 && R == NR - 1;
    if ((firstRow && p.firstRow != 0) || (!firstRow && lastRow && p.lastRow != 0)) {
        return firstRow ? kCellStyleFirstRow : kCellStyleLastRow;
    }
    if (firstRow || lastRow) {
        if (C == 0 && p.firstCol != 0) {
            return kCellStyleFirstCol;
        }
        if (p.lastCol != 0 && C == NC - 1) {
            return kCellStyleLastCol;
        }
    } else if (C == 0) {
        if (p.firstCol != 0) {
            return kCellStyleFirstCol;
        }
    } else if (C == NC - 1 && p.lastCol != 0) {
        return kCellStyleLastCol;
    }
    if (InRowBand(R)) {
        return kCellStyleBand1H;
    }
    return InColumnBand(C) ? kCellStyleBand1V : kCellStyleNone;
}

BCOfficeXTableCellStyle* BCOfficeXTable::GetTableCellStyleByStyleType(uint8_t type) const
{
    if (const BCOfficeXTableStyle* embedded = EmbeddedStyle(properties.get())) {
        if (BCOfficeXTableCellStyle* found = embedded->CellStyleOfType(type)) {
            return found;
        }
    }
    size_t at = 0;
    const BCOfficeXTableStyle* listed = NextListedStyle(at);
    return listed != nullptr ? listed->CellStyleOfType(type) : nullptr;
}

BCOfficeXTableCellStyle* BCOfficeXTable::GetTableCellWholeStyle() const
{
    return GetTableCellStyleByStyleType(kCellStyleWholeTbl);
}

const BCOfficeXTableCellStyle* BCOfficeXTable::AnsweringPart(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                             bool (*answers)(const BCOfficeXTableCellStyle*),
                                                             PartFinder bandPart) const
{
    if (properties == nullptr) {
        return nullptr;
    }
    uint8_t type = GetCellStyleTypeForFill(R, C, NR, NC);
    type = type == kCellStyleNone ? kCellStyleWholeTbl : type;
    if (const BCOfficeXTableStyle* embedded = EmbeddedStyle(properties.get())) {
        if (const BCOfficeXTableCellStyle* found = embedded->CellStyleOfType(type)) {
            return found;
        }
    }
    for (size_t at = 0; const BCOfficeXTableStyle* style = NextListedStyle(at);) {
        const BCOfficeXTableCellStyle* found = style->CellStyleOfType(type);
        if (found == nullptr) {
            continue;
        }
        if (answers(found)) {
            return found;
        }
        const uint8_t band = InRowBand(R) ? kCellStyleBand1H : InColumnBand(C) ? kCellStyleBand1V : kCellStyleWholeTbl;
        return (style->*bandPart)(band);
    }
    return nullptr;
}

BCOfficeXFillStyle* BCOfficeXTable::GetTableCellFillStyle(int32_t R, int32_t C, int32_t NR, int32_t NC) const
{
    const auto hasFill = [](const BCOfficeXTableCellStyle* part) { return FillOf(part) != nullptr; };
    return FillOf(AnsweringPart(R, C, NR, NC, hasFill, &BCOfficeXTableStyle::CellStyleOfType));
}

BCOfficeXColor* BCOfficeXTable::GetTableCellTextFillColor(int32_t R, int32_t C, int32_t NR, int32_t NC) const
{
    const auto hasText = [](const BCOfficeXTableCellStyle* part) { return part->textStyle != nullptr; };
    return ColorOf(AnsweringPart(R, C, NR, NC, hasText, &BCOfficeXTableStyle::TextStyleOfType));
}

BCOfficeXFillStyle* BCOfficeXTable::GetTableCellBgFillStyle() const
{
    const BCOfficeXTableStyle* style = EmbeddedStyle(properties.get());
    size_t at = 0;
    for (style = style != nullptr ? style : NextListedStyle(at); style != nullptr; style = NextListedStyle(at)) {
        if (BCOfficeXFillStyle* background = BackgroundOf(*style)) {
            return background;
        }
    }
    return nullptr;
}

bool BCOfficeXTable::HasBorderType(const BCOfficeXCellStyle* record, uint8_t borderType)
{
    return BorderOf(record, borderType) != nullptr;
}

BCOfficeXTableCellStyle* BCOfficeXTable::WithRecord(uint8_t type) const
{
    BCOfficeXTableCellStyle* found = GetTableCellStyleByStyleType(type);
    return found != nullptr && found->cellStyle != nullptr ? found : nullptr;
}

BCOfficeXTableCellStyle* BCOfficeXTable::CornerOrSide(std::initializer_list<CornerRule> corners, uint8_t borderType,
                                                      bool sideFlag, uint8_t side) const
{
    for (const CornerRule& corner : corners) {
        BCOfficeXTableCellStyle* found = corner.applies ? WithRecord(corner.type) : nullptr;
        if (found != nullptr && HasBorderType(found->cellStyle.get(), borderType)) {
            return found;
        }
    }
    return sideFlag ? WithRecord(side) : nullptr;
}

BCOfficeXTableCellStyle* BCOfficeXTable::GetTableCellStyleForBorder(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                                    uint8_t borderType) const
{
    if (properties == nullptr) {
        return nullptr;
    }
    const BCOfficeXTableProperty& p = *properties;
    const bool fRow = p.firstRow != 0, lRow = p.lastRow != 0, fCol = p.firstCol != 0, lCol = p.lastCol != 0;
    const bool firstRow = R == 0, lastRow = R == NR - 1, firstCol = C == 0, lastCol = C == NC - 1;
    const auto columnBand = [&]() { return InColumnBand(C) ? WithRecord(kCellStyleBand1V) : nullptr; };
    const auto rowBand = [&]() { return InRowBand(R) ? WithRecord(kCellStyleBand1H) : nullptr; };
    // An edge of the table: its part when the flag is set and the part has a record, else the
    // whole table's part whether or not it has one.
    const auto edge = [&](bool flag, uint8_t type) {
        BCOfficeXTableCellStyle* found = flag ? WithRecord(type) : nullptr;
        return found != nullptr ? found : GetTableCellWholeStyle();
    };
    BCOfficeXTableCellStyle* inner = nullptr;
    switch (borderType) {
        case kCellBorderLeft:
            if (firstCol) {
                return edge(fCol, kCellStyleFirstCol);
            }
            inner = lastCol ? CornerOrSide({{lCol && firstRow && fRow, kCellStyleNeCell},
                                            {lCol && lRow && lastRow, kCellStyleSeCell}},
                                           borderType, lCol, kCellStyleLastCol)
                            : nullptr;
            return inner != nullptr ? inner : columnBand();
        case kCellBorderTop:
            if (firstRow) {
                return edge(fRow, kCellStyleFirstRow);
            }
            inner = lastRow ? CornerOrSide({{fCol && firstCol && lRow, kCellStyleSwCell},
                                            {lCol && lRow && lastCol, kCellStyleSeCell}},
                                           borderType, lRow, kCellStyleLastRow)
                            : nullptr;
            return inner != nullptr ? inner : rowBand();
        case kCellBorderRight:
            inner = firstCol ? CornerOrSide({{fCol && firstRow && fRow, kCellStyleNwCell},
                                             {fCol && lRow && lastRow, kCellStyleSwCell}},
                                            borderType, fCol, kCellStyleFirstCol)
                             : nullptr;
            return inner != nullptr ? inner : lastCol ? edge(lCol, kCellStyleLastCol) : columnBand();
        case kCellBorderBottom:
            inner = firstRow ? CornerOrSide({{fCol && firstCol && fRow, kCellStyleNwCell},
                                             {lCol && fRow && lastCol, kCellStyleNeCell}},
                                            borderType, fRow, kCellStyleFirstRow)
                             : nullptr;
            return inner != nullptr ? inner : lastRow ? edge(lRow, kCellStyleLastRow) : rowBand();
        default: return nullptr;
    }
}

BCOfficeXCellBorder* BCOfficeXTable::GetCellBorder(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                   uint8_t borderType) const
{
    const BCOfficeXTableCellStyle* cellStyle = GetTableCellStyleForBorder(R, C, NR, NC, borderType);
    if (cellStyle != nullptr) {
        if (BCOfficeXCellBorder* border = BorderOf(cellStyle->cellStyle.get(), borderType)) {
            return border;
        }
    }
    const BCOfficeXTableCellStyle* whole = GetTableCellWholeStyle();
    if (whole == nullptr || whole->cellStyle == nullptr) {
        return nullptr;
    }
    uint8_t mapped = borderType;
    if ((borderType == kCellBorderLeft && C > 0) || (borderType == kCellBorderRight && C < NC - 1)) {
        mapped = kCellBorderInsideV;
    } else if ((borderType == kCellBorderTop && R > 0) || (borderType == kCellBorderBottom && R < NR - 1)) {
        mapped = kCellBorderInsideH;
    }
    return BorderOf(whole->cellStyle.get(), mapped);
}
