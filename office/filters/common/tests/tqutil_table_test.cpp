// The square grid of tables with merged cells, as a Python model of the bands lays it out.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "fcommon/tqutil.h"
#include "table_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc_fixture.h"

namespace {

struct Merge {
    int row;
    int column;
    int rows;     // cells taken in, downwards
    int columns;  // and to the right
};

// The bands of the cells' rectangles (left, top, right, bottom, in the table's order): the
// row boundaries are the first top and every bottom; in each band, left to right, a cell in
// the band it starts in, cut at the band's bottom, and "-" rectangles where it reaches below.
constexpr const char* kBandModel = R"(
import sys
cells = [tuple(map(int, line.split())) for line in sys.stdin.read().strip().split('\n')]
rows = sorted({cells[0][1]} | {c[3] for c in cells})
print(' '.join(map(str, rows)))
for top, bottom in zip(rows, rows[1:]):
    band = []
    for l, t, r, b in cells:
        if t == top:
            band.append((l, 'c', l, t, r, min(b, bottom)))
        elif t < top < b:
            band.append((l, '-', l, top, r, bottom))
    print(' | '.join('%s %d %d %d %d' % e[1:] for e in sorted(band)))
)";

constexpr uint32_t kMergedPenColour = 0x123456;

class SquareTable : public wordproc_testing::WordDoc {
protected:
    void TearDown() override
    {
        delete frame_;
        WordDoc::TearDown();
    }

    // A grid of rows x columns cells of 500 x 300 twips with the merges made: the first cell
    // of each grows over the others, which leave the table.
    CBTable* Table(int rows, int columns, const std::vector<Merge>& merges)
    {
        frame_ = wordproc_testing::GridTableFrame(doc, doc->getEditingPage(1), rows, columns, 1000, 2000, 500, 300);
        CBTable* table = wordproc_testing::TableOf(frame_);
        std::vector<CBCell*> gone;
        for (const Merge& merge : merges) {
            CBCell* first = wordproc_testing::CellAt(frame_, merge.row, merge.column);
            CBCell* last =
                wordproc_testing::CellAt(frame_, merge.row + merge.rows - 1, merge.column + merge.columns - 1);
            const int32_t right = last->right();
            const int32_t bottom = last->bottom();
            for (int r = merge.row; r < merge.row + merge.rows; ++r) {
                for (int c = merge.column; c < merge.column + merge.columns; ++c) {
                    if (r != merge.row || c != merge.column) {
                        gone.push_back(wordproc_testing::CellAt(frame_, r, c));
                    }
                }
            }
            first->setRight(right);
            first->setBottom(bottom);
            first->m_pen.lines[CCellPen::kBottom].color = kMergedPenColour;
        }
        for (CBCell* cell : gone) {
            cell->m_pRow->removeCell(cell);
            delete cell;
        }
        return table;
    }

    static std::string Cells(const CBTable* table)
    {
        std::ostringstream out;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                out << cell->left() << ' ' << cell->top() << ' ' << cell->right() << ' ' << cell->bottom() << '\n';
            }
        }
        return out.str();
    }

    static std::string Bands(const std::vector<int32_t>& rowPos, const std::vector<TqUtil::CellRow>& rows)
    {
        std::ostringstream out;
        for (size_t i = 0; i < rowPos.size(); ++i) {
            out << (i > 0 ? " " : "") << rowPos[i];
        }
        out << '\n';
        for (const TqUtil::CellRow& row : rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                const TqUtil::tagCellInfo& info = row[i];
                out << (i > 0 ? " | " : "") << (info.cell != nullptr ? 'c' : '-') << ' ' << info.rect.left << ' '
                    << info.rect.top << ' ' << info.rect.right << ' ' << info.rect.bottom;
            }
            out << '\n';
        }
        return out.str();
    }

    CFrame* frame_ = nullptr;
};

TEST_F(SquareTable, BandsAreThoseOfTheModel)
{
    const struct {
        const char* what;
        int rows;
        int columns;
        std::vector<Merge> merges;
    } tables[] = {
        {"no merges", 2, 3, {}},
        {"down two rows", 3, 3, {{0, 0, 2, 1}}},
        {"across and down", 4, 4, {{0, 1, 2, 2}, {3, 0, 1, 3}}},
        {"a column whole", 5, 2, {{0, 1, 5, 1}}},
        {"ragged right", 3, 3, {{1, 1, 2, 2}, {0, 2, 1, 1}}},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.what);
        CBTable* grid = Table(table.rows, table.columns, table.merges);
        const std::vector<int32_t> rowPos = TqUtil::getRowPos(grid);
        std::vector<TqUtil::CellRow> rows;
        ASSERT_EQ(TqUtil::createSquareTable(grid, rows, rowPos), 1);
        ASSERT_EQ(rows.size(), static_cast<size_t>(table.rows));
        EXPECT_EQ(Bands(rowPos, rows),
                  wordproc_testing::RunPython("import sys\nsys.stdin = __import__('io').StringIO('''" + Cells(grid) +
                                              "''')\n" + kBandModel));
        // The covered rectangles carry the border pens of the merged cell above them.
        int covered = 0;
        for (const TqUtil::CellRow& row : rows) {
            for (const TqUtil::tagCellInfo& info : row) {
                if (info.cell == nullptr) {
                    EXPECT_EQ(info.pen.lines[CCellPen::kBottom].color, kMergedPenColour);
                    ++covered;
                }
            }
        }
        EXPECT_EQ(covered > 0, !table.merges.empty());
        const std::vector<int32_t> columns = TqUtil::getColumPos(grid);
        ASSERT_EQ(columns.size(), static_cast<size_t>(table.columns + 1));
        EXPECT_EQ(columns.front(), 1000);
        EXPECT_EQ(columns.back(), 1000 + 500 * table.columns);
        delete frame_;
        frame_ = nullptr;
    }
}

TEST_F(SquareTable, RectanglesKeepTheirOrderByX)
{
    TqUtil::CellRow row;
    auto info = [](int32_t left, int32_t right) {
        TqUtil::tagCellInfo at;
        at.rect = BRect(left, 0, right, 10);
        return at;
    };
    for (const auto& [left, right] : std::vector<std::pair<int32_t, int32_t>>{{20, 30}, {0, 10}, {40, 50}, {10, 20}}) {
        EXPECT_EQ(TqUtil::insertCell(row, info(left, right)), 1);
    }
    std::vector<int32_t> lefts;
    for (const auto& at : row) {
        lefts.push_back(at.rect.left);
    }
    EXPECT_EQ(lefts, (std::vector<int32_t>{0, 10, 20, 40}));
    EXPECT_TRUE(TqUtil::getRowPos(nullptr).empty());
    std::vector<TqUtil::CellRow> none;
    EXPECT_EQ(TqUtil::createSquareTable(nullptr, none, {}), 1);
    EXPECT_TRUE(none.empty());
}

}  // namespace
