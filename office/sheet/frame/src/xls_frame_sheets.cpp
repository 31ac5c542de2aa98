// The sheet tabs' commands: sheets inserted (named, or a copy of the current one), deleted,
// renamed and moved, the visible sheets' list kept in step and the view on a sheet that is.
#include "sheetframe/xls_frame.h"

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_copy_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_name.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_undo.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

// A name other readers refuse in a workbook: too long, or holding a refused character. An empty
// name is no name: the callers that take one give the sheet its default.
bool RefusedName(const BString& name)
{
    return !name.isEmpty() && !xlsSheetName::Takes(reinterpret_cast<const uint16_t*>(name.unicode()), name.length());
}

}  // namespace

void xlsFrame::CountSheetChange()
{
    if (m_undoManager != nullptr) {
        m_undoManager->setChangeCount(m_undoManager->getChangeCount() + 1);
    }
}

int xlsFrame::OnInsertSheet(Painter* painter, unsigned short visiblePosition, const BString& name, char copyCurrent)
{
    xlsBook* opened = book();
    if (m_view == nullptr || m_controller == nullptr || m_panel == nullptr || opened == nullptr) {
        return 0;
    }
    OnEndEdit(painter, false, true);
    if (RefusedName(name)) {
        return kNameNotAllowed;
    }
    if (!name.isEmpty()) {
        const BString wanted = name.upper();
        for (int i = 0; i < opened->getSheetCount(); ++i) {
            const xlsSheet* other = opened->getSheet(i);
            if (other != nullptr && other->getName().upper() == wanted) {
                return kNameTaken;
            }
        }
    }
    CountSheetChange();
    opened->remakeSheetInfo(0);
    int at = opened->getSheetCount();
    if (visiblePosition < GetVisibleSheetCount()) {
        at = GetSheetIndex(visiblePosition) + (xlsWndAdapter::isControlDown() ? 1 : 0);
    }
    int current = GetCurSheetIndex();
    if (opened->insertSheets(at, 1, nullptr) != 1) {
        return 0;
    }
    current += current >= at ? 1 : 0;
    xlsSheet* made = opened->getSheet(at);
    const xlsSheet* source = opened->getSheet(current);
    if (copyCurrent != 0 && source != nullptr) {
        const BString ownName = made->getName();
        xlsSSCopyInfo info(made, const_cast<xlsSheet*>(source));
        info.incNoCopyBetweenBooks();
        made->copy(source, &info);
        made->setName(ownName, false, true);
    }
    if (!name.isEmpty()) {
        made->setName(name, true, true);
    }
    made->setLoadMark(true);
    opened->remakeSheetInfo(0);
    OnSelectSheetCommand(static_cast<unsigned>(at));
    return 1;
}

int xlsFrame::OnDeleteSheet(Painter* painter, unsigned short visiblePosition)
{
    xlsBook* opened = book();
    const int visible = GetVisibleSheetCount();
    if (visible <= 1) {
        return kLastVisibleSheet;
    }
    if (visiblePosition >= visible) {
        return kPositionOutOfRange;
    }
    const int index = GetSheetIndex(visiblePosition);
    xlsSheet* doomed = opened != nullptr ? opened->getSheet(index) : nullptr;
    if (doomed == nullptr) {
        return kLastVisibleSheet;
    }
    if (!doomed->isLoadMarked()) {
        return kSheetLoading;
    }
    if (doomed->isProtected()) {
        return kProtected;
    }
    CountSheetChange();
    OnEndEdit(painter, true, false);
    // The view leaves the sheet first: for the next visible sheet, or the one before the last.
    int shown = GetCurSheetIndex();
    if (shown == index) {
        shown = GetSheetIndex(visiblePosition + 1 < visible ? visiblePosition + 1 : visiblePosition - 1);
        OnSelectSheetCommand(static_cast<unsigned>(shown));
    }
    if (m_undoManager != nullptr) {
        m_undoManager->reArrangeEdits(doomed);
    }
    if (m_sheetController != nullptr) {
        m_sheetController->init();
    }
    const int deleted = opened->deleteSheets(index, 1, nullptr);
    opened->remakeSheetInfo(0);
    if (deleted == 1) {
        OnSelectSheetCommand(static_cast<unsigned>(shown > index ? shown - 1 : shown));
    }
    return deleted == 1 ? 1 : 0;
}

int xlsFrame::OnRenameSheet(Painter* painter, unsigned short visiblePosition, const BString& name)
{
    CountSheetChange();
    OnEndEdit(painter, false, true);
    return setSheetName(name, visiblePosition);
}

int xlsFrame::setSheetName(const BString& name, int visiblePosition)
{
    xlsBook* opened = book();
    if (opened == nullptr || visiblePosition < 0 || visiblePosition >= GetVisibleSheetCount() || name.isEmpty()) {
        return 0;
    }
    const int index = GetSheetIndex(visiblePosition);
    xlsSheet* target = opened->getSheet(index);
    if (target == nullptr) {
        return 0;
    }
    if (target->isProtected()) {
        return kProtected;
    }
    if (RefusedName(name)) {
        return kNameNotAllowed;
    }
    if (index == GetCurSheetIndex() && target->getName() == name) {
        return 1;
    }
    return target->setName(name);
}

int xlsFrame::setSheetName(const BString& name)
{
    xlsSheet* current = sheet();
    if (current == nullptr) {
        return 0;
    }
    return RefusedName(name) ? kNameNotAllowed : current->setName(name);
}

BString xlsFrame::getSheetName() const
{
    const xlsSheet* current = sheet();
    return current != nullptr ? current->getName() : BString();
}

int xlsFrame::OnMoveSheet(Painter* painter, unsigned short from, unsigned short count, unsigned short to)
{
    xlsBook* opened = book();
    OnEndEdit(painter, false, true);
    if (opened == nullptr || GetVisibleSheetCount() < 2) {
        return kLastVisibleSheet;
    }
    if (from == to) {
        return 1;
    }
    CountSheetChange();
    const xlsSheet* shown = sheet();
    const int moved = opened->moveSheets(GetSheetIndex(from), count, GetSheetIndex(to), nullptr);
    if (moved == 1) {
        opened->clearSheetInfo();
        opened->remakeSheetInfo(0);
        // The sheet shown moves with its tab: by its old index the book would show, and the
        // commands change, whichever sheet came to stand there.
        const int index = shown != nullptr ? opened->find(shown) : -1;
        if (index >= 0 && index != GetCurSheetIndex()) {
            OnSelectSheetCommand(static_cast<unsigned>(index));
        } else if (index >= 0 && m_view != nullptr && m_view->getBook() == opened) {
            m_view->getBookViewInfo()->setOneSheetSelected(index);
        }
    }
    return moved;
}
