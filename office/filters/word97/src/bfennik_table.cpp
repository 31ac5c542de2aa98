// The builder's tables: a table's rows collected paragraph by paragraph (cells' text into
// their own line lists, tables nested in a cell built into it), then the table frame with a
// row of cells for each row, its cells' edges from the row's properties, their margins,
// shading and lines, and vertical merges joined.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "word97/bfennik_doc.h"
#include "word97/word97_table.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"

namespace {

constexpr uint16_t kCellMark = 7;
constexpr uint16_t kParagraphMark = 13;
// A row without a height of its own: the layout grows it to its text.
constexpr int32_t kRowHeight = 350;
// A row whose properties name no cells: its cells share this much each.
constexpr int32_t kCellWidth = 1440;
// Extents stay within this, so that the layout's sums stay in 32 bits.
constexpr int32_t kLargestExtent = 0x3FFFFFFF;
// The table frame stands in its line as a character.
constexpr uint8_t kStandsInText = 0x01;
// The shown part of a line's style word: none drawn.
constexpr uint32_t kNoLine = 0;

// A drawn line: a style, a colour and a width.
bool DrawsLine(const CCellLine& line)
{
    return line.lineStyle() != 0 && line.color != CCellLine::kNoColour && line.width > 0;
}

int32_t DrawnWidth(const CCellLine& line) { return DrawsLine(line) ? line.width : 0; }

// A border given in the file: present with a type.
const BRC* Given(const BRC& brc) { return brc.present && brc.brcType != 0 ? &brc : nullptr; }

// The row's cells' edges: the row's own, or equal cells where its properties name none.
std::vector<int32_t> RowEdges(const TAP& tap, size_t cells)
{
    std::vector<int32_t> edges;
    if (tap.itcMac > 0) {
        for (int i = 0; i <= tap.itcMac; ++i) {
            // Edges only go right: a cell of no width or less is one twip wide.
            const int32_t at = tap.rgdxaCenter[static_cast<size_t>(i)];
            edges.push_back(edges.empty() ? at : std::max(at, edges.back() + 1));
        }
        return edges;
    }
    for (size_t i = 0; i <= std::max<size_t>(cells, 1); ++i) {
        edges.push_back(static_cast<int32_t>(std::min<size_t>(i * kCellWidth, kLargestExtent)));
    }
    return edges;
}

// The black text of `lines` white.
void WhitenBlackText(FennikDoc& doc, CLineList& lines)
{
    for (CLine* line = lines.getFirst(); line != nullptr; line = line->getNext()) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            CCharSet* c = line->getCharSet(i);
            const CTextAtt* att = c->isTextLink() ? doc.textAttArray.getAttr(c->attrId) : nullptr;
            if (att != nullptr && att->textColor == 0) {
                CTextAtt white = *att;
                white.textColor = 0xFFFFFF;
                c->attrId = doc.textAttArray.getAttrID(white);
            }
        }
    }
}

// The lines of `from` moved to the end of `to`.
void AppendLines(CLineList& to, CLineList& from)
{
    if (from.getFirst() != nullptr) {
        to.insertAtTail(&from);
    }
}

}  // namespace

bool BFennikDoc::isChangeCellTextColor(const SHD& shd)
{
    // Its grey from 80 % black on (a hatch of its own never).
    const W97Shade shade = shd.present ? createShadeColor(shd, false) : W97Shade();
    if (shade.fill == -1 || shade.pattern != -1) {
        return false;
    }
    const auto channel = [&](int shift) { return (shade.fill >> shift) & 0xFF; };
    return 30 * channel(0) + 59 * channel(8) + 11 * channel(16) < 5250;
}

