// The caret's place, its moves and the text edits made at it. Every edit ends by laying
// the changed lines out again and putting the caret back on its place, which is kept as
// paragraph and column because the layout replaces lines.
#include "wordproc/caret.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "erased_frames.h"
#include "format_edits.h"
#include "list_marks.h"
#include "undo_group.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "../document/text_codes.h"

namespace {

constexpr int kShift = 1;
constexpr int kCtrl = 2;

bool EndsInBreak(const CLine* line) { return line->isParaEnd() || line->haveSoftEnter(); }

// A wrap position has two names: the end of one line and the start of the next.
bool SamePlace(const CLine* a, int aColumn, const CLine* b, int bColumn)
{
    auto endMeetsStart = [](const CLine* end, int endColumn, const CLine* start, int startColumn) {
        return startColumn == 0 && end->getNext() == start && endColumn == end->getCharNum();
    };
    return a == b ? aColumn == bColumn : endMeetsStart(a, aColumn, b, bColumn) || endMeetsStart(b, bColumn, a, aColumn);
}

using format_edits::RecordsUndo;

// Characters that keep a right-to-left attribute.
bool KeepsRtl(uint16_t code)
{
    return CCharSet::isRTLReading(code) || (code >= '0' && code <= '9') || CTextProc::isBidiSpecialChar(code) ||
           (code >= 9 && code <= 13) || code == ' ';
}

}  // namespace

CCaret::CCaret(CCmdEngine* owner) : engine(owner) { init(); }

void CCaret::init()
{
    column = anchorColumn = 0;
    realColumn = anchorRealColumn = -1;
    frame = nullptr;
    line = anchorLine = nullptr;
    status = kNone;
    caretMode = 0;
    compositionLength = 0;
    frameType = 0;
    frameId = 0;
    lineIndex = 0;
    footnoteRenumber = endnoteRenumber = 0;
    visible = 0;
    compositionCursor = -1;
}

void CCaret::noteStandIn(StandIn& standIn, const CLine* end, const CLine* gone, CLine* before, CLine* after)
{
    if (gone == nullptr) {
        return;
    }
    if (end == gone) {
        standIn = {gone, before != nullptr ? before : after, before != nullptr};
    } else if (standIn.line == gone) {
        // The stand-in left too: the one standing in for it takes its place.
        standIn.line = before != nullptr ? before : after;
        standIn.atEnd = before != nullptr;
    }
}

void CCaret::lineUnlinked(const CLine* gone, CLine* before, CLine* after)
{
    noteStandIn(lineStandIn_, line, gone, before, after);
    noteStandIn(anchorStandIn_, anchorLine, gone, before, after);
}

bool CCaret::leaveFreedLine(CLine*& at, int32_t& col, StandIn& standIn, const CLine* gone)
{
    if (standIn.line == gone) {
        standIn = {};
    }
    if (at != gone) {
        return false;
    }
    CLine* to = standIn.of == gone ? standIn.line : nullptr;
    at = to;
    col = 0;
    if (to != nullptr && standIn.atEnd) {
        col = std::max(0, to->getCharNum() - (to->endsWithParagraphMark() ? 1 : 0));
    }
    standIn = {};
    return true;
}

void CCaret::lineFreed(const CLine* gone)
{
    if (leaveFreedLine(line, column, lineStandIn_, gone)) {
        realColumn = -1;
    }
    if (leaveFreedLine(anchorLine, anchorColumn, anchorStandIn_, gone)) {
        anchorRealColumn = -1;
    }
    if (line == nullptr) {
        status = kNone;
    } else if (anchorLine == nullptr && status == kSelection) {
        anchorLine = line;
        anchorColumn = column;
    }
}

FennikDoc* CCaret::document() const { return engine != nullptr ? engine->document : nullptr; }

void CCaret::setFrame(CFrame* at)
{
    frame = at;
    if (at != nullptr) {
        frameType = at->m_nType;
        frameId = static_cast<uint32_t>(at->m_nID);
    }
}

