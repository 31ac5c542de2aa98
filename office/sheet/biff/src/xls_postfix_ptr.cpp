#include "sheetbiff/xls_postfix_ptr.h"

#include <cstring>

#include "sheetbiff/xls_bif.h"
#include "sheetbiff/xls_ole_stg.h"

namespace {

// Bytes after each identifier in the Excel 97 layout; 255 variable.
constexpr uint8_t kTokenSizes[0x3E] = {0, 4, 4,   0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0,
                                       0, 0, 255, 255, 255, 10, 4, 1, 1, 2, 8, 7, 2, 3, 4, 4, 8, 6,  6, 6, 2,
                                       4, 8, 4,   8,   2,   2,  0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 10, 6, 10};

}  // namespace

void xlsPostfixPtr::setLayout(int layout)
{
    m_layout = layout;
    switch (layout) {
        case 1: m_rowMask = 0x3FFF, m_colMask = 0xFF, m_rowSign = ~0x1FFF, m_colSign = ~0x7F; break;
        case 2: m_rowMask = 0xFFFF, m_colMask = 0xFF, m_rowSign = ~0x7FFF, m_colSign = ~0x7F; break;
        default: m_rowMask = 0xFFFFF, m_colMask = 0x3FFF, m_rowSign = 0, m_colSign = 0; break;
    }
}

void xlsPostfixPtr::setMode(int mode, int baseRow, int baseCol)
{
    m_mode = mode;
    m_baseRow = (mode & kAbsoluteMode) != 0 ? baseRow : 0;
    m_baseCol = (mode & kAbsoluteMode) != 0 ? baseCol : 0;
}

void xlsPostfixPtr::init(const uint8_t* bytes, int start, int end)
{
    m_bytes = bytes;
    m_position = start;
    m_end = end;
    m_short = false;
}

bool xlsPostfixPtr::need(int n)
{
    if (m_bytes == nullptr || n < 0 || m_position > m_end - n) {
        m_short = true;
        m_position = m_end;
        return false;
    }
    return true;
}

int xlsPostfixPtr::getByte() { return need(1) ? m_bytes[m_position++] : 0; }

int xlsPostfixPtr::getWord()
{
    if (!need(2)) {
        return 0;
    }
    int v = xlsOLEStg::getWord(m_bytes + m_position);
    m_position += 2;
    return v;
}

int xlsPostfixPtr::getShort() { return static_cast<int16_t>(getWord()); }

int32_t xlsPostfixPtr::getInt()
{
    if (!need(4)) {
        return 0;
    }
    auto v = static_cast<int32_t>(xlsOLEStg::getInt(m_bytes + m_position));
    m_position += 4;
    return v;
}

