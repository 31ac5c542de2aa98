// Tables of a saved document: a table the layout cut over pages written whole again, its
// cells laid on the square grid of all their edges, so that a cell across columns is one
// w:tc with its w:gridSpan and a cell down rows starts a w:vMerge that the positions below
// it continue, rows of the opened file that only continue merges among them.
#include <algorithm>
#include <climits>
#include <vector>

#include "docx/docx_util.h"
#include "docx/docx_writer.h"
#include "docx_cell_lines.h"
#include "docx_write_elements.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"

using docx_write::Attribute;
using docx_write::Child;
using docx_write::MarginsChild;
using docx_write::ValChild;

// A cell of the table as the document holds it. The layout cuts a table at a page end into
// pieces of one id, anchored one after another, and the cells of a row it cuts there into
// parts, one in each piece. Saved, the pieces stand one under the other as one table and a
// cut cell is one again: its first part gives its properties, its parts' lines in order
// its text, and it reaches down to its last part's bottom.
struct JoinedCell {
    CBCell* cell = nullptr;
    std::vector<CBCell*> parts;
    BRect rect;
};

// One position of the square grid: the cell that starts there, or none where a cell that
// started above covers it (its lines then drawn from that cell).
struct tagCellInfo {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    CBCell* cell = nullptr;
    const CBCell* coveredBy = nullptr;
    // The whole cell starting here.
    const JoinedCell* whole = nullptr;
    // The cell goes on into rows written after this one that only continue merges.
    bool mergesDown = false;
};

namespace {

// Bounded: pieces (or parts) that link in a ring would loop.
constexpr size_t kMostPieces = 4096;

struct PieceShift {
    const CBTable* piece;
    int32_t dx;
    int32_t dy;
};

// Each piece's move onto the first one's column, its rows right below the pieces before it
// (a later piece's rows start below the room its page leaves for the heading rows).
std::vector<PieceShift> StackedShifts(const std::vector<CBTable*>& pieces)
{
    std::vector<PieceShift> shifts;
    const int32_t left = pieces.front()->m_pFrame != nullptr ? pieces.front()->m_pFrame->m_rcFrame.left : 0;
    int32_t bottom = 0;
    for (const CBTable* piece : pieces) {
        int32_t top = INT32_MAX;
        int32_t lowest = INT32_MIN;
        for (const CCellList* row = piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                top = std::min(top, cell->top());
                lowest = std::max(lowest, cell->bottom());
            }
        }
        if (top == INT32_MAX) {
            shifts.push_back({piece, 0, 0});
            continue;
        }
        const int32_t dx = piece->m_pFrame != nullptr ? left - piece->m_pFrame->m_rcFrame.left : 0;
        const int32_t dy = shifts.empty() ? 0 : bottom - top;
        bottom = lowest + dy;
        shifts.push_back({piece, dx, dy});
    }
    return shifts;
}

const PieceShift* ShiftOf(const std::vector<PieceShift>& shifts, const CBTable* piece)
{
    const auto found =
        std::find_if(shifts.begin(), shifts.end(), [&](const PieceShift& s) { return s.piece == piece; });
    return found != shifts.end() ? &*found : nullptr;
}

BRect Shifted(const CBCell* cell, const PieceShift& shift)
{
    return BRect(cell->left() + shift.dx, cell->top() + shift.dy, cell->right() + shift.dx, cell->bottom() + shift.dy);
}

// Whether the cell is a later part of a cut cell (written with its first).
bool IsLaterPart(FennikDoc& doc, CBCell* cell)
{
    const CBCell* start = CTableProc::getStartSplitCell(&doc, cell);
    return start != nullptr && start != cell;
}

// The cells of the table whose pieces are `pieces`, each cut cell joined from its parts.
std::vector<JoinedCell> JoinedCells(FennikDoc& doc, const std::vector<CBTable*>& pieces)
{
    const std::vector<PieceShift> shifts = StackedShifts(pieces);
    std::vector<JoinedCell> cells;
    for (const PieceShift& shift : shifts) {
        for (CCellList* row = shift.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (IsLaterPart(doc, cell)) {
                    continue;
                }
                JoinedCell whole{cell, {cell}, Shifted(cell, shift)};
                for (CBCell* part = CTableProc::getNextSplitCell(&doc, cell);
                     part != nullptr && whole.parts.size() < kMostPieces;
                     part = CTableProc::getNextSplitCell(&doc, part)) {
                    const PieceShift* its = ShiftOf(shifts, part->getTable());
                    if (its == nullptr ||
                        std::find(whole.parts.begin(), whole.parts.end(), part) != whole.parts.end()) {
                        break;
                    }
                    whole.parts.push_back(part);
                    whole.rect.bottom = std::max(whole.rect.bottom, Shifted(part, *its).bottom);
                }
                cells.push_back(std::move(whole));
            }
        }
    }
    return cells;
}

