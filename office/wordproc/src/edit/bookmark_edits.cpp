// The bookmark table's editing side: a bookmark's two marks put in at the caret or taken
// out of the text with undo, and the caret sent to a bookmark.
#include <algorithm>

#include "format_edits.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_mark_records.h"

namespace {

enum MarkKind : uint8_t { kStartMark = 1, kEndMark = 2 };
// A bookmark of at most this many places reads as a place: the caret goes there.
constexpr int kPlaceWidth = 2;

// A mark takes the look of the character before its place (the first one at a line's
// start).
CCharSet MarkAt(const CLine* line, int index, uint16_t id, uint8_t kind)
{
    const CCharSet* before = line->getCharSet(std::max(index - 1, 0));
    return CCharSet(id, before != nullptr ? before->attrId : 0, CCharSet::kBookmark, kind);
}

// A column on the line after an entry taken out at `index` steps back over it.
void StepBack(CLine* line, int index, CLine* at, int32_t& column)
{
    if (at == line && column > index) {
        --column;
    }
}

}  // namespace

int CBookMarkArray::setBookMark(int id, CCmdEngine* engine)
{
    FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    CCaret* caret = engine != nullptr ? &engine->caret : nullptr;
    if (doc == nullptr || caret->line == nullptr) {
        return 0;
    }
    const bool selection = caret->status == CCaret::kSelection && caret->anchorLine != nullptr;
    if (!selection && caret->status != CCaret::kCaret && caret->status != CCaret::kNoInput) {
        return 0;
    }
    CLine* startLine = nullptr;
    int start = 0;
    CLine* endLine = nullptr;
    int end = 0;
    // In text order whichever way the selection was made.
    caret->orderedSpan(startLine, start, endLine, end);
    if (startLine->getCharSet(std::max(start - 1, 0)) == nullptr || start > startLine->getCharNum() ||
        end > endLine->getCharNum()) {
        return 0;
    }
    const auto code = static_cast<uint16_t>(id);
    const CCharSet endMark = MarkAt(endLine, end, code, kEndMark);
    const CCharSet startMark = MarkAt(startLine, start, code, kStartMark);
    // The end mark first, so that the start's index still holds.
    if (CTextProc::insertCharSet(doc, endLine, end, endMark, nullptr) == 0) {
        return 0;
    }
    if (CTextProc::insertCharSet(doc, startLine, start, startMark, nullptr) == 0) {
        CTextProc::deleteCharSet(doc, endLine, end, 1, nullptr);
        return 0;
    }
    const int endIndex = endLine == startLine ? end + 1 : end;
    startLine->setStatus(CLine::kBookmarks, 1);
    endLine->setStatus(CLine::kBookmarks, 1);
    if (format_edits::RecordsUndo(1)) {
        format_edits::StoreOrReset(doc, kUndoInsertBookmark,
                                   doc->undoEngine.makeUndoInsertBookmark(doc, startLine, start, endLine, endIndex));
    }
    return 1;
}

int CBookMarkArray::deleteBookMarkInDoc(CCmdEngine* engine, int id, int* recorded)
{
    FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    CRange range;
    if (recorded != nullptr) {
        *recorded = 0;
    }
    if (doc == nullptr || getItem(id) == nullptr ||
        CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(id), range) == 0) {
        return 0;
    }
    CLocation& start = range.start;
    CLocation& end = range.end;
    if (format_edits::RecordsUndo(1)) {
        CUndoBookmark* record =
            doc->undoEngine.makeUndoDeleteBookmark(doc, start.line, start.index, end.line, end.index);
        format_edits::StoreOrReset(doc, kUndoDeleteBookmark, record);
        if (recorded != nullptr && doc->undoEngine.isUndoAvailable() != 0) {
            *recorded = 1;
        }
    }
    // The end mark first: the start's index still holds. Taking an entry out asks no
    // memory, so the second cannot fail once the first has not.
    CCaret& caret = engine->caret;
    CTextProc::deleteCharSet(doc, end.line, end.index, 1, nullptr);
    StepBack(end.line, end.index, caret.line, caret.column);
    StepBack(end.line, end.index, caret.anchorLine, caret.anchorColumn);
    CTextProc::deleteCharSet(doc, start.line, start.index, 1, nullptr);
    StepBack(start.line, start.index, caret.line, caret.column);
    StepBack(start.line, start.index, caret.anchorLine, caret.anchorColumn);
    return 1;
}

int CBookMarkArray::gotoItem(CEditorPainter* painter, CCmdEngine* engine, const BString& name, int select)
{
    FennikDoc* doc = engine != nullptr ? engine->document : nullptr;
    int index = 0;
    CBookMark* item = getItem(name, index);
    CRange range;
    if (doc == nullptr || item == nullptr ||
        CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(item->id), range) == 0) {
        return 0;
    }
    item->start = range.start;
    item->end = range.end;
    engine->setTextMode(0);
    CCaret& caret = engine->caret;
    if (CTableEngine* tables = engine->getTableEngine(); tables != nullptr && tables->hasCellMarking()) {
        tables->clearCellMarking(nullptr);
    }
    caret.hide();
    const bool wide = range.start.line != range.end.line || range.end.index - range.start.index > kPlaceWidth;
    if (select != 0 && wide) {
        caret.update(range.end, CCaret::kCaret, 1, 0);
        caret.updateMS(range.start.line, range.start.index, -1);
        caret.setCaretStatus(CCaret::kSelection);
    } else {
        caret.update(range.start, CCaret::kCaret, 1, 0);
    }
    caret.show();
    engine->checkCaretPosition(caret.line, caret.column, 0, 0);
    if (painter != nullptr) {
        engine->adjustScreenPosition(painter);
    }
    return 1;
}