bool BFennikDoc::createTable(W97Table& table)
{
    CLineList* const outer = targetLines;
    W97TableRow row;
    bool cellDone = true;  // the next paragraph starts a cell
    const auto currentCell = [&]() -> CLineList* {
        if (cellDone || row.cells.empty()) {
            auto* list = new CLineList();
            if (list == nullptr) {
                return nullptr;
            }
            row.cells.emplace_back(list);
            cellDone = false;
        }
        return row.cells.back().get();
    };
    // The text height estimate: a row as tall as its tallest cell.
    int64_t rowStart = runningHeight;
    int64_t rowTallest = 0;
    bool ok = true;
    while (ok && cp < storyEnd) {
        const uint32_t start = cp;
        W97Paragraph para;
        if (!readParagraph(para)) {
            ok = false;
            break;
        }
        if (para.text.empty()) {
            break;
        }
        const int32_t depth = std::min(para.pap.depth(), kDeepestTable);
        if (depth < table.depth) {
            cp = start;  // the table's end: the paragraph is the caller's
            break;
        }
        CLineList* cell = currentCell();
        if (cell == nullptr) {
            memoryShort = true;
            ok = false;
            break;
        }
        if (depth > table.depth) {
            // A table in the cell, built into its lines where it stands.
            cp = start;
            W97Table nested;
            nested.depth = table.depth + 1;
            targetLines = cell;
            ok = createTable(nested) && (nested.rows.empty() || makeTables(nested));
            continue;
        }
        if (para.pap.endsRow(table.depth)) {
            row.rowEnd = para.pap;
            table.rows.push_back(std::move(row));
            row = W97TableRow();
            cellDone = true;
            runningHeight = rowStart = rowStart + rowTallest;
            rowTallest = 0;
        } else {
            targetLines = cell;
            ok = emitParagraph(para);
            rowTallest = std::max(rowTallest, runningHeight - rowStart);
            const uint16_t end = para.text.back().code;
            cellDone = end == kCellMark || (table.depth > 1 && end == kParagraphMark && para.pap.fInnerTableCell != 0);
            if (cellDone) {
                runningHeight = rowStart;  // the next cell stands beside this one
            }
        }
        FennikThreadYield(Tqcontext);
        if (reader.sectionStartingAt(cp) != 0) {
            break;  // a section does not start inside a table
        }
    }
    runningHeight = rowStart + rowTallest;
    // Cells after the last row's end (a table cut short) make a row of the last one's kind.
    if (ok && !row.cells.empty()) {
        row.rowEnd = table.rows.empty() ? PAP() : table.rows.back().rowEnd;
        table.rows.push_back(std::move(row));
    }
    targetLines = outer;
    return ok && !memoryShort;
}

void BFennikDoc::convertCellLineInfo(const BRC* brc, CCellLine& line)
{
    if (brc == nullptr) {
        return;
    }
    if (brc->brcType == 0 || brc->dptLineWidth == 0) {
        line.setData(CCellLine::kNoColour, kNoLine, 0);
        return;
    }
    const int type = convertLineType(brc->brcType);
    const int width = resetLineStyleInfo(type >> 8, std::min<int>(brc->dptLineWidth, 96) * 20 / 8);
    line.setData(brc->cv, static_cast<uint32_t>(type), width);
}

const BRC* BFennikDoc::getRealCellAttr(const BRC* own, const BRC* fallback)
{
    if (own == nullptr) {
        return fallback;
    }
    if (fallback == nullptr) {
        return own;
    }
    if (fallback->brcType == own->brcType && fallback->dptLineWidth == own->dptLineWidth) {
        return own->cv != 0 && fallback->cv == 0 ? own : fallback;
    }
    return fallback->brcType >= own->brcType && fallback->dptLineWidth >= own->dptLineWidth ? fallback : own;
}

