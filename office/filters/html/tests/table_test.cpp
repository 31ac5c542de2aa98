// HTML tables: the grid their cells are laid onto, the column widths, the document tables
// pages open into (cell texts and spans as LibreOffice Writer reads the same pages, borders,
// widths) and hostile tables (huge spans and counts, deep nesting).
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "archive_judge.h"
#include "docx/docx_reader.h"
#include "html/html_reader.h"
#include "html/html_table.h"
#include "html/html_table_grid.h"
#include "html/html_table_size_matrix.h"
#include "html/html_writer.h"
#include "rt/mem_pool.h"
#include "judge.h"
#include "scratch_folder.h"
#include "text_import_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/cell_line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"

namespace {

// ---- the grid and the widths, over rows made by hand ----

struct GivenCell {
    int colspan = 1, rowspan = 1;
    int width = kHtmlUnset;  // pixels, negative percent
    int minWidth = 60, maxWidth = 60;
};

// A grid of the rows' cells, laid out, the table `tableTwips` wide (declared in pixels).
void Build(CHtmlTableExt& grid, const std::vector<std::vector<GivenCell>>& rows, int tableTwips = 9000)
{
    for (const auto& row : rows) {
        CHtmlTrExt* tr = grid.addTr();
        for (const GivenCell& given : row) {
            CHtmlTdExt* td = tr->addTd();
            td->m_nColSpan = given.colspan;
            td->m_nRowSpan = given.rowspan;
            td->m_nWidth = given.width;
            td->m_nWidthKind = given.width == kHtmlUnset ? kHtmlSizeNone
                               : given.width < 0         ? kHtmlSizePercent
                                                         : kHtmlSizePixels;
            td->m_nMinWidth = given.minWidth;
            td->m_nMaxWidth = given.maxWidth;
        }
    }
    grid.layOut();
    grid.m_nWidth = tableTwips;
    grid.m_nWidthKind = kHtmlSizePixels;
}

std::vector<int> Edges(CHtmlTableExt& grid)
{
    const int n = grid.m_org.GetColSize();
    CHtmlTableSizeMatrix matrix(&grid, n);
    EXPECT_TRUE(matrix.usable());
    matrix.MakeMatrix();
    std::vector<int> edges(static_cast<size_t>(n));
    matrix.getFinalPos(edges.data());
    return edges;
}

struct Placed {
    int firstCol, firstRow, lastCol, lastRow;
    friend std::ostream& operator<<(std::ostream& out, const Placed& p)
    {
        return out << "(" << p.firstCol << "," << p.firstRow << ")-(" << p.lastCol << "," << p.lastRow << ")";
    }
    bool operator==(const Placed& o) const
    {
        return firstCol == o.firstCol && firstRow == o.firstRow && lastCol == o.lastCol && lastRow == o.lastRow;
    }
};

std::vector<Placed> Placement(const CHtmlTableExt& grid)
{
    std::vector<Placed> out;
    grid.forEachTd([&](const CHtmlTdExt& td) {
        out.push_back({td.m_nFirstCol, td.m_nFirstRow, td.m_nLastCol, td.m_nLastRow});
    });
    return out;
}

TEST(HtmlTableGrid, PlacesCellsPastTheSpansOfRowsAbove)
{
    struct Case {
        const char* what;
        std::vector<std::vector<GivenCell>> rows;
        std::vector<Placed> want;  // every cell, fillers after the row's own
    };
    const std::vector<Case> cases = {
        {"a rowspan-2 first cell puts the next row's cell in column 1",
         {{{1, 2}, {}}, {{}}},
         {{0, 0, 0, 1}, {1, 0, 1, 0}, {1, 1, 1, 1}}},
        {"a longer row gives the others fillers",
         {{{}, {}, {}}, {{}}},
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 0}, {0, 1, 0, 1}, {1, 1, 2, 1}}},
        {"two cells claiming a point: the earlier row's is cut short",
         {{{}, {1, 3}}, {{2, 1}}, {{}, {}}},
         // B is cut to its first row; E was placed past B's third row, which the cut leaves
         // a hole, and a filler takes the column E opened above it.
         {{0, 0, 0, 0}, {1, 0, 1, 0}, {2, 0, 2, 1}, {0, 1, 1, 1}, {0, 2, 0, 2}, {2, 2, 2, 2}}},
        {"a colspan shares the row with the cells after it", {{{2, 1}, {}}}, {{0, 0, 1, 0}, {2, 0, 2, 0}}},
    };
    for (const Case& c : cases) {
        CHtmlTableExt grid;
        Build(grid, c.rows);
        EXPECT_EQ(Placement(grid), c.want) << c.what;
    }
}

TEST(HtmlTableGrid, DropsRowsWithoutCellsAndEndsSpansAtTheLastRow)
{
    CHtmlTableExt grid;
    grid.addTr();  // no cells
    Build(grid, {{{1, 1000000}, {}}, {{}}});
    EXPECT_EQ(grid.m_rows.size(), 2u);
    EXPECT_EQ(grid.getRowCnt(), 2);
    EXPECT_EQ(grid.m_rows[0]->m_cells[0]->m_nRowSpan, 2);
}

