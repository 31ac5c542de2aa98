// The spreadsheet clipboard. The private workbook lives in the group of the book last
// copied from: its cells keep pointers to that engine's formulas, and as a member of the
// group it keeps the engine, and so the formulas, alive until the next copy or the end.
#include "sheetview/xls_clipboard_data.h"

#include <memory>
#include <vector>

#include "porting/host_text_clipboard.h"
#include "sheetmodel/null_refusal_watch.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_action.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_undoable_edit.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_text_area.h"

xlsClipboardData* xlsClipboardData::s_current = nullptr;
xlsBook* xlsClipboardData::s_book = nullptr;
xlsBook* xlsClipboardData::s_held = nullptr;
int xlsClipboardData::s_copyKind = xlsClipboardData::kNothing;
int xlsClipboardData::s_copyCount = 0;

namespace {

// The lock check of a cut: locked cells on a protected sheet, array formulas cut across.
constexpr int kClipLockCheck = 7;
// editClear's kind that clears everything, drawing objects included.
constexpr int kCutClearsAll = 3;

BString ClipUnits(const std::vector<uint16_t>& units, int count)
{
    BString text;
    for (int i = 0; i < count && i < static_cast<int>(units.size()); ++i) {
        text += BChar(units[static_cast<size_t>(i)]);
    }
    return text;
}

bool ClipOneRange(const xlsSelection* selection) { return selection != nullptr && selection->getRangeCount() == 1; }

}  // namespace

xlsClipboardData::xlsClipboardData(const BString& text) : m_text(text)
{
    if (s_current != this) {
        delete s_current;
    }
    s_current = this;
}

void xlsClipboardData::staticDelete()
{
    delete s_current;
    s_current = nullptr;
    delete s_book;
    s_book = nullptr;
    delete s_held;
    s_held = nullptr;
    s_copyKind = kNothing;
    g_pXlsBookCutSheet = nullptr;
}

xlsBook* xlsClipboardData::getBook()
{
    if (s_book == nullptr) {
        s_book = new xlsBook(nullptr, true);
    }
    return s_book;
}

bool xlsClipboardData::checkCanEditCopy(xlsSSController* controller)
{
    if (controller == nullptr) {
        return false;
    }
    if (controller->isEditing()) {
        return true;
    }
    const xlsSelection* selection = controller->getSelection();
    if (selection == nullptr || selection->getRangeCount() > 1) {
        return false;
    }
    const bool objects = selection->getObjectCount() > 0;
    const bool range = selection->getRangeCount() == 1;
    return objects != range;
}

BString xlsClipboardData::PlatformText(void* record)
{
    if (const auto* clip = static_cast<const xlsClipRecord*>(record)) {
        return ClipUnits(clip->text, clip->count);
    }
    const int count = BGetClipboardText(nullptr, 0);
    std::vector<uint16_t> units(static_cast<size_t>(count));
    BGetClipboardText(units.data(), count);
    return ClipUnits(units, count);
}

BString xlsClipboardData::GetClipboardText(void* record)
{
    BString text = PlatformText(record);
    if (text.length() > static_cast<uint32_t>(kLongestText)) {
        text.truncate(kLongestText);
    }
    return text;
}

void xlsClipboardData::SetClipboardText(const BString& text, void* record)
{
    // NUL characters would end the text for whoever reads it as a C string.
    std::vector<uint16_t> units;
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i).unicode != 0) {
            units.push_back(text.at(i).unicode);
        }
    }
    {
        // The platform's text is written last: a copy the heap refuses before leaves another
        // program's text where it was.
        const NullRefusalWatch refusals;
        BString kept = ClipUnits(units, static_cast<int>(units.size()));
        if (s_current == nullptr) {
            new xlsClipboardData(kept);
        } else {
            s_current->m_text = kept;
        }
        if (refusals.refused()) {
            return;
        }
    }
    BSetClipboardText(units.data(), static_cast<int>(units.size()));
    auto* clip = static_cast<xlsClipRecord*>(record);
    if (clip == nullptr) {
        return;
    }
    if (text.isEmpty()) {
        *clip = xlsClipRecord();
        return;
    }
    clip->count = static_cast<int32_t>(units.size());
    clip->text = units;
    clip->text.push_back(0);
    clip->kind = s_copyKind == kObjects ? 1 : 0;
    clip->byteCount = 2 * clip->count;
    clip->bytes.resize(static_cast<size_t>(clip->byteCount));
    for (size_t i = 0; i < units.size(); ++i) {
        clip->bytes[2 * i] = static_cast<uint8_t>(units[i] & 0xFF);
        clip->bytes[2 * i + 1] = static_cast<uint8_t>(units[i] >> 8);
    }
}

