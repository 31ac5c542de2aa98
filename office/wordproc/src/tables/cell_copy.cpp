// Copies of a cell: its text frame, lines, borders, diagonals and heights. What is made
// new comes first, so a short heap leaves the cell as it was.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kVerticalAlignBits = 0x0C;

FennikDoc* DocumentOf(const CFrame* frame)
{
    FennikDoc* doc = frame->getDocument();
    return doc != nullptr ? doc : theDOvizDoc;
}

// The first line's paragraph and position, and its first character's attribute when both
// begin with plain text.
void CopyFirstLine(CFrame* target, const CFrame* source)
{
    CLine* to = target->getFirstLine();
    const CLine* from = source->getFirstLine();
    if (to == nullptr || from == nullptr) {
        return;
    }
    to->m_nParaAttrID = from->m_nParaAttrID;
    to->m_nBase = from->m_nBase;
    to->m_nAscent = from->m_nAscent;
    to->m_nDescent = from->m_nDescent;
    CCharSet* first = to->getFirstLink();
    const CCharSet* model = from->getFirstLink();
    if (first != nullptr && model != nullptr && first->isNormalTextLink() && model->isNormalTextLink()) {
        first->attrId = model->attrId;
    }
}

// Diagonals like the source's (none when it has none); false when memory is short.
bool CopyDiagonals(CBCell& cell, const CBCell& source)
{
    if (source.m_pCrossLine == nullptr) {
        delete cell.m_pCrossLine;
        cell.m_pCrossLine = nullptr;
        return true;
    }
    return cell.setCrossLine(*source.m_pCrossLine) != 0;
}

void ClearEquationAndLinks(CBCell& cell)
{
    delete cell.m_pEquation;
    cell.m_pEquation = nullptr;
    cell.m_pNext = cell.m_pPrev = nullptr;
}

}  // namespace

int CBCell::copyCellTextFrame(CBCell* source, bool copyLines, bool copyFirstLine, bool copyGeometry, bool,
                              const BRect* rect, CDataTransfer* transfer)
{
    CFrame* from = source != nullptr ? source->m_pFrame : nullptr;
    if (from == nullptr) {
        return 0;
    }
    FennikDoc* doc = DocumentOf(from);
    CLineList* lines = nullptr;
    if (copyLines && from->getLineList() != nullptr) {
        lines = CTextProc::copyLineList(doc, from->getLineList(), transfer);
        if (lines == nullptr) {
            return 0;
        }
    }
    if (m_pFrame == nullptr && createFrame(doc, from->m_pPage, rect, from) == nullptr) {
        delete lines;
        return 0;
    }
    // Fills are drawn from the frame's shape, and cells carry none yet: nothing to copy.
    if (copyGeometry) {
        m_pFrame->m_pPage = from->m_pPage;
        m_pFrame->m_rcInner = from->m_rcInner;
        m_pFrame->m_rcFrame = from->m_rcFrame;
    }
    m_pFrame->m_nTextDir = from->m_nTextDir;
    m_pFrame->m_flags[0] =
        static_cast<uint8_t>((m_pFrame->m_flags[0] & ~kVerticalAlignBits) | (from->m_flags[0] & kVerticalAlignBits));
    if (lines != nullptr) {
        delete m_pFrame->getLineList();
        lines->m_pFrame = m_pFrame;
        m_pFrame->m_pContent = lines;
    }
    if (copyFirstLine) {
        CopyFirstLine(m_pFrame, from);
    }
    return 1;
}

int CBCell::copyData(CBCell* source, bool copyLines, bool copyFirstLine, bool copyGeometry, bool withFrame, bool,
                     bool copyFill, const BRect* rect, CDataTransfer* transfer)
{
    if (source == nullptr) {
        return 0;
    }
    if (withFrame && copyCellTextFrame(source, copyLines, copyFirstLine, copyGeometry, copyFill, rect, transfer) == 0) {
        return 0;
    }
    if (!CopyDiagonals(*this, *source)) {
        return 0;
    }
    m_nHeight = source->m_nHeight;
    m_pen.setData(source->m_pen);
    ClearEquationAndLinks(*this);
    return 1;
}

int CBCell::copyData(CBCell* source, bool withText)
{
    CFrame* from = source != nullptr ? source->m_pFrame : nullptr;
    if (from == nullptr) {
        return 0;
    }
    // The new frame is made aside and given to the cell only once everything is copied.
    CBCell made;
    if (made.createFrame(DocumentOf(from), from->m_pPage, nullptr, nullptr) == nullptr ||
        (withText && made.copyCellTextFrame(source, true, true, true, true, nullptr, nullptr) == 0) ||
        !CopyDiagonals(*this, *source)) {
        return 0;
    }
    delete m_pFrame;
    setFrame(made.m_pFrame);
    made.m_pFrame = nullptr;
    m_pen.setData(source->m_pen);
    m_nHeight = source->m_nHeight;
    m_pRow = source->m_pRow;
    m_nSplitIndex = source->m_nSplitIndex;
    ClearEquationAndLinks(*this);
    return 1;
}