void CCaret::setCaretStatus(int value)
{
    status = static_cast<uint8_t>(value);
    if (value == kCaret || value == kSelection) {
        caretMode = value == kSelection ? 1 : 0;
    }
}

CFrame* CCaret::getLineFrame() const { return line != nullptr ? line->getFrame() : nullptr; }

void CCaret::update(CLine* at, int col, int value, int takeAttribute, int)
{
    if (at == nullptr || at->getFrame() == nullptr) {
        init();
        return;
    }
    setFrame(at->getFrame());
    line = at;
    column = col;
    lineIndex = 1;
    if (value != 255) {
        setCaretStatus(value);
    }
    if (takeAttribute != 0) {
        setFontAttr(0);
    }
    caretMode = status == kSelection ? 1 : 0;
}

void CCaret::update(const CLocation& location, int value, int takeAttribute, int updateTable)
{
    update(location.line, location.index, value, takeAttribute, updateTable);
    realColumn = -1;
}

void CCaret::updateMS(CLine* at, int col, int realCol)
{
    if (at != nullptr && col >= 0 && col <= at->getCharNum()) {
        anchorLine = at;
        anchorColumn = col;
    } else {
        anchorLine = nullptr;
        anchorColumn = 0;
    }
    anchorRealColumn = realCol;
    caretMode = 0;
}

void CCaret::show()
{
    if (status == kCaret && line != nullptr) {
        visible = 1;
    }
}

int CCaret::hasMarkingData() const
{
    if (status != kSelection || anchorLine == nullptr || line == nullptr) {
        return 0;
    }
    if (anchorLine == line && anchorColumn == column) {
        return 0;
    }
    // From a line's end to the next line's start is no text.
    const bool lineEndToNextStart =
        (anchorLine->getNext() == line && anchorColumn >= anchorLine->getCharNum() && column == 0) ||
        (line->getNext() == anchorLine && column >= line->getCharNum() && anchorColumn == 0);
    return lineEndToNextStart ? 0 : 1;
}

int CCaret::availableInput() const
{
    return status != kNone && status != kNoInput && engine != nullptr && line != nullptr ? 1 : 0;
}

int CCaret::getTextAttID()
{
    FennikDoc* doc = document();
    return doc != nullptr ? doc->textAttArray.getAttrID(typingAttr) : 0;
}

void CCaret::setFontAttr(int fromSelectionStart)
{
    FennikDoc* doc = document();
    const int n = line != nullptr ? line->getCharNum() : 0;
    if (doc == nullptr || AppStatic().bulkInsertion != 0 || n == 0) {
        return;
    }
    column = column < n ? column : n;
    int p = realColumn >= 0 ? realColumn : column;
    if (fromSelectionStart != 0 && status == kSelection) {
        p = (anchorRealColumn >= 0 ? anchorRealColumn : anchorColumn) + 1;
    }
    p = p < n ? p : n;
    const CCharSet* chosen = nullptr;
    if (p > 0) {
        chosen = line->getCharSet(p - 1);
        const bool notLast = p - 1 < n - 1;
        if (notLast && (chosen->isBulletLink() || chosen->isBookmarkLink() != 0 || chosen->isAnchorLink() ||
                        chosen->isFieldEndLink())) {
            chosen = line->getCharSet(p);
        } else if (notLast && chosen->isWhiteCharacterLink(false) && column < n &&
                   !line->getCharSet(column)->isWhiteCharacterLink(false)) {
            chosen = line->getCharSet(column);
        }
    } else {
        chosen = line->getCharSet(0);
        CLine* previous = line->getPrevInFrame();
        if (chosen->isWhiteCharacterLink(false) && previous != nullptr && previous->getCharNum() > 0 &&
            !previous->isParaEnd()) {
            chosen = previous->getLastLink();
        }
    }
    if (chosen == nullptr) {
        return;
    }
    doc->textAttArray.getAttr(typingAttr, chosen->attrId);
    typingAttr.linkType = 0;
    typingAttr.subType = 0;
}

