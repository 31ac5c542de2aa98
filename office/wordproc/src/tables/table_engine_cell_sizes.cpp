// Cell sizes asked for outside a drag: a column as wide as a width or as its texts need,
// a row as high as a height; and the widths the texts of a cell take.
#include <algorithm>

#include "table_chain.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

// A line laid out wider than this was measured against no real width: it counts as a
// horizontal line's width.
constexpr int32_t kWidestMeasuredLine = 99999;
constexpr int32_t kHorizontalLineWidth = 60;
constexpr uint16_t kSpace = 32;
constexpr uint16_t kNoBreakSpace = 160;
constexpr uint16_t kHorizontalLine = 12;
constexpr uint16_t kSoftBreak = 11;

int32_t IndentOf(FennikDoc* doc, const CLine* line)
{
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    return para->leftIndent + (line->isParaStart() ? para->firstIndent : 0);
}

bool EndsLine(const CCharSet* entry) { return entry->isCRLink() || entry->code == kSoftBreak; }

// The width a cell's text gives the line's entry at i: a horizontal line's own, else the
// glyph's as the walk along the line measures it.
int32_t EntryWidth(FennikDoc* doc, const CLine* line, int i, CTextProc::RunWalk& walk)
{
    const CCharSet* entry = line->getCharSet(i);
    return entry->code == kHorizontalLine && !entry->isAnchorLink() ? kHorizontalLineWidth
                                                                    : CTextProc::getCharWid(doc, line, i, &walk);
}

// The widest run of the line's text that cannot be broken.
int32_t LongestUnbreakableRun(FennikDoc* doc, const CLine* line)
{
    int32_t longest = 0;
    int32_t run = 0;
    CTextProc::RunWalk walk;
    for (int i = 0; i < line->getCharNum(); ++i) {
        const CCharSet* entry = line->getCharSet(i);
        if (EndsLine(entry)) {
            break;
        }
        const int32_t width = EntryWidth(doc, line, i, walk);
        if (entry->code == kSpace) {
            run = 0;
            continue;
        }
        const bool joins = entry->code == kNoBreakSpace ||
                           (!entry->isAnchorLink() && entry->code < 255 && entry->code != kHorizontalLine);
        if (!joins) {
            // A wide character, an object or a horizontal line stands alone.
            longest = std::max(longest, width);
            run = 0;
            continue;
        }
        run += width;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

int CTableEngine::getCellContentsWidth(CBCell* cell, int32_t wanted)
{
    FennikDoc* doc = getDocument();
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (doc == nullptr || frame == nullptr) {
        return 0;
    }
    const int32_t margins = 2 * frame->m_rcInner.left;
    int32_t widest = 0;
    for (CLine* line = frame->getFirstLine(); line != nullptr && line->getFrame() == frame;
         line = line->getNextInFrame()) {
        const int n = line->getCharNum();
        if (n == 0) {
            continue;
        }
        int32_t width =
            CTextProc::getCharPos(doc, line, n) - CTextProc::getCharPos(doc, line, 0) + IndentOf(doc, line) + 1;
        if (width > kWidestMeasuredLine) {
            width = kHorizontalLineWidth;
        }
        widest = std::max(widest, width);
    }
    const int32_t full = widest + margins;
    if (wanted == -1 || wanted >= full) {
        return full;
    }
    int32_t narrowest = 0;
    for (CLine* line = frame->getFirstLine(); line != nullptr && line->getFrame() == frame;
         line = line->getNextInFrame()) {
        narrowest = std::max(narrowest, LongestUnbreakableRun(doc, line));
    }
    return narrowest < wanted - margins ? narrowest : narrowest + margins;
}

int CTableEngine::get_CellMaxContentsWidth(CBCell* cell)
{
    FennikDoc* doc = getDocument();
    CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (doc == nullptr || frame == nullptr) {
        return 0;
    }
    int32_t widest = 0;
    int32_t width = 0;
    for (CLine* line = frame->getFirstLine(); line != nullptr && line->getFrame() == frame;
         line = line->getNextInFrame()) {
        if (line->isParaStart()) {
            width = IndentOf(doc, line);
        }
        CTextProc::RunWalk walk;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (EndsLine(entry)) {
                widest = std::max(widest, width);
                width = entry->isCRLink() ? 0 : doc->paraAttArray.getAttr(line->m_nParaAttrID)->leftIndent;
                continue;
            }
            width += EntryWidth(doc, line, i, walk);
        }
    }
    return std::max(widest, width) + 2 * frame->m_rcInner.left;
}

int CTableEngine::getAvrWidthOfCells(CBCell* first, CBCell* last, int& count)
{
    count = 0;
    int32_t total = 0;
    for (CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
        total += table_chain::CellWidth(cell);
        ++count;
        if (cell == last) {
            break;
        }
    }
    return count > 0 ? total / count : 0;
}

int CTableEngine::changeCellXPosition(CBCell* cell, int32_t width, int kind)
{
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (table == nullptr || cell->m_pFrame == nullptr || width == table_chain::CellWidth(cell)) {
        return 0;
    }
    const int32_t boundary = cell->right();
    curTable = table;
    curTableId = table->m_nTableID;
    if (kind == 1 || kind == 2) {
        int32_t needed = 0;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
                if (other->m_pFrame != nullptr && other->right() == boundary) {
                    needed = std::max(needed, getCellContentsWidth(other, width) - (cell->left() - other->left()));
                    break;
                }
            }
        }
        width = kind == 1 ? std::max(width, needed) : needed;
    }
    resizeOrgPos = boundary;
    changeCellXPosition(width - table_chain::CellWidth(cell));
    if (kind == 0) {
        adjustVerticalRedrawTable(0, 0);
    }
    return width;
}

void CTableEngine::changeShiftCellXPosition(CBCell* cell, int32_t width)
{
    CBTable* table = cell != nullptr ? cell->getTable() : nullptr;
    if (table == nullptr || cell->m_pFrame == nullptr || width == table_chain::CellWidth(cell)) {
        return;
    }
    curTable = table;
    curTableId = table->m_nTableID;
    resizeOrgPos = cell->right();
    changeShiftCellXPosition(std::max(width, getCellContentsWidth(cell, width)) - table_chain::CellWidth(cell));
    adjustVerticalRedrawTable(0, 0);
}

void CTableEngine::expandCellWidth(CBCell* cell, const BRect& rect)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return;
    }
    const BRect& inner = cell->m_pFrame->m_rcInner;
    const int32_t wanted = rect.right - rect.left;
    if (table_chain::CellWidth(cell) - inner.left - inner.right < wanted) {
        changeShiftCellXPosition(cell, wanted + inner.left + inner.right);
    }
}

int CTableEngine::changeCellYPosition(CBCell* cell, int32_t height)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || cell == nullptr || cell->m_pFrame == nullptr) {
        return 0;
    }
    const int32_t distance = height - cell->height();
    if (distance == 0 || getLimitedHeightDisp(doc, cell->m_pFrame->m_pPage, cell, distance) == 0) {
        return 0;
    }
    return moveRowLine(cell, distance, true);
}
