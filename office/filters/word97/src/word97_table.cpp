#include "word97/word97_table.h"

#include <algorithm>

#include "word97/word97_sprms.h"

namespace {

// The bits of a cell-border operand's sides (top, left, bottom, right, then the diagonals).
constexpr uint8_t kSideBits[4] = {0x01, 0x02, 0x04, 0x08};
constexpr uint8_t kDiagonalBits[2] = {0x10, 0x20};
// A width in twips (ftsDxa).
constexpr uint8_t kTwips = 3;

int16_t Edge(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX)); }

}  // namespace

void TC::setData(const W97Bytes& b, size_t offset)
{
    const uint16_t flags = b.u16(offset);
    fFirstMerged = flags & 1;
    fMerged = (flags >> 1) & 1;
    fVertical = (flags >> 2) & 1;
    fBackward = (flags >> 3) & 1;
    fRotateFont = (flags >> 4) & 1;
    fVertMerge = (flags >> 5) & 1;
    fVertRestart = (flags >> 6) & 1;
    vertAlign = (flags >> 7) & 3;
    ftsWidth = static_cast<uint8_t>((flags >> 9) & 7);
    wWidth = b.u16(offset + 2);
    // A BRC80 of all ones or all zeros is no border.
    BRC* sides[4] = {&brcTop, &brcLeft, &brcBottom, &brcRight};
    for (int i = 0; i < 4; ++i) {
        const uint32_t word = b.u32(offset + 4 + 4 * static_cast<size_t>(i));
        *sides[i] = BRC();
        if (word != 0 && word != 0xFFFFFFFFu) {
            sides[i]->setData(b, offset + 4 + 4 * static_cast<size_t>(i));
        }
    }
}

void TLP::setData(const W97Bytes& b, size_t offset)
{
    itl = b.s16(offset);
    const uint16_t f = b.u16(offset + 2);
    uint8_t* flags[9] = {&fatlBorders, &fatlShading, &fatlFont,    &fatlColor,  &fatlBestFit,
                         &fatlHdrRows, &fatlLastRow, &fatlHdrCols, &fatlLastCol};
    for (int i = 0; i < 9; ++i) {
        *flags[i] = (f >> i) & 1;
    }
}

TAP::TAP()
{
    for (auto& cell : cellPadding) {
        cell.fill(kNoPadding);
    }
    defaultPadding.fill(kNoPadding);
}

void TAP::initData() { *this = TAP(); }

TAP::Range TAP::cellRange(const W97Bytes& op, size_t offset)
{
    const int first = std::min<int>(op.u8(offset), kCells);
    const int lim = std::clamp<int>(op.u8(offset + 1), first, kCells);
    return {first, lim};
}

int32_t TAP::padding(int cell, Side side) const
{
    const int16_t own = cell >= 0 && cell < kCells ? cellPadding[static_cast<size_t>(cell)][side] : kNoPadding;
    if (own != kNoPadding) {
        return own;
    }
    if (defaultPadding[side] != kNoPadding) {
        return defaultPadding[side];
    }
    return side == kLeft || side == kRight ? std::max<int32_t>(dxaGapHalf, 0) : 0;
}

void TAP::defineTable(const W97Bytes& op)
{
    // The count word, the cell count, the edges, then a TC80 for each cell the bytes hold.
    itcMac = std::min<int>(op.u8(2), kCells);
    for (int i = 0; i <= itcMac; ++i) {
        rgdxaCenter[static_cast<size_t>(i)] = op.s16(3 + 2 * static_cast<size_t>(i));
    }
    const size_t tcs = 3 + 2 * static_cast<size_t>(op.u8(2) + 1);
    for (int i = 0; i < itcMac; ++i) {
        const size_t at = tcs + 20 * static_cast<size_t>(i);
        rgtc[static_cast<size_t>(i)] = TC();
        if (op.holds(at, 20)) {
            rgtc[static_cast<size_t>(i)].setData(op, at);
        }
    }
}

