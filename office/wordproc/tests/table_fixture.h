// Tables for the tests: a grid of equal cells in a table frame of its own, and the text of
// a cell.
#pragma once

#include <cstdint>
#include <string>

class CBCell;
class CBTable;
class CFrame;
class CLine;
class CPage;
class FennikDoc;

namespace wordproc_testing {

// A table frame (type 15) on the page holding rows x columns cells of w x h twips, the
// first at (x, y), each with its text frame and default borders. The frame owns the table;
// the caller owns the frame.
CFrame* GridTableFrame(FennikDoc* doc, CPage* page, int rows, int columns, int32_t x, int32_t y, int32_t w, int32_t h);
// Text put at the start of the cell's first line in the attribute.
void PutCellText(CBCell* cell, const std::u16string& text, uint16_t att);
// A table of rows x columns cells `columnWidth` wide and `rowHeight` high, in the
// document's anchored-object list, anchored inline at the start of the line; null when it
// could not be made.
CFrame* InlineTable(FennikDoc* doc, CLine* line, int rows, int columns, int32_t columnWidth, int32_t rowHeight,
                    int headingRows);
CBTable* TableOf(const CFrame* tableFrame);
CBCell* CellAt(const CFrame* tableFrame, int row, int column);

}  // namespace wordproc_testing
