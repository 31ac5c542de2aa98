// Books as text, for tests and the readers' --dump: a tab-separated table read into a sheet
// with each field typed by the value layer, the display texts of a sheet as CSV, and a
// dump of a book's sheets, runs and cells with their format attributes.
#pragma once

#include <string>

#include "ebase/bstring.h"

class xlsBook;
class xlsSheet;

namespace book_text {

// UTF-8 (a judge's, a fixture's) as the book's text; surrogate pairs past the first plane.
BString FromUtf8(const std::string& text);

// Fills the sheet from UTF-8 lines of tab-separated fields: numbers, percentages, dates and
// times as the value layer reads typed entries (each with the built-in number format the
// entry implies), anything else as text; an empty field makes no cell.
void ReadTabSeparated(xlsSheet* sheet, const std::string& table);

// The display texts of the sheet's used range as CSV in UTF-8, one line a row; a field is
// quoted when it holds a comma, a quote or a line break.
std::string DisplayCsv(xlsSheet* sheet);

// Every sheet with its runs (rows and columns that differ from the default), merged ranges
// and links, and every cell with its value, display text and XF attributes.
std::string DumpBook(xlsBook* book);
// The dump, then every cell's entry as the user would edit it (formulas as typed).
std::string DumpBookWithEntries(xlsBook* book);

}  // namespace book_text
