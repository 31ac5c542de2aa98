// The Word 97 table row records: TAP, the row's properties that the table sprms of its row
// end's PAPX set, with its cells' descriptors (TC) and the table autoformat (TLP). Every
// cell range an operand names is held to the row's cells; a row declares at most 63 cells
// (the format's most), and a hostile count is held there.
#pragma once

#include <array>
#include <cstdint>

#include "word97/word97_props.h"

class PAP;

// A cell's descriptor (TC80 in the file): merge and text-direction flags, its vertical
// alignment, its preferred width and its own four borders.
struct TC {
    uint8_t fFirstMerged = 0, fMerged = 0, fVertical = 0, fBackward = 0, fRotateFont = 0, fVertMerge = 0,
            fVertRestart = 0, vertAlign = 0, ftsWidth = 0;
    uint16_t wWidth = 0;
    BRC brcTop, brcLeft, brcBottom, brcRight;
    // The 20-byte TC80 at `offset`.
    void setData(const W97Bytes& bytes, size_t offset);
};

// The table autoformat: its index and which parts of the format apply.
struct TLP {
    int16_t itl = 0;
    uint8_t fatlBorders = 0, fatlShading = 0, fatlFont = 0, fatlColor = 0, fatlBestFit = 0, fatlHdrRows = 0,
            fatlLastRow = 0, fatlHdrCols = 0, fatlLastCol = 0;
    void setData(const W97Bytes& bytes, size_t offset);
};

class TAP {
public:
    // The most cells a row holds, and its cell edges.
    static constexpr int kCells = 63;
    static constexpr int kEdges = kCells + 1;
    // A cell's sides in the order of the padding and border bits (top, left, bottom, right).
    enum Side { kTop, kLeft, kBottom, kRight };
    // The table's default borders in `sprmTTableBorders` order.
    enum TableBorder { kTableTop, kTableLeft, kTableBottom, kTableRight, kInsideH, kInsideV };
    // `pcVert` and `pcHorz` of a table that is not positioned.
    static constexpr uint8_t kNotPositioned = 3;
    // A padding no sprm gave.
    static constexpr int16_t kNoPadding = -1;

    TAP();
    void initData();
    // One table sprm; false when it is not one (not of group 5). `inRowEnd`: the paragraph
    // is a row's end (`fTtp`), which the column-changing sprms need.
    bool uncompressTAPXOpCode(uint16_t opcode, const W97Bytes& operand, bool inRowEnd);

    // The cell's padding on a side: its own, else the table's default, else the gap
    // (`dxaGapHalf`) left and right and none above and below; in twips.
    int32_t padding(int cell, Side side) const;

    int16_t jc = 0;
    int16_t dxaGapHalf = 0, dyaRowHeight = 0;
    uint8_t fCantSplit = 0, fTableHeader = 0, fBiDi = 0;
    bool hasTlp = false;
    TLP tlp;
    uint32_t htmlProps = 0;
    int itcMac = 0;
    std::array<int16_t, kEdges> rgdxaCenter{};
    std::array<TC, kCells> rgtc{};
    std::array<SHD, kCells> rgshd{};
    std::array<BRC, 6> rgbrcTable{};
    // The cells' diagonals: top-left to bottom-right, then top-right to bottom-left.
    std::array<std::array<BRC, 2>, kCells> rgbrcDiagonal{};
    // Paddings by cell and side, and the table's default by side (kNoPadding: not given).
    std::array<std::array<int16_t, 4>, kCells> cellPadding{};
    std::array<int16_t, 4> defaultPadding{};
    bool newShading = false, newBorders = false;
    int16_t dxaFromText = 0, dyaFromText = 0, dxaFromTextRight = 0, dyaFromTextBottom = 0;
    int16_t dxaAbs = 0, dyaAbs = 0;
    uint8_t pcVert = kNotPositioned, pcHorz = kNotPositioned;

private:
    // The range [first, lim) of an operand's two bytes at `offset`, held to the cells.
    struct Range {
        int first, lim;
    };
    static Range cellRange(const W97Bytes& op, size_t offset);
    void defineTable(const W97Bytes& op);
    void setShadings(const W97Bytes& op, int firstCell);
    void setCellBorders(const W97Bytes& op, bool newStyle);
    void setBorderColours(const W97Bytes& op, BRC TC::*side);
    void setPadding(const W97Bytes& op, bool forTable);
    void insertCells(const W97Bytes& op);
    void setColumnWidth(const W97Bytes& op);
};
