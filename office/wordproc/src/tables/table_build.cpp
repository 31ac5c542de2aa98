// New tables: a grid of equal cells, each with its text frame.
#include <algorithm>

#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

CFrame* CTableProc::getCellTextFrame(FennikDoc* doc, CPage* page, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom)
{
    CBCell maker;
    const BRect rect(left, top, right, bottom);
    CFrame* frame = maker.createFrame(doc, page, &rect, nullptr);
    if (frame == nullptr) {
        return nullptr;
    }
    maker.m_pFrame = nullptr;
    frame->m_pCell = nullptr;
    if (g_pAppConfig != nullptr) {
        frame->m_rcInner = g_pAppConfig->tableSetting.cellMargins;
    }
    return frame;
}

namespace {

// Where a new cell's empty first line stands without a layout pass: worked out once for a
// row of equal cells from its first cell.
struct FirstLinePlace {
    int32_t base = CLine::kOverFrame;
    int32_t indent = 0;
    bool clean = false;
};

FirstLinePlace PlaceFirstLine(FennikDoc* doc, const CFrame* frame, const CLine* line)
{
    FirstLinePlace place;
    const CCharSet* first = line->getFirstLink();
    const CTextAtt* att = first != nullptr ? first->attr() : doc->textAttArray.getAttr(0);
    const CParaAtt* para = doc->paraAttArray.getAttr(line->m_nParaAttrID);
    const int32_t fontHeight = att->engSize;
    const int32_t lineHeight = fontHeight + CTextProc::getLineSpace(doc, line, true, false);
    const BRect& inner = frame->m_rcInner;
    const bool vertical = frame->isVertical();
    const int32_t before = vertical ? inner.right : inner.top;
    const int32_t after = vertical ? inner.left : inner.bottom;
    const int32_t extent = frame->textExtent();
    const int32_t available = extent - before - after;
    place.indent = para->leftIndent + para->firstIndent + (vertical ? inner.top : inner.left);
    int32_t base = CLine::kOverFrame;
    if (lineHeight == available) {
        base = before + fontHeight;
    } else if (const int32_t spare = available - lineHeight; spare >= 0) {
        const int align = frame->verticalAlign();
        const int32_t offset = align == 1 ? spare / 2 : align == 2 ? spare : 0;
        base = offset + lineHeight + before;
        if (base > extent - after) {
            base = CLine::kOverFrame;
        }
    }
    place.base = base;
    place.clean = base != CLine::kOverFrame && (para->paraFlags & 0x0F) == 0;
    return place;
}

// A placed left-aligned line is finished; any other waits for the layout.
void SetFirstLine(CLine* line, const FirstLinePlace& place)
{
    line->m_nBase = place.base;
    line->setStatus(CLine::kDirty, place.clean ? 0 : 1);
    if (!place.clean) {
        return;
    }
    BArray<uint32_t> positions;
    if (positions.Add(static_cast<uint32_t>(place.indent)) == nullptr ||
        positions.Add(static_cast<uint32_t>(place.indent + 1)) == nullptr) {
        line->setStatus(CLine::kDirty, 1);
        return;
    }
    line->m_arPos.assign(positions);
    line->setStatus(CLine::kPositionsValid, 1);
}

}  // namespace

CCellList* CTableProc::createCellListTextFrames(FennikDoc* doc, CPage* page, CCellList* row, int32_t top, int32_t left,
                                                int32_t rowHeight, int32_t columnWidth, int columns, bool setFirstLine,
                                                bool setHeight)
{
    FirstLinePlace place;
    bool placeKnown = false;
    if (row == nullptr) {
        return nullptr;
    }
    int32_t x = left;
    int column = 0;
    for (CBCell* cell = row->getFirstCell(); cell != nullptr && column < columns; cell = cell->m_pNext, ++column) {
        CFrame* frame = getCellTextFrame(doc, page, x, top, x + columnWidth, top + rowHeight);
        if (frame == nullptr) {
            return nullptr;
        }
        delete cell->m_pFrame;
        cell->setFrame(frame);
        if (setHeight) {
            cell->m_nHeight = rowHeight;
        }
        if (CLine* line = setFirstLine ? frame->getFirstLine() : nullptr) {
            if (!placeKnown) {
                place = PlaceFirstLine(doc, frame, line);
                placeKnown = true;
            }
            SetFirstLine(line, place);
        }
        x += columnWidth;
    }
    return row;
}