double xlsPostfixPtr::getDouble()
{
    if (!need(8)) {
        return 0;
    }
    uint64_t bits = xlsOLEStg::getInt(m_bytes + m_position) |
                    static_cast<uint64_t>(xlsOLEStg::getInt(m_bytes + m_position + 4)) << 32;
    m_position += 8;
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

bool xlsPostfixPtr::skip(int n)
{
    if (!need(n)) {
        return false;
    }
    m_position += n;
    return true;
}

BString xlsPostfixPtr::getString(bool longLength, int codePage)
{
    int length = getByte();
    if (longLength && m_layout != 1) {
        length |= getByte() << 8;
    }
    bool wide = m_layout != 1 && (getByte() & 1) != 0;
    BString text;
    for (int i = 0; i < length && !m_short; ++i) {
        int c = wide ? getWord() : getByte();
        if (!wide && codePage == 1252 && c >= 0x80 && c < 0xA0) {
            c = '?';  // the rare punctuation of the code page's upper control range
        }
        if (!m_short) {
            text += BChar(static_cast<uint16_t>(c));
        }
    }
    return text;
}

int xlsPostfixPtr::decodeRow(int stored, bool relative, bool addBase) const
{
    if (m_layout == 3) {
        return stored & 0xFFFFF;
    }
    int row = stored;
    if (relative && addBase) {
        row += m_baseRow;
    }
    row &= m_rowMask;
    if (relative && (m_mode & kAbsoluteMode) == 0 && (row & ~(m_rowMask >> 1)) != 0) {
        row |= m_rowSign;
    }
    if (relative) {
        row -= m_baseRow;
    }
    return row & 0xFFFFF;
}

int xlsPostfixPtr::decodeCol(int stored, bool relative, bool addBase) const
{
    if (m_layout == 3) {
        return stored & 0x3FFF;
    }
    int col = stored;
    if (relative && addBase) {
        col += m_baseCol;
    }
    col &= m_colMask;
    if (relative && (m_mode & kAbsoluteMode) == 0 && (col & ~(m_colMask >> 1)) != 0) {
        col |= m_colSign;
    }
    if (relative) {
        col -= m_baseCol;
    }
    return col & 0x3FFF;
}

int xlsPostfixPtr::getRef(bool area, bool addBase)
{
    int start = m_position;
    int rows[2] = {};
    int cols[2] = {};
    bool rowRel[2] = {};
    bool colRel[2] = {};
    const int corners = area ? 2 : 1;
    if (m_layout == 3) {
        for (int i = 0; i < corners; ++i) {
            uint32_t r = static_cast<uint32_t>(getInt());
            rows[i] = static_cast<int>(r & 0x7FFFFFFF);
            rowRel[i] = (r & 0x80000000u) != 0;
        }
        for (int i = 0; i < corners; ++i) {
            int c = getWord();
            cols[i] = c & 0x7FFF;
            colRel[i] = (c & 0x8000) != 0;
        }
    } else if (m_layout == 1) {
        for (int i = 0; i < corners; ++i) {
            int r = getWord();
            rows[i] = r & 0x3FFF;
            rowRel[i] = (r & 0x8000) != 0;
            colRel[i] = (r & 0x4000) != 0;
        }
        for (int i = 0; i < corners; ++i) {
            cols[i] = getByte();
        }
    } else {
        for (int i = 0; i < corners; ++i) {
            rows[i] = getWord();
        }
        for (int i = 0; i < corners; ++i) {
            int c = getWord();
            cols[i] = c & 0x3FFF;
            rowRel[i] = (c & 0x8000) != 0;
            colRel[i] = (c & 0x4000) != 0;
        }
    }
    for (int i = 0; i < corners; ++i) {
        rows[i] = decodeRow(rows[i], rowRel[i], addBase);
        cols[i] = decodeCol(cols[i], colRel[i], addBase);
    }
    m_row1 = rows[0], m_col1 = cols[0], m_row1Rel = rowRel[0], m_col1Rel = colRel[0];
    m_row2 = area ? rows[1] : rows[0], m_col2 = area ? cols[1] : cols[0];
    m_row2Rel = area ? rowRel[1] : rowRel[0], m_col2Rel = area ? colRel[1] : colRel[0];
    return m_position - start;
}

// ---- writing ----

void xlsPostfixPtr::putByte(int v) { m_out.push_back(static_cast<uint8_t>(v)); }

void xlsPostfixPtr::putWord(int v)
{
    putByte(v);
    putByte(v >> 8);
}

void xlsPostfixPtr::putInt(int32_t v)
{
    putWord(v & 0xFFFF);
    putWord((v >> 16) & 0xFFFF);
}

void xlsPostfixPtr::putDouble(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    putInt(static_cast<int32_t>(bits & 0xFFFFFFFF));
    putInt(static_cast<int32_t>(bits >> 32));
}

void xlsPostfixPtr::putZeros(int n) { m_out.insert(m_out.end(), static_cast<size_t>(n), 0); }

void xlsPostfixPtr::putString(const BString& text, bool longLength)
{
    int length = static_cast<int>(text.length());
    putByte(length);
    if (m_layout == 1) {
        // The code page the cells' texts are in: a character it lacks is '?', never a NUL.
        for (char c : xlsBif::ConvertUnicodeToAscii(text)) {
            putByte(static_cast<uint8_t>(c));
        }
        return;
    }
    if (longLength) {
        putByte(length >> 8);
    }
    putByte(1);
    for (int i = 0; i < length; ++i) {
        putWord(text.at(static_cast<uint32_t>(i)).unicode);
    }
}

void xlsPostfixPtr::putRef(int row, int col, bool rowRelative, bool colRelative, int errorOffset, int errorType)
{
    putRef(row, col, row, col, rowRelative, colRelative, rowRelative, colRelative, errorOffset, errorType);
    if (m_layout == 3) {
        m_out.resize(m_out.size() - 12);  // the cell: one corner
        putInt(static_cast<int32_t>(static_cast<uint32_t>(row) | (rowRelative ? 0x80000000u : 0)));
        putWord(col | (colRelative ? 0x8000 : 0));
        return;
    }
    m_out.resize(m_out.size() - (m_layout == 1 ? 6 : 8));
    putCorner(m_row1, m_col1, rowRelative, colRelative, true);
}

void xlsPostfixPtr::putRef(int row1, int col1, int row2, int col2, bool r1, bool c1, bool r2, bool c2, int errorOffset,
                           int errorType)
{
    if (m_layout == 3) {
        putInt(static_cast<int32_t>(static_cast<uint32_t>(row1) | (r1 ? 0x80000000u : 0)));
        putInt(static_cast<int32_t>(static_cast<uint32_t>(row2) | (r2 ? 0x80000000u : 0)));
        putWord(col1 | (c1 ? 0x8000 : 0));
        putWord(col2 | (c2 ? 0x8000 : 0));
        return;
    }
    int rows[2] = {row1, row2};
    int cols[2] = {col1, col2};
    bool rowRel[2] = {r1, r2};
    bool colRel[2] = {c1, c2};
    bool outside = false;
    for (int i = 0; i < 2; ++i) {
        if (rowRel[i]) {
            rows[i] = (rows[i] + m_baseRow) & 0xFFFFF;
        }
        if (colRel[i]) {
            cols[i] = (cols[i] + m_baseCol) & 0x3FFF;
        }
        outside = outside || rows[i] > m_rowMask || cols[i] > m_colMask;
    }
    if (outside && errorOffset < 0 && static_cast<size_t>(-errorOffset) <= m_out.size()) {
        m_out[m_out.size() + errorOffset] = static_cast<uint8_t>(errorType);
        m_unsupported = true;
    }
    for (int i = 0; i < 2; ++i) {
        rows[i] &= m_rowMask;
        cols[i] &= m_colMask;
    }
    m_row1 = rows[0], m_col1 = cols[0];
    if (m_layout == 1) {
        putWord(rows[0] | (r1 ? 0x8000 : 0) | (c1 ? 0x4000 : 0));
        putWord(rows[1] | (r2 ? 0x8000 : 0) | (c2 ? 0x4000 : 0));
        putByte(cols[0]);
        putByte(cols[1]);
    } else {
        putWord(rows[0]);
        putWord(rows[1]);
        putWord(cols[0] | (r1 ? 0x8000 : 0) | (c1 ? 0x4000 : 0));
        putWord(cols[1] | (r2 ? 0x8000 : 0) | (c2 ? 0x4000 : 0));
    }
}

void xlsPostfixPtr::putCorner(int row, int col, bool rowRelative, bool colRelative, bool)
{
    if (m_layout == 1) {
        putWord(row | (rowRelative ? 0x8000 : 0) | (colRelative ? 0x4000 : 0));
        putByte(col);
    } else {
        putWord(row);
        putWord(col | (rowRelative ? 0x8000 : 0) | (colRelative ? 0x4000 : 0));
    }
}

void xlsPostfixPtr::addGoto(int target, int adjustment)
{
    m_jumps.push_back({target, m_out.size(), adjustment});
    putWord(0);
}

void xlsPostfixPtr::checkGotos(int token)
{
    for (size_t i = 0; i < m_jumps.size();) {
        if (m_jumps[i].target != token) {
            ++i;
            continue;
        }
        int distance = static_cast<int>(m_out.size() - m_jumps[i].wordAt) - 2 + m_jumps[i].adjustment;
        m_out[m_jumps[i].wordAt] = static_cast<uint8_t>(distance);
        m_out[m_jumps[i].wordAt + 1] = static_cast<uint8_t>(distance >> 8);
        m_jumps.erase(m_jumps.begin() + static_cast<long>(i));
    }
}

int xlsPostfixPtr::getTokenSize(int base) { return base >= 0 && base < 0x3E ? kTokenSizes[base] : 0; }