void BFennikDoc::setCellAttr(const TAP& tap, int cell, int lastCell, int row, int lastRow, CBCell& out)
{
    const TC* tc = cell < TAP::kCells ? &tap.rgtc[static_cast<size_t>(cell)] : nullptr;
    const auto table = [&](TAP::TableBorder which) { return Given(tap.rgbrcTable[which]); };
    struct Edge {
        int side;
        const BRC* own;
        bool outer;
        TAP::TableBorder outerDefault, innerDefault;
    };
    const Edge edges[4] = {
        {CCellPen::kLeft, tc != nullptr ? Given(tc->brcLeft) : nullptr, cell == 0, TAP::kTableLeft, TAP::kInsideV},
        {CCellPen::kTop, tc != nullptr ? Given(tc->brcTop) : nullptr, row == 0, TAP::kTableTop, TAP::kInsideH},
        {CCellPen::kRight, tc != nullptr ? Given(tc->brcRight) : nullptr, cell == lastCell, TAP::kTableRight,
         TAP::kInsideV},
        {CCellPen::kBottom, tc != nullptr ? Given(tc->brcBottom) : nullptr, row == lastRow, TAP::kTableBottom,
         TAP::kInsideH},
    };
    for (const Edge& e : edges) {
        CCellLine& line = out.m_pen.lines[e.side];
        line.setData(CCellLine::kNoColour, kNoLine, 0);
        const BRC* fallback = table(e.outer ? e.outerDefault : e.innerDefault);
        // On the table's edge the cell's own border wins unless the default is of a higher
        // kind; inside, the stronger of the two.
        const BRC* chosen =
            e.outer
                ? (e.own != nullptr && (fallback == nullptr || e.own->brcType >= fallback->brcType) ? e.own : fallback)
                : getRealCellAttr(e.own, fallback);
        convertCellLineInfo(chosen, line);
    }
    if (cell >= TAP::kCells) {
        return;
    }
    // The diagonals, when a cell border operand gave them.
    const auto& diagonals = tap.rgbrcDiagonal[static_cast<size_t>(cell)];
    const BRC* down = Given(diagonals[0]);
    const BRC* up = Given(diagonals[1]);
    if (down == nullptr && up == nullptr) {
        return;
    }
    CCrossLine cross;
    if (down != nullptr) {
        convertCellLineInfo(down, cross.downLine);
        cross.mask |= CCrossLine::kDownDiagonal;
    }
    if (up != nullptr) {
        convertCellLineInfo(up, cross.upLine);
        cross.mask |= CCrossLine::kUpDiagonal;
    }
    out.setCrossLine(cross);
}

void BFennikDoc::mergeCellsVertically(CBTable& table, const std::vector<const TAP*>& rows)
{
    // Each row's cells in order beside their descriptors; a cell continuing a merge joins
    // the cell above it with the same edges that starts or continues one.
    std::vector<std::vector<CBCell*>> cells;
    for (CCellList* row = table.getFirstCellList(); row != nullptr; row = row->getNext()) {
        std::vector<CBCell*> of;
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            of.push_back(cell);
        }
        cells.push_back(std::move(of));
    }
    std::vector<CBCell*> open;  // merge starts reaching the row above, by cell
    for (size_t r = 0; r < cells.size() && r < rows.size(); ++r) {
        std::vector<CBCell*> next;
        for (size_t c = 0; c < cells[r].size(); ++c) {
            CBCell* cell = cells[r][c];
            const TC* tc = c < TAP::kCells ? &rows[r]->rgtc[c] : nullptr;
            const bool continues = tc != nullptr && tc->fVertMerge != 0 && tc->fVertRestart == 0;
            const auto above = std::find_if(open.begin(), open.end(), [&](const CBCell* top) {
                return top->left() == cell->left() && top->right() == cell->right();
            });
            if (!continues || above == open.end()) {
                if (tc != nullptr && tc->fVertMerge != 0) {
                    next.push_back(cell);
                }
                continue;
            }
            CBCell* top = *above;
            top->m_pFrame->m_rcFrame.bottom = cell->m_pFrame->m_rcFrame.bottom;
            top->m_pen.lines[CCellPen::kBottom] = cell->m_pen.lines[CCellPen::kBottom];
            top->m_nHeight = top->m_nHeight != 0 || cell->m_nHeight != 0 ? top->m_nHeight + cell->m_nHeight : 0;
            // Text Word keeps in a merged cell stays, below the merge's own.
            if (top->m_pFrame->lineList() != nullptr && cell->m_pFrame->lineList() != nullptr) {
                CLineList* lines = cell->m_pFrame->lineList();
                if (lines->getFirst() != nullptr && !lines->getFirst()->isEmptyLine(nullptr)) {
                    AppendLines(*top->m_pFrame->lineList(), *lines);
                }
            }
            CCellList* row = cell->m_pRow;
            row->removeCell(cell);
            delete cell;
            next.push_back(top);
            if (row->getFirstCell() == nullptr) {
                // The row above keeps count of it, for the save.
                if (CCellList* previous = row->getPrev()) {
                    previous->m_nMergedRowsBelow += 1 + row->m_nMergedRowsBelow;
                }
                table.removeCellList(row);
                delete row;
            }
        }
        open = std::move(next);
    }
}

