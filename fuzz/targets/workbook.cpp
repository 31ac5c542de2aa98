// Binary workbooks: the bytes opened as a workbook file in memory (storage, globals), every
// sheet read on demand, each visible one written as the viewer's page, and the book
// recalculated. The engine's pool must hold no more blocks afterwards.
#include <climits>
#include <vector>

#include "harness.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "support/engine_pictures.h"

int FuzzWorkbook(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        std::vector<uint8_t> bytes(data, data + size);
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        if (file.read(bytes, &error) <= 0) {
            return;
        }
        for (int sheet = 0; sheet < book.getSheetCount(); ++sheet) {
            int result = 1;
            file.readPage(sheet, &result);
        }
        KDWFilterInterfaceType record{};
        for (int page = 0; page < book.getSheetInfoCount(); ++page) {
            xlsKDWWrite(&book).GetPagePtr(page, &record);
            KDWDelete(record.page);
            record.page = nullptr;
        }
        KDWDelete(record.document);
        file.closeFile();
        book.recalc();
    });
    return 0;
}