TEST(HtmlTableGrid, ClampsSpansAndBoundsTheGrid)
{
    CHtmlTableExt wide;
    Build(wide, {{{1000000, 1}, {}}});
    EXPECT_EQ(wide.m_org.GetColSize(), kHtmlGridMaxColumns) << "colspan 1,000,000 is cut at the widest grid";
    CHtmlTableExt huge;
    std::vector<std::vector<GivenCell>> rows(300, std::vector<GivenCell>(1, {kHtmlMaxColSpan, kHtmlMaxRowSpan}));
    Build(huge, rows);
    int64_t positions = 0;
    huge.forEachTd([&](const CHtmlTdExt& td) { positions += int64_t{td.columns()} * td.rows(); });
    EXPECT_LE(positions, kHtmlGridMaxPositions);
    EXPECT_LE(int64_t{huge.getRowCnt()} * huge.m_org.GetColSize(), kHtmlGridMaxPositions);
}

TEST(HtmlTableGrid, DeclaredWidthsPushTheColumnEdges)
{
    // 30 % of 600 pixels and 100 pixels: edges 2700 and 4200.
    CHtmlTableExt sized;
    Build(sized, {{{1, 1, -30}, {1, 1, 100}}});
    CHtmlTable table;
    table.m_nDeclaredWidth = 600;
    sized.m_pTable = &table;
    sized.preAdjustWidth();
    EXPECT_EQ(sized.m_nWidth, 9000);
    ASSERT_EQ(sized.m_org.m_colWidth.size(), 2u);
    EXPECT_EQ(sized.m_org.m_colWidth[0], 2700u);
    EXPECT_EQ(sized.m_org.m_colWidth[0] + sized.m_org.m_colWidth[1], 4200u);
    EXPECT_EQ(sized.m_org.m_colKind[0], kHtmlSizePercent);
    EXPECT_EQ(sized.m_org.m_colKind[1], kHtmlSizePixels);

    // A body table of 50 %: half the page estimate's 11906 twips, and a 50 % cell in it.
    CHtmlTableExt half;
    Build(half, {{{1, 1, -50}}});
    CHtmlTable percent;
    percent.m_nDeclaredWidth = -50;
    percent.m_nEstimatedWidth = 5953;
    half.m_pTable = &percent;
    half.preAdjustWidth();
    EXPECT_EQ(half.m_nWidth, 5953);
    EXPECT_EQ(half.m_nWidthKind, kHtmlSizePercent);
    EXPECT_EQ(half.m_org.m_colWidth[0], 2977u);
}

TEST(HtmlTableWidths, PercentCellsOfAPixelTable)
{
    CHtmlTableExt two;
    Build(two, {{{1, 1, -50}, {1, 1, -50}}});
    EXPECT_EQ(Edges(two), (std::vector<int>{4500, 9000})) << "two 50 % cells of 600 pixels: 4500 twips each";

    CHtmlTableExt three;
    Build(three, {{{1, 1, -50}, {1, 1, -50}, {1, 1, -50}}});
    CHtmlSizeItem items[3];
    for (CHtmlSizeItem& item : items) {
        item.kind = kSizeItemPercent;
        item.width = 50;
    }
    const CHtmlTableSizeMatrix::Items list = {&items[0], &items[1], &items[2]};
    EXPECT_EQ(CHtmlTableSizeMatrix::getPercentShares(9000, list), (std::vector<int32_t>{4500, 4500, 0}))
        << "the third share capped by the running total";
    const std::vector<int> edges = Edges(three);
    EXPECT_EQ(edges.back(), 9000);
    int before = 0;
    for (const int edge : edges) {
        EXPECT_GE(edge - before, 60) << "every column keeps its content";
        before = edge;
    }
}

TEST(HtmlTableWidths, EndsAndKeepsTheContentWhenThePercentSharesAreAllCapped)
{
    // Shares capped to 0 leave unpinned items whose percentages add up to 0.
    CHtmlTableExt grid;
    Build(grid, {{{1, 1, -100, 900, 900}, {1, 1, -100, 2000, 2000}, {1, 1, -100, 3000, 3000}}});
    const std::vector<int> edges = Edges(grid);
    EXPECT_GE(edges[0], 900);
    EXPECT_GE(edges[1] - edges[0], 2000);
    EXPECT_GE(edges[2] - edges[1], 3000);
}

TEST(HtmlTableWidths, TableWithoutWidthFollowsItsContent)
{
    CHtmlTableExt narrow;
    Build(narrow, {{{1, 1, kHtmlUnset, 300, 500}, {1, 1, kHtmlUnset, 200, 400}}}, 11906);
    narrow.m_nWidthKind = kHtmlSizeNone;
    EXPECT_EQ(Edges(narrow).back(), 900) << "the sum of the unwrapped widths";

    CHtmlTableExt tooNarrow;
    Build(tooNarrow, {{{1, 1, 100, 3000, 3000}, {1, 1, 100, 4000, 4000}}}, 1500);
    EXPECT_EQ(Edges(tooNarrow), (std::vector<int>{3000, 7000})) << "content wider than the table wins";
}

TEST(HtmlTableWidths, ASpanningPercentCellSplitsEvenly)
{
    CHtmlTableExt grid;
    Build(grid, {{{2, 1, -40}}});
    const std::vector<int> edges = Edges(grid);
    EXPECT_EQ(edges[1], 9000);
    EXPECT_EQ(edges[0], edges[1] / 2);
}

