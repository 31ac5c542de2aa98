// The find and replace steps of the user interface: the search starts at the caret, a found
// match becomes the caret's selection, and a find that reaches the document's end tries once
// more from its other end.
#include <vector>

#include "common/porting.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/find_replace.h"
#include "wordproc/line.h"

namespace {

// The caret's place or selection (in text order); invalid without a caret.
CRange CaretRange(const CCaret& caret)
{
    CRange range;
    if (caret.line == nullptr || (caret.status != CCaret::kCaret && caret.status != CCaret::kSelection)) {
        return range;
    }
    range.start.setLocation(caret.line, caret.realColumn >= 0 ? caret.realColumn : caret.column, -1);
    range.end = range.start;
    if (caret.status == CCaret::kSelection && caret.anchorLine != nullptr) {
        CLine* startLine = nullptr;
        CLine* endLine = nullptr;
        int startColumn = 0;
        int endColumn = 0;
        caret.orderedSelection(startLine, startColumn, endLine, endColumn);
        range.start.setLocation(startLine, startColumn, -1);
        range.end.setLocation(endLine, endColumn, -1);
    }
    return range;
}

CCharPos PositionOf(FennikDoc* doc, const CLocation& at)
{
    CCharPos position;
    if (at.line != nullptr) {
        position.setCharPos(doc, at.line->getFrame(), at.line, at.index);
    }
    return position;
}

}  // namespace

void CFindReplace::setStartPosition(CCaret* caret)
{
    FennikDoc* doc = caret != nullptr && caret->engine != nullptr ? caret->engine->document : nullptr;
    const CRange range = caret != nullptr ? CaretRange(*caret) : CRange();
    if (!range.isValid()) {
        setStartPosition(doc);
        return;
    }
    match = range;
    if (match.getRangeStatus() == 2) {
        if (searchLength == 0) {
            uint16_t selected[kSelectionUnits] = {};
            match.getWordString(selected, kSelectionUnits, 0, 0, 1);
            setSearchString(selected);
            matchCurrent = searchLength > 0 ? 1 : 0;
        }
    } else {
        matchCurrent = 0;
    }
    searchStart = match.start;
}

int CFindReplace::syncCaretToRange(CCaret* caret)
{
    if (caret == nullptr || match.setCaretToRange(caret) == 0) {
        return 0;
    }
    if (caret->engine != nullptr) {
        caret->engine->checkCaretPosition(match.end.line, match.end.index, 1, 0);
    }
    return 1;
}

void CFindReplace::setEndSearch(FennikDoc* doc)
{
    init();
    if (doc == nullptr) {
        return;
    }
    CCaret& caret = doc->cmdEngine.caret;
    if (caret.status == CCaret::kSelection && caret.anchorLine != nullptr) {
        caret.update(caret.anchorLine, caret.anchorColumn, CCaret::kCaret, 1, 1);
    }
}

void CFindReplace::paintMatch(FennikDoc* doc, TqDC* dc, const CRange& range) const
{
    if (dc != nullptr && range.getRangeStatus() == 2) {
        doc->cmdEngine.reverseMark(dc, range.start.line, range.end.line, range.start.index, range.end.index, -1, -1);
    }
}

bool CFindReplace::comesAround(FennikDoc* doc)
{
    currentMatch = PositionOf(doc, match.start);
    return currentMatch.isValid() && currentMatch.checkSameParagraph(firstMatch) &&
           currentMatch.paraColumn == firstMatch.paraColumn && mode != kReplaceRun && direction == runDirection;
}

int CFindReplace::findPass(FennikDoc* doc, TqDC* dc, int byAttribute, bool paintOld, const CRange& restore)
{
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    setStartPosition(&caret);
    if (caret.status == CCaret::kNone) {
        firstMatch.init();
    }
    if (silent == 0) {
        engine.editMode = CCmdEngine::kTextEditMode;
        caret.hide();
        paintMatch(doc, dc, CaretRange(caret));
    }
    const int found = byAttribute != 0 ? findAtt(doc) : find(doc);
    if (found != 1 && silent == 0 && restore.isValid()) {
        restore.setCaretToRange(&caret);
        if (paintOld) {
            paintMatch(doc, dc, restore);
        }
        caret.show();
    }
    return found;
}

