// Walking through the text of anchored text boxes and table cells where they are anchored.
#include "search_steps.h"

#include "ebase/tq_chars.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"

namespace {

CBTable* TableOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

CBCell* CellOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kCell ? static_cast<CBCell*>(frame->m_pCell) : nullptr;
}

CLine* FirstLineOf(const CBCell* cell)
{
    return cell != nullptr && cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr;
}

CLine* LastLineOf(const CBCell* cell)
{
    return cell != nullptr && cell->m_pFrame != nullptr ? cell->m_pFrame->getLastLine() : nullptr;
}

// Cells in reading order, row by row, skipping those without text.
CBCell* NextCellWithText(const CBTable* table, CBCell* cell)
{
    for (CCellList* row = cell != nullptr ? cell->m_pRow : table->getFirstCellList(); row != nullptr;
         row = row->getNext()) {
        CBCell* next = cell != nullptr && cell->m_pRow == row ? cell->m_pNext : row->getFirstCell();
        for (; next != nullptr; next = next->m_pNext) {
            if (FirstLineOf(next) != nullptr) {
                return next;
            }
        }
    }
    return nullptr;
}

CBCell* PrevCellWithText(const CBTable* table, CBCell* cell)
{
    for (CCellList* row = cell != nullptr ? cell->m_pRow : table->getLastCellList(); row != nullptr;
         row = row->getPrev()) {
        CBCell* prev = cell != nullptr && cell->m_pRow == row ? cell->m_pPrev : row->getLastCell();
        for (; prev != nullptr; prev = prev->m_pPrev) {
            if (LastLineOf(prev) != nullptr) {
                return prev;
            }
        }
    }
    return nullptr;
}

// The anchored object's text the entry stands for: a text box's lines, a table's cells.
CFrame* AnchoredTextOf(const CCharSet* entry, const FennikDoc* doc)
{
    if (entry == nullptr || !entry->isAnchorLink()) {
        return nullptr;
    }
    CFrame* frame = entry->getFrame(doc);
    if (CBTable* table = TableOf(frame); table != nullptr) {
        return NextCellWithText(table, nullptr) != nullptr ? frame : nullptr;
    }
    return frame != nullptr && frame->isTextFrame() && frame->m_nType != CFrame::kBasic &&
                   frame->getFirstLine() != nullptr
               ? frame
               : nullptr;
}

// The frame an object's text leaves to at its ends: the table of a cell, the box itself.
CFrame* AnchoredHolder(CFrame* frame)
{
    if (CBCell* cell = CellOf(frame); cell != nullptr) {
        return cell->getTableFrame();
    }
    return frame != nullptr && frame->m_nType != CFrame::kBasic && frame->m_pAnchorLine != nullptr ? frame : nullptr;
}

// The place of the object's anchor: looked up in the paragraph it stands in, since the
// index it keeps may lag behind edits of that paragraph.
bool FindAnchor(const CFrame* holder, CLocation& at)
{
    if (holder->m_pAnchorLine == nullptr) {
        return false;
    }
    CLine* last = holder->m_pAnchorLine->getLastLineOfPara();
    for (CLine* line = holder->m_pAnchorLine->getFirstLineOfPara(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (entry->isAnchorLink() && entry->code == holder->anchorId()) {
                at.setLocation(line, i, -1);
                return true;
            }
        }
        if (line == last) {
            break;
        }
    }
    return false;
}

}  // namespace

bool IsCombiningMarkEntry(const CCharSet* entry)
{
    return entry != nullptr && entry->isReadable() && entry->code >= kFirstCombiningMark &&
           entry->code <= kLastCombiningMark;
}

bool IsFollowedByCombiningMark(const CLocation& at)
{
    return at.line != nullptr && IsCombiningMarkEntry(at.line->getCharSet(at.index + 1));
}

int StepOnThroughAnchors(CLocation& at)
{
    if (at.line == nullptr) {
        return 0;
    }
    FennikDoc* doc = at.line->getDocument();
    if (CFrame* object = AnchoredTextOf(at.getCharacterOfLocation(), doc); object != nullptr) {
        CBTable* table = TableOf(object);
        at.setLocation(table != nullptr ? FirstLineOf(NextCellWithText(table, nullptr)) : object->getFirstLine(), 0,
                       -1);
        return 4;
    }
    if (const int code = at.moveToNextCharacter(0); code != 0) {
        return code;
    }
    CFrame* frame = at.line->getFrame();
    if (CBCell* cell = CellOf(frame); cell != nullptr) {
        if (CBCell* next = NextCellWithText(cell->getTable(), cell); next != nullptr) {
            at.setLocation(FirstLineOf(next), 0, -1);
            return 4;
        }
    }
    CFrame* holder = AnchoredHolder(frame);
    if (holder == nullptr || !FindAnchor(holder, at)) {
        return 0;
    }
    ++at.index;
    return 4;
}

int StepBackThroughAnchors(CLocation& at)
{
    if (at.line == nullptr) {
        return 0;
    }
    FennikDoc* doc = at.line->getDocument();
    CLocation before = at;
    const int code = before.moveToPrevCharacter(0);
    if (code != 0) {
        if (CFrame* object = AnchoredTextOf(before.getCharacterOfLocation(), doc); object != nullptr) {
            CBTable* table = TableOf(object);
            CLine* last = table != nullptr ? LastLineOf(PrevCellWithText(table, nullptr)) : object->getLastLine();
            at.setLocation(last, last->getCharNum(), -1);
            return 4;
        }
        at = before;
        return code;
    }
    CFrame* frame = at.line->getFrame();
    if (CBCell* cell = CellOf(frame); cell != nullptr) {
        if (CBCell* prev = PrevCellWithText(cell->getTable(), cell); prev != nullptr) {
            CLine* last = LastLineOf(prev);
            at.setLocation(last, last->getCharNum(), -1);
            return 4;
        }
    }
    CFrame* holder = AnchoredHolder(frame);
    return holder != nullptr && FindAnchor(holder, at) ? 4 : 0;
}

int CLocation::moveToNextCharacterEx(uint16_t code, int exact)
{
    const uint16_t lower = TqToLower(code);
    for (;;) {
        const CCharSet* passed = getCharacterOfLocation();
        const int step = StepOnThroughAnchors(*this);
        // Line ends and object texts end the jump; so does the step past any anchor.
        if (step != 1 || (passed != nullptr && passed->isAnchorLink())) {
            return step;
        }
        const CCharSet* entry = getCharacterOfLocation();
        if (entry != nullptr && entry->isReadable() &&
            (entry->code == code || (exact == 0 && TqToLower(entry->code) == lower))) {
            return 6;
        }
        if (IsFollowedByCombiningMark(*this)) {
            return 1;
        }
    }
}

int CRange::moveToNextCharacterEx(uint16_t code, int exact)
{
    const int moved = end.moveToNextCharacterEx(code, exact);
    if (moved != 0) {
        start = end;
    }
    return moved;
}