int CCaret::IsStartOfSentence() const
{
    if (status != kCaret || line == nullptr) {
        return 0;
    }
    if (line->isParaStart()) {
        bool onlyMarks = true;
        for (int i = 0; i < column && i < line->getCharNum() && onlyMarks; ++i) {
            const CCharSet* c = line->getCharSet(i);
            onlyMarks =
                c->isBookmarkStartLink() || c->isBookmarkEndLink() || c->isFieldStartLink() || c->isFieldEndLink();
        }
        if (onlyMarks) {
            return 1;
        }
    }
    const CCharSet* before = column >= 1 ? line->getCharSet(column - 1) : nullptr;
    const CCharSet* stop = column >= 2 ? line->getCharSet(column - 2) : nullptr;
    return before != nullptr && stop != nullptr && before->isSpace() && stop->isTextLink() &&
                   (stop->code == '!' || stop->code == '.' || stop->code == '?')
               ? 1
               : 0;
}

bool CCaret::isSkipLink(int backward) const
{
    const CCharSet* c = nullptr;
    if (column < line->getCharNum()) {
        c = line->getCharSet(column);
    } else if (backward != 0) {
        c = column > 0 ? line->getCharSet(column - 1) : nullptr;
    } else if (CLine* next = line->getNext(); next != nullptr) {
        c = next->getFirstLink();
    }
    return c != nullptr && c->isBookmarkLink() != 0;
}

int CCaret::increase(int skip)
{
    if (line == nullptr) {
        return 0;
    }
    do {
        if (column < line->getCharNum()) {
            ++column;
        } else if (CLine* next = line->getNext(); next != nullptr) {
            line = next;
            column = 0;
            setFrame(next->getFrame());
        } else {
            return 0;
        }
    } while (skip != 0 && isSkipLink(0));
    return 1;
}

int CCaret::decrease(int skip)
{
    if (line == nullptr) {
        return 0;
    }
    do {
        if (column > 0) {
            --column;
        } else if (CLine* previous = line->getPrev(); previous != nullptr) {
            line = previous;
            column = previous->getCharNum() > 0 ? previous->getCharNum() - 1 : 0;
            setFrame(previous->getFrame());
        } else {
            return 0;
        }
    } while (skip != 0 && isSkipLink(1) && column > 0);
    return 1;
}

int CCaret::leftOnly()
{
    if (line == nullptr) {
        return 0;
    }
    if (column > 0) {
        update(line, column - 1, kCaret, 0, 1);
        return 1;
    }
    CLine* previous = line->getPrev();
    if (previous == nullptr) {
        return 0;
    }
    update(previous, std::max(0, previous->getCharNum() - (previous->isParaEnd() ? 1 : 0)), kCaret, 0, 1);
    return 1;
}

int CCaret::rightOnly()
{
    if (line == nullptr) {
        return 0;
    }
    const CCharSet* c = line->getCharSet(column);
    if (column < line->getCharNum() && !c->isCROrSoftEnterLink()) {
        update(line, column + 1, kCaret, 0, 1);
        return 1;
    }
    CLine* next = line->getNext();
    if (next == nullptr) {
        return 0;
    }
    update(next, 0, kCaret, 0, 1);
    return 1;
}

int CCaret::collapseSelection(bool toAnchor)
{
    if (toAnchor) {
        line = anchorLine;
        column = anchorColumn;
        realColumn = anchorRealColumn;
    }
    update(line, column, kCaret, 1, 1);
    show();
    return 1;
}

void CCaret::takeRealColumn()
{
    if (realColumn >= 0) {
        column = realColumn;
        realColumn = -1;
    }
}

int CCaret::left(int withKey)
{
    if (engine == nullptr || line == nullptr || status == kNone) {
        return 0;
    }
    if (withKey != 0 && status == kSelection) {
        return collapseSelection(true);
    }
    takeRealColumn();
    for (;;) {
        if (column > 0) {
            --column;
            while (column != 0 && CTextProc::isInsideBulletLink(line, column) != 0) {
                --column;
            }
            break;
        }
        CLine* previous = line->getPrev();
        if (previous == nullptr) {
            return 0;
        }
        line = previous;
        column = previous->getCharNum();
        if (EndsInBreak(previous)) {
            --column;
            break;
        }
        // The wrap position is the next line's start: one key press passes it.
    }
    if (isSkipLink(1) && column > 0) {
        decrease(1);
    }
    update(line, column, 255, withKey, 1);
    show();
    return 1;
}

