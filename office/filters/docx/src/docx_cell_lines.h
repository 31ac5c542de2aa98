// The room a cell's border line takes, as the DOCX reader leaves it in the cell's text insets
// and the writer takes it out again to give the cell margins.
#pragma once

#include <cstdint>

#include "wordproc/tables/cell_line.h"

namespace docx_cells {

// A line is drawn: neither set to none nor without colour or width.
inline bool DrawsLine(const CCellLine& line)
{
    return line.lineStyle() != 0 && line.color != CCellLine::kNoColour && line.width > 0;
}

// A drawn line's width, else none.
inline int32_t DrawnWidth(const CCellLine& line) { return DrawsLine(line) ? line.width : 0; }

}  // namespace docx_cells
