// The borders of inserted cells: each side kept only where the cells before and after the
// insertion agree on it.
#include <array>
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_action.h"

namespace {

// One side of a border: its line style and colour index.
struct Side {
    int style = 0;
    int colour = 0;
    bool operator==(const Side& other) const { return style == other.style && colour == other.colour; }
};

// Left, top, right, bottom.
using Sides = std::array<Side, 4>;

Sides SidesOf(const xlsBorder* border)
{
    if (border == nullptr) {
        return {};
    }
    return {Side{border->getLeftStyle(), border->getLeftColor()}, Side{border->getTopStyle(), border->getTopColor()},
            Side{border->getRightStyle(), border->getRightColor()},
            Side{border->getBottomStyle(), border->getBottomColor()}};
}

// The border a position shows: its cell's format, else its row's and column's.
Sides SidesAt(xlsSheet* sheet, int row, int col, int slot)
{
    if (row < 0 || row > xlsSheet::kLastRow || col < 0 || col > xlsSheet::kLastCol) {
        return {};
    }
    const xlsSSFormat* format = sheet->getTmpFormat(sheet->getCell(row, col), row, col, slot);
    if (format == nullptr || !format->isBorderUsed()) {
        return {};
    }
    return SidesOf(sheet->getBook()->getBorder(format->getBorderIndex()));
}

}  // namespace

xlsBorderFixer::xlsBorderFixer(xlsSheet* sheet, const xlsTRange& range, bool rows)
    : xlsFormatIterator(sheet, range), m_sheet(sheet), m_range(range), m_rows(rows)
{
    // The sides depend on the neighbours of each place, not only on the old format.
    setForce(true);
}

void xlsBorderFixer::changeFormat(xlsSSFormat* format)
{
    xlsBook* book = m_sheet->getBook();
    const xlsBorder* border = format->isBorderUsed() ? book->getBorder(format->getBorderIndex()) : nullptr;
    if (border == nullptr) {
        return;
    }
    const int row = getCurrentRow();
    const int col = getCurrentCol();
    const Sides before =
        m_rows ? SidesAt(m_sheet, m_range.getRow1() - 1, col, 1) : SidesAt(m_sheet, row, m_range.getCol1() - 1, 1);
    const Sides after =
        m_rows ? SidesAt(m_sheet, m_range.getRow2() + 1, col, 2) : SidesAt(m_sheet, row, m_range.getCol2() + 1, 2);
    Sides sides = SidesOf(border);
    bool any = false;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (!(before[i] == after[i])) {
            sides[i] = Side{};
        }
        any |= sides[i].style != xlsBorder::kNone;
    }
    if (sides == SidesOf(border)) {
        return;
    }
    if (!any) {
        format->setBorderUsed(false);
    }
    const int index = book->AppendBorder(sides[0].style, sides[1].style, sides[2].style, sides[3].style,
                                         border->getDiagonalStyle(), sides[0].colour, sides[1].colour, sides[2].colour,
                                         sides[3].colour, border->getDiagonalColor(), border->getDiagonalFlags());
    if (index >= 0) {
        format->setBorderIndex(index);
    }
}
