// A sheet printed as screen-sized pages at the current zoom: the sheet cut into pages that
// end at whole rows and columns, the pages with something to print (and the empty ones
// before them) kept, and each drawn and handed to the print output in turn.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"

struct Painter;
using FennikResultCallback = void (*)(void*);

// One print page: the view at the page and its range of rows and columns.
struct TqSheetPrintInfo {
    int32_t viewX = 0;
    int32_t viewY = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t topRow = 0;
    int32_t leftCol = 0;
    int32_t endRow = 0;  // one past the page's last row
    int32_t endCol = 0;
    int8_t hasContents = 0;  // the page or a later one has something to print
};

// What printing needs of the spreadsheet frame, which sits above the painter and fills these
// at start-up for the workbooks it owns. Unset, the current viewer page's sheet answers.
struct SheetPrintHooks {
    // The frame's lists laid out from row 0 and column 0, headings and grid lines off.
    void (*preparePrint)(Painter* painter) = nullptr;
    // A row's height (a column's width) in twips: the sheet's default without a size
    // record, 0 hidden.
    int32_t (*sizeTwips)(Painter* painter, int32_t index, bool row) = nullptr;
    // Whether the cell shows something on paper (text, a fill of its own, a border).
    bool (*cellHasContents)(Painter* painter, int32_t row, int32_t col) = nullptr;
    // Whether a drawing object of the sheet is printed.
    bool (*printsObjects)(Painter* painter) = nullptr;
};
extern SheetPrintHooks gSheetPrintHooks;
// Whether the frame filled the hooks a workbook's print pages need.
bool SheetPrintHooksSet();

class sheetPrintHelper {
public:
    sheetPrintHelper(Painter* painter, int8_t downFirst, int8_t pageLimit);

    bool checkSheetContents() const;
    void preparePrint();
    // The page's end row and column for a page at the Painter's first row and column.
    int checkMaxRC();
    int32_t addPrintInfo(const BPoint& view, const BPoint& offset, int32_t topRow, int32_t leftCol, int32_t endRow,
                         int32_t endCol);
    int8_t checkRCAreaContents(TqSheetPrintInfo& page);
    // 1 with the page copied out, 0 past the count or for a page without contents.
    int getPrintInfo(int32_t index, TqSheetPrintInfo* out) const;
    TqSheetPrintInfo* getSheetPrintInfo(int32_t index);
    void clearPrintInfo();
    // Cuts the sheet into pages and outputs each page with contents; the last output result.
    int extendPrint_Sheet(FennikResultCallback callback, char* buffer, const char* name, int32_t* printed, int32_t page,
                          int32_t* counter);
    // The pages cut (extendPrint_Sheet's first half), the view restored afterwards.
    void CutPages();

    int32_t count() const { return pageCount_; }
    int8_t pageLimit() const { return pageLimit_; }

private:
    Painter* painter_;
    int8_t downFirst_;
    int8_t pageLimit_;
    BArray<TqSheetPrintInfo> pages_;
    int32_t pageCount_ = 0;
};

bool SheetPrintHasPageLimit(const sheetPrintHelper* helper);
// The current sheet page printed through the Painter's helper (made on first need, its
// pages cleared): the last output result, 0 when the helper cannot be had.
int PrintSheet_Painter(Painter* painter, FennikResultCallback callback, char* path, const char* folder,
                       int32_t* printed, int32_t page, int32_t* extensions);
