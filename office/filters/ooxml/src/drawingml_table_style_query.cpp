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

}  // namespace

bool BCOfficeXTable::InRowBand(int32_t R) const
{
    return properties->bandRow != 0 && R % 2 == (properties->firstRow != 0 ? 1 : 0);
}

bool BCOfficeXTable::InColumnBand(int32_t C) const
{
    return properties->bandCol != 0 && C % 2 == (properties->firstCol != 0 ? 1 : 0);
}

std::vector<const BCOfficeXTableStyle*> BCOfficeXTable::ListedStyles() const
{
    std::vector<const BCOfficeXTableStyle*> styles;
    if (properties == nullptr || tableStyleList == nullptr) {
        return styles;
    }
    for (const auto& style : *tableStyleList) {
        if (style != nullptr && style->styleId == properties->tableStyleId) {
            styles.push_back(style.get());
        }
    }
    return styles;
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
    const std::vector<const BCOfficeXTableStyle*> listed = ListedStyles();
    return listed.empty() ? nullptr : listed.front()->CellStyleOfType(type);
}

BCOfficeXTableCellStyle* BCOfficeXTable::GetTableCellWholeStyle() const
{
    return GetTableCellStyleByStyleType(kCellStyleWholeTbl);
}

BCOfficeXFillStyle* BCOfficeXTable::GetTableCellFillStyle(int32_t R, int32_t C, int32_t NR, int32_t NC) const
{
    if (properties == nullptr) {
        return nullptr;
    }
    uint8_t type = GetCellStyleTypeForFill(R, C, NR, NC);
    type = type == kCellStyleNone ? kCellStyleWholeTbl : type;
    if (const BCOfficeXTableStyle* embedded = EmbeddedStyle(properties.get())) {
        if (const BCOfficeXTableCellStyle* found = embedded->CellStyleOfType(type)) {
            return FillOf(found);
        }
    }
    for (const BCOfficeXTableStyle* style : ListedStyles()) {
        const BCOfficeXTableCellStyle* found = style->CellStyleOfType(type);
        if (found == nullptr) {
            continue;
        }
        if (BCOfficeXFillStyle* fill = FillOf(found)) {
            return fill;
        }
        const uint8_t band = InRowBand(R) ? kCellStyleBand1H : InColumnBand(C) ? kCellStyleBand1V : kCellStyleWholeTbl;
        return FillOf(style->CellStyleOfType(band));
    }
    return nullptr;
}

BCOfficeXColor* BCOfficeXTable::GetTableCellTextFillColor(int32_t R, int32_t C, int32_t NR, int32_t NC) const
{
    if (properties == nullptr) {
        return nullptr;
    }
    uint8_t type = GetCellStyleTypeForFill(R, C, NR, NC);
    type = type == kCellStyleNone ? kCellStyleWholeTbl : type;
    if (const BCOfficeXTableStyle* embedded = EmbeddedStyle(properties.get())) {
        if (const BCOfficeXTableCellStyle* found = embedded->CellStyleOfType(type)) {
            return ColorOf(found);
        }
    }
    for (const BCOfficeXTableStyle* style : ListedStyles()) {
        const BCOfficeXTableCellStyle* found = style->CellStyleOfType(type);
        if (found == nullptr) {
            continue;
        }
        if (found->textStyle != nullptr) {
            return ColorOf(found);
        }
        const uint8_t band = InRowBand(R) ? kCellStyleBand1H : InColumnBand(C) ? kCellStyleBand1V : kCellStyleWholeTbl;
        return ColorOf(style->TextStyleOfType(band));
    }
    return nullptr;
}