// Rows of the opened file made only of cells continuing merges, which the document keeps
// as a count on the row before them: how many to write before the row edge at `y`.
struct MergedRows {
    int32_t y;
    int32_t count;
};

// Each count at the top of the next row of the file (the table's bottom after the last).
std::vector<MergedRows> MergedRowsOf(FennikDoc& doc, const std::vector<CBTable*>& pieces,
                                     const std::vector<JoinedCell>& cells)
{
    const std::vector<PieceShift> shifts = StackedShifts(pieces);
    std::vector<MergedRows> found;
    int32_t pending = 0;
    for (const PieceShift& shift : shifts) {
        for (CCellList* row = shift.piece->getFirstCellList(); row != nullptr; row = row->getNext()) {
            int32_t top = INT32_MAX;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                if (!IsLaterPart(doc, cell)) {
                    top = std::min(top, Shifted(cell, shift).top);
                }
            }
            if (top == INT32_MAX) {
                continue;  // a row of later parts only: the cut row's, not one of the file
            }
            if (pending > 0) {
                found.push_back({top, pending});
            }
            pending = std::clamp<int32_t>(row->m_nMergedRowsBelow, 0, static_cast<int32_t>(kMostPieces));
        }
    }
    if (pending > 0 && !cells.empty()) {
        int32_t bottom = INT32_MIN;
        for (const JoinedCell& cell : cells) {
            bottom = std::max(bottom, cell.rect.bottom);
        }
        found.push_back({bottom, pending});
    }
    return found;
}

std::vector<int32_t> SortedEdges(const std::vector<JoinedCell>& cells, bool columns)
{
    std::vector<int32_t> edges;
    for (const JoinedCell& cell : cells) {
        edges.push_back(columns ? cell.rect.left : cell.rect.top);
        edges.push_back(columns ? cell.rect.right : cell.rect.bottom);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    return edges;
}

// The sorted x positions of every column edge, and the sorted y positions of every row edge.
std::vector<int32_t> getColumPos(const std::vector<JoinedCell>& cells) { return SortedEdges(cells, true); }
std::vector<int32_t> getRowPos(const std::vector<JoinedCell>& cells) { return SortedEdges(cells, false); }

// The grid's rows: per row, the positions from left to right. A position no cell covers
// (a hole in a ragged table) is left out.
std::vector<std::vector<tagCellInfo>> createSquareTable(const std::vector<JoinedCell>& cells,
                                                        const std::vector<int32_t>& columns,
                                                        const std::vector<int32_t>& rows)
{
    std::vector<std::vector<tagCellInfo>> grid(rows.size() > 1 ? rows.size() - 1 : 0);
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        const int32_t y = rows[r];
        for (size_t c = 0; c + 1 < columns.size();) {
            const int32_t x = columns[c];
            const auto covering = std::find_if(cells.begin(), cells.end(), [&](const JoinedCell& cell) {
                const BRect& at = cell.rect;
                return at.left <= x && x < at.right && at.top <= y && y < at.bottom;
            });
            if (covering == cells.end()) {
                ++c;
                continue;
            }
            const BRect& at = covering->rect;
            tagCellInfo position{at.left, y, at.right, rows[r + 1], nullptr, nullptr, nullptr};
            if (at.top == y) {
                position.cell = covering->cell;
                position.whole = &*covering;
            } else {
                position.coveredBy = covering->cell;
            }
            grid[r].push_back(position);
            while (c + 1 < columns.size() && columns[c] < at.right) {
                ++c;
            }
        }
    }
    return grid;
}

// The rows of `merged` put back into the grid: at each, after the grid row that ends there,
// rows whose every position continues the cell above it, that row's cells starting merges.
void PutBackMergedRows(std::vector<std::vector<tagCellInfo>>& grid, const std::vector<int32_t>& rows,
                       const std::vector<MergedRows>& merged)
{
    for (auto at = merged.rbegin(); at != merged.rend(); ++at) {
        const auto edge = std::find(rows.begin() + 1, rows.end(), at->y);
        if (edge == rows.end()) {
            continue;
        }
        const auto row = grid.begin() + (edge - rows.begin() - 1);
        std::vector<tagCellInfo> continuing;
        for (tagCellInfo& position : *row) {
            position.mergesDown = position.cell != nullptr;
            const CBCell* above = position.cell != nullptr ? position.cell : position.coveredBy;
            continuing.push_back({position.left, at->y, position.right, at->y, nullptr, above, nullptr, false});
        }
        grid.insert(row + 1, static_cast<size_t>(at->count), continuing);
    }
}

