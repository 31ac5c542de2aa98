// Records of typed, inserted, deleted and replaced text: positions kept as paragraph and
// column, the characters taken out moved into the record and back.
#include <algorithm>
#include <memory>
#include <new>

#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "erased_frames.h"
#include "format_edits.h"
#include "joined_paragraphs.h"
#include "undo_para_lines.h"
#include "undo_record_places.h"

namespace {

// The top record when it has that kind.
template <typename Record>
Record* TopRecord(const CStack& stack, int32_t kind)
{
    const CUndoCommand* top = stack.peek();
    return top != nullptr && top->kind == kind ? static_cast<Record*>(top->data) : nullptr;
}

uint16_t* CopyUnits(const uint16_t* text, int length)
{
    auto* copy = static_cast<uint16_t*>(TqMalloc(static_cast<int>(sizeof(uint16_t)) * (length + 1)));
    if (copy != nullptr) {
        for (int i = 0; i < length; ++i) {
            copy[i] = text[i];
        }
        copy[length] = 0;
    }
    return copy;
}

}  // namespace

CUndoAddChar::~CUndoAddChar() { delete saved; }

CUndoEraseMark::~CUndoEraseMark()
{
    delete removed;
    delete removedFrames;
    delete removedFootnotes;
    delete removedEndnotes;
}

CUndoReplaceString::~CUndoReplaceString()
{
    TqFree(putBack);
    TqFree(standing);
}

int CUndoEngine::makeUndoInsertChar(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count, int merge)
{
    CCharPos position;
    if (doc == nullptr || frame == nullptr || line == nullptr || position.setCharPos(doc, frame, line, index) == 0) {
        return 0;
    }
    return makeUndoInsertChar(position, count, merge);
}

int CUndoEngine::makeUndoInsertChar(const CCharPos& position, int count, int merge)
{
    if (count <= 0 || !position.isValid()) {
        return 0;
    }
    auto* top = TopRecord<CUndoAddChar>(undoStack, kUndoInsertChar);
    if (merge != 0 && top != nullptr && position.checkContinuousPos(top->position, top->count) == 2) {
        top->count += count;
        redoStack.removeAllElements();
        return 1;
    }
    return storeInsertion(kUndoInsertChar, position, count);
}

int CUndoEngine::makeUndoInsertString(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count)
{
    CCharPos position;
    if (doc == nullptr || frame == nullptr || count <= 0 || position.setCharPos(doc, frame, line, index) == 0) {
        return 0;
    }
    return storeInsertion(kUndoInsertString, position, count);
}

int CUndoEngine::storeInsertion(int32_t kind, const CCharPos& position, int count)
{
    // The caller's until the history holds it, also when the engine's stop unwinds the store.
    std::unique_ptr<CUndoAddChar> record(new CUndoAddChar());
    if (record == nullptr) {
        return 0;
    }
    record->position = position;
    record->count = count;
    if (storeUndoData(kind, record.get()) == 0) {
        return 0;
    }
    record.release();
    return 1;
}

