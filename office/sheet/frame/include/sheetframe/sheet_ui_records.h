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

// A chart's settings as the chart wizard shows them (`xlsFrame::GetChartInfo`).
struct _tagGUISHEETINSERTCHARTINFO {
    int16_t reserved1;          // not written by the frame
    int16_t chartType;          // the wizard's type, -1 for a chart type it has none for
    _tagFENNIKRANGE linkRange;  // -1 throughout without a link
    uint8_t reserved2[16];      // not written by the frame
    int16_t seriesInColumns;    // 1 columns, 0 rows, -1 without a link
    char title[94];             // UTF-8, the last byte always 0
    char xTitle[94];
    char yTitle[94];
    int16_t legend;  // the wizard's position, 0 without a visible legend
    int16_t is3D;
    uint8_t stacked;
    uint8_t percent;
    uint8_t clustered;
};

// The chart wizard's request (`xlsFrame::OnInsertChart`): the fields the frame reads, in order.
struct _tagSHEETCHARTEVENTTYPE {
    int16_t chartType;      // the wizard's type, 0 column to 10 combination
    _tagFENNIKRANGE range;  // the data
    int16_t seriesBy;       // 0 series in rows, 1 series in columns
    char title[94];         // UTF-8 or the phone's code page, terminated
    char xTitle[94];
    char yTitle[94];
    int16_t legend;  // 0 none, 1 to 5 the wizard's positions
    int16_t style;   // stored into the chart unchanged
    uint8_t stacked;
    uint8_t percent;
    uint8_t clustered;
};