int CCaret::right(int withKey)
{
    if (engine == nullptr || line == nullptr || status == kNone) {
        return 0;
    }
    if (withKey != 0 && status == kSelection) {
        return collapseSelection(false);
    }
    takeRealColumn();
    for (;;) {
        const CCharSet* c = line->getCharSet(column);
        if (c != nullptr && !c->isCROrSoftEnterLink()) {
            ++column;
            while (column < line->getCharNum() && CTextProc::isInsideBulletLink(line, column) != 0) {
                ++column;
            }
            break;
        }
        CLine* next = line->getNext();
        if (next == nullptr) {
            return 0;
        }
        line = next;
        column = 0;
        if (c != nullptr) {
            break;
        }
        // Past the end of a wrapped line: the step from the next line's start is taken.
    }
    if (isSkipLink(0)) {
        increase(1);
    }
    update(line, column, 255, withKey, 1);
    show();
    return 1;
}

int CCaret::getLocationInLine(CLine* at, int32_t x, CLocation& location, int)
{
    FennikDoc* doc = document();
    if (doc == nullptr || at == nullptr || at->isOverFrame()) {
        return 0;
    }
    if ((at->isDirty() || at->getStatus(CLine::kPositionsValid) == 0) &&
        (at->getCharNum() == 0 || CTextProc::arrangeOneLine(doc, at, 1) == CTextProc::kFailed)) {
        return 0;
    }
    const int n = at->getCharNum();
    const auto boundary = [at](int i) {
        return i < static_cast<int>(at->m_arPos.count()) ? static_cast<int32_t>(at->m_arPos[static_cast<uint32_t>(i)])
                                                         : 0;
    };
    int atColumn = n;
    if (x > boundary(n)) {
        atColumn = n - (n > 0 && at->getLastLink()->isCROrSoftEnterLink() ? 1 : 0);
    } else {
        int i = 0;
        while (i < n && boundary(i) < x) {
            ++i;
        }
        atColumn = boundary(i) == x || i == 0 || boundary(i) - x < x - boundary(i - 1) ? i : i - 1;
        if (atColumn == n && n > 0 && at->getLastLink()->isCROrSoftEnterLink()) {
            --atColumn;
        }
    }
    location.setLocation(at, atColumn, -1);
    return 1;
}

int CCaret::vertical(bool upward, int withKey)
{
    FennikDoc* doc = document();
    if (engine == nullptr || doc == nullptr || line == nullptr || status == kNone) {
        return 0;
    }
    if (withKey != 0 && status == kSelection) {
        if (upward) {
            line = anchorLine;
            column = anchorColumn;
        }
        setCaretStatus(kCaret);
    }
    if (engine->caretX == -1) {
        engine->caretX = CTextProc::getCharPos(doc, line, column);
    }
    CLine* target = upward ? line->getPrev() : line->getNext();
    CLocation at;
    if (target != nullptr && getLocationInLine(target, engine->caretX, at, upward ? 0 : 1) != 0) {
        update(at.line, at.index, 255, withKey, 1);
    } else if (withKey != 0) {
        update(line, upward ? 0 : line->getCharNum() - 1, 255, 1, 1);
    } else {
        return 0;
    }
    show();
    return 1;
}

int CCaret::up(int withKey) { return vertical(true, withKey); }

int CCaret::down(int withKey) { return vertical(false, withKey); }

int CCaret::home()
{
    if (line == nullptr) {
        return 0;
    }
    if (status == kSelection) {
        line = anchorLine;
    }
    update(line, 0, kCaret, 1, 1);
    realColumn = -1;
    show();
    return 1;
}

