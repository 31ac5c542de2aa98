// A1-style cell and area references read at the cursor of a string parser.
#pragma once

#include <cstdint>

#include "sheetmodel/xls_trange.h"

class xlsStringParser;

class xlsRangeParser : public xlsTRange {
public:
    static constexpr uint8_t kColAbsolute = 1;
    static constexpr uint8_t kRowAbsolute = 2;

    // The 0-based row of a row number 1..1,048,576, or -1 with the cursor where it was.
    static int cvtRNr(xlsStringParser* parser);
    // The 0-based column of column letters A..XFD, or -1 with the cursor where it was.
    static int cvtCNr(xlsStringParser* parser);
    // One corner into slot 0 or 1.
    bool cvtRCNr(xlsStringParser* parser, int index);
    // One or two corners (A1, A1:B2, A1.B2, A1..B2); normalising sorts the corners.
    bool cvtRange(xlsStringParser* parser, bool normalise);

    bool isTwoCorners() const { return m_twoCorners; }
    bool isRow1Relative() const { return (m_flags[0] & kRowAbsolute) == 0; }
    bool isCol1Relative() const { return (m_flags[0] & kColAbsolute) == 0; }
    bool isRow2Relative() const { return (m_flags[1] & kRowAbsolute) == 0; }
    bool isCol2Relative() const { return (m_flags[1] & kColAbsolute) == 0; }

private:
    uint8_t m_flags[2] = {};
    int32_t m_rows[2] = {};
    int32_t m_cols[2] = {};
    bool m_twoCorners = false;
};