TEST(HtmlTableWidths, ContentWidthsAreTheBestSplitOfEverySpan)
{
    // Against the plain recurrence: a span's width is the largest of its cells' and, at every
    // split, the sum of its parts' (an empty column 60).
    std::mt19937 random(7);
    for (int round = 0; round < 40; ++round) {
        const int n = 1 + static_cast<int>(random() % 9);
        std::vector<std::vector<GivenCell>> rows(1 + random() % 4);
        for (auto& row : rows) {
            for (int c = 0; c < n;) {
                const int span = std::min(n - c, 1 + static_cast<int>(random() % 3));
                const int width = static_cast<int>(random() % 4) * 100;
                row.push_back({span, 1, kHtmlUnset, width, width + 50});
                c += span;
            }
        }
        CHtmlTableExt grid;
        Build(grid, rows);
        const int columns = grid.m_org.GetColSize();
        std::vector<std::vector<int64_t>> want(columns, std::vector<int64_t>(columns, 0));
        grid.forEachTd([&](const CHtmlTdExt& td) {
            int64_t& own = want[td.m_nFirstCol][td.m_nLastCol];
            own = std::max<int64_t>(own, td.m_nMinWidth);
        });
        for (int length = 1; length <= columns; ++length) {
            for (int first = 0; first + length <= columns; ++first) {
                const int last = first + length - 1;
                for (int k = first; k < last; ++k) {
                    want[first][last] = std::max(want[first][last], want[first][k] + want[k + 1][last]);
                }
                want[first][last] = want[first][last] == 0 ? 60 : want[first][last];
            }
        }
        CHtmlTableSizeMatrix matrix(&grid, columns);
        for (int first = 0; first < columns; ++first) {
            for (int last = first; last < columns; ++last) {
                EXPECT_EQ(matrix.getContentMax(first, last), want[first][last])
                    << round << ": " << first << ".." << last;
            }
        }
    }
}

TEST(HtmlTableWidths, TheWidestGridSizesInBoundedWork)
{
    CHtmlTableExt grid;
    std::vector<std::vector<GivenCell>> rows(3, std::vector<GivenCell>(kHtmlGridMaxColumns, GivenCell{1, 1, -1}));
    Build(grid, rows);
    const std::vector<int> edges = Edges(grid);
    EXPECT_EQ(edges.size(), static_cast<size_t>(kHtmlGridMaxColumns));
    EXPECT_GE(edges.back(), kHtmlGridMaxColumns * 60);
}

// ---- pages opened into document tables ----

class HtmlTables : public wordproc_testing::RegisteredReader<FennikDoc::kReadHtml, RegisterHtmlReader> {
protected:
    // The page opened whole, or from its first screenful; then every page converted.
    int Open(const std::string& bytes, int firstPage = INT32_MAX - 8)
    {
        path = folder.Write("page.html", bytes);
        const int opened = OpenThroughDispatch(path, firstPage);
        ConvertEveryPage();
        return opened;
    }
    // The body's lines in order: their text, and "[table]" where a table stands, followed by
    // its cells' texts.
    std::vector<std::string> TextAndTables() const
    {
        std::vector<std::string> order;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            std::u16string text;
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                const CFrame* frame = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
                if (frame != nullptr && frame->m_nType == CFrame::kTable) {
                    order.push_back("[table] " + Judged(static_cast<CBTable*>(frame->m_pContent)));
                } else if (!c->isAnchorLink() && c->code != 10) {
                    text.push_back(static_cast<char16_t>(c->code));
                }
            }
            if (!text.empty()) {
                order.push_back(wordproc_testing::Utf8(text));
            }
        }
        return order;
    }
    // The tables anchored in the body, in frame order; of a table cut across pages, its
    // first piece.
    std::vector<CBTable*> Tables() const
    {
        std::vector<CBTable*> out;
        std::set<int32_t> ids;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            const CFrame* holder = f->m_pAnchorLine != nullptr ? f->m_pAnchorLine->getFrame() : nullptr;
            auto* table = f->m_nType == CFrame::kTable ? static_cast<CBTable*>(f->m_pContent) : nullptr;
            if (table != nullptr && (holder == nullptr || holder->m_nType != CFrame::kCell) &&
                ids.insert(table->m_nTableID).second) {
                out.push_back(table);
            }
        }
        return out;
    }
    static std::string CellText(const CBCell& cell)
    {
        std::u16string text;
        for (CLine* line = cell.m_pFrame != nullptr ? cell.m_pFrame->getFirstLine() : nullptr; line != nullptr;
             line = line->getNextInFrame()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                const uint16_t code = c->code;
                const bool blank = code == ' ' || (code >= 9 && code <= 13) || code == 160 || code == 0x3000;
                if (!c->isAnchorLink() && !blank) {
                    text.push_back(static_cast<char16_t>(code));
                }
            }
        }
        return wordproc_testing::Utf8(text);
    }
    // The table as the judge prints LibreOffice's: rows of the cells starting in them, each
    // text in hex with the columns and rows its edges cross.
    static std::string Judged(CBTable* table)
    {
        std::set<int32_t> xs, ys;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                xs.insert({cell->left(), cell->right()});
                ys.insert({cell->top(), cell->bottom()});
            }
        }
        const auto crossed = [](const std::set<int32_t>& edges, int32_t from, int32_t to) {
            return static_cast<int>(std::distance(edges.upper_bound(from), edges.lower_bound(to))) + 1;
        };
        std::string out;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            out += out.empty() ? "" : " | ";
            std::string line;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                line += (line.empty() ? "" : " ") + html_judge::Hex(CellText(*cell)) + ":" +
                        std::to_string(crossed(xs, cell->left(), cell->right())) + ":" +
                        std::to_string(crossed(ys, cell->top(), cell->bottom()));
            }
            out += line;
        }
        return out;
    }
    static size_t CellCount(CBTable* table)
    {
        size_t cells = 0;
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            cells += static_cast<size_t>(row->getTotalCellNum());
        }
        return cells;
    }
    // A table of 2 x 3 cells made as the editor makes one, in the first line, each cell's
    // text typed in.
    void MakeTableInTheEditor()
    {
        CLocation at;
        at.setLocation(doc->getFirstLine(), 0, -1);
        int lineBreak = 0;
        const int32_t id = doc->tableEngine.createNewTableID();
        ASSERT_EQ(doc->tableEngine.createAnchoredTable(doc, id, 2, 3, 2, 1, 6000, 1200, at, lineBreak), 0);
        const CFrame* frame = doc->tableEngine.findTableFrame(id);
        ASSERT_NE(frame, nullptr);
        const uint16_t att = doc->getFirstLine()->getCharSet(0)->attrId;
        int n = 0;
        for (CCellList* row = static_cast<CBTable*>(frame->m_pContent)->getFirstCellList(); row != nullptr;
             row = row->getNext()) {
            // The rows' cells do not line up: 1000, 2000, 3000 twips wide above, 2000 each below.
            int32_t x = frame->m_rcFrame.left;
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext, ++n) {
                cell->setLeft(x);
                x += row == static_cast<CBTable*>(frame->m_pContent)->getFirstCellList() ? 1000 * (n + 1) : 2000;
                cell->setRight(x);
                const std::string text = "typed" + std::to_string(n);
                for (size_t k = 0; k < text.size(); ++k) {
                    ASSERT_NE(CTextProc::insertCharSet(
                                  doc, cell->m_pFrame->getFirstLine(), static_cast<int>(k),
                                  CCharSet(static_cast<uint16_t>(text[k]), att, CCharSet::kText, 0), nullptr),
                              0);
                }
            }
        }
    }
    std::vector<CFrame*> TableFrames() const
    {
        std::vector<CFrame*> out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nType == CFrame::kTable) {
                out.push_back(f);
            }
        }
        return out;
    }
    // The clipboard's fragment of the frames selected (taken out of the document's list for
    // the selection, and put back), as UTF-8.
    std::string Copied(const std::vector<CFrame*>& frames)
    {
        uint16_t* fragment = nullptr;
        {
            CFrameList selection;
            for (CFrame* frame : frames) {
                doc->frameList.unLink(frame);
                selection.insertAtTail(frame);
            }
            CHtmlWriter writer;
            fragment = writer.GetHtmlText(doc, nullptr, &selection);
            for (CFrame* frame : frames) {
                selection.unLink(frame);
                doc->frameList.insertAtTail(frame);
            }
        }
        EXPECT_NE(fragment, nullptr);
        if (fragment == nullptr) {
            return "";
        }
        const std::string text = wordproc_testing::Utf8(std::u16string(reinterpret_cast<const char16_t*>(fragment)));
        TqFree(fragment);
        return text;
    }
    std::string JudgedTables() const
    {
        std::string out;
        for (CBTable* table : Tables()) {
            out += (out.empty() ? "" : " || ") + Judged(table);
        }
        return out;
    }

    base_testing::ScratchFolder folder;
    std::string path;
};