int CCaret::end()
{
    if (line == nullptr) {
        return 0;
    }
    update(line, line->getCharNum() - (line->isParaEnd() ? 1 : 0), kCaret, 1, 1);
    realColumn = -1;
    show();
    return 1;
}

int CCaret::moveToStartOfDoc(int)
{
    FennikDoc* doc = document();
    CLine* first = doc != nullptr ? doc->getFirstLine() : nullptr;
    if (first == nullptr) {
        setCaretStatus(kNone);
        return 0;
    }
    update(first, 0, kCaret, 1, 1);
    return 1;
}

int CCaret::moveToEndOfDoc(int)
{
    FennikDoc* doc = document();
    CLine* last = doc != nullptr ? CTextProc::getLastBasicLineOfDoc(doc) : nullptr;
    if (last == nullptr) {
        setCaretStatus(kNone);
        return 0;
    }
    update(last, last->getCharNum() - (last->isParaEnd() ? 1 : 0), kCaret, 1, 1);
    return 1;
}

int CCaret::getParaColumn(int& para, int& offset) const
{
    FennikDoc* doc = document();
    return doc != nullptr && line != nullptr
               ? CTextProc::getParaColIndex(doc, line->getFrame(), line, realColumn >= 0 ? realColumn : column, para,
                                            offset)
               : 0;
}

int CCaret::settleAt(const CCharPos& position, CLine* changed)
{
    FennikDoc* doc = document();
    CLocation at;
    if (doc == nullptr || (changed == nullptr && position.getLocation(doc, at) == 0)) {
        return 0;
    }
    CTextProc::arrangeAndExpandFrame(doc, changed != nullptr ? changed : at.line, nullptr, 1, 7);
    if (position.getLocation(doc, at) == 0) {
        init();
        return 0;
    }
    update(at, kCaret, 1, 0);
    anchorLine = nullptr;
    show();
    return 1;
}

int CCaret::settleAt(FennikDoc* doc, CLine* at, int col)
{
    CCharPos position;
    return at != nullptr && position.setCharPos(doc, at->getFrame(), at, col) != 0 ? settleAt(position) : 0;
}

int CCaret::selectFrom(const CCharPos& start)
{
    FennikDoc* doc = document();
    CLocation at;
    if (doc == nullptr || line == nullptr || start.getLocation(doc, at) == 0) {
        return 0;
    }
    updateMS(at.line, at.index, -1);
    if (SamePlace(anchorLine, anchorColumn, line, column)) {
        setCaretStatus(kCaret);
        return 1;
    }
    setCaretStatus(kSelection);
    AppStatic().selectionReversed = 0;
    return 1;
}

void CCaret::orderedSelection(CLine*& startLine, int& startColumn, CLine*& endLine, int& endColumn) const
{
    startLine = anchorLine;
    startColumn = anchorRealColumn >= 0 ? anchorRealColumn : anchorColumn;
    endLine = line;
    endColumn = realColumn >= 0 ? realColumn : column;
    int overStart = -1;
    int overEnd = -1;
    CTextProc::minMaxLineChar(startLine, startColumn, overStart, endLine, endColumn, overEnd);
}

void CCaret::orderedSpan(CLine*& startLine, int& startColumn, CLine*& endLine, int& endColumn) const
{
    if (status == kSelection && anchorLine != nullptr) {
        orderedSelection(startLine, startColumn, endLine, endColumn);
        return;
    }
    startLine = endLine = line;
    startColumn = endColumn = column;
}

