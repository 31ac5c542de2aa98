// What the drawing context reads of its book, in a file of its own: the viewer's sheet
// records (which the device context's header brings in) and the sheet model's cells name
// their text runs alike, so no file includes both.
#include "sheetmodel/xls_book.h"
#include "sheetview/xls_window_dc.h"

xlsPalette* xlsWindowDC::PaletteOf(xlsBook* book) { return book != nullptr ? book->getPalette() : nullptr; }