std::vector<std::string> OfficeTables(const std::string& folder, const std::vector<std::string>& pages)
{
    std::string arguments = "docx-tables " + folder;
    for (const std::string& page : pages) {
        arguments += " " + page;
    }
    const vorn::tools::CommandOutcome outcome = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) + " " + HTML_TEST_DIR + "/table_judge.py " + arguments);
    EXPECT_EQ(outcome.exit_code, 0);
    std::vector<std::string> lines;
    std::istringstream in(outcome.out);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// A page of tables from the seed: spans, borders, spacing, padding, pixel and percent
// widths, colours, CSS borders, a nested table.
std::string SeededPage(unsigned seed)
{
    std::mt19937 random(seed);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::ostringstream page;
    page << "<html><body><p>page " << seed << "</p>";
    for (int t = 0; t < 2; ++t) {
        const int rows = 2 + pick(3), columns = 2 + pick(3);
        page << "<table border=\"" << pick(3) << "\" cellspacing=\"" << pick(4) << "\" cellpadding=\"" << pick(5)
             << "\"" << (pick(2) != 0 ? " width=\"" + std::to_string(300 + pick(300)) + "\"" : " width=\"80%\"")
             << (pick(2) != 0 ? " bgcolor=\"#eeeeff\"" : "") << ">";
        std::vector<int> covered(static_cast<size_t>(columns), 0);
        for (int r = 0; r < rows; ++r) {
            page << "<tr>";
            for (int c = 0; c < columns;) {
                if (covered[static_cast<size_t>(c)] > 0) {
                    --covered[static_cast<size_t>(c)];
                    ++c;
                    continue;
                }
                const bool roomRight = c + 1 < columns && covered[static_cast<size_t>(c + 1)] == 0;
                const int colspan = 1 + (roomRight && pick(4) == 0 ? 1 : 0);
                const int rowspan = 1 + (r + 1 < rows && pick(4) == 0 ? 1 : 0);
                page << "<td" << (colspan > 1 ? " colspan=\"2\"" : "") << (rowspan > 1 ? " rowspan=\"2\"" : "")
                     << (pick(3) == 0 ? " width=\"" + std::to_string(10 + pick(40)) + "%\"" : "")
                     << (pick(4) == 0 ? " style=\"border: 1px solid red\"" : "")
                     << (pick(4) == 0 ? " bgcolor=\"yellow\"" : "") << ">";
                page << "r" << r << "c" << c << (pick(2) != 0 ? " some words" : "");
                if (t == 1 && r == 0 && c == 0) {
                    page << "<table border=\"1\"><tr><td>inner</td><td>two</td></tr></table>";
                }
                page << "</td>";
                for (int k = 0; k < colspan; ++k) {
                    covered[static_cast<size_t>(c + k)] = rowspan - 1;
                }
                c += colspan;
            }
            page << "</tr>";
        }
        page << "</table><p>after " << t << "</p>";
    }
    page << "</body></html>";
    return page.str();
}