int CCaret::deleteMarkData(int recordUndo)
{
    FennikDoc* doc = document();
    if (doc == nullptr || anchorLine == nullptr || line == nullptr) {
        return 0;
    }
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int startColumn = 0;
    int endColumn = 0;
    orderedSelection(startLine, startColumn, endLine, endColumn);
    CCharPos start;
    if (start.setCharPos(doc, startLine->getFrame(), startLine, startColumn) == 0) {
        return 0;
    }
    // Marks taken out with the text leave the numbers after them out of sequence.
    const bool listed = CTextProc::existBulletLink(startLine, endLine, startColumn, endColumn) != 0;
    UndoGroup group(doc);
    if (listed && engine != nullptr && RecordsUndo(recordUndo) &&
        !list_marks::RecordRenumbering(*engine, startLine, recordUndo)) {
        // Without it undo could not bring the numbers back: the deletion goes unrecorded.
        recordUndo = 0;
    }
    CUndoEngine& undo = doc->undoEngine;
    bool done = false;
    bool recorded = false;
    if (RecordsUndo(recordUndo)) {
        // Owned until the history takes it, however the deletion ends.
        std::unique_ptr<CUndoEraseMark> record(new CUndoEraseMark());
        if (record != nullptr &&
            undo.makeUndoDeleteMarkData(doc, startLine, endLine, startColumn, endColumn, record.get())) {
            done = true;
            try {
                recorded = undo.storeUndoData(kUndoDeleteMark, record.get()) != 0;
            } catch (...) {
                // Stopped while the history took it: the text goes back, so that the
                // deletion is not left made and unrecorded behind a failed command.
                CUndoEngine::undoDeleteMarkData(engine, record.get(), 0);
                throw;
            }
            if (recorded) {
                record.release();
            } else {
                undo.resetUndoData();
            }
        }
    }
    if (!done) {
        const int count = CTextProc::countCharSetsBetween(startLine, startColumn, endLine, endColumn);
        if (count <= 0 || ErasedFrames::deleteUnrecorded(doc, startLine, startColumn, count) == 0) {
            return 0;
        }
        // A change without a record: the history no longer fits the text.
        undo.resetUndoData();
    }
    CLocation joined;
    if (listed && engine != nullptr && start.getLocation(doc, joined) != 0) {
        list_marks::RenumberAfterEdit(*engine, joined.line, recorded ? recordUndo : 0);
    }
    return settleAt(start);
}

int CCaret::availableDelete() const
{
    const CCharSet* c = line->getCharSet(column);
    if (c == nullptr || line->getCharNum() == 0) {
        return 0;
    }
    if (column == line->getCharNum() - 1 && line->getNext() == nullptr) {
        // The text's final paragraph mark.
        return 0;
    }
    return c->getLinkType() == CCharSet::kText ? 1 : 0;
}

int CCaret::deleteChar(int forward, int recordUndo)
{
    FennikDoc* doc = document();
    if ((status != kCaret && status != kSelection) || doc == nullptr || line == nullptr) {
        return 0;
    }
    UndoGroup group(doc);
    if (status == kSelection) {
        if (hasMarkingData() == 0) {
            update(anchorLine, anchorColumn, kCaret, 1, 1);
            show();
            return 1;
        }
        return deleteMarkData(recordUndo);
    }
    CLine* const startLine = line;
    const int startColumn = column;
    auto restore = [&] {
        line = startLine;
        column = startColumn;
        return 0;
    };
    takeRealColumn();
    if (forward != 0) {
        if (column >= line->getCharNum()) {
            CLine* next = line->getNext();
            if (next == nullptr) {
                return restore();
            }
            line = next;
            column = 0;
        }
    } else if (decrease(0) == 0) {
        return restore();
    }
    if (markAvailableBulletLink()) {
        return deleteMarkData(recordUndo);
    }
    if (availableDelete() == 0) {
        return restore();
    }
    if (const int removed = deleteListMarks(); removed >= 0) {
        return removed != 0 ? 1 : restore();
    }
    CCharPos place;
    if (place.setCharPos(doc, line->getFrame(), line, column) == 0) {
        return restore();
    }
    hide();
    const int deleted = RecordsUndo(recordUndo)
                            ? doc->undoEngine.makeUndoDeleteChar(doc, line->getFrame(), line, column, 1, forward)
                            : CTextProc::deleteCharSet(doc, line, column, 1, nullptr);
    if (deleted == 0) {
        return restore();
    }
    if (!RecordsUndo(recordUndo)) {
        doc->undoEngine.resetUndoData();
    }
    if (compositionLength > 0) {
        --compositionLength;
    }
    settleAt(place);
    doc->setModifiedFlag(1);
    caretMode = 0;
    return 1;
}

