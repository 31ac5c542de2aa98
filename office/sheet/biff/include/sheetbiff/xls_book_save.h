// A workbook saved to a file in a binary version: types 11 (Excel 97) and 4 (Excel 5) in a
// compound file of 512-byte sectors, streams "Workbook" and "Book"; types 12, 13 and 5 as the
// bare record stream.
#pragma once

class xlsBook;
class xlsSheet;

// 1 when the file is whole; otherwise the engine's save result (-18 a failed write, -259 a
// type this writer has not), the file then in whatever state the failure left it: the caller
// writes a temporary and drops it. `unsupported`, when given, tells whether something of the
// book was left out because the version cannot hold it.
int xlsWriteBook(xlsBook* book, const char* path, int type, bool* unsupported);
// The same in the frame's writer form.
int xlsSaveBook(xlsBook* book, xlsSheet* current, const char* path, int type, void* event);