BCOfficeXFillStyle* BCOfficeXTable::GetTableCellBgFillStyle() const
{
    std::vector<const BCOfficeXTableStyle*> styles = ListedStyles();
    if (const BCOfficeXTableStyle* embedded = EmbeddedStyle(properties.get())) {
        styles.insert(styles.begin(), embedded);
    }
    for (const BCOfficeXTableStyle* style : styles) {
        if (style->bgFill != nullptr) {
            return style->bgFill.get();
        }
        for (const auto& reference : style->bgRefs) {
            if (reference->kind == kSpStyleRefFill) {
                return &reference->color;
            }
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

BCOfficeXTableCellStyle* BCOfficeXTable::GetTableCellStyleForBorder(int32_t R, int32_t C, int32_t NR, int32_t NC,
                                                                    uint8_t borderType) const
{
    if (properties == nullptr) {
        return nullptr;
    }
    const BCOfficeXTableProperty& p = *properties;
    const bool fRow = p.firstRow != 0, lRow = p.lastRow != 0, fCol = p.firstCol != 0, lCol = p.lastCol != 0;
    // S(t): the part of type t when it has a cell style record; H(t, b): S(t) has a border b.
    const auto S = [this](uint8_t type) { return WithRecord(type); };
    const auto H = [this](uint8_t type, uint8_t b) {
        const BCOfficeXTableCellStyle* found = WithRecord(type);
        return found != nullptr && HasBorderType(found->cellStyle.get(), b);
    };
    const auto columnBand = [&]() { return InColumnBand(C) ? S(kCellStyleBand1V) : nullptr; };
    const auto rowBand = [&]() { return InRowBand(R) ? S(kCellStyleBand1H) : nullptr; };
    const auto edge = [&](bool flag, uint8_t type) {
        BCOfficeXTableCellStyle* found = flag ? S(type) : nullptr;
        return found != nullptr ? found : GetTableCellWholeStyle();
    };
    switch (borderType) {
        case kCellBorderLeft:
            if (C == 0) {
                return edge(fCol, kCellStyleFirstCol);
            }
            if (C == NC - 1) {
                if (lCol && R == 0 && fRow && H(kCellStyleNeCell, kCellBorderLeft)) {
                    return S(kCellStyleNeCell);
                }
                if (lCol && lRow && R == NR - 1 && H(kCellStyleSeCell, kCellBorderLeft)) {
                    return S(kCellStyleSeCell);
                }
                if (lCol && S(kCellStyleLastCol) != nullptr) {
                    return S(kCellStyleLastCol);
                }
            }
            return columnBand();
        case kCellBorderTop:
            if (R == 0) {
                return edge(fRow, kCellStyleFirstRow);
            }
            if (R == NR - 1) {
                if (fCol && C == 0 && lRow && H(kCellStyleSwCell, kCellBorderTop)) {
                    return S(kCellStyleSwCell);
                }
                if (lCol && lRow && C == NC - 1 && H(kCellStyleSeCell, kCellBorderTop)) {
                    return S(kCellStyleSeCell);
                }
                if (lRow && S(kCellStyleLastRow) != nullptr) {
                    return S(kCellStyleLastRow);
                }
            }
            return rowBand();
        case kCellBorderRight:
            if (C == 0) {
                if (fCol && R == 0 && fRow && H(kCellStyleNwCell, kCellBorderRight)) {
                    return S(kCellStyleNwCell);
                }
                if (fCol && lRow && R == NR - 1 && H(kCellStyleSwCell, kCellBorderRight)) {
                    return S(kCellStyleSwCell);
                }
                if (fCol && S(kCellStyleFirstCol) != nullptr) {
                    return S(kCellStyleFirstCol);
                }
            }
            return C == NC - 1 ? edge(lCol, kCellStyleLastCol) : columnBand();
        case kCellBorderBottom:
            if (R == 0) {
                if (fCol && C == 0 && fRow && H(kCellStyleNwCell, kCellBorderBottom)) {
                    return S(kCellStyleNwCell);
                }
                if (lCol && fRow && C == NC - 1 && H(kCellStyleNeCell, kCellBorderBottom)) {
                    return S(kCellStyleNeCell);
                }
                if (fRow && S(kCellStyleFirstRow) != nullptr) {
                    return S(kCellStyleFirstRow);
                }
            }
            return R == NR - 1 ? edge(lRow, kCellStyleLastRow) : rowBand();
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