TEST_F(HtmlTables, CellTextsAndSpansAsLibreOfficeReadsThem)
{
    std::vector<std::string> pages = {
        "<html><body><table border><tr><td rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table></body></html>",
        "<html><body><table><tr><td colspan=2>wide cell</td></tr><tr><td>x</td><td>y</td><td>z</td></tr></table>"
        "</body></html>",
        "<html><body><table><tr><td>a<p>open paragraph<td>b</tr><tr><td>c</table></body></html>",
    };
    for (unsigned seed = 1; seed <= 4; ++seed) {
        pages.push_back(SeededPage(seed));
    }
    std::vector<std::string> names;
    for (size_t i = 0; i < pages.size(); ++i) {
        names.push_back(folder.Write("tables" + std::to_string(i) + ".html", pages[i]));
    }
    const std::vector<std::string> office = OfficeTables(folder.path(), names);
    ASSERT_EQ(office.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        Renew();
        ASSERT_EQ(Open(pages[i]), 1);
        EXPECT_EQ(JudgedTables(), office[i]) << pages[i];
    }
}

// Tables of pages (spans, an unclosed paragraph, a seeded page with a nested table), of a DOCX
// document and made in the editor, saved as a web archive: our reader reads the archive back to the same cell
// texts and spans, and LibreOffice Writer reads the same tables from the archive's root.
TEST_F(HtmlTables, SavedTablesReadBackAndOpenInLibreOffice)
{
    RegisterHtmlWriter();
    RegisterDocxReader();
    const std::string made = folder.path() + "/made.docx";
    wordproc_testing::RunPython(
        "import docx\nd = docx.Document()\nt = d.add_table(rows=3, cols=3)\n"
        "t.style = 'Table Grid'\n"
        "for r in range(3):\n    for c in range(3):\n"
        "        t.cell(r, c).text = 'd%d%d' % (r, c)\n"
        "t.cell(0, 0).merge(t.cell(0, 1))\nt.cell(1, 2).merge(t.cell(2, 2))\n"
        "d.save('" +
        made + "')\n");
    const std::vector<std::string> pages = {
        "<html><body><table border><tr><td rowspan=2>A</td><td>B</td></tr><tr><td>C</td></tr></table></body></html>",
        "<html><body><table><tr><td>a<p>open paragraph<td>b</tr><tr><td>c</table></body></html>",
        SeededPage(1),
        "docx",
        "<html><body><p></p><p>after the table</p></body></html>",
    };
    std::vector<std::string> expected, roots;
    for (size_t i = 0; i < pages.size(); ++i) {
        Renew();
        if (pages[i] == "docx") {
            ASSERT_EQ(OpenThroughDispatch(made), 1);
            ConvertEveryPage();
        } else {
            ASSERT_EQ(Open(pages[i]), 1);
        }
        if (i + 1 == pages.size()) {
            MakeTableInTheEditor();
        }
        expected.push_back(JudgedTables());
        if (i + 1 == pages.size()) {
            ASSERT_NE(expected.back().find(html_judge::Hex("typed5") + ":1:1"), std::string::npos) << expected.back();
        }
        ASSERT_FALSE(expected.back().empty()) << i;
        const std::string target = folder.path() + "/saved" + std::to_string(i) + ".mht";
        ASSERT_EQ(doc->doExportHtml(BString(target.c_str())), 1) << i;
        Renew();
        ASSERT_EQ(OpenThroughDispatch(target), 1);
        ConvertEveryPage();
        EXPECT_EQ(JudgedTables(), expected.back()) << "read back, case " << i;
        const std::string root = folder.path() + "/root" + std::to_string(i);
        std::filesystem::create_directories(root);
        archive_judge::Run("mht_written_judge.py", "root " + target + " " + root);
        const std::string named = root + "/saved" + std::to_string(i) + ".html";
        std::rename((root + "/root.html").c_str(), named.c_str());
        roots.push_back(named);
    }
    FennikDoc::registerReader(FennikDoc::kReadDocx, nullptr);
    FennikDoc::registerWriter(FennikDoc::kSaveHtml, nullptr);
    const std::vector<std::string> office = OfficeTables(folder.path(), roots);
    ASSERT_EQ(office.size(), roots.size());
    // Two things the page holds for readers that lay rows out as the writer's own does show
    // in LibreOffice's tables as empty cells, dropped here: the spacer cell a row with a
    // spanning cell ends with (a conditional block LibreOffice reads as a cell; the column it
    // adds ends our short rows too, as their filler cells) and the sizing row of no height
    // under a table whose rows' cells do not line up.
    const auto withoutSpacerColumn = [](const std::string& tables) {
        static const std::regex spacers(R"( :1:1(?= \| | \|\| |$))");
        static const std::regex sizing(R"( \| :1:1( :1:1)*(?= \|\| |$))");
        return std::regex_replace(std::regex_replace(tables, sizing, ""), spacers, "");
    };
    for (size_t i = 0; i < roots.size(); ++i) {
        EXPECT_EQ(withoutSpacerColumn(office[i]), withoutSpacerColumn(expected[i]))
            << "LibreOffice, case " << i << ": " << office[i];
    }
}

