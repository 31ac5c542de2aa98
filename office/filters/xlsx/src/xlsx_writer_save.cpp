// The spreadsheet's save to an OOXML target: one writer for the book, for one save.
#include "sheetframe/xls_frame.h"
#include "xlsx/xlsx_writer.h"

namespace {

int WriteXlsx(xlsBook* book, xlsSheet*, const char* path, int, void* event)
{
    CXlsxWriter writer(book);
    // A package not put in place: the target keeps its bytes.
    constexpr int kNotReplaced = -17;
    return writer.convertKdwtoXlsx(BString::fromLatin1(path), event) == 1 ? 1 : kNotReplaced;
}

}  // namespace

void RegisterXlsxWriter() { xlsFrame::setXlsxWriter(WriteXlsx); }