CBTable* CTableProc::makeTable(FennikDoc* doc, CPage* page, BRect& rect, int rows, int columns, bool skipFirstLine,
                               bool force, int& error)
{
    error = 0;
    const int32_t rowHeight = rows >= 1 ? (rect.bottom - rect.top) / rows : 0;
    const int32_t columnWidth = columns >= 1 ? (rect.right - rect.left) / columns : 0;
    if ((rowHeight <= 0 || columnWidth <= 0) && !force) {
        error = 1;
        return nullptr;
    }
    auto* table = new CBTable();
    if (table == nullptr) {
        error = 2;
        return nullptr;
    }
    if (rowHeight <= 0 || columnWidth <= 0) {
        return table;
    }
    // A stop of the engine midway unwinds through here: the half-made table goes with it.
    bool whole = true;
    try {
        for (int r = 0; r < rows && whole; ++r) {
            auto* row = new CCellList(table, columns);
            if (row != nullptr) {
                table->addCellList(row);
            }
            whole = row != nullptr && row->getTotalCellNum() == columns &&
                    createCellListTextFrames(doc, page, row, rect.top + r * rowHeight, rect.left, rowHeight,
                                             columnWidth, columns, !skipFirstLine, false) != nullptr;
        }
    } catch (...) {
        delete table;
        throw;
    }
    if (!whole) {
        delete table;
        error = 2;
        return nullptr;
    }
    rect.right = rect.left + columns * columnWidth;
    rect.bottom = rect.top + rows * rowHeight;
    return table;
}

namespace {

// Onto the page from the left and top, at least as wide and high as nothing.
BRect PlacedOnPage(const BRect& given)
{
    BRect rect = given;
    if (rect.left < 0) {
        rect.right -= rect.left;
        rect.left = 0;
    }
    if (rect.top < 0) {
        rect.bottom -= rect.top;
        rect.top = 0;
    }
    rect.right = std::max(rect.right, rect.left);
    rect.bottom = std::max(rect.bottom, rect.top);
    return rect;
}

}  // namespace

CFrame* CTableProc::createAnchoredTableFrame(FennikDoc* doc, CPage* page, const CFrame* pattern, int32_t tableId,
                                             const BRect& rect, int rows, int columns, int headingRows, bool force,
                                             int& error)
{
    error = 0;
    if (doc == nullptr) {
        error = 2;
        return nullptr;
    }
    auto* frame = new CFrame();
    if (frame == nullptr || doc->assignFrameId(frame) == 0) {
        delete frame;
        error = 2;
        return nullptr;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    BRect placed = PlacedOnPage(rect);
    if (pattern != nullptr) {
        constexpr uint8_t kStandsInText = 0x03;
        frame->m_nTextDir = pattern->m_nTextDir;
        frame->m_flags[1] =
            static_cast<uint8_t>((frame->m_flags[1] & ~kStandsInText) | (pattern->m_flags[1] & kStandsInText));
        frame->m_rcDist = pattern->m_rcDist;
    }
    CBTable* table = nullptr;
    try {
        table = makeTable(doc, page, placed, rows, columns, false, force, error);
    } catch (...) {
        delete frame;
        throw;
    }
    if (table == nullptr) {
        delete frame;
        return nullptr;
    }
    frame->m_rcFrame = placed;
    table->m_nTableID = tableId;
    table->m_nHeadingRows = headingRows;
    table->m_pFrame = frame;
    frame->m_pContent = table;
    return frame;
}