// A copied table alone is the fragment's table, with no paragraph round it; read again, it
// is the same table. Two copied tables share one paragraph that writes no settings it never
// read.
TEST_F(HtmlTables, CopiedTablesAreTheFragmentsTables)
{
    ASSERT_EQ(Open("<html><body><p>before</p><table border=1><tr><td colspan=2>wide</td></tr>"
                   "<tr><td>one</td><td>two</td></tr></table><table><tr><td>next</td></tr></table></body></html>"),
              1);
    const std::vector<CFrame*> tables = TableFrames();
    ASSERT_EQ(tables.size(), 2u);
    const std::string judged = JudgedTables();
    const std::string first = judged.substr(0, judged.find(" || "));

    const std::string alone = Copied({tables[0]});
    ASSERT_NE(alone.find("<table"), std::string::npos) << alone;
    EXPECT_LT(alone.find("<table"), alone.find("<p")) << "no paragraph before the table: " << alone;
    EXPECT_EQ(alone.find("before"), std::string::npos) << alone;
    const std::string both = Copied(tables);

    Renew();
    ASSERT_EQ(Open("<html><body>" + alone + "</body></html>"), 1);
    EXPECT_EQ(JudgedTables(), first);
    EXPECT_EQ(both.find("999999"), std::string::npos) << both;
    EXPECT_EQ(both.find(":-1"), std::string::npos) << both;
    Renew();
    ASSERT_EQ(Open("<html><body>" + both + "</body></html>"), 1);
    EXPECT_EQ(JudgedTables(), judged);
}

TEST_F(HtmlTables, TextAroundATableKeepsItsPlace)
{
    ASSERT_EQ(Open("<html><body><p>before</p><table><tr><td>in</td></tr></table>after<table><tr><td>two"
                   "</td></tr></table></body></html>"),
              1);
    EXPECT_EQ(TextAndTables(), (std::vector<std::string>{"before", "[table] " + html_judge::Hex("in") + ":1:1", "after",
                                                         "[table] " + html_judge::Hex("two") + ":1:1"}));
}

TEST_F(HtmlTables, TextOutsideTheCellsGoesBeforeTheTable)
{
    // As LibreOffice Writer reads it: "stray text" and "in row" ahead of the table.
    ASSERT_EQ(Open("<html><body><p>one</p><table border=1>stray text<tr>in row<td>cell</td></tr></table><p>two</p>"
                   "</body></html>"),
              1);
    const std::vector<std::string> order = TextAndTables();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "one");
    EXPECT_NE(order[1].find("stray text"), std::string::npos);
    EXPECT_NE(order[1].find("in row"), std::string::npos);
    EXPECT_EQ(order[2], "[table] " + html_judge::Hex("cell") + ":1:1");
    EXPECT_EQ(order[3], "two");
}

TEST_F(HtmlTables, APageOfTablesReadsTheSameWholeAndByScreenfuls)
{
    std::string page = "<html><body>";
    for (int i = 0; i < 120; ++i) {
        page += "<p>paragraph " + std::to_string(i) + "</p><table border=1><tr><td rowspan=2>a" + std::to_string(i) +
                "</td><td>b</td></tr><tr><td>c<table><tr><td>nested</td></tr></table></td></tr></table>";
    }
    page += "</body></html>";
    ASSERT_EQ(Open(page), 1);
    const std::vector<std::string> whole = TextAndTables();
    Renew();
    ASSERT_EQ(Open(page, 1), 1);
    ASSERT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(TextAndTables(), whole);
    EXPECT_EQ(
        std::count_if(whole.begin(), whole.end(), [](const std::string& l) { return l.rfind("[table]", 0) == 0; }),
        120);
}