int CUndoEngine::makeUndoDeleteChar(FennikDoc* doc, CFrame* frame, CLine* line, int index, int count, int forward)
{
    CCharPos position;
    if (doc == nullptr || frame == nullptr || line == nullptr || index > line->getCharNum() || count <= 0 ||
        position.setCharPos(doc, frame, line, index) == 0) {
        return 0;
    }
    auto* top = TopRecord<CUndoAddChar>(undoStack, kUndoDeleteChar);
    if (top != nullptr && top->saved != nullptr) {
        const int relation = position.checkContinuousPos(top->position, count);
        if (relation == 1 && forward != 0 && top->forward != 0) {
            if (CTextProc::deleteCharSet(doc, line, index, count, top->saved) == 0) {
                return 0;
            }
            top->count += count;
            redoStack.removeAllElements();
            return 1;
        }
        if (relation == 4 && forward == 0 && top->forward == 0) {
            // Back spaces: the characters go in front of those taken before.
            CCharSetArray* saved = top->saved;
            const int had = saved->n();
            if (saved->resize(static_cast<uint32_t>(had + count)) == 0) {
                return 0;
            }
            CCharSetArray taken;
            if (CTextProc::deleteCharSet(doc, line, index, count, &taken) == 0) {
                saved->resize(static_cast<uint32_t>(had));
                return 0;
            }
            for (int i = had - 1; i >= 0; --i) {
                (*saved)[static_cast<uint32_t>(i + count)] = (*saved)[static_cast<uint32_t>(i)];
            }
            for (int i = 0; i < count; ++i) {
                (*saved)[static_cast<uint32_t>(i)] = taken[static_cast<uint32_t>(i)];
            }
            top->position.paraColumn -= count;
            top->count += count;
            redoStack.removeAllElements();
            return 1;
        }
    }
    // Owned here until the history holds them: the engine's stop unwinds past the returns.
    std::unique_ptr<CUndoAddChar> record(new CUndoAddChar());
    std::unique_ptr<CCharSetArray> saved(record != nullptr ? new CCharSetArray() : nullptr);
    if (saved == nullptr || CTextProc::deleteCharSet(doc, line, index, count, saved.get()) == 0) {
        return 0;
    }
    record->position = position;
    record->count = count;
    record->forward = static_cast<uint8_t>(forward != 0 ? 1 : 0);
    record->saved = saved.release();
    // The deletion stands: without its record (refused, or the store stopped) older records
    // would no longer fit the text, and the history is cleared.
    struct ClearUnlessStored {
        CUndoEngine& history;
        bool stored = false;
        ~ClearUnlessStored()
        {
            if (!stored) {
                history.resetUndoData();
            }
        }
    } keep{*this};
    if (storeUndoData(kUndoDeleteChar, record.get()) != 0) {
        record.release();
        keep.stored = true;
    }
    return 1;
}

int CUndoEngine::makeUndoDeleteMarkData(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex, int endIndex,
                                        CUndoEraseMark* record)
{
    if (doc == nullptr || startLine == nullptr || endLine == nullptr || record == nullptr) {
        return 0;
    }
    CCharPos start;
    CCharPos end;
    const int count = CTextProc::countCharSetsBetween(startLine, startIndex, endLine, endIndex);
    if (count <= 0 || PositionOf(doc, startLine, startIndex, start) == 0 ||
        PositionOf(doc, endLine, endIndex, end) == 0) {
        return 0;
    }
    BArray<CJoinedParagraph> joined;
    if (joined_paragraphs::CollectJoinedParagraphs(startLine, startIndex, count, joined) == 0) {
        return 0;
    }
    ErasedFrames* made = nullptr;
    if (ErasedFrames::prepare(doc, startLine, startIndex, count, made) == 0) {
        return 0;
    }
    // Owned here until the record takes them, so that the engine's stop frees them.
    std::unique_ptr<ErasedFrames> erased(made);
    // The notes of removed references go out with them, into lists made before anything moves.
    std::unique_ptr<CLineList> footnotes(new CLineList());
    std::unique_ptr<CLineList> endnotes(footnotes != nullptr ? new CLineList() : nullptr);
    std::unique_ptr<CCharSetArray> removed(endnotes != nullptr ? new CCharSetArray() : nullptr);
    // Everything the record holds that asks memory is had before the text moves: a request
    // refused after the deletion would unwind with the text out of the document and the
    // record that held it gone.
    record->joined.RemoveAll();
    record->joined.assign(joined);
    if (removed == nullptr || record->joined.count() != joined.count() ||
        CTextProc::deleteCharSet(doc, startLine, startIndex, count, removed.get()) == 0) {
        return 0;
    }
    if (erased != nullptr) {
        erased->pull(doc, *removed);
    }
    int firstFootnote = 0;
    CTextProc::takeOutNotesOf(doc, removed.get(), footnotes.get(), endnotes.get(), &firstFootnote, nullptr);
    delete record->removed;
    record->removed = removed.release();
    delete record->removedFrames;
    record->removedFrames = erased.release();
    record->start = start;
    record->end = end;
    record->renumberStart = static_cast<uint16_t>(firstFootnote);
    delete record->removedFootnotes;
    delete record->removedEndnotes;
    record->removedFootnotes = footnotes->isEmpty() ? nullptr : footnotes.release();
    record->removedEndnotes = endnotes->isEmpty() ? nullptr : endnotes.release();
    return 1;
}