int BorderWidth(const CCellLine& line) { return line.width * 8 / 20; }

}  // namespace

int CDocxWriter::setFloaingObjPosition(CTqXmlElement* position, CFrame* frame)
{
    const char* vertical = frame->m_nVertRel == 0 ? "page" : frame->m_nVertRel == 1 ? "margin" : "text";
    if (!Attribute(writer.get(), position, "w:vertAnchor", vertical)) {
        return 0;
    }
    if (frame->m_nHorzRel != 2) {
        const char* horizontal = frame->m_nHorzRel == 0 ? "page" : frame->m_nHorzRel == 1 ? "margin" : "column";
        if (!Attribute(writer.get(), position, "w:horzAnchor", horizontal)) {
            return 0;
        }
    }
    if (frame->m_rcFrame.left != 0 && !Attribute(writer.get(), position, "w:tblpX", frame->m_rcFrame.left)) {
        return 0;
    }
    return frame->m_rcFrame.top == 0 || Attribute(writer.get(), position, "w:tblpY", frame->m_rcFrame.top) ? 1 : 0;
}

int CDocxWriter::createTableProperty(CTqXmlElement* tbl, CFrame* frame, int32_t paraAttIndex)
{
    CTqXmlWriter* w = writer.get();
    auto* table = static_cast<CBTable*>(frame->m_pContent);
    const bool floating = !frame->isInline();
    CTqXmlElement* tblPr = Child(w, tbl, "w:tblPr");
    // A style is named by its id: the name "Default Table" names no style, and the table
    // would lose the default table's borders.
    if (ValChild(w, tblPr, "w:tblStyle", "a1") == nullptr) {
        return 0;
    }
    if (floating) {
        CTqXmlElement* position = Child(w, tblPr, "w:tblpPr");
        const BRect& distance = frame->m_rcDist;
        for (const auto& [name, value] : {std::pair{"w:leftFromText", distance.left},
                                          {"w:rightFromText", distance.right},
                                          {"w:topFromText", distance.top},
                                          {"w:bottomFromText", distance.bottom}}) {
            if (value != 0 && !Attribute(w, position, name, value)) {
                return 0;
            }
        }
        if (position == nullptr || setFloaingObjPosition(position, frame) == 0 ||
            ValChild(w, tblPr, "w:tblOverlap", "never") == nullptr) {
            return 0;
        }
    }
    // The right-to-left mark of the table is its first row's paragraph direction here.
    const CParaAtt* anchor = doc.paraAttArray.getAttr(paraAttIndex);
    if (anchor->isRtl() && Child(w, tblPr, "w:bidiVisual") == nullptr) {
        return 0;
    }
    // The cell's text insets hold its margins and the room its drawn top and bottom lines take.
    const CBCell* first = table->getFirstCell();
    const BRect inner = first != nullptr && first->m_pFrame != nullptr ? first->m_pFrame->m_rcInner : BRect(0, 0, 0, 0);
    const auto margin = [&](int32_t inset, CCellPen::Side side) {
        return std::max(0, inset - docx_cells::DrawnWidth(first->m_pen.lines[side]));
    };
    const int32_t top = first != nullptr ? margin(inner.top, CCellPen::kTop) : 0;
    const int32_t bottom = first != nullptr ? margin(inner.bottom, CCellPen::kBottom) : 0;
    if (MarginsChild(w, tblPr, "w:tblCellMar", top, inner.left, bottom, inner.right) == nullptr) {
        return 0;
    }
    const BRect box = table->getTableRect();
    if (Child(w, tblPr, "w:tblW", {{"w:w", box.right - box.left}, {"w:type", "auto"}}) == nullptr) {
        return 0;
    }
    if (!floating) {
        if (anchor->alignment() != 0) {
            CTqXmlElement* jc = Child(w, tblPr, "w:jc");
            if (jc == nullptr) {
                return 0;
            }
            CDocxUtil::setAlignValue(jc, static_cast<unsigned char>(anchor->alignment()), 0);
        }
        if (anchor->leftIndent != 0 &&
            Child(w, tblPr, "w:tblInd", {{"w:w", anchor->leftIndent}, {"w:type", "dxa"}}) == nullptr) {
            return 0;
        }
    }
    return ValChild(w, tblPr, "w:tblLook", floating ? "04A0" : "0000") != nullptr ? 1 : 0;
}

