// The least heights a cell and a table's first row can be given: the height set for them,
// kept within the frame the table stands in, and at least what their text needs.
#include <algorithm>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// The height a table anchored in `holder` may take there.
int32_t RoomInHolder(const CFrame* holder, const CFrame* tableFrame)
{
    if (holder->m_nType != CFrame::kBasic) {
        return holder->height();
    }
    return holder->height() - holder->m_rcInner.top - holder->m_rcInner.bottom - tableFrame->m_rcDist.top -
           tableFrame->m_rcDist.bottom;
}

const CFrame* HolderOf(const CFrame* tableFrame)
{
    return tableFrame != nullptr && tableFrame->m_pAnchorLine != nullptr ? tableFrame->m_pAnchorLine->getFrame()
                                                                         : nullptr;
}

}  // namespace

int32_t CBCell::getMinHeight(FennikDoc* doc, bool firstLine, bool fontHeight, bool) const
{
    if (doc == nullptr || m_pFrame == nullptr) {
        return 0;
    }
    int32_t set = (m_flags & kSplitHeight) != 0 ? 0 : m_nHeight;
    const CFrame* tableFrame = getTableFrame();
    if (const CFrame* holder = HolderOf(tableFrame)) {
        set = std::min(set, RoomInHolder(holder, tableFrame));
    }
    const CLine* line = firstLine ? m_pFrame->getFirstLine() : m_pFrame->getLastLine();
    if (line == nullptr) {
        return 0;
    }
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    // The paragraph's space after belongs to its last line: a cell cut below a first line
    // its paragraph goes on from keeps none of it, and a least height counting it refused a
    // room the cut itself had left (the piece shrank to its line, its page laid out again
    // had no room for that much and moved the table on whole).
    const int32_t after = line->isParaEnd() ? para->spaceAfter : 0;
    int32_t content = para->spaceBefore + after + m_pFrame->m_rcInner.top + m_pFrame->m_rcInner.bottom;
    const int32_t spacing = CTextProc::getLineSpace(doc, line, true, false);
    if (fontHeight) {
        const CCharSet* first = line->getFirstLink();
        const CTextAtt* att = first != nullptr ? first->attr() : doc->textAttArray.getAttr(0);
        content += att->engSize + spacing;
    } else {
        content += line->m_nAscent + line->m_nDescent + (line->isOnlyTableAnchor() ? 0 : spacing);
    }
    return std::max(set, content);
}

int32_t CBTable::getSplitMinHeight(FennikDoc* doc, bool fontHeight) const
{
    int32_t least = 0;
    for (const CBCell* cell = getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        const int32_t height = cell->getMinHeight(doc, true, fontHeight, false);
        if (height != 0 && (least == 0 || height < least)) {
            least = height;
        }
    }
    return least;
}

namespace {

// Frames taller than this are refused: the layout's extent stops here.
constexpr int32_t kTallestCell = 1683799;
constexpr int32_t kLeastCellHeight = 20;

}  // namespace

int32_t CTableProc::stretchCellTextFrameHgt(FennikDoc* doc, CPage* page, CFrame* tableFrame, CFrame* cellFrame,
                                            bool useCellHeight, bool laidOut)
{
    if (doc == nullptr || page == nullptr || tableFrame == nullptr || cellFrame == nullptr) {
        return 0;
    }
    if (cellFrame->getLineList() == nullptr) {
        return kLeastCellHeight;
    }
    const auto* table = static_cast<const CBTable*>(tableFrame->m_pContent);
    if (cellFrame->edgeHeight() > kTallestCell || (tableFrame->m_nType == CFrame::kTable && getTableType(table) == 1 &&
                                                   tableFrame->m_rcFrame.bottom > kTallestCell)) {
        return -1;
    }
    int32_t needed = 0;
    if (cellFrame->isVertical()) {
        const CLine* first = cellFrame->getFirstLine();
        needed = first != nullptr ? first->m_nAscent + first->m_nDescent : 0;
    } else {
        // Laid out in a frame as tall as it may be, so the text's own height shows. The
        // bottom comes back however the layout ends: the engine's stop unwinds through it.
        struct Stretched {
            CFrame* frame;
            int32_t bottom;
            ~Stretched() { frame->m_rcFrame.bottom = bottom; }
        };
        int32_t text = 0;
        {
            const Stretched stretched{cellFrame, cellFrame->m_rcFrame.bottom};
            cellFrame->m_rcFrame.bottom = cellFrame->m_rcFrame.top + kTallestCell + 1;
            // Text just laid out whole inside the frame comes out alike in the taller one: a
            // second layout of it took a sixth of a cut-table sweep.
            const bool again = !laidOut || cellFrame->verticalAlign() != 0;
            if (again && cellFrame->getFirstLine() != nullptr && CTextProc::arrangeOnlyOneFrame(doc, cellFrame) == 0) {
                // A line refused its memory keeps no positions: the next settling fits the
                // cell again, as after a stop.
                doc->tableEngine.unfittedCell = static_cast<CBCell*>(cellFrame->m_pCell);
            }
            text = CTextProc::getTextHeight(doc, cellFrame, 0);
        }
        needed = cellFrame->m_rcInner.top + cellFrame->m_rcInner.bottom + text;
        if (cellFrame->verticalAlign() != 0 && needed < cellFrame->edgeHeight()) {
            CTextProc::arrangeLinePos(doc, cellFrame, 0);
        }
    }
    const auto* cell = static_cast<const CBCell*>(cellFrame->m_pCell);
    if (useCellHeight && cell != nullptr && !cell->isSplitCell() && cell->m_nHeight > needed) {
        needed = cell->m_nHeight;
    }
    return std::max(needed, kLeastCellHeight);
}