int xlsClipboardData::CopyEditText(xlsSSController* controller, bool cut)
{
    xlsTextArea* edit = controller->getEdit();
    if (edit == nullptr) {
        return 0;
    }
    const int start = std::min(edit->getSelectionStart(), edit->getSelectionEnd());
    const int end = std::max(edit->getSelectionStart(), edit->getSelectionEnd());
    if (start < end) {
        SetClipboardText(edit->getText().mid(static_cast<uint32_t>(start), static_cast<uint32_t>(end - start)),
                         nullptr);
        if (cut) {
            edit->replaceSelection(BString());
        }
    }
    s_copyKind = kNothing;
    return 1;
}

int xlsClipboardData::PasteEditText(xlsSSController* controller, void* record)
{
    if (xlsTextArea* edit = controller->getEdit()) {
        edit->replaceSelection(PlatformText(record));
    }
    return 1;
}

int xlsClipboardData::copy(xlsSSController* controller, void* record)
{
    if (s_current == nullptr) {
        new xlsClipboardData(BString());
    }
    if (controller == nullptr) {
        return 0;
    }
    if (controller->isEditing()) {
        return CopyEditText(controller, false);
    }
    xlsBook* book = controller->getBook();
    xlsSheet* sheet = controller->getSheet();
    if (book == nullptr || sheet == nullptr) {
        return -1;
    }
    book->checkRecalc(true);
    g_pXlsBookCutSheet = nullptr;
    if (!checkCanEditCopy(controller)) {
        return -1;
    }
    // A clipboard book the heap cut short (a table or a cell missing) would paste other
    // formats and values than were copied: such a copy is refused and leaves none.
    const NullRefusalWatch refusals;
    xlsSheet* target = FreshSheet(s_book, book->getGroup());
    const bool objects = controller->getSelection()->getObjectCount() > 0;
    BString text;
    if (target != nullptr) {
        ++s_copyCount;
        text = objects ? CopyObjects(controller, target) : CopyCells(controller, target);
    }
    if (target != nullptr && !refusals.refused()) {
        s_copyKind = objects ? kObjects : kCells;
        SetClipboardText(text, record);
    }
    // The text kept to know the platform's clipboard as ours must be whole too.
    if (target == nullptr || refusals.refused()) {
        delete s_book;
        s_book = nullptr;
        s_copyKind = kNothing;
        return -1;
    }
    return 1;
}

xlsSheet* xlsClipboardData::FreshSheet(xlsBook*& book, xlsGroup* group)
{
    if (book != nullptr && book->getGroup() != group) {
        delete book;
        book = nullptr;
    }
    if (book == nullptr) {
        book = new xlsBook(group, true);
    }
    book->clear();
    book->init(true);
    book->setNumSheets(1);
    return book->getSheet(0);
}

BString xlsClipboardData::CopyObjects(xlsSSController* controller, xlsSheet* target)
{
    controller->copySelectedObjectsToSheet(target);
    xlsGRObject* first = controller->getSelection()->getObject(0);
    if (first == nullptr) {
        return BString();
    }
    const BString name = first->getName();
    BString shape("Shape ");
    shape += BString::number(static_cast<int32_t>(first->getID()));
    return !name.isEmpty() ? name : shape;
}

BString xlsClipboardData::CopyCells(xlsSSController* controller, xlsSheet* target)
{
    xlsSheet* source = controller->getSheet();
    const xlsSelection* selection = controller->getSelection();
    if (xlsSelection* mine = target->getViewInfo()->getSelection()) {
        mine->copy(selection);
    }
    target->copySheetInfo(source, nullptr);
    xlsTRange range = selection->getRange(0);
    xlsTRange into = range;
    target->copyRange(into, source, range, nullptr, 0, false, xlsSheet::kPasteAll);
    return source->getClipText(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), false);
}

