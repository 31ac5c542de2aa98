// XLSX workbooks: the bytes opened as a package in memory, the workbook-level parts read
// (workbook, theme, styles, shared strings, external links), every sheet read with its
// drawings, each visible one written as the viewer's page, and the book recalculated. The
// engine's pool must hold no more blocks afterwards.
#include <climits>

#include "harness.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetframe/xls_kdw_write.h"
#include "support/engine_pictures.h"
#include "xlsx/xlsx_book.h"

int FuzzXlsxPackage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        xlsxBook book(nullptr);
        xlsCalCalcEngine::startFor(&book);
        if (book.package().InitEmbedPackageByMem(data, static_cast<int>(size)) == 0 || book.ReadXlsxMain() == 0) {
            return;
        }
        for (int sheet = 0; sheet < book.getSheetCount(); ++sheet) {
            int result = 1;
            book.ReadXlsxPage(sheet, &result);
        }
        KDWFilterInterfaceType record{};
        for (int page = 0; page < book.getSheetInfoCount() && page < 8; ++page) {
            xlsKDWWrite(&book).GetPagePtr(page, &record);
            KDWDelete(record.page);
            record.page = nullptr;
        }
        KDWDelete(record.document);
        book.closeFile();
        book.recalc();
    });
    return 0;
}
