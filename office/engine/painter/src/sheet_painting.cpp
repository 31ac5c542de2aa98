// The hand-off of workbook pages to the spreadsheet frame.
#include "painter/sheet_painting.h"

#include "painter/document_globals.h"
#include "painter/painter.h"

SheetPaintingHooks gSheetPaintingHooks;

namespace {

constexpr int kBinaryWorkbook = 10;
constexpr int kOoxmlWorkbook = 19;

}  // namespace

bool IsWorkbookOfSheetFrame(const Painter* painter)
{
    const int type = getDocType();
    return painter != nullptr && (type == kBinaryWorkbook || type == kOoxmlWorkbook) && IsFixedMode(painter) == 0;
}

int drawSheet_Painter(Painter* painter)
{
    if (!IsWorkbookOfSheetFrame(painter) || gSheetPaintingHooks.paint == nullptr) {
        return 0;
    }
    gSheetPaintingHooks.paint(painter, 0, 0);
    if (gSheetPaintingHooks.setRCInfo2Painter != nullptr) {
        gSheetPaintingHooks.setRCInfo2Painter(painter, 0);
    }
    return 1;
}

void setWorkbookExtent_Painter(Painter* painter)
{
    if (!IsWorkbookOfSheetFrame(painter) || gSheetPaintingHooks.sheetExtentTwips == nullptr) {
        return;
    }
    int32_t width = 0;
    int32_t height = 0;
    if (gSheetPaintingHooks.sheetExtentTwips(painter, &width, &height) != 0) {
        painter->docWidthTwips = width;
        painter->docHeightTwips = height;
        // The zooms that fit the page are the sheet's now shown, not the last one's: a larger
        // sheet after a smaller one would otherwise have its fitting zoom run away.
        setDocSize_Painter(painter);
    }
}
