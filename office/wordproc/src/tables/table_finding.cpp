// Finding tables through the text: the pieces of one table stand as anchors one after
// another, a table beside a text place, the table anchored in a stretch of a line.
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// Pieces of one table chained past this many are a broken chain, not a table.
constexpr int kLongestPieceChain = 4096;

// Only tables standing in the text as characters are cut into pieces; a floating table's
// anchor beside them is passed over like any other object's.
CFrame* TableFrameOf(FennikDoc* doc, const CCharSet* entry)
{
    CFrame* frame = entry != nullptr && entry->isAnchorLink() ? entry->getFrame(doc) : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kTable && frame->m_pContent != nullptr && frame->isInline()
               ? frame
               : nullptr;
}

CBTable* Found(CFrame* frame, CLine* line, int index)
{
    frame->m_pAnchorLine = line;
    frame->m_nAnchorPos = static_cast<uint16_t>(index);
    return static_cast<CBTable*>(frame->m_pContent);
}

}  // namespace

int CTableProc::getTableType(const CBTable* table)
{
    if (table == nullptr || table->m_pFrame == nullptr) {
        return -1;
    }
    return table->m_pFrame->isInline() ? 0 : 1;
}

CFrame* CTableProc::getTableFrame(const CBCell* cell)
{
    const CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    return table != nullptr ? table->m_pFrame : nullptr;
}

CBCell* CTableProc::getNextRealCell(const CBCell* cell) { return cell != nullptr ? cell->m_pNext : nullptr; }

CBTable* CTableProc::getNextTableOfCurPos(FennikDoc* doc, const CLocation& at)
{
    if (doc == nullptr || at.line == nullptr) {
        return nullptr;
    }
    CLine* line = at.line;
    int i = at.index + 1;
    while (line != nullptr) {
        if (i >= line->getCharNum()) {
            line = line->getNext();
            i = 0;
            continue;
        }
        const CCharSet* entry = line->getCharSet(i);
        if (!entry->isAnchorLink()) {
            return nullptr;
        }
        if (CFrame* frame = TableFrameOf(doc, entry)) {
            return Found(frame, line, i);
        }
        ++i;
    }
    return nullptr;
}

CBTable* CTableProc::getPrevTableOfCurPos(FennikDoc* doc, const CLocation& at)
{
    if (doc == nullptr || at.line == nullptr) {
        return nullptr;
    }
    CLine* line = at.line;
    int i = at.index - 1;
    while (line != nullptr) {
        if (i < 0) {
            line = line->getPrev();
            i = line != nullptr ? line->getCharNum() - 1 : -1;
            continue;
        }
        const CCharSet* entry = line->getCharSet(i);
        if (!entry->isAnchorLink()) {
            return nullptr;
        }
        if (entry->getFrame(doc) == nullptr) {
            // The anchor outlived its frame: it goes on the way.
            CTextProc::deleteAnchorLink(doc, line, i);
        } else if (CFrame* frame = TableFrameOf(doc, entry)) {
            return Found(frame, line, i);
        }
        --i;
    }
    return nullptr;
}

CBTable* CTableProc::getLinkedTable(FennikDoc* doc, CBTable* piece, bool backwards)
{
    if (doc == nullptr || getTableType(piece) != 0) {
        return nullptr;
    }
    CFrame* frame = piece->m_pFrame;
    CLocation at;
    const bool found =
        (frame->m_pPage != nullptr &&
         CTextProc::getAnchorPositionInPage(doc, frame->m_pPage, frame->anchorId(), at, CTextProc::kSearchPage) != 0) ||
        CTextProc::getAnchorPositionInDoc(doc, frame->anchorId(), at, CTextProc::kSearchDoc) != 0;
    if (!found || at.line == nullptr) {
        return nullptr;
    }
    CBTable* linked = backwards ? getPrevTableOfCurPos(doc, at) : getNextTableOfCurPos(doc, at);
    return linked != nullptr && linked != piece && linked->m_nTableID == piece->m_nTableID ? linked : nullptr;
}

namespace {

// The last piece reached from `piece` going one way along its table's anchors.
CBTable* EndOfChain(FennikDoc* doc, CBTable* piece, bool backwards)
{
    CBTable* end = piece;
    for (int n = 0; end != nullptr && n < kLongestPieceChain; ++n) {
        CBTable* beyond = CTableProc::getLinkedTable(doc, end, backwards);
        if (beyond == nullptr) {
            return end;
        }
        end = beyond;
    }
    return end;
}

}  // namespace

CBTable* CTableProc::getFirstTable(FennikDoc* doc, CBTable* piece) { return EndOfChain(doc, piece, true); }

CBTable* CTableProc::getLastTable(FennikDoc* doc, CBTable* piece) { return EndOfChain(doc, piece, false); }

CLine* CTableProc::getFirstLineOfCell(FennikDoc* doc, CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return nullptr;
    }
    if (!cell->isSplitCell()) {
        return cell->m_pFrame->getFirstLine();
    }
    CBCell* part = getStartSplitCell(doc, cell);
    for (int n = 0; part != nullptr && n < kLongestPieceChain; ++n, part = getNextSplitCell(doc, part)) {
        if (CLine* line = part->m_pFrame != nullptr ? part->m_pFrame->getFirstLine() : nullptr) {
            return line;
        }
    }
    return nullptr;
}

CFrame* CTableProc::searchTableFrame(FennikDoc* doc, CLine* line, int first, int last, int& index)
{
    index = -1;
    if (doc == nullptr || line == nullptr || line->getStatus(CLine::kAnchors) == 0) {
        return nullptr;
    }
    const int count = line->getCharNum();
    if (last < 0 || last >= count) {
        last = count - 1;
    }
    for (int i = first < 0 ? 0 : first; i <= last; ++i) {
        CFrame* frame = TableFrameOf(doc, line->getCharSet(i));
        if (frame != nullptr) {
            index = i;
            return frame;
        }
    }
    return nullptr;
}

CLine* CTableProc::getAnchorTableLine(int firstPage, CFrame* frame, int& index)
{
    index = -1;
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : theDOvizDoc;
    if (firstPage < 0 || doc == nullptr || frame == nullptr) {
        return nullptr;
    }
    const int pages = doc->getEditingTotalPage();
    for (int n = firstPage < 1 ? 1 : firstPage; n <= pages; ++n) {
        CLocation at;
        CPage* page = doc->getEditingPage(n);
        if (page != nullptr &&
            CTextProc::getAnchorPositionInPage(doc, page, frame->anchorId(), at, CTextProc::kSearchPage) != 0 &&
            at.line != nullptr) {
            index = at.index;
            return at.line;
        }
    }
    return nullptr;
}

void CTableProc::tableMarkingFrame2Page(FennikDoc* doc, CBTable* piece, BRect& rect)
{
    if (piece == nullptr || piece->m_pFrame == nullptr) {
        return;
    }
    int32_t above = 0;
    CBTable* earlier = getPrevTable(doc, piece);
    for (int n = 0; earlier != nullptr && n < kLongestPieceChain; ++n, earlier = getPrevTable(doc, earlier)) {
        above += earlier->m_pFrame->edgeHeight();
    }
    const BRect& frame = piece->m_pFrame->m_rcFrame;
    rect.Move(frame.left, frame.top - above);
}
