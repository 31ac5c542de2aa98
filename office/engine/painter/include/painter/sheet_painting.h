// Workbook pages (document types 10 and 19) are painted by the spreadsheet frame, which sits
// above the painter and fills these hooks at start-up; the painter only hands the page over
// and takes the visible range back. Unset hooks leave a workbook page unpainted.
#pragma once

#include <cstdint>

struct Painter;

struct SheetPaintingHooks {
    // The current page's sheet as shown at 100 % (cells in use and headers), in twips; 0
    // when there is no sheet to show.
    int (*sheetExtentTwips)(Painter* painter, int32_t* width, int32_t* height) = nullptr;
    // Paints the current page's sheet into the Painter's context, its origin at (x, y) of
    // the drawing, the part in view (ptView, paintRect).
    void (*paint)(Painter* painter, int x, int y) = nullptr;
    // Copies the view's visible range into the Painter (rows, columns, offsets).
    void (*setRCInfo2Painter)(Painter* painter, int flag) = nullptr;
};
extern SheetPaintingHooks gSheetPaintingHooks;

// A workbook of the spreadsheet editor's types.
bool IsWorkbookOfSheetFrame(const Painter* painter);
// For a workbook page outside the reflowed view: the frame paints it and its visible range
// comes back; 1 when the page was handed over, else 0 (nothing drawn).
int drawSheet_Painter(Painter* painter);
// A workbook page's size for the view, from the frame (the document's size in twips).
void setWorkbookExtent_Painter(Painter* painter);
