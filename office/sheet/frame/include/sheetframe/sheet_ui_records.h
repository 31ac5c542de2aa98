// The fixed-layout records the sheet frame fills for the user interface: rectangles are
// left, top, right, bottom in screen pixels, ranges first and last row and column, 0-based.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_format_info.h"

struct _tagFENNIKRANGE {
    int32_t row1;
    int32_t col1;
    int32_t row2;
    int32_t col2;
};

struct _tagFENNIKSHEETINFO {
    char sheetName[94];  // UTF-8, terminated: at most 31 characters, 93 bytes
    uint8_t isProtected;
    uint8_t isFrozen;
    uint8_t hasPageBreaks;
};

struct _tagFENNIKSHEETCELLINFO {
    int32_t reserved1[4];  // not written by the frame
    int32_t rowHeader[4];
    int32_t reserved2[4];  // not written by the frame
    int32_t colHeader[4];
    int16_t rowHeight;  // points; 0 rows differ, -1 no selected range
    int16_t colWidth;
    _tagFENNIKRANGE activeRange;
    int32_t activeRect[4];
    _tagFENNIKRANGE selectedRange;
    int32_t selectedRect[4];
    _tagFENNIKRANGE textRange;
    int32_t textRect[4];
};

// _tagFENNIKSHEETFORMATINFO: zero-filled by the frame, filled by the model's format export
// (xlsCellFormat::getAllFormats); the frame writes only the content kind.