int xlsClipboardData::cut(xlsSSController* controller, void* record)
{
    if (controller == nullptr) {
        return -1;
    }
    if (controller->isEditing()) {
        return CopyEditText(controller, true) == 1 ? 1 : -1;
    }
    if (!checkCanEditCopy(controller)) {
        return -1;
    }
    xlsAction* action = controller->getAction();
    if (action == nullptr || action->checkLocked(kClipLockCheck) != 1) {
        return -1;
    }
    if (copy(controller, record) != 1) {
        return -1;
    }
    controller->editClear(kCutClearsAll, 0);
    g_pXlsBookCutSheet = controller->getSheet();
    return 1;
}

bool xlsClipboardData::isCanEditPasteSpecial(xlsSSController* controller, void* /*record*/)
{
    if (s_current == nullptr || controller == nullptr || controller->isEditing() ||
        (s_copyKind != kObjects && s_copyKind != kCells) || s_book == nullptr) {
        return false;
    }
    const xlsSheet* copied = s_book->getSheet(0);
    const bool objects = copied != nullptr && const_cast<xlsSheet*>(copied)->getFirstGRObject() != nullptr;
    return objects || ClipOneRange(controller->getSelection());
}

bool xlsClipboardData::isCanEditPaste(xlsSSController* controller, void* record)
{
    if (controller == nullptr) {
        return false;
    }
    BString text;
    {
        // A text the heap cut short would look like another program's: no paste then.
        const NullRefusalWatch refusals;
        text = PlatformText(record);
        if (refusals.refused()) {
            return false;
        }
    }
    bool answer = false;
    if (!text.isEmpty()) {
        // Another program replaced the platform text: a paste takes that text.
        if (s_current == nullptr || text != s_current->m_text) {
            s_copyKind = kNothing;
        }
        answer = true;
    }
    if (controller->isEditing()) {
        return answer;
    }
    if (s_copyKind == kObjects || s_copyKind == kCells) {
        return isCanEditPasteSpecial(controller, record);
    }
    return answer && ClipOneRange(controller->getSelection());
}

int xlsClipboardData::paste(short kind, xlsSSController* controller, void* record)
{
    if (controller == nullptr) {
        return 0;
    }
    if (controller->isEditing()) {
        return PasteEditText(controller, record);
    }
    // A cut's paste the heap cuts short, wherever it stops, puts the cut cells back where
    // they were: a move is whole or none, and no cell is left only in the clipboard.
    const NullRefusalWatch refusals;
    int result = 0;
    try {
        result = PasteChosen(kind, controller, record);
    } catch (...) {
        UndoCut();
        throw;
    }
    if (refusals.refused() && result != 1) {
        UndoCut();
        return -1;
    }
    if (result == 1) {
        g_pXlsBookCutSheet = nullptr;
    }
    return result;
}

int xlsClipboardData::PasteChosen(short kind, xlsSSController* controller, void* record)
{
    const bool can =
        kind == kPlainPaste ? isCanEditPaste(controller, record) : isCanEditPasteSpecial(controller, record);
    if (!can) {
        return 0;
    }
    return s_copyKind == kNothing ? PasteText(kind, controller, record) : PasteCells(kind, controller);
}

void xlsClipboardData::UndoCut()
{
    xlsSheet* cut = g_pXlsBookCutSheet;
    const xlsTRange* from = getRange(nullptr);
    if (cut == nullptr || from == nullptr || s_copyKind != kCells) {
        return;
    }
    PutBlock(cut, s_book->getSheet(0), *from);
    g_pXlsBookCutSheet = nullptr;
}