int CUndoEngine::makeUndoReplaceString(FennikDoc* doc, const CLocation& at, const uint16_t* takenOut,
                                       int takenOutLength, const uint16_t* putIn, int putInLength)
{
    CCharPos position;
    if (doc == nullptr || takenOutLength < 0 || putInLength < 0 || PositionOf(doc, at.line, at.index, position) == 0) {
        return 0;
    }
    // Owned here until the history holds it: the engine's stop unwinds past the returns.
    std::unique_ptr<CUndoReplaceString> record(new CUndoReplaceString());
    if (record == nullptr) {
        return 0;
    }
    record->position = position;
    // Both texts at their own length.
    record->putBack = CopyUnits(takenOut, takenOutLength);
    record->standing = CopyUnits(putIn, putInLength);
    record->putBackLength = takenOutLength;
    record->standingLength = putInLength;
    if (record->putBack == nullptr || record->standing == nullptr ||
        storeUndoData(kUndoReplaceString, record.get()) == 0) {
        return 0;
    }
    record.release();
    return 1;
}

int CUndoEngine::undoInsertChar(CCmdEngine* engine, CUndoAddChar* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || record->count <= 0 || record->saved != nullptr ||
        record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    engine->clearAllStatus();
    // Owned until the record keeps it: the engine's stop unwinds past the return.
    std::unique_ptr<CCharSetArray> saved(new CCharSetArray());
    if (saved == nullptr || CTextProc::deleteCharSet(doc, at.line, at.index, record->count, saved.get()) == 0) {
        return 0;
    }
    record->saved = saved.release();
    markChangeMade(engine);
    engine->caret.settleAt(record->position);
    return 1;
}

int CUndoEngine::redoInsertChar(CCmdEngine* engine, CUndoAddChar* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || record->count <= 0 || record->saved == nullptr ||
        record->saved->n() != record->count || record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    engine->clearAllStatus();
    CLocation end;
    if (CTextProc::insertCharSetArray(doc, at.line, at.index, &(*record->saved)[0], record->count, &end) == 0) {
        return 0;
    }
    delete record->saved;
    record->saved = nullptr;
    markChangeMade(engine);
    engine->caret.settleAt(doc, end.line, end.index);
    return 1;
}

int CUndoEngine::undoDeleteMarkData(CCmdEngine* engine, CUndoEraseMark* record, int restoreSelection)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || !record->start.isValid() || !record->end.isValid() ||
        record->removed == nullptr || record->removed->n() == 0 || record->start.getLocation(doc, at) == 0) {
        return 0;
    }
    engine->clearAllStatus();
    // The notes first, so that the later ones renumber past them before the references with
    // their own numbers come back; a failed insertion takes them out again.
    const bool notes = record->removedFootnotes != nullptr || record->removedEndnotes != nullptr;
    if (notes &&
        CTextProc::putBackNotes(doc, at.line->getFrame(), record->removedFootnotes, record->removedEndnotes) == 0) {
        return 0;
    }
    CLocation end;
    const int count = record->removed->n();
    if (CTextProc::insertCharSetArray(doc, at.line, at.index, &(*record->removed)[0], count, &end) == 0) {
        if (notes) {
            CTextProc::takeOutNotesOf(doc, record->removed, record->removedFootnotes, record->removedEndnotes, nullptr,
                                      nullptr);
        }
        return 0;
    }
    if (record->removedFrames != nullptr) {
        record->removedFrames->putBack(doc, at.line, at.index, count);
        delete record->removedFrames;
        record->removedFrames = nullptr;
    }
    delete record->removed;
    record->removed = nullptr;
    delete record->removedFootnotes;
    delete record->removedEndnotes;
    record->removedFootnotes = nullptr;
    record->removedEndnotes = nullptr;
    record->renumberStart = 0;
    joined_paragraphs::GiveBackJoinedParagraphs(at.line, record->joined);
    markChangeMade(engine);
    engine->caret.settleAt(doc, end.line, end.index);
    if (restoreSelection != 0) {
        engine->caret.selectFrom(record->start);
    }
    return 1;
}

