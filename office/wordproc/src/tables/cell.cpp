#include <algorithm>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"
#include "chain_links.h"

CBCell::~CBCell()
{
    delete m_pFrame;
    delete m_pCrossLine;
    delete m_pEquation;
    delete m_pFillShape;
}

void CBCell::initData()
{
    m_pNext = m_pPrev = nullptr;
    m_pFrame = nullptr;
    m_nSplitIndex = kWhole;
    m_nHeight = 0;
    m_pCrossLine = nullptr;
    m_pEquation = nullptr;
    m_pFillShape = nullptr;
    m_pRow = nullptr;
    m_flags &= static_cast<uint8_t>(~(kLocked | 0x04 | kModified));
}

CBTable* CBCell::getTable() const { return m_pRow != nullptr ? m_pRow->m_pTable : nullptr; }

CFrame* CBCell::getTableFrame() const
{
    const CBTable* table = getTable();
    return table != nullptr ? table->m_pFrame : nullptr;
}

const BRect* CBCell::getCellRect() const { return m_pFrame != nullptr ? &m_pFrame->m_rcFrame : nullptr; }

int32_t CBCell::left() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame.left : 0; }
int32_t CBCell::top() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame.top : 0; }
int32_t CBCell::right() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame.right : 0; }
int32_t CBCell::bottom() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame.bottom : 0; }
int32_t CBCell::width() const { return m_pFrame != nullptr ? m_pFrame->m_rcFrame.right - m_pFrame->m_rcFrame.left : 0; }
int32_t CBCell::height() const { return m_pFrame != nullptr ? m_pFrame->edgeHeight() : 0; }

void CBCell::setLeft(int32_t x)
{
    if (m_pFrame != nullptr) {
        m_pFrame->m_rcFrame.left = x;
    }
}

void CBCell::setTop(int32_t y)
{
    if (m_pFrame != nullptr) {
        m_pFrame->m_rcFrame.top = y;
    }
}

void CBCell::setRight(int32_t x)
{
    if (m_pFrame != nullptr) {
        m_pFrame->m_rcFrame.right = x;
    }
}

void CBCell::setBottom(int32_t y)
{
    if (m_pFrame != nullptr) {
        m_pFrame->m_rcFrame.bottom = y;
    }
}

int32_t CBCell::originId() const
{
    if (m_pFrame == nullptr) {
        return 0;
    }
    return m_pFrame->m_nOrgID != 0 ? m_pFrame->m_nOrgID : m_pFrame->m_nID;
}

CBCell* CBCell::getNextInCellList() const
{
    if (m_pNext != nullptr) {
        return m_pNext;
    }
    const CCellList* next = m_pRow != nullptr ? m_pRow->m_pNext : nullptr;
    return next != nullptr ? next->m_pFirstCell : nullptr;
}

void CBCell::insertBefore(CBCell* cell)
{
    if (cell == nullptr) {
        return;
    }
    cell->m_pRow = m_pRow;
    if (table_chain::LinkBefore(this, cell) && m_pRow != nullptr) {
        m_pRow->m_pFirstCell = cell;
    }
}

void CBCell::insertAfter(CBCell* cell)
{
    if (cell == nullptr) {
        return;
    }
    cell->m_pRow = m_pRow;
    table_chain::LinkAfter(this, cell);
}

void CBCell::setFrame(CFrame* frame)
{
    m_pFrame = frame;
    if (frame != nullptr) {
        frame->m_pCell = this;
    }
}

namespace {

BRect Normalised(const BRect* rect)
{
    if (rect == nullptr || rect->IsEmpty()) {
        return BRect();
    }
    return BRect(std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
                 std::max(rect->left, rect->right), std::max(rect->top, rect->bottom));
}

// What a cell's frame takes over from the frame it is patterned on.
void TakePattern(CFrame* frame, const CFrame* pattern)
{
    constexpr uint8_t kVerticalAlign = 0x0C;
    constexpr uint8_t kFlowBits = 0x03;
    frame->m_pPage = pattern->m_pPage;
    frame->m_flags[0] =
        static_cast<uint8_t>((frame->m_flags[0] & ~kVerticalAlign) | (pattern->m_flags[0] & kVerticalAlign));
    frame->m_flags[1] = static_cast<uint8_t>((frame->m_flags[1] & ~kFlowBits) | (pattern->m_flags[1] & kFlowBits));
    frame->m_flags[1] &= static_cast<uint8_t>(~0x01);
    frame->m_rcDist = pattern->m_rcDist;
    frame->m_rcInner = pattern->m_rcInner;
    frame->m_nTextDir = pattern->m_nTextDir;
}

}  // namespace

CFrame* CBCell::createFrame(FennikDoc* doc, CPage* page, const BRect* rect, CFrame* pattern)
{
    if (doc == nullptr) {
        return nullptr;
    }
    auto* frame = new CFrame();
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kCell;
    frame->m_pPage = page;
    bool made = false;
    try {
        made = doc->assignFrameId(frame) != 0 && frame->lineList() != nullptr &&
               (pattern != nullptr ? (TakePattern(frame, pattern), true)
                                   : CTextProc::setDefaultTextFrame(doc, frame, 0, doc->docType) != 0);
    } catch (...) {
        delete frame;  // a stop of the engine unwinds a half-made cell frame
        throw;
    }
    if (!made) {
        delete frame;
        return nullptr;
    }
    frame->m_rcFrame = Normalised(rect);
    delete m_pFrame;
    setFrame(frame);
    return frame;
}

int CBCell::setCrossLine(const CCrossLine& lines)
{
    if (m_pCrossLine == nullptr) {
        m_pCrossLine = new CCrossLine();
        if (m_pCrossLine == nullptr) {
            return 0;
        }
    }
    m_pCrossLine->setData(lines);
    return 1;
}

int CBCell::mergeSplitCell(CBCell* lower)
{
    if (!isSplitCell() || lower == nullptr || !lower->isSplitCell() || m_pFrame == nullptr ||
        lower->m_pFrame == nullptr) {
        return 0;
    }
    if (m_nSplitIndex == kFirstPart && lower->m_nSplitIndex == kLastPart) {
        m_nSplitIndex = kWhole;
    } else if (m_nSplitIndex == kMiddlePart || m_nSplitIndex == kLastPart) {
        m_nSplitIndex = lower->m_nSplitIndex;
    }
    CLineList* lowerLines = lower->m_pFrame->getLineList();
    if (lowerLines != nullptr && !lowerLines->isEmpty()) {
        CLineList* lines = m_pFrame->getLineList();
        if (lines == nullptr) {
            lower->m_pFrame->m_pContent = nullptr;
            lowerLines->m_pFrame = m_pFrame;
            m_pFrame->m_pContent = lowerLines;
        } else {
            lines->insertAtTail(lowerLines);
        }
    }
    // Parts share their edges: the lower part reaches from its top to its bottom.
    m_pFrame->m_rcFrame.bottom += lower->bottom() - lower->top();
    return 1;
}

void CBCell::setModifiedLine(bool on)
{
    m_flags = static_cast<uint8_t>(on ? m_flags | kModified : m_flags & ~kModified);
    if (CFrame* table = getTableFrame(); table != nullptr) {
        table->setModifiedAttribute(on ? 1 : 0);
    }
}