int xlsClipboardData::PasteText(short kind, xlsSSController* controller, void* record)
{
    const BString text = PlatformText(record);
    xlsSheet* sheet = controller->getSheet();
    xlsSelection* selection = controller->getSelection();
    if (text.isEmpty() || sheet == nullptr || selection == nullptr) {
        return 1;
    }
    xlsTRange range(selection->getActiveRow(), selection->getActiveCol());
    if (!sheet->setClipText(text, range, kind == kIntoExisting)) {
        // Refused whole over part of an array formula: the range is the one the text covers.
        xlsAction* action = controller->getAction();
        const int locked = action != nullptr ? action->checkLocked(range, kClipLockCheck) : 1;
        if (locked != 1) {
            return locked;
        }
    }
    selection->setSelection(range);
    if (xlsSSView* view = controller->getView()) {
        view->invalidateCells();
    }
    return 1;
}

int xlsClipboardData::PasteCells(short kind, xlsSSController* controller)
{
    xlsSheet* copied = s_book != nullptr ? s_book->getSheet(0) : nullptr;
    xlsSheet* sheet = controller->getSheet();
    xlsSelection* selection = controller->getSelection();
    if (copied == nullptr || sheet == nullptr) {
        return 0;
    }
    if (controller->copyAllObjectsFromSheet(copied) != 0) {
        return 1;
    }
    const xlsTRange* from = getRange(controller);
    if (!ClipOneRange(selection) || from == nullptr) {
        return -1;
    }
    xlsTRange target = selection->getRange(0);
    xlsSheet* cut = g_pXlsBookCutSheet;
    const int fits = sheet->checkCopyRange(target, copied, *from, cut, true);
    if (fits != 1) {
        return fits;
    }
    target = selection->getRange(0);
    // The sheet's paste writes nothing over part of an array formula: refused here, or the
    // paste would pass for done with an undo step and no change.
    xlsTRange block = target;
    xlsSheet::WidenDestination(block, *from, true);
    xlsAction* action = controller->getAction();
    const int locked = action != nullptr ? action->checkLocked(block, kClipLockCheck) : 1;
    if (locked != 1) {
        return locked;
    }
    if (WriteWholeOrNone(sheet, target, block, copied, *from, cut, kind) != 1) {
        return -1;
    }
    selection->setSelection(target);
    if (xlsSSView* view = controller->getView()) {
        view->invalidateCells();
    }
    return 1;
}

const xlsTRange* xlsClipboardData::getRange(xlsSSController* /*controller*/)
{
    if ((s_copyKind != kObjects && s_copyKind != kCells) || s_book == nullptr || s_book->getSheet(0) == nullptr) {
        return nullptr;
    }
    const xlsSelection* selection = s_book->getSheet(0)->getViewInfo()->getSelection();
    return selection != nullptr && selection->getRangeCount() > 0 ? &selection->getRange(0) : nullptr;
}

int xlsClipboardData::WriteWholeOrNone(xlsSheet* sheet, xlsTRange& target, const xlsTRange& block, xlsSheet* copied,
                                       const xlsTRange& from, xlsSheet* cut, short kind)
{
    // A paste the heap cuts short would leave part of the block written: what the block held
    // goes back (a cut's cells go back to their place in paste).
    const NullRefusalWatch refusals;
    // Kept at the same cells in a book of the sheet's group: its formulas keep the engine's
    // references and go back unshifted.
    xlsSheet* held = FreshSheet(s_held, sheet->getBook()->getGroup());
    if (held != nullptr) {
        PutBlock(held, sheet, block);
    }
    if (held == nullptr || refusals.refused()) {
        return -1;
    }
    // Once the cells are whole, a refusal in moving a cut's references leaves them whole.
    int written = 0;
    try {
        written = sheet->copyRange(target, copied, from, cut, kClipLockCheck, true, kind);
    } catch (...) {
        PutBlock(sheet, held, block);
        throw;
    }
    if (written == xlsSheet::kCutShort) {
        PutBlock(sheet, held, block);
        return -1;
    }
    sheet->updateRows(target.getRow1(), target.getRow2(), false, true);
    return 1;
}

void xlsClipboardData::PutBlock(xlsSheet* into, xlsSheet* from, const xlsTRange& block)
{
    xlsTRange cells = block;
    into->copyRange(cells, from, block, nullptr, 0, false, xlsSheet::kPasteAll);
    into->updateRows(block.getRow1(), block.getRow2(), false, true);
}
