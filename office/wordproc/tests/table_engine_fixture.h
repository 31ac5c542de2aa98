// A shown document with tables anchored in its body: pieces of one table on one page or
// across pages, each cell holding one laid-out line of text, and the table engine working
// on them through a painter whose bitmap shows every highlight.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine_view_fixture.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_engine.h"

namespace wordproc_testing {

class TableEngineView : public EngineView {
protected:
    // n paragraphs of body text shown at 96 dpi, full size; the bitmap striped.
    void ShowBody(int paragraphs = 4, int wordsEach = 6);
    // A piece of table `id`: rows x columns cells of w x h twips with the top-left at
    // (x, y) of the anchor line's page, anchored at `index` of `line`; every cell's text
    // "r<row>c<column>" (rows counted from `firstRow`) laid out.
    CFrame* Piece(int32_t id, int rows, int columns, CLine* line, int index, int32_t x = 1800, int32_t y = 2000,
                  int32_t w = 1200, int32_t h = 700, int firstRow = 0);
    // A rows x columns piece of table `id` anchored at the start of the second body line,
    // made the current table.
    CFrame* Table(int rows, int columns, int32_t id = 0);
    CTableEngine& te() { return doc->tableEngine; }
    static CBCell* Cell(const CFrame* tableFrame, int row, int column);
    static CBTable* TableOf(const CFrame* tableFrame) { return static_cast<CBTable*>(tableFrame->m_pContent); }
    // The rectangle of cells from (r0, c0) to (r1, c1) marked by a pen drag.
    void MarkBlock(const CFrame* table, int r0, int c0, int r1, int c1);
    // The table laid out as the engine lays it after a command: every cell fitted to its
    // text, then the table through its anchor. The fixture's own first layout only breaks
    // the cells' lines, so a stream taken before it would differ from any after a command.
    void Settle(const CFrame* tableFrame);
    // The text of the cell's first line without its mark.
    static std::u16string Text(const CBCell* cell);
    // The cells the marking holds, by their text, one string a row.
    std::vector<std::string> Marked();
    // The first body line on page n.
    CLine* FirstLineOfPage(int n);
    CLine* LastLineOfPage(int n);
};

}  // namespace wordproc_testing
