// The engine's sheet records as the sheet screens read them: the fields they use, read one by
// one from the records' bytes (little-endian, as the engine writes them).
#pragma once

#include <cstdint>
#include <string>

#include "engine/ev_comp_obj.h"

// First and last row and column, 0-based.
struct dvSheetRange {
    int32_t row1 = 0;
    int32_t col1 = 0;
    int32_t row2 = 0;
    int32_t col2 = 0;
};

// The cell information: the active cell's row height and column width (points), its (merged)
// area and its screen rectangle, and the selection (a first column of -1: nothing selected).
struct dvSheetCellFields {
    int16_t rowHeight = 0;
    int16_t colWidth = 0;
    dvSheetRange active;
    int32_t activeRect[4] = {};  // left, top, right, bottom
    dvSheetRange selected{-1, -1, -1, -1};

    static dvSheetCellFields From(const _tagEV_SHEET_CELL_INFO& record);
};

// The format information: the format kind and its seven parameters, the font, borders and
// fill of the selection and the cell-state word (0 empty; bit 5 merged; -1 mixed).
struct dvSheetFormatFields {
    static constexpr int kFormatValues = 8;
    static constexpr int kFaceBytes = 32;
    static constexpr int kBorders = 6;
    int16_t format[kFormatValues] = {};  // kind, then its parameters, as SheetFormat takes them
    char faceName[kFaceBytes] = {};      // UTF-8, terminated
    int32_t fontSize = 0;
    int32_t textColour = 0;
    uint8_t bold = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeout = 0;
    // A 4-bit line style a side (left in bits 20-23 down to inner horizontal in 0-3), and the
    // sides' colours: left, top, right, bottom, inner vertical, inner horizontal.
    uint32_t borderStyles = 0;
    int32_t borderColours[kBorders] = {};
    int32_t fillColour = -1;
    int32_t cellState = 0;
    // 265 left, 266 centre, 267 right; 269 top, 270 middle, 271 bottom; 0 mixed.
    int16_t horizontalAlign = 0;
    int16_t verticalAlign = 0;

    static dvSheetFormatFields From(const _tagEV_SHEET_FORMAT_INFO& record);
    // The record with the format kind and parameters written over it.
    static void PutFormat(_tagEV_SHEET_FORMAT_INFO& record, const int16_t (&format)[kFormatValues]);
    // The record with the border styles and colours written over it.
    static void PutBorders(_tagEV_SHEET_FORMAT_INFO& record, uint32_t styles, const int32_t (&colours)[kBorders]);
};

// The sheet information: protected and frozen flags.
struct dvSheetInfoFields {
    uint8_t isProtected = 0;
    uint8_t isFrozen = 0;

    static dvSheetInfoFields From(const _tagEV_SHEET_INFO& record);
};

// A chart's settings as the engine reports them for editing: its type (0 column, 1 bar,
// 2 pie, 3 line), titles (UTF-8) and legend position (0 none, 1 left, 2 top, 3 right,
// 4 bottom).
struct dvSheetChartFields {
    int16_t type = 0;
    std::string title;
    std::string xTitle;
    std::string yTitle;
    int16_t legend = 0;

    static dvSheetChartFields From(const _tagEV_GUI_SHEET_CHART_EVENT& record);
};
