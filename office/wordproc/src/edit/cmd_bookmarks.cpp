// The bookmark commands of the user interface: put one in at the caret, go to one, take
// one out, by name.
#include <algorithm>

#include "wordproc/bookmark.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

enum Action { kInsert = 0, kGoTo = 1, kDelete = 2 };

bool UsableName(const BString& name)
{
    return !name.isEmpty() && name.length() <= static_cast<uint32_t>(CCmdEngine::kBookmarkNameUnits);
}

// The next id above every id in use: ids a deleted bookmark's history still holds, or a
// file gave out of order, are never given twice.
int32_t FreeId(const CBookMarkArray& table)
{
    int32_t next = static_cast<int32_t>(table.count());
    for (uint32_t i = 0; i < table.count(); ++i) {
        next = std::max(next, table.itemAt(i)->id + 1);
    }
    return next;
}

}  // namespace

int CCmdEngine::OnBookMark(CEditorPainter* view, int action, const BString& name)
{
    switch (action) {
        case kInsert: return InsertBookMark(name);
        case kGoTo: return MoveBookMark(view, name);
        case kDelete: return DeleteBookMark(name);
        default: return 0;
    }
}

int CCmdEngine::InsertBookMark(const BString& name)
{
    if (document == nullptr || caret.line == nullptr ||
        (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection) || !UsableName(name)) {
        return 0;
    }
    CBookMarkArray& table = document->bookmarkArray;
    int index = 0;
    if (table.getItem(name, index) != nullptr) {
        return 0;
    }
    CLine* startLine = nullptr;
    int start = 0;
    CLine* endLine = nullptr;
    int end = 0;
    caret.orderedSpan(startLine, start, endLine, end);
    // After the start mark: one place on when it went into the same line.
    const int endIndex = endLine == startLine ? end + 1 : end;
    CLocation from;
    CLocation to;
    from.setLocation(startLine, start, -1);
    to.setLocation(endLine, endIndex, -1);
    table.nextId = FreeId(table);
    CBookMark* item = table.addItem(name, from, to);
    if (item == nullptr) {
        return 0;
    }
    if (table.setBookMark(item->id, this) == 0) {
        delete table.takeItem(item->id);
        return 0;
    }
    caret.settleAt(document, endLine, endIndex + 1);
    document->setModifiedFlag(1);
    return 1;
}

int CCmdEngine::MoveBookMark(CEditorPainter* view, const BString& name)
{
    if (document == nullptr) {
        return 0;
    }
    const int pageBefore = getCurrentPageNum(0);
    if (document->bookmarkArray.gotoItem(view, this, name, 1) == 0) {
        return 0;
    }
    const int pageNow = getCurrentPageNum(0);
    if (view != nullptr && pageNow != pageBefore) {
        view->curPage = pageNow;
    }
    document->drawFlags = static_cast<uint8_t>(document->drawFlags & ~FennikDoc::kInvalidArea);
    return 1;
}

int CCmdEngine::DeleteBookMark(const BString& name)
{
    if (document == nullptr) {
        return 0;
    }
    CBookMarkArray& table = document->bookmarkArray;
    int index = 0;
    CBookMark* item = table.getItem(name, index);
    CRange range;
    if (item == nullptr || CTextProc::getBookMarkItemRange(document, static_cast<uint16_t>(item->id), range) == 0) {
        return 0;
    }
    item->start = range.start;
    item->end = range.end;
    int recorded = 0;
    if (table.deleteBookMarkInDoc(this, item->id, &recorded) == 0) {
        return 0;
    }
    CBookMark* taken = table.takeItem(item->id);
    // The history's record keeps the entry while the bookmark is out; without one it goes.
    if (recorded == 0) {
        delete taken;
    }
    if (caret.line != nullptr) {
        caret.settleAt(document, caret.line, caret.column);
    }
    document->setModifiedFlag(1);
    return 1;
}