void TAP::setShadings(const W97Bytes& op, int firstCell)
{
    // The count byte, then one 10-byte SHD a cell.
    const int count = std::min<int>(op.u8(0) / 10, kCells - firstCell);
    for (int i = 0; i < count; ++i) {
        rgshd[static_cast<size_t>(firstCell + i)].setNewData(op, 1 + 10 * static_cast<size_t>(i));
    }
    newShading = true;
}

void TAP::setCellBorders(const W97Bytes& op, bool newStyle)
{
    const Range range = cellRange(op, 1);
    const uint8_t sides = op.u8(3);
    BRC brc;
    if (newStyle) {
        brc.setNewData(op, 4);
    } else {
        brc.setData(op, 4);
    }
    for (int c = range.first; c < range.lim; ++c) {
        TC& tc = rgtc[static_cast<size_t>(c)];
        BRC* own[4] = {&tc.brcTop, &tc.brcLeft, &tc.brcBottom, &tc.brcRight};
        for (int s = 0; s < 4; ++s) {
            if ((sides & kSideBits[s]) != 0) {
                *own[s] = brc;
            }
        }
        for (int d = 0; d < 2; ++d) {
            if ((sides & kDiagonalBits[d]) != 0) {
                rgbrcDiagonal[static_cast<size_t>(c)][static_cast<size_t>(d)] = brc;
            }
        }
    }
}

void TAP::setBorderColours(const W97Bytes& op, BRC TC::*side)
{
    const int count = std::min<int>(op.u8(0) / 4, kCells);
    for (int i = 0; i < count; ++i) {
        (rgtc[static_cast<size_t>(i)].*side).cv = op.u32(1 + 4 * static_cast<size_t>(i)) & 0xFFFFFF;
    }
}

void TAP::setPadding(const W97Bytes& op, bool forTable)
{
    // The count byte, the first cell and the cell past the range (two bytes, each its own),
    // the sides, the width's kind and the width.
    if (op.u8(4) != kTwips) {
        return;
    }
    const int16_t width = static_cast<int16_t>(std::clamp<int>(op.s16(5), 0, INT16_MAX));
    const uint8_t sides = op.u8(3);
    const Range range = forTable ? Range{0, 0} : cellRange(op, 1);
    for (int s = 0; s < 4; ++s) {
        if ((sides & kSideBits[s]) == 0) {
            continue;
        }
        if (forTable) {
            defaultPadding[static_cast<size_t>(s)] = width;
        }
        for (int c = range.first; c < range.lim; ++c) {
            cellPadding[static_cast<size_t>(c)][static_cast<size_t>(s)] = width;
        }
    }
}

void TAP::insertCells(const W97Bytes& op)
{
    // The cells inserted at itcInsert, ctc of them, each dxaCol wide; the edges after them
    // move on by their width.
    const int at = std::min<int>(op.u8(0), itcMac);
    const int count = std::min<int>(op.u8(1), kCells - itcMac);
    const int16_t width = op.s16(2);
    if (count <= 0) {
        return;
    }
    for (int i = itcMac; i >= at; --i) {
        const size_t to = static_cast<size_t>(i + count);
        rgdxaCenter[to] = Edge(rgdxaCenter[static_cast<size_t>(i)] + int32_t{width} * count);
        if (i < itcMac) {
            rgtc[to] = rgtc[static_cast<size_t>(i)];
            rgshd[to] = rgshd[static_cast<size_t>(i)];
        }
    }
    for (int i = 1; i <= count; ++i) {
        rgdxaCenter[static_cast<size_t>(at + i)] = Edge(rgdxaCenter[static_cast<size_t>(at)] + int32_t{width} * i);
        rgtc[static_cast<size_t>(at + i - 1)] = TC();
        rgshd[static_cast<size_t>(at + i - 1)] = SHD();
    }
    itcMac += count;
}