int CFindReplace::showFound(FennikDoc* doc, TqDC* dc)
{
    if (silent != 0) {
        return kNothing;
    }
    CCaret& caret = doc->cmdEngine.caret;
    // The run's first match is what a search that comes around stops at.
    if (runStarted == 0) {
        runStarted = 1;
        runDirection = direction;
        firstMatch = PositionOf(doc, match.start);
    } else if (comesAround(doc)) {
        BTrace("End_Search\n");
        match.setCaretToRange(&caret);
        return kSearchEnded;
    }
    caret.show();
    syncCaretToRange(&caret);
    paintMatch(doc, dc, match);
    return kFound;
}

int CFindReplace::OnFind(FennikDoc* doc, TqDC* dc, int byAttribute, int)
{
    if (doc == nullptr) {
        return kNothing;
    }
    CCaret& caret = doc->cmdEngine.caret;
    // A search that finds nothing gives the caret back the selection it had.
    const CRange original = CaretRange(caret);
    for (int pass = 1;; ++pass) {
        const int found = findPass(doc, dc, byAttribute, true, original);
        if (found == 1) {
            return showFound(doc, dc);
        }
        if (found < 0) {
            return kNothing;
        }
        const int ended = runStarted != 0 ? kSearchEnded : kNotFound;
        if (pass == 2) {
            return ended;
        }
        const int moved = direction == kBackward ? caret.moveToEndOfDoc(1) : caret.moveToStartOfDoc(1);
        if (moved == 0 || caret.status == CCaret::kNone) {
            if (direction == kBackward && original.isValid()) {
                original.setCaretToRange(&caret);
            }
            return ended;
        }
        caret.hide();
    }
}

int CFindReplace::OnFindEPub(FennikDoc* doc, TqDC* dc)
{
    if (doc == nullptr) {
        return kNothing;
    }
    const CRange original = CaretRange(doc->cmdEngine.caret);
    const int found = findPass(doc, dc, 0, true, original);
    if (found != 1) {
        return found < 0 ? kNothing : runStarted != 0 ? kSearchEnded : kNotFound;
    }
    if (silent != 0) {
        return kNothing;
    }
    CCaret& caret = doc->cmdEngine.caret;
    caret.show();
    syncCaretToRange(&caret);
    paintMatch(doc, dc, match);
    return kFound;
}

int CFindReplace::OnFindResultSendEPub(FennikDoc* doc)
{
    if (doc == nullptr) {
        return kNothing;
    }
    CCaret& caret = doc->cmdEngine.caret;
    const int found = findPass(doc, nullptr, 0, false, CaretRange(caret));
    if (found != 1) {
        return found < 0 ? kNothing : runStarted != 0 ? kSearchEnded : kNotFound;
    }
    if (silent != 0) {
        return kNothing;
    }
    match.setCaretToRange(&caret);
    return kFound;
}

int CFindReplace::OnReplace(FennikDoc* doc, TqDC* dc, int byAttribute)
{
    if (doc == nullptr) {
        return kNothing;
    }
    CCaret& caret = doc->cmdEngine.caret;
    setStartPosition(&caret);
    if (silent == 0) {
        caret.show();
        paintMatch(doc, dc, match);
    }
    mode = kReplaceRun;
    const int replaced = byAttribute != 0 ? replaceAtt(doc) : replace(doc);
    if (silent == 0) {
        caret.show();
        paintMatch(doc, dc, match);
        match.setCaretToRange(&caret);
    }
    const int next = OnFind(doc, dc, byAttribute, 0);
    if (next == kFound) {
        lastReplacement = match.start;
    }
    if (replaced != 0) {
        doc->setModifiedFlag(1);
        return next == kFound ? kReplacedAndFound : kSearchEnded;
    }
    return next == kFound ? kFound : kNotFound;
}

int CFindReplace::OnReplaceAll(FennikDoc* doc, TqDC* dc)
{
    if (doc == nullptr) {
        return 0;
    }
    CCaret& caret = doc->cmdEngine.caret;
    paintMatch(doc, dc, CaretRange(caret));
    caret.hide();
    // The caret's lines may be replaced: it comes back by paragraph and column.
    const CCharPos before = PositionOf(doc, CaretRange(caret).end);
    const int count = replaceAll(doc);
    if (count > 0) {
        doc->setModifiedFlag(1);
        CLocation back;
        if (before.isValid() && before.getLocation(doc, back) != 0) {
            caret.update(back, CCaret::kCaret, 1, 1);
        } else {
            caret.moveToStartOfDoc(1);
        }
    }
    caret.show();
    return count;
}