uint16_t CCaret::typingAttIdFor(uint16_t code)
{
    FennikDoc* doc = document();
    const bool rtl = (typingAttr.scriptBits & CTextAtt::kScriptRtl) != 0;
    if ((!rtl && CCharSet::isRTLReading(code)) || (rtl && !KeepsRtl(code))) {
        typingAttr.scriptBits = static_cast<uint16_t>(typingAttr.scriptBits ^ CTextAtt::kScriptRtl);
    }
    return doc != nullptr ? doc->textAttArray.getAttrID(typingAttr) : 0;
}

int CCaret::insert(uint16_t code, uint8_t linkType, uint8_t subType, int recordUndo)
{
    FennikDoc* doc = document();
    if (code == 1 || doc == nullptr || availableInput() == 0) {
        return 0;
    }
    UndoGroup group(doc);
    if (status == kSelection) {
        if (hasMarkingData() != 0) {
            // Typing over a selection replaces it as one change.
            engine->doInsertString(&code, 1, recordUndo, 1, 0, 0);
            return status == kCaret ? 1 : 0;
        }
        update(anchorLine, anchorColumn, kCaret, 0, 1);
    }
    takeRealColumn();
    const CBullet* continued = nullptr;
    if (code == text_codes::kParagraphMark && !listBeforeParagraphMark(recordUndo, continued)) {
        return 0;
    }
    const CCharSet entry(code, typingAttIdFor(code), linkType, subType);
    CLine* const at = line;
    const int atColumn = column;
    CLocation end;
    if (CTextProc::insertCharSet(doc, at, atColumn, entry, &end) == 0) {
        return 0;
    }
    // The character's place serves the record and the caret: the body is walked once.
    CUndoEngine& undo = doc->undoEngine;
    CCharPos after;
    const bool placed = after.setCharPos(doc, at->getFrame(), at, atColumn) != 0;
    const bool recorded = placed && RecordsUndo(recordUndo) && undo.makeUndoInsertChar(after, 1, 1) != 0;
    if (!recorded) {
        undo.resetUndoData();
    }
    if (placed) {
        after.paraIndex += code == text_codes::kParagraphMark ? 1 : 0;
        after.paraColumn = code == text_codes::kParagraphMark ? 0 : after.paraColumn + 1;
        settleAt(after, at);
        if (continued != nullptr) {
            continueList(continued, at->getStartLineOfPara());
            if (!recorded) {
                // Its record alone would undo the list but leave the new paragraph.
                undo.resetUndoData();
            }
        }
    }
    doc->setModifiedFlag(1);
    caretMode = 0;
    return 1;
}

int CCaret::isForwardMarking() const { return engine != nullptr && !engine->movingEndFirst() ? 1 : 0; }

int CCaret::charProc(void*, uint16_t code, int, int, int recordUndo)
{
    if (AppStatic().noUndo != 0) {
        recordUndo = 0;
    }
    if (line == nullptr || status == kNone || status == kNoInput) {
        return code == 8 && engine != nullptr ? engine->processOnEditClear(nullptr, 1) : 0;
    }
    int result = 0;
    switch (code) {
        case 8:
            AppStatic().repeatedDelete = 0;
            result = deleteChar(0, recordUndo);
            break;
        case 10:
        case 13: result = insert(text_codes::kParagraphMark, 0, 0, recordUndo); break;
        case 27: break;
        default: result = insert(code, 0, 0, recordUndo); break;
    }
    if (engine != nullptr) {
        engine->caretX = -1;
    }
    return result;
}