bool BFennikDoc::makeTables(W97Table& collected)
{
    if (collected.rows.empty()) {
        return true;
    }
    CLine* anchor = createLine();
    if (anchor == nullptr) {
        return false;
    }
    CPage* page = doc.bodyPages.getPage(1);
    std::unique_ptr<CFrame> frame(new CFrame());
    auto* table = frame != nullptr ? new CBTable() : nullptr;
    if (table == nullptr) {
        memoryShort = true;
        return false;
    }
    frame->m_nType = CFrame::kTable;
    frame->m_pPage = page;
    table->m_pFrame = frame.get();
    frame->m_pContent = table;
    table->m_nTableID = doc.tableEngine.createNewTableID();
    static const TAP kNoProperties;
    std::vector<const TAP*> taps;
    std::vector<std::vector<int32_t>> edges;
    int32_t left = INT32_MAX;
    for (const W97TableRow& row : collected.rows) {
        taps.push_back(row.rowEnd.tap != nullptr ? row.rowEnd.tap.get() : &kNoProperties);
        edges.push_back(RowEdges(*taps.back(), row.cells.size()));
        left = std::min(left, edges.back().front());
    }
    int32_t top = 0;
    int32_t right = 1;
    const int lastRow = static_cast<int>(collected.rows.size()) - 1;
    for (size_t r = 0; r < collected.rows.size(); ++r) {
        W97TableRow& source = collected.rows[r];
        const TAP& tap = *taps[r];
        const std::vector<int32_t>& rowEdges = edges[r];
        const size_t count = rowEdges.size() - 1;
        // Cells past those the row defines keep their text in its last one.
        while (source.cells.size() > count) {
            AppendLines(*source.cells[count - 1], *source.cells.back());
            source.cells.pop_back();
        }
        const int32_t height =
            tap.dyaRowHeight != 0 ? std::min(std::abs(int32_t{tap.dyaRowHeight}), kLargestExtent) : kRowHeight;
        auto* cells = new CCellList(table, static_cast<int>(count));
        if (cells == nullptr) {
            memoryShort = true;
            return false;
        }
        table->addCellList(cells);
        CBCell* cell = cells->getFirstCell();
        for (size_t c = 0; c < count && cell != nullptr; ++c, cell = cell->m_pNext) {
            const int32_t x = std::clamp(rowEdges[c] - left, 0, kLargestExtent);
            const int32_t x2 = std::clamp(rowEdges[c + 1] - left, x + 1, kLargestExtent);
            const BRect rect(x, top, x2, std::min(top + height, kLargestExtent));
            right = std::max(right, x2);
            if (cell->createFrame(&doc, page, &rect, nullptr) == nullptr) {
                memoryShort = true;
                continue;
            }
            if (tap.dyaRowHeight != 0) {
                cell->m_nHeight = height;
            }
            CFrame* cellFrame = cell->m_pFrame;
            if (c < source.cells.size() && cellFrame->lineList() != nullptr && source.cells[c]->getFirst() != nullptr) {
                cellFrame->lineList()->removeAll();
                cellFrame->lineList()->insertAtTail(source.cells[c].get());
            }
            const int ci = static_cast<int>(c);
            cellFrame->m_rcInner = BRect(tap.padding(ci, TAP::kLeft), tap.padding(ci, TAP::kTop),
                                         tap.padding(ci, TAP::kRight), tap.padding(ci, TAP::kBottom));
            if (c < TAP::kCells) {
                const TC& tc = tap.rgtc[c];
                cellFrame->setVerticalAlign(tc.vertAlign);
                const SHD& shd = tap.rgshd[c];
                const W97Shade shade = shd.present ? createShadeColor(shd, false) : W97Shade();
                const int32_t fill = shade.fill;
                if (isChangeCellTextColor(shd) && cellFrame->lineList() != nullptr) {
                    WhitenBlackText(doc, *cellFrame->lineList());
                }
                if (fill != -1 && cell->m_pFillShape == nullptr) {
                    cell->m_pFillShape = new CCellFillShape();
                }
                if (fill != -1 && cell->m_pFillShape != nullptr) {
                    cell->m_pFillShape->brushType = CCellFillShape::kSolidBrush;
                    cell->m_pFillShape->foreColor = cell->m_pFillShape->backColor = static_cast<uint32_t>(fill);
                }
            }
            setCellAttr(tap, ci, static_cast<int>(count) - 1, static_cast<int>(r), lastRow, *cell);
            // A line drawn on one side of an edge is drawn on both, and the row's borders
            // take room in it as its text does.
            CCellLine& own = cell->m_pen.lines[CCellPen::kLeft];
            if (CBCell* before = cell->m_pPrev; before != nullptr) {
                CCellLine& theirs = before->m_pen.lines[CCellPen::kRight];
                if (DrawsLine(own) && !DrawsLine(theirs)) {
                    theirs = own;
                } else if (DrawsLine(theirs) && !DrawsLine(own)) {
                    own = theirs;
                }
            }
            cellFrame->m_rcInner.top =
                std::min(cellFrame->m_rcInner.top + DrawnWidth(cell->m_pen.lines[CCellPen::kTop]), kLargestExtent);
            if (static_cast<int>(r) == lastRow) {
                cellFrame->m_rcInner.bottom = std::min(
                    cellFrame->m_rcInner.bottom + DrawnWidth(cell->m_pen.lines[CCellPen::kBottom]), kLargestExtent);
            }
        }
        top = std::min(top + height, kLargestExtent);
    }
    mergeCellsVertically(*table, taps);
    frame->m_rcFrame = BRect(0, 0, right, std::max(top, 1));
    frame->m_flags[1] |= kStandsInText;
    if (doc.assignFrameId(frame.get()) == 0) {
        memoryShort = true;
        return false;
    }
    CFrame* placed = frame.release();
    doc.frameList.insertAtTail(placed);
    if (placed->moveAnchorNode(anchor, 0) == 0) {
        memoryShort = true;
    }
    CCharSetArray* chars = anchor->charSets();
    if (chars == nullptr || chars->Add(CCharSet(kParagraphEnd, 0, 0, 0)) == nullptr) {
        memoryShort = true;
    }
    // The table's line: single spaced, nothing before or after, at the first row's left
    // edge and in its alignment.
    CParaAtt att;
    att.lineSpaceKind = CParaAtt::kPercent;
    att.lineSpace = 100;
    att.leftIndent = left == INT32_MAX ? 0 : left;
    static constexpr uint8_t kAlignments[3] = {0, 2, 1};
    const int16_t jc = taps.front()->jc;
    att.paraFlags = static_cast<uint8_t>((att.paraFlags & 0xF0) | (jc >= 0 && jc < 3 ? kAlignments[jc] : 0));
    anchor->m_nParaAttrID = doc.paraAttArray.getAttrID(att);
    anchor->setStatus(CLine::kParaPosition, 3);
    anchor->setStatus(CLine::kDirty, 1);
    return !memoryShort;
}
