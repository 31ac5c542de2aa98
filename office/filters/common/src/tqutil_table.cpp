// A word-processor table as the square grid of bands and rectangles the writers lay out.
#include <algorithm>
#include <iterator>
#include <new>

#include "fcommon/tqutil.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/tables/table.h"

namespace TqUtil {

namespace {

constexpr size_t kBandsPerYield = 20;

template <class Visit>
void ForEachCell(const CBTable* table, Visit&& visit)
{
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            visit(cell);
        }
    }
}

// The first cell's `first` edge and every cell's `second` edge, each once, increasing.
template <class First, class Second>
std::vector<int32_t> Boundaries(const CBTable* table, First first, Second second)
{
    std::vector<int32_t> edges;
    const CBCell* start = table != nullptr ? table->getFirstCell() : nullptr;
    if (start == nullptr) {
        return edges;
    }
    edges.push_back(first(start));
    ForEachCell(table, [&](const CBCell* cell) {
        const int32_t edge = second(cell);
        const auto at = std::lower_bound(edges.begin(), edges.end(), edge);
        if (at == edges.end() || *at != edge) {
            edges.insert(at, edge);
        }
    });
    return edges;
}

// The bands of `rows` a cell starting at band `band` covers down to its bottom.
void AddCell(std::vector<CellRow>& rows, const std::vector<int32_t>& rowPos, size_t band, CBCell* cell)
{
    tagCellInfo info;
    info.cell = cell;
    info.rect = BRect(cell->left(), cell->top(), cell->right(), std::min(cell->bottom(), rowPos[band + 1]));
    insertCell(rows[band], info);
    for (size_t below = band + 1; below + 1 < rowPos.size() && rowPos[below] < cell->bottom(); ++below) {
        tagCellInfo covered;
        covered.rect = BRect(cell->left(), rowPos[below], cell->right(), rowPos[below + 1]);
        covered.pen = cell->m_pen;
        insertCell(rows[below], covered);
    }
}

}  // namespace

int insertCell(CellRow& row, const tagCellInfo& info)
{
    auto after = row.end();
    for (auto at = row.begin(); at != row.end(); ++at) {
        if (at->rect.right <= info.rect.left) {
            after = at;
        }
    }
    row.insert(after == row.end() ? row.begin() : after + 1, info);
    return 1;
}

std::vector<int32_t> getRowPos(const CBTable* table)
{
    return Boundaries(
        table, [](const CBCell* cell) { return cell->top(); }, [](const CBCell* cell) { return cell->bottom(); });
}

std::vector<int32_t> getColumPos(const CBTable* table)
{
    return Boundaries(
        table, [](const CBCell* cell) { return cell->left(); }, [](const CBCell* cell) { return cell->right(); });
}

int createSquareTable(const CBTable* table, std::vector<CellRow>& rows, const std::vector<int32_t>& rowPos)
{
    if (table == nullptr || rowPos.size() < 2) {
        return 1;
    }
    const size_t bands = rowPos.size() - 1;
    try {
        std::vector<CellRow> grid(bands);
        for (size_t band = 0; band < bands; ++band) {
            ForEachCell(table, [&](CBCell* cell) {
                if (cell->top() == rowPos[band]) {
                    AddCell(grid, rowPos, band, cell);
                }
            });
            if (bands % kBandsPerYield == 0) {
                ++g_FennikThreadAtom.progressDone;
                FennikThreadYield(Tqcontext);
            }
        }
        rows.insert(rows.end(), std::make_move_iterator(grid.begin()), std::make_move_iterator(grid.end()));
    } catch (const std::bad_alloc&) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return 1;
}

}  // namespace TqUtil
