// The paragraph ids of a range's lines kept by where each line starts within its paragraph,
// and given back to the lines that start there after a re-flow.
#pragma once

#include "ebase/bgarray.h"
#include "wordproc/undo_engine.h"

struct CLocation;

namespace undo_para_lines {

// One entry for each paragraph's first line of the range and for each later line whose id
// differs from the line before it. 0 on a refused allocation (`ids` then holds a part).
int ReadLineIds(const CLocation& from, const CLocation& to, BArray<CLineParaId>& ids);

// Every line of the range takes the id of the entry of its paragraph that holds its first
// character; when one changed, the range and the line after it are marked for layout. The
// number of lines changed, or -1 when the range has other paragraphs than the entries.
int WriteLineIds(const CLocation& from, const CLocation& to, const BArray<CLineParaId>& ids);

}  // namespace undo_para_lines
