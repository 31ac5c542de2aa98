// Caret moves by word and by paragraph: a selection gives way first, to its anchor when the
// move goes back and to its moving end when it goes on.
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/line.h"

namespace {

// Tabs count as white too: a word ends at either.
bool IsWhiteAt(const CLine* line, int column)
{
    const CCharSet* c = line->getCharSet(column);
    return c != nullptr && c->isReadable() && (c->code == 32 || c->code == 9);
}

// The last place a word move may reach: before a final paragraph mark or soft break.
int UsableEnd(const CLine* line)
{
    const int n = line->getCharNum();
    const CCharSet* last = n > 0 ? line->getCharSet(n - 1) : nullptr;
    return last != nullptr && last->isCROrSoftEnterLink() ? n - 1 : n;
}

}  // namespace

void CCaret::settleMove(CLine* at, int col)
{
    update(at, col, kCaret, 1, 1);
    realColumn = -1;
    show();
}

bool CCaret::giveUpSelection(bool toAnchor)
{
    if (line == nullptr) {
        return false;
    }
    if (status == kSelection && toAnchor) {
        line = anchorLine;
        column = anchorColumn;
    }
    takeRealColumn();
    return true;
}

int CCaret::movePrevWord()
{
    if (!giveUpSelection(true) || (column == 0 && leftOnly() == 0)) {
        return 0;
    }
    int i = column;
    while (i > 0 && IsWhiteAt(line, i - 1)) {
        --i;
    }
    while (i > 0 && !IsWhiteAt(line, i - 1)) {
        --i;
    }
    settleMove(line, i);
    return 1;
}

int CCaret::moveNextWord()
{
    if (!giveUpSelection(false)) {
        return 0;
    }
    const bool stepped = column >= UsableEnd(line);
    // A paragraph mark or soft break stepped over parts words as white space does; a wrap
    // position is the next line's start itself.
    const bool overBreak = stepped && UsableEnd(line) < line->getCharNum();
    if (stepped && rightOnly() == 0) {
        return 0;
    }
    const int end = UsableEnd(line);
    int i = column;
    for (bool passedWhite = overBreak; i < end; ++i) {
        if (IsWhiteAt(line, i)) {
            passedWhite = true;
        } else if (passedWhite) {
            break;
        }
    }
    settleMove(line, i);
    return 1;
}

int CCaret::moveStartOfNextPara()
{
    if (!giveUpSelection(false)) {
        return 0;
    }
    for (CLine* l = line->getNext(); l != nullptr; l = l->getNext()) {
        if (l->isParaStart()) {
            settleMove(l, 0);
            return 1;
        }
    }
    CLine* last = line->m_pLineList != nullptr ? line->m_pLineList->getLast() : line;
    settleMove(last, last->getCharNum() > 0 ? last->getCharNum() - 1 : 0);
    return 1;
}

int CCaret::moveStartOfPrevPara()
{
    if (!giveUpSelection(true)) {
        return 0;
    }
    CLine* l = line;
    if (column == 0 && l->isParaStart() && l->getPrev() != nullptr) {
        l = l->getPrev();
    }
    while (!l->isParaStart() && l->getPrev() != nullptr) {
        l = l->getPrev();
    }
    settleMove(l, 0);
    return 1;
}