int CUndoEngine::redoDeleteMarkData(CCmdEngine* engine, CUndoEraseMark* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation start;
    CLocation end;
    if (doc == nullptr || record == nullptr || record->removed != nullptr ||
        record->start.getLocation(doc, start) == 0 || record->end.getLocation(doc, end) == 0) {
        return 0;
    }
    engine->setTextMode(0);
    engine->clearAllStatus();
    const CCharPos at = record->start;
    if (doc->undoEngine.makeUndoDeleteMarkData(doc, start.line, end.line, start.index, end.index, record) == 0) {
        return 0;
    }
    markChangeMade(engine);
    engine->caret.settleAt(at);
    return 1;
}

int CUndoEngine::undoReplaceString(CCmdEngine* engine, CUndoReplaceString* record, int)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || record->putBack == nullptr || record->standing == nullptr ||
        record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    engine->clearAllStatus();
    if (CTextProc::replaceCharSets(doc, at, record->standingLength, record->putBack, record->putBackLength, nullptr) ==
        0) {
        return 0;
    }
    CCharPos end = record->position;
    end.paraColumn += record->putBackLength;
    std::swap(record->putBack, record->standing);
    std::swap(record->putBackLength, record->standingLength);
    markChangeMade(engine);
    engine->caret.settleAt(end);
    return 1;
}

namespace {

// Held by the caller's pointer until whole: the engine's stop may unwind through any request.
template <typename Record>
Record* RangeRecord(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex, int endIndex, bool chars)
{
    if (doc == nullptr || startLine == nullptr || endLine == nullptr) {
        return nullptr;
    }
    std::unique_ptr<Record> record(new Record());
    CLocation from;
    CLocation to;
    from.setLocation(startLine, startIndex, -1);
    to.setLocation(endLine, endIndex, -1);
    if (record == nullptr || PositionOf(doc, startLine, startIndex, record->start) == 0 ||
        PositionOf(doc, endLine, endIndex, record->end) == 0 ||
        (chars ? CTextProc::getSetCharSetAttID(from, to, record->ids, 0)
               : CTextProc::getSetLineParaAttID(from, to, record->ids, 0)) == 0) {
        return nullptr;
    }
    return record.release();
}

// Lines that start where the record's lines of other ids started take those ids again, once
// the layout has re-broken the paragraphs at the restored settings. The dirty-line pass lays
// them out: it breaks them again without first joining each paragraph into one line, which
// would hand every line the first one's id. A few rounds, since the ids given back may move
// the breaks once more.
void GiveBackLineIds(CCmdEngine* engine, const CUndoParaAttr& record, const BArray<CLineParaId>& lineIds)
{
    FennikDoc* doc = DocumentOf(engine);
    bool laid = false;
    for (int round = 0; round < 3; ++round) {
        CLocation from;
        CLocation to;
        if (record.start.getLocation(doc, from) == 0 || record.end.getLocation(doc, to) == 0 ||
            undo_para_lines::WriteLineIds(from, to, lineIds) <= 0) {
            break;
        }
        CLine* stop = CTextProc::arrangeDirtyLine(doc, from.line);
        CTextProc::invalidateTextArea(doc, from.line, stop != nullptr ? stop : to.line);
        laid = true;
    }
    // The caret's line may have gone in the pass.
    if (laid) {
        engine->caret.settleAt(record.start);
    }
}

// The record's ids and the document's exchanged (with paragraphs, their list depths and each
// line's id too); the range laid out again.
int ExchangeIds(CCmdEngine* engine, CUndoTextAttr* record, BArray<uint8_t>* depths)
{
    const bool chars = depths == nullptr;
    auto* paragraphs = static_cast<CUndoParaAttr*>(chars ? nullptr : record);
    FennikDoc* doc = DocumentOf(engine);
    CLocation from;
    CLocation to;
    if (doc == nullptr || record == nullptr || record->ids.count() == 0 || record->start.getLocation(doc, from) == 0 ||
        record->end.getLocation(doc, to) == 0) {
        return 0;
    }
    BArray<uint16_t> now;
    BArray<uint8_t> depthsNow;
    if ((chars ? CTextProc::getSetCharSetAttID(from, to, now, 0) : CTextProc::getSetLineParaAttID(from, to, now, 0)) ==
            0 ||
        now.count() != record->ids.count()) {
        return 0;
    }
    if (!chars &&
        (CTextProc::getSetLineBulletDepth(from, to, depthsNow, 0) == 0 || depthsNow.count() != depths->count())) {
        return 0;
    }
    BArray<CLineParaId> lineIdsNow;
    if (!chars && undo_para_lines::ReadLineIds(from, to, lineIdsNow) == 0) {
        return 0;
    }
    if (chars) {
        CTextProc::getSetCharSetAttID(from, to, record->ids, 1);
    } else {
        CTextProc::getSetLineParaAttID(from, to, record->ids, 1);
        CTextProc::getSetLineBulletDepth(from, to, *depths, 1);
        depths->assign(depthsNow);
    }
    record->ids.assign(now);
    // The record holds the other side whole before the layout, which the engine may stop:
    // the entry then moves across. A paragraph's lines take their ids back only once laid
    // out, from the ids kept here (shared, so nothing is asked of memory).
    BArray<CLineParaId> lineIdsThen;
    if (!chars) {
        lineIdsThen.assign(paragraphs->lineIds);
        paragraphs->lineIds.assign(lineIdsNow);
    }
    CUndoEngine::markChangeMade(engine);
    engine->caret.settleAt(record->start, from.line);
    if (!chars) {
        GiveBackLineIds(engine, *paragraphs, lineIdsThen);
    }
    return 1;
}

}  // namespace