void TAP::setColumnWidth(const W97Bytes& op)
{
    const Range range = cellRange(op, 0);
    const int16_t width = op.s16(2);
    for (int i = range.first + 1; i <= std::min(range.lim, itcMac); ++i) {
        const size_t c = static_cast<size_t>(i);
        rgdxaCenter[c] = Edge(rgdxaCenter[c - 1] + width);
    }
}

bool TAP::uncompressTAPXOpCode(uint16_t opcode, const W97Bytes& op, bool inRowEnd)
{
    if (w97::SprmGroup(opcode) != 5) {
        return false;
    }
    const int16_t word = op.s16(0);
    switch (opcode) {
        case w97::sprmTJc90:
        case w97::sprmTJc: jc = word; break;
        case w97::sprmTDxaLeft: {
            // The row moves so that its first edge stands there.
            const int32_t by = int32_t{word} - rgdxaCenter[0];
            for (int i = 0; i <= itcMac; ++i) {
                rgdxaCenter[static_cast<size_t>(i)] = Edge(rgdxaCenter[static_cast<size_t>(i)] + by);
            }
            break;
        }
        case w97::sprmTDxaGapHalf: dxaGapHalf = word; break;
        case w97::sprmTDyaRowHeight: dyaRowHeight = word; break;
        case w97::sprmTFBiDi: fBiDi = word != 0 ? 1 : 0; break;
        case w97::sprmTDxaAbs: dxaAbs = word; break;
        case w97::sprmTDyaAbs: dyaAbs = word; break;
        case w97::sprmTDxaFromText: dxaFromText = word; break;
        case w97::sprmTDyaFromText: dyaFromText = word; break;
        case w97::sprmTDxaFromTextRight: dxaFromTextRight = word; break;
        case w97::sprmTDyaFromTextBottom: dyaFromTextBottom = word; break;
        case w97::sprmTFCantSplit90:
        case w97::sprmTFCantSplit: fCantSplit = op.u8(0); break;
        case w97::sprmTTableHeader: fTableHeader = op.u8(0); break;
        case w97::sprmTTableBorders80:
            for (size_t i = 0; i < 6 && i < op.u8(0) / 4u; ++i) {
                rgbrcTable[i].setData(op, 1 + 4 * i);
            }
            break;
        case w97::sprmTTableBorders:
            for (size_t i = 0; i < 6 && i < op.u8(0) / 8u; ++i) {
                rgbrcTable[i].setNewData(op, 1 + 8 * i);
            }
            newBorders = true;
            break;
        case w97::sprmTDefTable: defineTable(op); break;
        case w97::sprmTDefTableShd80:
            for (int i = 0; i < std::min<int>(op.u8(0) / 2, kCells); ++i) {
                rgshd[static_cast<size_t>(i)].setData(op, 1 + 2 * static_cast<size_t>(i));
            }
            break;
        case w97::sprmTDefTableShd:
        case w97::sprmTDefTableShdRaw: setShadings(op, 0); break;
        case w97::sprmTDefTableShd2nd:
        case w97::sprmTDefTableShdRaw2nd: setShadings(op, 22); break;
        case w97::sprmTDefTableShd3rd:
        case w97::sprmTDefTableShdRaw3rd: setShadings(op, 44); break;
        case w97::sprmTTlp:
            tlp.setData(op, 0);
            hasTlp = true;
            break;
        case w97::sprmTHTMLProps: htmlProps = op.u32(0); break;
        case w97::sprmTPc:
            pcVert = (op.u8(0) >> 4) & 3;
            pcHorz = (op.u8(0) >> 6) & 3;
            break;
        case w97::sprmTBrcTopCv: setBorderColours(op, &TC::brcTop); break;
        case w97::sprmTBrcLeftCv: setBorderColours(op, &TC::brcLeft); break;
        case w97::sprmTBrcBottomCv: setBorderColours(op, &TC::brcBottom); break;
        case w97::sprmTBrcRightCv: setBorderColours(op, &TC::brcRight); break;
        case w97::sprmTSetBrc80: setCellBorders(op, false); break;
        case w97::sprmTSetBrc: setCellBorders(op, true); break;
        case w97::sprmTInsert:
            if (itcMac >= 1 && inRowEnd) {
                insertCells(op);
            }
            break;
        case w97::sprmTDelete: {
            const Range range = cellRange(op, 0);
            const int lim = std::min(range.lim, itcMac);
            const int gone = lim - std::min(range.first, lim);
            for (int i = range.first; i + gone <= itcMac && gone > 0; ++i) {
                const size_t at = static_cast<size_t>(i);
                rgdxaCenter[at] = rgdxaCenter[at + static_cast<size_t>(gone)];
                if (i + gone < itcMac) {
                    rgtc[at] = rgtc[at + static_cast<size_t>(gone)];
                    rgshd[at] = rgshd[at + static_cast<size_t>(gone)];
                }
            }
            itcMac -= gone;
            break;
        }
        case w97::sprmTDxaCol:
            if (itcMac >= 1 && inRowEnd) {
                setColumnWidth(op);
            }
            break;
        case w97::sprmTMerge:
        case w97::sprmTSplit: {
            const Range range = cellRange(op, 0);
            const bool merge = opcode == w97::sprmTMerge;
            for (int c = range.first; c < range.lim; ++c) {
                rgtc[static_cast<size_t>(c)].fFirstMerged = merge && c == range.first ? 1 : 0;
                rgtc[static_cast<size_t>(c)].fMerged = merge && c > range.first ? 1 : 0;
            }
            break;
        }
        case w97::sprmTSetShd80:
        case w97::sprmTSetShd: {
            const Range range = cellRange(op, opcode == w97::sprmTSetShd ? 1 : 0);
            for (int c = range.first; c < range.lim; ++c) {
                if (opcode == w97::sprmTSetShd) {
                    rgshd[static_cast<size_t>(c)].setNewData(op, 3);
                } else {
                    rgshd[static_cast<size_t>(c)].setData(op, 2);
                }
            }
            break;
        }
        case w97::sprmTSetShdOdd80: rgshd[0].setData(op, 2); break;
        case w97::sprmTTextFlow: {
            const Range range = cellRange(op, 0);
            const uint16_t flow = op.u16(2);
            for (int c = range.first; c < range.lim; ++c) {
                TC& tc = rgtc[static_cast<size_t>(c)];
                tc.fVertical = flow & 1;
                tc.fBackward = (flow >> 1) & 1;
                tc.fRotateFont = (flow >> 2) & 1;
            }
            break;
        }
        case w97::sprmTVertMerge: {
            // 1 continues the merge of the cell above, 3 starts one, 0 none.
            const int c = op.u8(1);
            if (c < kCells) {
                const uint8_t flags = op.u8(2);
                rgtc[static_cast<size_t>(c)].fVertMerge = (flags & 1) != 0 ? 1 : 0;
                rgtc[static_cast<size_t>(c)].fVertRestart = (flags & 2) != 0 ? 1 : 0;
            }
            break;
        }
        case w97::sprmTVertAlign: {
            const Range range = cellRange(op, 1);
            for (int c = range.first; c < range.lim; ++c) {
                rgtc[static_cast<size_t>(c)].vertAlign = op.u8(3) & 3;
            }
            break;
        }
        case w97::sprmTCellPadding: setPadding(op, false); break;
        case w97::sprmTCellPaddingDefault: setPadding(op, true); break;
        case w97::sprmTCellWidth: {
            // The count byte, the range, the width's kind and the width: twips set the
            // cells' edges from the first on.
            if (op.u8(3) == kTwips && itcMac >= 1) {
                const Range range = cellRange(op, 1);
                for (int i = range.first + 1; i <= std::min(range.lim, itcMac); ++i) {
                    const size_t c = static_cast<size_t>(i);
                    rgdxaCenter[c] = Edge(rgdxaCenter[c - 1] + op.s16(4));
                }
            }
            break;
        }
        default: break;
    }
    return true;
}
