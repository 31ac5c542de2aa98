// The reader the sheet frame makes OOXML books with: the package opened (a file that is no
// zip package refused with -4, an encrypted package with -5), the workbook-level parts read,
// and each sheet read when the frame first needs it.
#include "cfb/encrypted_package.h"
#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "sheetframe/xls_jbook.h"
#include "xlsx/xlsx_book.h"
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

const xlsOoxmlBookReader kReader = {MakeBook, ReadMain, ReadPage};

}  // namespace

void RegisterXlsxReader() { xlsJBook::setOoxmlReader(&kReader); }
