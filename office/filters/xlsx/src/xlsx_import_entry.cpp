// The reader the sheet frame makes OOXML books with: the package opened (a file that is no
// zip package refused with -4, an encrypted package with -5), the workbook-level parts read,
// and each sheet read when the frame first needs it.
#include <memory>

#include "cfb/encrypted_package.h"
#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_jbook.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_chart.h"
#include "xlsx/xlsx_reader.h"

namespace {

constexpr int kNotPackage = -4;
constexpr int kEncrypted = -5;
constexpr int kReadFailure = -1;

int Refuse(int* status, int code)
{
    *status = code;
    g_FennikThreadAtom.errorCode = code;
    return 0;
}

xlsBook* MakeBook(xlsGroup* group) { return new xlsxBook(group); }

int ReadMain(xlsBook* opened, const char* path, int* status)
{
    auto* book = static_cast<xlsxBook*>(opened);
    const BString name = xlsx::Utf8Text(path);
    if (book->package().InitPackage(name) == 0) {
        return Refuse(status, IsEncryptedPackage(name) ? kEncrypted : kNotPackage);
    }
    if (book->ReadXlsxMain() == 0) {
        const int word = g_FennikThreadAtom.errorCode;
        return Refuse(status, word == xlsxBook::kReservationRefused ? kEncrypted : word < 0 ? word : kReadFailure);
    }
    *status = 1;
    return 1;
}

int ReadPage(xlsBook* opened, int sheet, int* status)
{
    return static_cast<xlsxBook*>(opened)->ReadXlsxPage(sheet, status);
}

// A chart request's chart: the embedded workbook read into the request's own book with every
// sheet (the series' cells), then the parsed chart part onto the first sheet.
xlsShapeChart* ReadChart(xlsBook* opened, const ChartLoadRequest* request, bool readPackage)
{
    auto* book = dynamic_cast<xlsxBook*>(opened);
    if (book == nullptr) {
        return nullptr;
    }
    if (readPackage && request->package != nullptr && request->packageBytes > 0) {
        if (book->package().InitEmbedPackageByMem(request->package, request->packageBytes) == 0 ||
            book->ReadXlsxMain() == 0) {
            return nullptr;
        }
        for (int sheet = 0; sheet < book->getSheetCount(); ++sheet) {
            int status = 1;
            book->ReadXlsxPage(sheet, &status);
        }
    }
    if (book->getSheetCount() == 0) {
        return nullptr;
    }
    auto chart = std::make_unique<xlsxShapeChart>(book->getSheet(0), &book->package());
    chart->setBook(book);
    chart->ReadXlsxChart(static_cast<const BCOfficeXChartSpace*>(request->chartPart), request->target);
    return chart.release();
}

const xlsOoxmlBookReader kReader = {MakeBook, ReadMain, ReadPage, ReadChart};

}  // namespace

void RegisterXlsxReader()
{
    xlsJBook::setOoxmlReader(&kReader);
    RegisterXlsxChartRenderer();
}