CUndoTextAttr* CUndoEngine::makeUndoTextAtt(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex,
                                            int endIndex)
{
    return RangeRecord<CUndoTextAttr>(doc, startLine, endLine, startIndex, endIndex, true);
}

CUndoParaAttr* CUndoEngine::makeUndoParaAtt(FennikDoc* doc, CLine* startLine, CLine* endLine, int startIndex,
                                            int endIndex)
{
    std::unique_ptr<CUndoParaAttr> record(
        RangeRecord<CUndoParaAttr>(doc, startLine, endLine, startIndex, endIndex, false));
    CLocation from;
    CLocation to;
    from.setLocation(startLine, startIndex, -1);
    to.setLocation(endLine, endIndex, -1);
    if (record != nullptr && (CTextProc::getSetLineBulletDepth(from, to, record->depths, 0) == 0 ||
                              undo_para_lines::ReadLineIds(from, to, record->lineIds) == 0)) {
        return nullptr;
    }
    return record.release();
}

CUndoCaretAttr* CUndoEngine::makeUndoCaretAtt(FennikDoc* doc, CLine* line, int index)
{
    if (doc == nullptr || line == nullptr) {
        return nullptr;
    }
    auto* record = new CUndoCaretAttr();
    if (record == nullptr || PositionOf(doc, line, index, record->position) == 0) {
        delete record;
        return nullptr;
    }
    record->typing = doc->cmdEngine.caret.typingAttr;
    const CCharSet* c = line->getCharSet(index);
    if (c != nullptr && c->isCRLink()) {
        record->onParagraphMark = 1;
        record->markAttr = c->attrId;
    }
    return record;
}

int CUndoEngine::undoTextAtt(CCmdEngine* engine, CUndoTextAttr* record) { return ExchangeIds(engine, record, nullptr); }

int CUndoEngine::undoParaAtt(CCmdEngine* engine, CUndoParaAttr* record)
{
    return record != nullptr ? ExchangeIds(engine, record, &record->depths) : 0;
}

int CUndoEngine::undoCaretAtt(CCmdEngine* engine, CUndoCaretAttr* record)
{
    FennikDoc* doc = DocumentOf(engine);
    CLocation at;
    if (doc == nullptr || record == nullptr || !record->position.isValid() ||
        record->position.getLocation(doc, at) == 0) {
        return 0;
    }
    std::swap(engine->caret.typingAttr, record->typing);
    if (record->onParagraphMark != 0) {
        CCharSet* c = at.getCharacterOfLocation();
        if (c != nullptr && c->isCRLink()) {
            const uint16_t held = c->attrId;
            c->attrId = static_cast<uint16_t>(record->markAttr);
            record->markAttr = held;
            // The mark's size sets its line's height: the line is laid out at the old one.
            if (held != c->attrId) {
                at.line->setStatus(CLine::kDirty, 1);
                at.line->setStatus(CLine::kPositionsValid, 0);
                engine->caret.settleAt(record->position, at.line);
            }
        } else {
            record->onParagraphMark = 0;
        }
    }
    return 1;
}
