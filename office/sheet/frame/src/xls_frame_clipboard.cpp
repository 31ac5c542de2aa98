// Copy, cut and paste through the spreadsheet clipboard, each recorded for undo before it
// changes the book; a cut or paste that did nothing takes its record back.
#include "sheetframe/xls_frame.h"
#include "sheetview/xls_clipboard_data.h"
#include "sheetview/xls_ss_controller.h"

namespace {

constexpr int kUndoCut = 0x12200008;
constexpr int kUndoPaste = 0x2400009;

}  // namespace

int xlsFrame::copy(void* clip) { return xlsClipboardData::copy(m_sheetController.get(), clip); }

int xlsFrame::cut(void* clip)
{
    if (SheetProtected()) {
        return kProtected;
    }
    const Record record = beginRecord(kUndoCut);
    if (record == Record::kRefused) {
        return kNoMemory;
    }
    const int result = xlsClipboardData::cut(m_sheetController.get(), clip);
    if (result != 1 && record == Record::kKept) {
        DropNewestEdit();
    }
    AfterCommand(false);
    return result;
}

int xlsFrame::paste(void* clip)
{
    if (SheetProtected()) {
        return kProtected;
    }
    const Record record = beginRecord(kUndoPaste);
    if (record == Record::kRefused) {
        return kNoMemory;
    }
    const int result = xlsClipboardData::paste(xlsClipboardData::kPlainPaste, m_sheetController.get(), clip);
    if (result != 1 && record == Record::kKept) {
        DropNewestEdit();
    }
    AfterCommand(result == 1);
    return result;
}

int xlsFrame::isCanPaste()
{
    if (SheetProtected()) {
        return kProtected;
    }
    return xlsClipboardData::isCanEditPaste(m_sheetController.get(), nullptr) ? 1 : 0;
}
