// The save of a workbook into a file: the container, the stream and the writer.
#include "sheetbiff/xls_book_save.h"

#include <memory>

#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetbiff/xls_ole_stg.h"

namespace {

constexpr int kWriteFailed = -18;
constexpr int kUnknownType = -259;

bool InCompoundFile(int type) { return type == 11 || type == 4; }

bool Known(int type) { return type == 4 || type == 5 || type == 11 || type == 12 || type == 13; }

int Failed(int code)
{
    g_FennikThreadAtom.saveResult = code;
    return code;
}

int WriteStream(xlsBook* book, xlsSeekableStream* out, int type, bool* unsupported)
{
    xlsBifWriter writer(book, out, type);
    int result = writer.writeExcel(type);
    if (unsupported != nullptr) {
        *unsupported = writer.hadUnsupportedFeature();
    }
    return result;
}

}  // namespace

int xlsWriteBook(xlsBook* book, const char* path, int type, bool* unsupported)
{
    if (!Known(type) || book == nullptr || path == nullptr) {
        return Failed(kUnknownType);
    }
    g_FennikThreadAtom.saveResult = 1;
    const int refusedBefore = Tqcontext.fatalErrorPending;
    BFile file;
    if (file.Open(BString(path), "w+b") == 0) {
        return Failed(kWriteFailed);
    }
    if (InCompoundFile(type)) {
        xlsOLEStg storage(&file);
        xlsOLEStream* stream =
            storage.isValid() ? storage.createStream(BString(type == 11 ? "Workbook" : "Book")) : nullptr;
        if (stream == nullptr) {
            file.Close();
            return Failed(kWriteFailed);
        }
        std::unique_ptr<xlsSeekableStream> view(stream->getStream());
        WriteStream(book, view.get(), type, unsupported);
        if (!storage.close() && g_FennikThreadAtom.saveResult == 1) {
            g_FennikThreadAtom.saveResult = kWriteFailed;
        }
    } else {
        xlsSeekableKrellixStream view(&file);
        WriteStream(book, &view, type, unsupported);
    }
    // A request refused on the way (a name, a record, a picture left empty) leaves a file
    // that is not the book: not a save.
    if (g_FennikThreadAtom.saveResult == 1 && Tqcontext.fatalErrorPending != 0 && refusedBefore == 0) {
        g_FennikThreadAtom.saveResult = kWriteFailed;
    }
    // On the storage before the caller renames it over the earlier file.
    if (g_FennikThreadAtom.saveResult == 1 && file.Sync() == 0) {
        g_FennikThreadAtom.saveResult = kWriteFailed;
    }
    if (file.Close() != 0 && g_FennikThreadAtom.saveResult == 1) {
        g_FennikThreadAtom.saveResult = kWriteFailed;
    }
    return g_FennikThreadAtom.saveResult;
}

int xlsSaveBook(xlsBook* book, xlsSheet*, const char* path, int type, void*)
{
    return xlsWriteBook(book, path, type, nullptr);
}
