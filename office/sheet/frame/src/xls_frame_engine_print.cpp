// The painter's print pages of a workbook sheet reach the frame here: the page's record
// written before the pages are counted, a line's size as the record gives it, whether a cell
// shows something on paper, and whether the sheet holds drawing objects.
#include "painter/sheet_cells.h"
#include "painter/sheet_printing.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"

namespace {

void PreparePrintHook(Painter* painter)
{
    if (g_pXLSFrame != nullptr) {
        g_pXLSFrame->writeSheetPage(painter);
    }
}

// The record holds every line of the sheet in use in twips, as the frame's view counts them.
int32_t SizeHook(Painter* painter, int32_t index, bool row) { return SheetSizeTwips(painter, index, row); }

bool HasFillOrBorder(xlsBook* book, const xlsSSFormat* format)
{
    const xlsFill* fill = book->getFill(format->getFillIndex());
    const xlsBorder* border = book->getBorder(format->getBorderIndex());
    return (fill != nullptr && fill->getPattern() != 0) ||
           (border != nullptr &&
            (border->getLeftStyle() != 0 || border->getTopStyle() != 0 || border->getRightStyle() != 0 ||
             border->getBottomStyle() != 0 || border->getDiagonalStyle() != 0));
}

bool ContentsHook(Painter*, int32_t row, int32_t col)
{
    xlsSheet* sheet = g_pXLSFrame != nullptr ? g_pXLSFrame->sheet() : nullptr;
    const xlsCell* cell = sheet != nullptr ? sheet->getCell(row, col) : nullptr;
    if (cell == nullptr) {
        return false;
    }
    const xlsSSFormat* format = sheet->getBook()->getFormat(cell->getFormat());
    return cell->isValue() || (format != nullptr && HasFillOrBorder(sheet->getBook(), format));
}

bool ObjectsHook(Painter*)
{
    xlsSheet* sheet = g_pXLSFrame != nullptr ? g_pXLSFrame->sheet() : nullptr;
    const xlsGRObjList* list = sheet != nullptr ? sheet->getObjList() : nullptr;
    return list != nullptr && list->getFirstObj() != nullptr;
}

}  // namespace

void RegisterSheetPrinting()
{
    gSheetPrintHooks = SheetPrintHooks{PreparePrintHook, SizeHook, ContentsHook, ObjectsHook};
}
