// Walking the text by location, and the text of a range.
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_pos.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace {

constexpr int kLongestCountedRange = 100000;

}  // namespace

int CLocation::moveToNextCharacter(int)
{
    if (line == nullptr) {
        return 0;
    }
    if (index + 1 < line->getCharNum()) {
        ++index;
        return 1;
    }
    CLine* next = line->getNext();
    if (next == nullptr || next->getCharNum() == 0) {
        return 0;
    }
    const int code = line->isParaEnd() ? 3 : 2;
    line = next;
    index = 0;
    return code;
}

int CLocation::moveToPrevCharacter(int)
{
    if (line == nullptr) {
        return 0;
    }
    if (index > 0) {
        --index;
        return 1;
    }
    CLine* previous = line->getPrev();
    if (previous == nullptr || previous->getCharNum() == 0) {
        return 0;
    }
    line = previous;
    index = previous->getCharNum() - 1;
    return previous->isParaEnd() ? 3 : 2;
}

int CLocation::moveToEndOfLine()
{
    if (line == nullptr) {
        return 0;
    }
    index = line->getCharNum() - (line->getNext() == nullptr && line->getCharNum() > 0 ? 1 : 0);
    return 1;
}

int CLocation::moveToEndOfPara()
{
    CLine* l = line;
    while (l != nullptr && !l->isParaEnd()) {
        l = l->getNext();
    }
    if (l == nullptr) {
        return 0;
    }
    setLocation(l, l->getCharNum() > 0 ? l->getCharNum() - 1 : 0, -1);
    return 1;
}

int CLocation::moveToStartOfPara()
{
    CLine* l = line;
    while (l != nullptr && !l->isParaStart()) {
        l = l->getPrev();
    }
    if (l == nullptr) {
        return 0;
    }
    setLocation(l, 0, -1);
    return 1;
}

namespace {

bool IsWordCharacter(const CCharSet* c) { return c != nullptr && !c->isWhiteCharacterLink(false) && !c->isCRLink(); }

}  // namespace

int CLocation::moveToStartOfWord()
{
    if (line == nullptr) {
        return 0;
    }
    for (CLocation before = *this;
         before.moveToPrevCharacter(0) != 0 && IsWordCharacter(before.getCharacterOfLocation());) {
        *this = before;
    }
    return 1;
}

int CLocation::moveToEndOfWord()
{
    if (line == nullptr) {
        return 0;
    }
    while (IsWordCharacter(getCharacterOfLocation()) && moveToNextCharacter(0) != 0) {
    }
    return 1;
}

int CLocation::setLocationToStartOfDoc(FennikDoc* doc)
{
    CLine* first = doc != nullptr ? doc->getFirstLine() : nullptr;
    setLocation(first, 0, -1);
    return first != nullptr ? 1 : 0;
}

int CLocation::setLocationToEndOfDoc(FennikDoc* doc)
{
    CLine* last = doc != nullptr ? CTextProc::getLastBasicLineOfDoc(doc) : nullptr;
    setLocation(last, last != nullptr && last->getCharNum() > 0 ? last->getCharNum() - 1 : 0, -1);
    return last != nullptr ? 1 : 0;
}

CCharSet* CLocation::getCharacterOfLocation() const { return line != nullptr ? line->getCharSet(index) : nullptr; }

int CLocation::insertCharSetAtPos(FennikDoc* doc, const CCharSet& entry, int recordUndo)
{
    CLine* const at = line;
    const int atIndex = index;
    if (doc == nullptr || CTextProc::insertCharSet(doc, at, atIndex, entry, nullptr) == 0) {
        return 0;
    }
    if (recordUndo == 0 || doc->undoEngine.makeUndoInsertChar(doc, at->getFrame(), at, atIndex, 1, 1) == 0) {
        // The history would no longer fit the text.
        doc->undoEngine.resetUndoData();
    }
    return 1;
}

