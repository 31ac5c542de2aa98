// The formatter's measures of a line's characters, kept across the lines of a layout pass:
// a paragraph of a letter a line would otherwise make them anew for each.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

class FennikDoc;

struct CLineMeasures {
    BArray<int32_t> widths;
    BArray<int32_t> spacings;
    BArray<int32_t> heights;
    BArray<int32_t> positions;
    BArray<uint16_t> displayCodes;
    // Held by a formatter: one laying out a line inside that line's (an inline table's
    // cell) makes its own.
    bool lent = false;
};

// The measures the document's formatters share while the outermost pass runs; they go with
// it, so that nothing of a pass stays in the heap after it.
class CKeptLineMeasures {
public:
    explicit CKeptLineMeasures(FennikDoc* doc);
    ~CKeptLineMeasures();
    CKeptLineMeasures(const CKeptLineMeasures&) = delete;
    CKeptLineMeasures& operator=(const CKeptLineMeasures&) = delete;

private:
    FennikDoc* doc_;
    CLineMeasures measures_;
    bool owner_ = false;
};