void CCaret::moveMarkingEnd(int keyCode, int ctrl)
{
    switch (keyCode) {
        case kEnd:
            if (ctrl != 0) {
                CLine* last = line->m_pLineList != nullptr ? line->m_pLineList->getLast() : line;
                column = last->getCharNum() - 1;
                line = last;
            } else {
                column =
                    line->getCharNum() -
                    (line->isParaEnd() || (line->m_pLineList != nullptr && line->m_pLineList->getLast() == line) ? 1
                                                                                                                 : 0);
            }
            break;
        case kHome:
            if (ctrl != 0 && line->m_pLineList != nullptr) {
                line = line->m_pLineList->getFirst();
            }
            column = 0;
            break;
        case kLeft:
            if (ctrl == 0) {
                left(0);
            }
            break;
        case kRight:
            if (ctrl == 0) {
                right(0);
            }
            break;
        case kUp: up(0); break;
        case kDown: down(0); break;
        default: break;
    }
}

int CCaret::markingWithShiftKey(void* dc, int keyCode, int ctrl)
{
    // A selection stretched with shift held leaves the caret mode as it found it: only the
    // selection mode the user chose makes the plain arrows stretch it further; otherwise
    // they drop it.
    const uint8_t mode = caretMode;
    if (status == kCaret) {
        updateMS(line, column, realColumn);
        AppStatic().selectionReversed = 0;
    } else if (status == kSelection && AppStatic().selectionReversed != 0) {
        std::swap(anchorLine, line);
        std::swap(anchorColumn, column);
        std::swap(anchorRealColumn, realColumn);
    } else if (status != kSelection) {
        return 0;
    }
    if (line == nullptr || anchorLine == nullptr || line->getFrame() == nullptr) {
        return 0;
    }
    CLine* const oldLine = line;
    const int oldColumn = column;
    const int oldRealColumn = realColumn;
    moveMarkingEnd(keyCode, ctrl);
    if (line == oldLine && column == oldColumn) {
        if (AppStatic().selectionReversed != 0) {
            std::swap(anchorLine, line);
            std::swap(anchorColumn, column);
            std::swap(anchorRealColumn, realColumn);
        }
        return 0;
    }
    // Only the stretch the moving end crossed changes on screen; the engine's result code
    // then tells the caller that no redraw is needed.
    if (engine != nullptr) {
        engine->reverseDuringMark(static_cast<TqDC*>(dc), oldLine, line, oldColumn, column, oldRealColumn, realColumn);
    }
    hide();
    if (SamePlace(line, column, anchorLine, anchorColumn)) {
        setCaretStatus(kCaret);
        caretMode = mode;
        AppStatic().selectionReversed = 0;
        show();
        return 1;
    }
    int overAnchor = anchorRealColumn;
    int overCaret = realColumn;
    const int swapped =
        CTextProc::minMaxLineChar(anchorLine, anchorColumn, overAnchor, line, column, overCaret) == 1 ? 1 : 0;
    anchorRealColumn = overAnchor;
    realColumn = overCaret;
    AppStatic().selectionReversed = static_cast<uint8_t>(swapped);
    setCaretStatus(kSelection);
    caretMode = mode;
    return 1;
}

int CCaret::keyDownProc(void* painter, int keyCode, int modifiers)
{
    if (keyCode == kDelete) {
        return engine != nullptr ? engine->processOnEditClear(painter, 1) : 0;
    }
    if (status == kNone || status == kNoInput || line == nullptr) {
        return 0;
    }
    if ((modifiers & kShift) != 0) {
        return markingWithShiftKey(nullptr, keyCode, (modifiers & kCtrl) != 0 ? 1 : 0);
    }
    if (engine != nullptr && keyCode != kUp && keyCode != kDown) {
        engine->caretX = -1;
    }
    switch (keyCode) {
        case kEnd: return end();
        case kHome: return home();
        case kLeft: return left(1);
        case kRight: return right(1);
        case kUp: return up(1);
        case kDown: return down(1);
        default: return 0;
    }
}

int CCaret::insertHorizontalLineChar()
{
    if (engine == nullptr || line == nullptr) {
        return 0;
    }
    constexpr uint16_t kHorizontalLineMark = 12;
    engine->doInsertCWSTR(&kHorizontalLineMark, 1, 0, 0, 0);
    return 1;
}