TEST_F(HtmlTables, AShortEmptyRowTakesAFontItCanHold)
{
    ASSERT_EQ(Open("<html><body><table cellspacing=0 cellpadding=0><tr><td height=10></td><td></td></tr>"
                   "<tr><td>text</td><td>b</td></tr></table></body></html>"),
              1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const CBCell* first = tables[0]->getFirstCell();
    ASSERT_NE(first, nullptr);
    const CLine* line = first->m_pFrame->getFirstLine();
    ASSERT_NE(line, nullptr);
    // An empty cell 10 pixels high holds one blank of 150 twips, so that the row can be that low.
    ASSERT_EQ(line->getCharNum(), 2);
    EXPECT_EQ(line->getCharSet(0)->code, ' ');
    EXPECT_EQ(doc->textAttArray.getAttr(line->getCharSet(0)->attrId)->engSize, 150);
    EXPECT_EQ(first->m_nHeight, 150);
}

TEST_F(HtmlTables, BorderWithoutValueDrawsBlackLinesOf15Twips)
{
    ASSERT_EQ(Open("<html><body><table border><tr><td>a</td><td>b</td></tr></table></body></html>"), 1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    for (CBCell* cell = tables[0]->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
        for (const CCellLine& line : cell->m_pen.lines) {
            EXPECT_EQ(line.width, 15);
            EXPECT_EQ(line.color, 0u);
            EXPECT_FALSE(line.isNone());
        }
    }
}

TEST_F(HtmlTables, FillerCellsOfAShortRowGetNoBorders)
{
    ASSERT_EQ(Open("<html><body><table border><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table></body></html>"),
              1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const CCellList* second = tables[0]->getFirstCellList()->getNext();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->getTotalCellNum(), 2);
    const CBCell* filler = second->getFirstCell()->m_pNext;
    EXPECT_EQ(CellText(*filler), "");
    EXPECT_EQ(filler->m_pen.lines[CCellPen::kRight].width, 0);
    EXPECT_EQ(filler->m_pen.lines[CCellPen::kBottom].width, 0);
    EXPECT_EQ(second->getFirstCell()->m_pen.lines[CCellPen::kBottom].width, 15);
}

TEST_F(HtmlTables, PaddingIsTheCellsOwnOrTheTablesBesideHalfTheLine)
{
    ASSERT_EQ(Open("<html><body><table border=2 cellspacing=1 cellpadding=3><tr><td style=\"padding:10px 0 4px\">"
                   "a</td><td>b</td></tr></table></body></html>"),
              1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const CBCell* styled = tables[0]->getFirstCell();
    ASSERT_NE(styled, nullptr);
    ASSERT_NE(styled->m_pNext, nullptr);
    const BRect& own = styled->m_pFrame->m_rcInner;
    EXPECT_EQ(own.top, 150 + 15);
    EXPECT_EQ(own.right, 0 + 15);
    EXPECT_EQ(own.bottom, 60 + 15);
    EXPECT_EQ(own.left, 0 + 15);
    const BRect& table = styled->m_pNext->m_pFrame->m_rcInner;
    EXPECT_EQ(table.left, (1 + 3) * 15 + 15) << "spacing and padding of the table, half of the 30-twip line";
}

TEST_F(HtmlTables, PercentCellsOfAPixelTableAreHalfItsWidth)
{
    ASSERT_EQ(Open("<html><body><table width=600 cellspacing=0><tr><td width=50%>a</td><td width=50%>b</td></tr>"
                   "</table></body></html>"),
              1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    const CBCell* first = tables[0]->getFirstCell();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->m_pNext, nullptr);
    EXPECT_EQ(first->width(), 4500);
    EXPECT_EQ(first->m_pNext->width(), 4500);
}

TEST_F(HtmlTables, HostileTablesAreClampedAndEnd)
{
    struct Case {
        const char* what;
        std::string page;
        size_t maxCells;
    };
    std::string nested;
    for (int i = 0; i < 10000; ++i) {
        nested += "<table><tr><td>";
    }
    nested += "deep";
    const std::vector<Case> cases = {
        {"spans of 1,000,000", "<table><tr><td colspan=1000000 rowspan=1000000>a</td><td>b</td></tr></table>",
         static_cast<size_t>(kHtmlGridMaxColumns)},
        {"10,000 x 10,000 cells claimed by spans",
         "<table><tr><td colspan=10000 rowspan=10000>a</td></tr><tr><td colspan=10000>b</td></tr></table>",
         static_cast<size_t>(kHtmlGridMaxPositions)},
        {"tables nested 10,000 deep", nested, 1},
        {"sizes past every range",
         "<table width=\"2147483648%\" height=\"99999999999\"><tr height=\"-2147483648%\"><td width=\"9999999999\" "
         "height=\"2147483648%\">a</td><td width=\"-2147483648%\">b</td></tr></table>",
         2},
    };
    for (const Case& c : cases) {
        Renew();
        ASSERT_EQ(Open("<html><body>" + c.page + "</body></html>"), 1) << c.what;
        const std::vector<CBTable*> tables = Tables();
        ASSERT_EQ(tables.size(), 1u) << c.what;
        EXPECT_LE(CellCount(tables[0]), c.maxCells) << c.what;
    }
}

TEST_F(HtmlTables, ATableLongerThanTheBoundGoesOnInTablesOfItsOwn)
{
    constexpr int kRows = 170, kColumns = 100;
    std::string rows;
    for (int r = 0; r < kRows; ++r) {
        rows += "<tr>";
        for (int c = 0; c < kColumns; ++c) {
            rows += "<td>x</td>";
        }
        rows += "</tr>";
    }
    ASSERT_EQ(Open("<html><body><table border=1>" + rows + "</table></body></html>"), 1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 2u);
    size_t cells = 0, texts = 0;
    for (CBTable* table : tables) {
        EXPECT_LE(CellCount(table), static_cast<size_t>(kHtmlGridMaxPositions));
        cells += CellCount(table);
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                texts += CellText(*cell) == "x" ? 1 : 0;
                EXPECT_EQ(cell->m_pen.lines[CCellPen::kLeft].width, 15) << "the continuation keeps the border";
            }
        }
    }
    EXPECT_EQ(cells, static_cast<size_t>(kRows * kColumns));
    EXPECT_EQ(texts, static_cast<size_t>(kRows * kColumns)) << "no cell's text lost";
}

// ---- the save side's attribute texts (strings of the engine's heap) ----

TEST_F(HtmlTables, SavedTableTagCarriesTheCollapseStyle)
{
    CHtmlTable table;
    table.set(nullptr, nullptr, "#ff0000", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
              "300", nullptr, nullptr);
    EXPECT_STREQ(static_cast<const char*>(table.getAttrString(nullptr, nullptr)),
                 " bgcolor=\"red\" cellpadding=\"0\" width=\"300\" border=\"0\""
                 " style=\"border-collapse:collapse;border:none\"")
        << "cellspacing 2 and no height are not written; a basic colour by its name";
    table.m_rcMargin = BRect(150, 150, -32767, -32767);
    table.m_nCellSpacing = 0;
    EXPECT_NE(std::string(table.getAttrString(nullptr, nullptr)).find(" cellspacing=\"0\""), std::string::npos);
    EXPECT_NE(std::string(table.getAttrString(nullptr, nullptr)).find(";margin:10\""), std::string::npos);
}

TEST_F(HtmlTables, SavedCellsWriteSharedBordersOnceAndPaddingInPoints)
{
    struct Case {
        int col, row;
        std::vector<std::string> written;  // the border declarations with a line
    };
    const std::vector<Case> cases = {
        {0, 0, {"border-top:solid", "border-left:solid", "border-bottom:solid", "border-right:solid"}},
        {1, 0, {"border-top:solid", "border-bottom:solid", "border-right:solid"}},
        {0, 1, {"border-left:solid", "border-bottom:solid", "border-right:solid"}},
        {1, 1, {"border-bottom:solid", "border-right:solid"}},
    };
    for (const Case& c : cases) {
        CHtmlCell cell(nullptr);
        cell.m_nCellIndex = c.col;
        cell.m_nRowIndex = c.row;
        for (int side = 0; side < 4; ++side) {
            cell.m_nLineColor[side] = 0;
            cell.m_nLineStyle[side] = 257;
            cell.m_nLineWidth[side] = side == kHtmlCellLeft ? 53 : 15;
            cell.m_nPadding[side] = 60 - 15 / 2;
        }
        const std::string text = static_cast<const char*>(cell.getAttrString(nullptr, nullptr));
        size_t lines = 0;
        for (size_t at = text.find("solid"); at != std::string::npos; at = text.find("solid", at + 1)) {
            ++lines;
        }
        EXPECT_EQ(lines, c.written.size()) << text;
        for (const std::string& declaration : c.written) {
            EXPECT_NE(text.find(declaration + " black " + (declaration == "border-left:solid" ? "2.6pt;" : ".75pt;")),
                      std::string::npos)
                << text;
        }
        EXPECT_NE(text.find("padding:2.6pt 2.6pt 2.6pt 2.6pt"), std::string::npos) << "53 twips of padding: " << text;
    }
}

TEST_F(HtmlTables, SavedRowWithASpanningCellEndsWithTheSpacerCell)
{
    CHtmlCellBlock row;
    row.m_nHeight = 20;
    const int spans[] = {2, 1, 1, 1};
    const int widths[] = {50, 60, 0, 70};
    for (int i = 0; i < 4; ++i) {
        auto* cell = new CHtmlCell(1, spans[i], nullptr);
        cell->m_nWidth = widths[i];
        cell->m_nHeight = 20;
        ASSERT_NE(row.addContents(cell), 0);
    }
    std::string spacer;
    const std::vector<CHtmlCell*> cells = row.cellsToSave(spacer);
    ASSERT_EQ(cells.size(), 3u) << "the cell of no width is not written";
    EXPECT_EQ(cells[0]->m_nHeight, kHtmlUnset) << "the spanning cell loses its height";
    EXPECT_EQ(cells[1]->m_nHeight, 20) << "the first one-row cell keeps it";
    EXPECT_EQ(cells[2]->m_nHeight, kHtmlUnset);
    EXPECT_EQ(spacer,
              "\r\n<![if !supportMisalignedRows]><td width=\"0\" height=\"20\" style=\"border:none\"></td>"
              "<![endif]>\r\n");
    CHtmlCellBlock plain;
    ASSERT_NE(plain.addContents(new CHtmlCell(nullptr)), 0);
    EXPECT_EQ(plain.cellsToSave(spacer).size(), 1u);
    EXPECT_TRUE(spacer.empty());
}

TEST_F(HtmlTables, SavedCellsReadTheDocumentCellBack)
{
    ASSERT_EQ(Open("<html><body><table border=1 cellspacing=0 cellpadding=3 width=400><tr><td width=100>text</td>"
                   "<td valign=bottom bgcolor=yellow></td></tr></table></body></html>"),
              1);
    const std::vector<CBTable*> tables = Tables();
    ASSERT_EQ(tables.size(), 1u);
    CBCell* text = tables[0]->getFirstCell();
    CBCell* empty = text->m_pNext;
    ASSERT_NE(empty, nullptr);
    CHtmlCell written(nullptr), blank(nullptr);
    ASSERT_EQ(written.processCellFrame(doc, nullptr, text, 0, 0, false, false, 0, 0), 1);
    EXPECT_EQ(written.m_nWidth, (text->width() + 7) / 15);
    EXPECT_EQ(written.m_nBorderColor, 0) << "four black sides";
    EXPECT_EQ(written.m_nPadding[kHtmlCellLeft], text->m_pFrame->m_rcInner.left - 7);
    EXPECT_EQ(written.getSize(), 0) << "text is the page writer's";
    ASSERT_EQ(blank.processCellFrame(doc, nullptr, empty, 1, 0, false, false, 0, 0), 1);
    EXPECT_EQ(blank.m_nVAlign, 2);
    EXPECT_EQ(blank.m_nBgColor, 0x00FFFF);
    ASSERT_EQ(blank.getSize(), 1) << "an empty cell holds a blank";
    EXPECT_EQ(blank.GetChild(0)->getType(), kHtmlText);
    CHtmlCell spacer(nullptr), covered(nullptr);
    spacer.processCellFrame(doc, nullptr, nullptr, 2, 0, true, false, 33, 0);
    covered.processCellFrame(doc, nullptr, nullptr, 0, 1, false, true, 0, 44);
    EXPECT_EQ(spacer.m_nWidth, 33);
    EXPECT_EQ(spacer.m_nHeight, 0);
    EXPECT_EQ(covered.m_nWidth, 0);
    EXPECT_EQ(covered.m_nHeight, 44);
    EXPECT_EQ(written.processCellFrame(doc, nullptr, nullptr, 0, 0, false, false, 0, 0), 0) << "no frame, no line";
}

}  // namespace