int CLocation::deleteCharSetAtPos(FennikDoc* doc, int recordUndo)
{
    if (doc == nullptr || line == nullptr) {
        return 0;
    }
    if (recordUndo != 0) {
        return doc->undoEngine.makeUndoDeleteChar(doc, line->getFrame(), line, index, 1, 1);
    }
    if (CTextProc::deleteCharSet(doc, line, index, 1, nullptr) == 0) {
        return 0;
    }
    doc->undoEngine.resetUndoData();
    return 1;
}

int CRange::getRangeStatus() const
{
    if (!isValid()) {
        return 0;
    }
    return start == end ? 1 : 2;
}

int CRange::getWordString(uint16_t* buffer, int size, uint16_t substitute, int flag, int withBullets) const
{
    if (getRangeStatus() != 2) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = 0;
        }
        return 0;
    }
    int n = 0;
    for (CLocation at = start; !(at == end) && (buffer == nullptr || n < size - 1);) {
        const CCharSet* c = at.getCharacterOfLocation();
        if (c != nullptr) {
            const bool text = c->isTextLink() && (withBullets != 0 || !c->isBulletLink());
            if (text || substitute != 0) {
                if (buffer != nullptr) {
                    buffer[n] = text ? c->code : substitute;
                }
                ++n;
            }
        }
        if (at.moveToNextCharacter(flag) == 0) {
            break;
        }
    }
    if (buffer != nullptr && size > 0) {
        buffer[n] = 0;
    }
    return n;
}

int CRange::calcWordString(int countAll, int flag) const
{
    if (getRangeStatus() != 2) {
        return 0;
    }
    int n = 0;
    for (CLocation at = start; !(at == end);) {
        const CCharSet* c = at.getCharacterOfLocation();
        if (c != nullptr && (countAll != 0 || c->isTextLink())) {
            if (++n > kLongestCountedRange) {
                return 0;
            }
        }
        if (at.moveToNextCharacter(flag) == 0) {
            break;
        }
    }
    return n;
}

int CRange::expandRangeToParagraph()
{
    return isValid() && start.moveToStartOfPara() != 0 && end.moveToEndOfPara() != 0 ? 1 : 0;
}

int CRange::expandRangeToWord()
{
    return isValid() && start.moveToStartOfWord() != 0 && end.moveToEndOfWord() != 0 ? 1 : 0;
}

int CRange::setCaretToRange(CCaret* caret) const
{
    if (caret == nullptr || !isValid()) {
        return 0;
    }
    caret->update(end, CCaret::kCaret, 1, 1);
    if (getRangeStatus() == 2) {
        caret->updateMS(start.line, start.index, -1);
        caret->setCaretStatus(CCaret::kSelection);
    }
    return 1;
}

int CRange::deleteRange(FennikDoc* doc)
{
    if (!isValid() || doc == nullptr) {
        return 0;
    }
    if (getRangeStatus() == 1) {
        return 1;
    }
    CCaret& caret = doc->cmdEngine.caret;
    if (setCaretToRange(&caret) == 0 || caret.deleteChar(1, 1) == 0) {
        return 0;
    }
    start.setLocation(caret.line, caret.column, -1);
    end = start;
    return 1;
}

int CRange::insertWordString(FennikDoc* doc, const uint16_t* text, int oldLength, int newLength, bool* replaced)
{
    CCharPos from;
    if (doc == nullptr || !start.isValid() ||
        from.setCharPos(doc, start.line->getFrame(), start.line, start.index) == 0 ||
        CTextProc::replaceCharSets(doc, start, oldLength, text, newLength, nullptr) == 0) {
        return 0;
    }
    if (replaced != nullptr) {
        *replaced = true;
    }
    CCharPos after = from;
    after.paraColumn += newLength;
    CLocation changed;
    if (from.getLocation(doc, changed) != 0) {
        CTextProc::arrangeAndExpandFrame(doc, changed.line, nullptr, 1, 7);
    }
    from.getLocation(doc, start);
    after.getLocation(doc, end);
    return 1;
}

int CRange::drawUpdatedLines(FennikDoc* doc)
{
    if (doc == nullptr || !isValid()) {
        return 0;
    }
    CTextProc::arrangeAndExpandFrame(doc, start.line, nullptr, 0, 2);
    return 1;
}