int CDocxWriter::createTableGridInfo(CTqXmlElement* tbl, const std::vector<int32_t>& columns)
{
    CTqXmlElement* grid = Child(writer.get(), tbl, "w:tblGrid");
    for (size_t i = 0; i + 1 < columns.size(); ++i) {
        if (Child(writer.get(), grid, "w:gridCol", {{"w:w", columns[i + 1] - columns[i]}}) == nullptr) {
            return 0;
        }
    }
    return grid != nullptr ? 1 : 0;
}

int CDocxWriter::createDefaultParagraph(CTqXmlElement* cell)
{
    CTqXmlElement* pPr = Child(writer.get(), Child(writer.get(), cell, "w:p"), "w:pPr");
    // The Normal style by its id.
    return ValChild(writer.get(), pPr, "w:pStyle", "a") != nullptr && Child(writer.get(), pPr, "w:rPr") != nullptr ? 1
                                                                                                                   : 0;
}

int CDocxWriter::createCellProperty(CTqXmlElement* tc, CBCell* cell, const tagCellInfo& grid,
                                    const std::vector<int32_t>& columns, CBTable*)
{
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* tcPr = Child(w, tc, "w:tcPr");
    if (Child(w, tcPr, "w:tcW", {{"w:w", grid.right - grid.left}, {"w:type", "dxa"}}) == nullptr) {
        return 0;
    }
    const CFrame* frame = cell != nullptr ? cell->m_pFrame : nullptr;
    if (frame != nullptr && frame->verticalAlign() != 0) {
        const int align = frame->verticalAlign();
        CTqXmlElement* vAlign = Child(w, tcPr, "w:vAlign");
        if (vAlign == nullptr || (align != 3 && !Attribute(w, vAlign, "w:val", align == 1 ? "center" : "bottom"))) {
            return 0;
        }
    }
    const auto from = std::find(columns.begin(), columns.end(), grid.left);
    const auto to = std::find(columns.begin(), columns.end(), grid.right);
    const auto span = static_cast<int>(to - from);
    if (span > 1 && ValChild(w, tcPr, "w:gridSpan", span) == nullptr) {
        return 0;
    }
    if (cell != nullptr && (grid.mergesDown || (grid.whole != nullptr && grid.whole->rect.bottom > grid.bottom))) {
        if (ValChild(w, tcPr, "w:vMerge", "restart") == nullptr) {
            return 0;
        }
    } else if (cell == nullptr && Child(w, tcPr, "w:vMerge") == nullptr) {
        return 0;
    }
    const CBCell* lines = cell != nullptr ? cell : grid.coveredBy;
    CTqXmlElement* borders = nullptr;
    if (lines != nullptr) {
        static const struct {
            CCellPen::Side side;
            const char* name;
        } kSides[] = {{CCellPen::kTop, "w:top"},
                      {CCellPen::kLeft, "w:left"},
                      {CCellPen::kBottom, "w:bottom"},
                      {CCellPen::kRight, "w:right"}};
        for (const auto& side : kSides) {
            const CCellLine& line = lines->m_pen.lines[side.side];
            const auto colour = static_cast<int>(line.color);
            if (CDocxUtil::isDefaultAttr(static_cast<int>(line.style), BorderWidth(line), colour) != 0) {
                continue;
            }
            if (borders == nullptr && (borders = Child(w, tcPr, "w:tcBorders")) == nullptr) {
                return 0;
            }
            if (CDocxUtil::convertBorder(w, Child(w, borders, side.name), static_cast<int>(line.style),
                                         BorderWidth(line), 0, colour) == 0) {
                return 0;
            }
        }
    }
    if (cell != nullptr && cell->m_pCrossLine != nullptr && cell->m_pCrossLine->mask != 0) {
        const CCrossLine& cross = *cell->m_pCrossLine;
        if (borders == nullptr && (borders = Child(w, tcPr, "w:tcBorders")) == nullptr) {
            return 0;
        }
        const auto diagonal = [&](const char* name, const CCellLine& line) {
            return CDocxUtil::convertBorder(w, Child(w, borders, name), static_cast<int>(line.style), BorderWidth(line),
                                            0, static_cast<int>(line.color)) != 0;
        };
        if (((cross.mask & CCrossLine::kDownDiagonal) != 0 && !diagonal("w:tl2br", cross.downLine)) ||
            ((cross.mask & CCrossLine::kUpDiagonal) != 0 && !diagonal("w:tr2bl", cross.upLine))) {
            return 0;
        }
    }
    if (cell != nullptr && cell->m_pFillShape != nullptr && cell->m_pFillShape->isShown()) {
        const CCellFillShape& fill = *cell->m_pFillShape;
        const auto colour = [](uint32_t c) {
            return c == 0 || c == CCellLine::kNoColour ? std::string("auto")
                                                       : CDocxUtil::colourText(static_cast<int>(c));
        };
        if (Child(w, tcPr, "w:shd", {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", colour(fill.foreColor)}}) ==
            nullptr) {
            return 0;
        }
    }
    return 1;
}

int CDocxWriter::writeCell(CTqXmlElement* row, CBCell* cell, const tagCellInfo& grid,
                           const std::vector<int32_t>& columns, CBTable* table, int depth)
{
    CTqXmlElement* tc = Child(writer.get(), row, "w:tc");
    if (tc == nullptr || createCellProperty(tc, cell, grid, columns, table) == 0) {
        return 0;
    }
    std::vector<CLine*> lines;
    for (CBCell* part : grid.whole != nullptr ? grid.whole->parts : std::vector<CBCell*>{}) {
        if (part->m_pFrame != nullptr && part->m_pFrame->getFirstLine() != nullptr) {
            lines.push_back(part->m_pFrame->getFirstLine());
        }
    }
    if (!lines.empty() && convertLinesAside(lines, tc, depth) == 0) {
        return 0;
    }
    const CTqXmlElement* last = tc->childCount() > 0 ? tc->getChildElement(tc->childCount() - 1) : nullptr;
    if (last == nullptr || !(last->getName() == BString("w:p"))) {
        return createDefaultParagraph(tc);
    }
    return 1;
}

CTqXmlElement* CDocxWriter::convertTable(CTqXmlElement* parent, CFrame* frame, int32_t paraAttIndex, int depth)
{
    auto* table = frame != nullptr ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
    if (table == nullptr || table->getFirstCellList() == nullptr) {
        return nullptr;
    }
    const std::vector<CBTable*> pieces = CBTable::getPieces(&doc, table);
    const std::vector<JoinedCell> cells = JoinedCells(doc, pieces);
    const std::vector<int32_t> columns = getColumPos(cells);
    const std::vector<int32_t> rows = getRowPos(cells);
    if (columns.size() < 2 || rows.size() < 2) {
        return nullptr;
    }
    std::vector<std::vector<tagCellInfo>> grid = createSquareTable(cells, columns, rows);
    PutBackMergedRows(grid, rows, MergedRowsOf(doc, pieces, cells));
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* tbl = Child(w, parent != nullptr ? parent : bodyElement, "w:tbl");
    if (tbl == nullptr || createTableProperty(tbl, frame, paraAttIndex) == 0 ||
        createTableGridInfo(tbl, columns) == 0) {
        return nullptr;
    }
    int32_t headingRows = table->m_nHeadingRows;
    for (const std::vector<tagCellInfo>& gridRow : grid) {
        FennikThreadYield(Tqcontext);
        CTqXmlElement* tr = Child(w, tbl, "w:tr");
        if (tr == nullptr) {
            return nullptr;
        }
        bool deferred = false;
        for (size_t i = 0; i < gridRow.size(); ++i) {
            const tagCellInfo& position = gridRow[i];
            // The row's properties stand before its first cell, also when a later position
            // gives them.
            const auto rowProperties = [&](const CBCell* cell) {
                const bool heading = headingRows > 0;
                const bool height = cell == nullptr || cell->m_nHeight != 0;
                if (!heading && !height) {
                    return true;
                }
                auto* trPr = new CTqXmlElement("w:trPr");
                if (!tr->insertChild(trPr, 0)) {
                    delete trPr;
                    return false;
                }
                if (heading) {
                    --headingRows;
                    if (Child(w, trPr, "w:tblHeader") == nullptr) {
                        return false;
                    }
                }
                // The cell keeps no exact-height mark: its height is written as the least.
                return !height || Child(w, trPr, "w:trHeight", {{"w:val", position.bottom - position.top}}) != nullptr;
            };
            if (i == 0) {
                if (position.cell == nullptr) {
                    deferred = true;
                } else if (!rowProperties(position.cell)) {
                    return nullptr;
                }
            } else if (deferred) {
                deferred = false;
                if (!rowProperties(position.cell)) {
                    return nullptr;
                }
            }
            if (writeCell(tr, position.cell, position, columns, table, depth) == 0) {
                return nullptr;
            }
        }
    }
    return tbl;
}
