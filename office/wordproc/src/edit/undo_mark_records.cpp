// Records of bookmarks, bullets, bullet depths and frame alignments. Each run exchanges what
// the record holds with what the document has, so one handler serves undo and redo.
#include "wordproc/undo_mark_records.h"

#include <algorithm>
#include <new>

#include "bullet_edits.h"
#include "list_marks.h"
#include "undo_record_places.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

int LineBulletDepth(const CLine* line) { return line != nullptr ? line->bulletDepth() : 0; }

void SetLineBulletDepth(CLine* line, int depth) { line->setBulletDepth(depth); }

CUndoBookmark::~CUndoBookmark()
{
    delete startMark;
    delete endMark;
    delete entry;
}

CUndoInsertBullet::~CUndoInsertBullet() { delete snapshot; }

namespace {

bool LocateBoth(FennikDoc* doc, const CCharPos& start, const CCharPos& end, CLocation& from, CLocation& to)
{
    return doc != nullptr && start.isValid() && end.isValid() && start.getLocation(doc, from) != 0 &&
           end.getLocation(doc, to) != 0;
}

template <typename Record>
Record* PlacedRecord(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine, int endIndex)
{
    if (doc == nullptr || startLine == nullptr || endLine == nullptr || startLine->getFrame() == nullptr ||
        endLine->getFrame() == nullptr) {
        return nullptr;
    }
    auto* record = new Record();
    if (record == nullptr || PositionOf(doc, startLine, startIndex, record->start) == 0 ||
        PositionOf(doc, endLine, endIndex, record->end) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

// The range laid out again from its first changed line, the caret at its end and, when the
// range holds anything, the selection from its start.
void ShowRange(CCmdEngine* engine, const CCharPos& start, const CCharPos& end, CLine* firstChanged)
{
    FennikDoc* doc = DocumentOf(engine);
    CTextProc::arrangeAndExpandFrame(doc, firstChanged, nullptr, 1, 7);
    if (engine->caret.settleAt(end) != 0 && !(start.checkSameParagraph(end) && start.paraColumn == end.paraColumn)) {
        engine->caret.selectFrom(start);
    }
}

// Bit 2 of the line's statuses follows whether it still holds a bookmark mark.
void RefreshBookmarkStatus(CLine* line)
{
    int holds = 0;
    for (int i = 0; i < line->getCharNum() && holds == 0; ++i) {
        holds = line->getCharSet(i)->isBookmarkLink() != 0 ? 1 : 0;
    }
    line->setStatus(CLine::kBookmarks, holds);
}

bool IsMarkPair(const CCharSet* start, const CCharSet* end)
{
    return start != nullptr && end != nullptr && start->isBookmarkStartLink() && end->isBookmarkEndLink() &&
           start->code == end->code;
}

// The end of a bookmark once its start mark is out of the text.
CCharPos EndWithoutStartMark(const CCharPos& start, const CCharPos& end)
{
    CCharPos at = end;
    if (start.checkSameParagraph(end)) {
        at.paraColumn = std::max(at.paraColumn - 1, 0);
    }
    return at;
}

}  // namespace

CUndoBookmark* CUndoEngine::makeUndoInsertBookmark(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                                   int endIndex)
{
    return PlacedRecord<CUndoBookmark>(doc, startLine, startIndex, endLine, endIndex);
}

CUndoBookmark* CUndoEngine::makeUndoDeleteBookmark(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                                   int endIndex)
{
    auto* record = PlacedRecord<CUndoBookmark>(doc, startLine, startIndex, endLine, endIndex);
    if (record == nullptr) {
        return nullptr;
    }
    const CCharSet* start = startLine->getCharSet(startIndex);
    const CCharSet* end = endLine->getCharSet(endIndex);
    if (IsMarkPair(start, end)) {
        record->startMark = new (std::nothrow) CCharSet(*start);
        record->endMark = new (std::nothrow) CCharSet(*end);
    }
    if (record->startMark == nullptr || record->endMark == nullptr) {
        delete record;
        return nullptr;
    }
    record->entry = doc->bookmarkArray.getItem(start->code);
    return record;
}

// Takes the bookmark out: its two marks into the record, its entry out of the table.
int CUndoEngine::undoInsertBookmark(CCmdEngine* engine, CUndoBookmark* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation start;
    CLocation end;
    if (record == nullptr || record->startMark != nullptr || !LocateBoth(doc, record->start, record->end, start, end) ||
        !IsMarkPair(start.getCharacterOfLocation(), end.getCharacterOfLocation())) {
        return 0;
    }
    auto* startMark = new (std::nothrow) CCharSet(*start.getCharacterOfLocation());
    auto* endMark = new (std::nothrow) CCharSet(*end.getCharacterOfLocation());
    // The end mark goes first, so that the start's index still holds; taking one entry out
    // asks no memory, so the second cannot fail once the first has not.
    if (startMark == nullptr || endMark == nullptr ||
        CTextProc::deleteCharSet(doc, end.line, end.index, 1, nullptr) == 0 ||
        CTextProc::deleteCharSet(doc, start.line, start.index, 1, nullptr) == 0) {
        delete startMark;
        delete endMark;
        return 0;
    }
    engine->setTextMode(0);
    record->entry = doc->bookmarkArray.takeItem(startMark->code);
    record->startMark = startMark;
    record->endMark = endMark;
    RefreshBookmarkStatus(end.line);
    RefreshBookmarkStatus(start.line);
    ShowRange(engine, record->start, EndWithoutStartMark(record->start, record->end), start.line);
    return 1;
}

// Puts the bookmark back: its marks at their places, its entry at the table's end.
int CUndoEngine::redoInsertBookmark(CCmdEngine* engine, CUndoBookmark* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation start;
    CLocation end;
    if (record == nullptr || record->startMark == nullptr || record->endMark == nullptr ||
        !LocateBoth(doc, record->start, EndWithoutStartMark(record->start, record->end), start, end)) {
        return 0;
    }
    if (record->entry != nullptr && doc->bookmarkArray.appendItem(record->entry) == 0) {
        return 0;
    }
    // The end mark first: its place counts no start mark yet.
    const bool marksPut = CTextProc::insertCharSetArray(doc, end.line, end.index, record->endMark, 1, nullptr) != 0;
    if (!marksPut || CTextProc::insertCharSetArray(doc, start.line, start.index, record->startMark, 1, nullptr) == 0) {
        if (marksPut) {
            CTextProc::deleteCharSet(doc, end.line, end.index, 1, nullptr);
        }
        if (record->entry != nullptr) {
            doc->bookmarkArray.takeItem(record->entry->id);
        }
        return 0;
    }
    engine->setTextMode(0);
    start.line->setStatus(CLine::kBookmarks, 1);
    end.line->setStatus(CLine::kBookmarks, 1);
    delete record->startMark;
    delete record->endMark;
    record->startMark = nullptr;
    record->endMark = nullptr;
    record->entry = nullptr;
    ShowRange(engine, record->start, record->end, start.line);
    return 1;
}

int CUndoEngine::GetBulletDepth(CLine* startLine, CLine* endLine, BArray<uint16_t>& depths)
{
    depths.RemoveAll();
    if (startLine == nullptr) {
        return 1;
    }
    if (depths.Add(static_cast<uint16_t>(LineBulletDepth(startLine))) == nullptr) {
        return 0;
    }
    for (CLine* l = startLine; l != endLine && l != nullptr;) {
        l = l->getNext();
        if (l != nullptr && l->isParaStart() && depths.Add(static_cast<uint16_t>(LineBulletDepth(l))) == nullptr) {
            return 0;
        }
    }
    return 1;
}

CUndoBulletDepth* CUndoEngine::makeUndoIncDecBulletDepth(FennikDoc* doc, CLine* startLine, CLine* endLine,
                                                         int startIndex, int endIndex, int increase)
{
    auto* record = PlacedRecord<CUndoBulletDepth>(doc, startLine, startIndex, endLine, endIndex);
    if (record == nullptr) {
        return nullptr;
    }
    record->increase = increase != 0 ? 1 : 0;
    CLocation from;
    CLocation to;
    from.setLocation(startLine, startIndex, -1);
    to.setLocation(endLine, endIndex, -1);
    if (GetBulletDepth(startLine, endLine, record->depths) == 0 ||
        CTextProc::getSetLineParaAttID(from, to, record->paraAttrIds, 0) == 0 ||
        CTextProc::getSetCharSetAttID(from, to, record->textAttrIds, 0) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

namespace {

// The listed depths given paragraph by paragraph from the start line's paragraph on, each
// to all the paragraph's lines, which are laid out again.
void ApplyBulletDepths(CLine* startLine, const BArray<uint16_t>& depths)
{
    uint32_t next = 0;
    int depth = 0;
    for (CLine* l = startLine; l != nullptr; l = l->getNext()) {
        if (l == startLine || l->isParaStart()) {
            if (next == depths.count()) {
                return;
            }
            depth = depths[next++];
        }
        if (LineBulletDepth(l) != depth) {
            SetLineBulletDepth(l, depth);
            l->setStatus(CLine::kDirty, 1);
            l->setStatus(CLine::kPositionsValid, 0);
        }
    }
}

}  // namespace

int CUndoEngine::undoIncDecBulletDepth(CCmdEngine* engine, CUndoBulletDepth* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation start;
    CLocation end;
    if (record == nullptr || record->depths.count() == 0 || !LocateBoth(doc, record->start, record->end, start, end)) {
        return 0;
    }
    // Whole paragraphs: the depth commands change every line of each.
    CLine* first = start.line->getStartLineOfPara();
    CLocation from;
    CLocation to;
    from.setLocation(first, 0, -1);
    to.setLocation(end.line->getLastLineOfPara(), 0, -1);
    BArray<uint16_t> before;
    BArray<uint16_t> idsBefore;
    if (GetBulletDepth(first, end.line, before) == 0 || before.count() != record->depths.count() ||
        CTextProc::getSetLineParaAttID(from, to, idsBefore, 0) == 0) {
        return 0;
    }
    bullet_edits::ListRollback rollback;
    if (!rollback.take(first)) {
        return 0;
    }
    engine->setTextMode(0);
    ApplyBulletDepths(first, record->depths);
    // The indents the depths were stepped with come back with them, and outline numbers
    // follow their depths when the step renumbered them.
    const bool withIds = record->paraAttrIds.count() == idsBefore.count();
    if (withIds) {
        CTextProc::getSetLineParaAttID(from, to, record->paraAttrIds, 1);
    }
    if (record->renumbers != 0 && list_marks::RenumberRange(*engine, first, end.line) == 0) {
        rollback.restore(doc);
        return 0;
    }
    if (withIds) {
        record->paraAttrIds.assign(idsBefore);
    }
    ShowRange(engine, record->start, record->end, first);
    record->increase = record->increase != 0 ? 0 : 1;
    record->depths.assign(before);
    return 1;
}

CUndoVerticalAlign* CUndoEngine::makeUndoVerticalAlign() { return new CUndoVerticalAlign(); }

int CUndoEngine::undoVerticalAlign(CCmdEngine* engine, CUndoVerticalAlign* record)
{
    FennikDoc* doc = DocumentOf(engine);
    if (doc == nullptr || record == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < record->frames.count(); ++i) {
        CUndoFrameInfo& info = record->frames[i];
        CFrame* frame = CTextProc::findObjectWithID(doc, info.frameId);
        if (frame == nullptr) {
            continue;
        }
        const auto held = static_cast<uint8_t>(frame->verticalAlign());
        frame->setVerticalAlign(info.verticalAlign);
        info.verticalAlign = held;
        if (CLine* first = frame->getFirstLine(); first != nullptr) {
            for (CLine* l = first; l != nullptr && l->getFrame() == frame; l = l->getNext()) {
                l->setStatus(CLine::kDirty, 1);
            }
            CTextProc::arrangeMarkingLines(doc, first, nullptr);
        }
    }
    if (engine->caret.status == CCaret::kCaret) {
        engine->caret.show();
    }
    return 1;
}

namespace {

// The paragraph starts from `first`'s paragraph to `last`, in order.
template <typename Visit>
int ForEachParagraphStart(CLine* first, CLine* last, Visit visit)
{
    CLine* stop = last != nullptr ? last->getLastLineOfPara() : nullptr;
    for (CLine* p = first != nullptr ? first->getStartLineOfPara() : nullptr; p != nullptr;) {
        CLine* lastOfPara = p->getLastLineOfPara();
        CLine* next = lastOfPara->getNext();
        if (visit(p, lastOfPara) == 0) {
            return 0;
        }
        if (lastOfPara == stop || stop == nullptr) {
            break;
        }
        p = next;
    }
    return 1;
}

// The run of bullet entries after a paragraph's leading bookmarks: where it starts, how long.
int LeadingBullets(const CLine* line, int& at)
{
    at = CTextProc::getFirstBookmarkCount(line);
    int n = 0;
    while (at + n < line->getCharNum() && line->getCharSet(at + n)->isBulletLink()) {
        ++n;
    }
    return n;
}

}  // namespace

int CTextProc::takeBulletOutlineLinksInLines(CLine* first, CLine* last, CLineList* records)
{
    if (records == nullptr) {
        return 0;
    }
    return ForEachParagraphStart(first, last, [records](CLine* p, CLine*) {
        auto* copy = new CLine();
        if (copy == nullptr) {
            return 0;
        }
        int at = 0;
        const int n = LeadingBullets(p, at);
        CCharSetArray* entries = n > 0 ? copy->charSets() : nullptr;
        if (n > 0 && (entries == nullptr || entries->resize(static_cast<uint32_t>(n)) == 0)) {
            delete copy;
            return 0;
        }
        for (int i = 0; i < n; ++i) {
            (*entries)[static_cast<uint32_t>(i)] = *p->getCharSet(at + i);
        }
        copy->m_nParaAttrID = p->m_nParaAttrID;
        copy->m_nBulletID = p->m_nBulletID;
        copy->m_nBulletNum = p->m_nBulletNum;
        copy->m_listStatus = p->m_listStatus;
        SetLineBulletDepth(copy, LineBulletDepth(p));
        records->insertAtTail(copy);
        return 1;
    });
}

int CTextProc::pushBulletOutlineLinksInLines(FennikDoc* doc, CLine* first, CLine* last, CLineList* records)
{
    CLine* record = records != nullptr ? records->getFirst() : nullptr;
    return ForEachParagraphStart(first, last, [doc, &record, records](CLine* p, CLine* lastOfPara) {
        if (record == nullptr) {
            return 0;
        }
        int at = 0;
        const int current = LeadingBullets(p, at);
        const int saved = record->getCharNum();
        // The saved bullets go in before the current ones come out, so that a refusal leaves
        // the paragraph as it was.
        if (saved > 0 && insertCharSetArray(doc, p, at, record->getCharSet(0), saved, nullptr) == 0) {
            return 0;
        }
        if (current > 0) {
            deleteCharSet(doc, p, at + saved, current, nullptr);
        }
        for (CLine* l = p;; l = l->getNext()) {
            l->m_nParaAttrID = record->m_nParaAttrID;
            l->m_nBulletID = record->m_nBulletID;
            l->m_nBulletNum = record->m_nBulletNum;
            l->m_listStatus = record->m_listStatus;
            SetLineBulletDepth(l, LineBulletDepth(record));
            l->setStatus(CLine::kDirty, 1);
            l->setStatus(CLine::kPositionsValid, 0);
            if (l == lastOfPara) {
                break;
            }
        }
        record = records->getNext(record);
        return 1;
    });
}

CUndoInsertBullet* CUndoEngine::makeUndoInsertBullet(FennikDoc* doc, CLine* startLine, int startIndex, CLine* endLine,
                                                     int endIndex)
{
    auto* record = PlacedRecord<CUndoInsertBullet>(doc, startLine, startIndex, endLine, endIndex);
    if (record == nullptr) {
        return nullptr;
    }
    record->snapshot = new CLineList();
    if (record->snapshot == nullptr ||
        CTextProc::takeBulletOutlineLinksInLines(startLine, endLine, record->snapshot) == 0) {
        delete record;
        return nullptr;
    }
    return record;
}

int CUndoEngine::undoInsertBullet(CCmdEngine* engine, CUndoInsertBullet* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation start;
    CLocation end;
    if (record == nullptr || record->snapshot == nullptr || !LocateBoth(doc, record->start, record->end, start, end)) {
        return 0;
    }
    CLine* firstOfRange = start.line->getStartLineOfPara();
    const int startBefore = start.line->getParaCharNum();
    const int endBefore = end.line->getParaCharNum();
    auto* now = new CLineList();
    if (now == nullptr || CTextProc::takeBulletOutlineLinksInLines(start.line, end.line, now) == 0 ||
        now->getTotalLine() != record->snapshot->getTotalLine()) {
        delete now;
        return 0;
    }
    // The outline numbers after the range follow the numbers it has again; a refusal there
    // puts every list paragraph back as it stood.
    bullet_edits::ListRollback rollback;
    bool refused = !rollback.take(firstOfRange);
    if (!refused && CTextProc::pushBulletOutlineLinksInLines(doc, start.line, end.line, record->snapshot) == 0) {
        // Back to what stood before; the paragraphs not reached are unchanged already.
        CTextProc::pushBulletOutlineLinksInLines(doc, start.line, end.line, now);
        refused = true;
    } else if (!refused) {
        list_marks::Renumber(*engine, end.line, refused, nullptr);
        if (refused) {
            rollback.restore(doc);
        }
    }
    if (refused) {
        delete now;
        return 0;
    }
    const bool oneLine = start.line == end.line;
    const int startAfter = start.line->getParaCharNum();
    const int endAfter = end.line->getParaCharNum();
    delete record->snapshot;
    record->snapshot = now;
    engine->setTextMode(0);
    // Each place moves with its paragraph's bullets.
    record->start.paraColumn = std::max(record->start.paraColumn + startAfter - startBefore, 0);
    record->end.paraColumn =
        std::max(record->end.paraColumn + (oneLine ? startAfter - startBefore : endAfter - endBefore), 0);
    ShowRange(engine, record->start, record->end, firstOfRange);
    return 1;
}

int CUndoEngine::runMarkRecordHandler(CCmdEngine* engine, CUndoCommand* entry, bool undo)
{
    switch (entry->kind) {
        case kUndoInsertBookmark:
        case kUndoDeleteBookmark: {
            auto* record = static_cast<CUndoBookmark*>(entry->data);
            // An inserted bookmark is taken out by its undo, a deleted one put back.
            return undo == (entry->kind == kUndoInsertBookmark) ? undoInsertBookmark(engine, record)
                                                                : redoInsertBookmark(engine, record);
        }
        case kUndoInsertBullet: return undoInsertBullet(engine, static_cast<CUndoInsertBullet*>(entry->data));
        case kUndoBulletDepth: {
            auto* record = static_cast<CUndoBulletDepth*>(entry->data);
            return undo ? undoIncDecBulletDepth(engine, record) : redoIncDecBulletDepth(engine, record);
        }
        case kUndoVerticalAlign: return undoVerticalAlign(engine, static_cast<CUndoVerticalAlign*>(entry->data));
        default: return -1;
    }
}
