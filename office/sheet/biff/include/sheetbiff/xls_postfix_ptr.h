// The cursor over formula byte code, in the three layouts: 1 the Excel 5 form (14-bit rows
// whose word carries the relative bits, 8-bit columns), 2 the Excel 97 form (16-bit rows,
// columns in a word with the relative bits), 3 the full grid (32-bit rows, 16-bit columns).
//
// Every read is bounded by the end the cursor was given: a read past it gives zeros and
// marks the cursor short, so no count from the bytes reads outside the formula.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/bstring.h"

class xlsPostfixPtr {
public:
    static constexpr int kAbsoluteMode = 2;
    static constexpr int kArrayMode = 4;

    xlsPostfixPtr() { setLayout(2); }
    explicit xlsPostfixPtr(int layout) { setLayout(layout); }

    void setLayout(int layout);
    int getLayout() const { return m_layout; }
    void setMode(int mode, int baseRow, int baseCol);
    // Reading: the bytes from start up to end.
    void init(const uint8_t* bytes, int start, int end);
    std::vector<uint8_t>& output() { return m_out; }

    int getPosition() const { return m_position; }
    int getEnd() const { return m_end; }
    bool isShort() const { return m_short; }
    bool atEnd() const { return m_position >= m_end; }
    bool hadUnsupportedFeature() const { return m_unsupported; }

    int getByte();
    int getToken() { return getByte(); }
    int getWord();
    int getShort();
    int32_t getInt();
    double getDouble();
    bool skip(int n);
    // A string: a length byte (and its high byte with `longLength` in layouts 2 and 3), a
    // flag byte in layouts 2 and 3 whose bit 0 selects 16-bit characters.
    BString getString(bool longLength, int codePage);
    // A reference at the position into the scratch fields, advancing; its byte size.
    int getRef(bool area, bool addBase);

    void putByte(int v);
    void putToken(int v) { putByte(v); }
    void putWord(int v);
    void putShort(int v) { putWord(v); }
    void putInt(int32_t v);
    void putDouble(double v);
    void putZeros(int n);
    void putString(const BString& text, bool longLength);
    // A cell (or area) after its identifier; a part past the layout's grid turns the
    // identifier at errorOffset (from the end) into errorType.
    void putRef(int row, int col, bool rowRelative, bool colRelative, int errorOffset, int errorType);
    void putRef(int row1, int col1, int row2, int col2, bool r1, bool c1, bool r2, bool c2, int errorOffset,
                int errorType);
    // Jumps: room for a word now, filled when the target token is written.
    void addGoto(int target, int adjustment);
    void checkGotos(int token);
    static int getTokenSize(int base);

    // The scratch of the last reference read or written: rows and columns (relative parts
    // as offsets from the base), and their relative flags.
    int m_row1 = 0, m_col1 = 0, m_row2 = 0, m_col2 = 0;
    bool m_row1Rel = false, m_col1Rel = false, m_row2Rel = false, m_col2Rel = false;

private:
    bool need(int n);
    void putCorner(int row, int col, bool rowRelative, bool colRelative, bool cellOnly);
    int decodeRow(int stored, bool relative, bool addBase) const;
    int decodeCol(int stored, bool relative, bool addBase) const;

    const uint8_t* m_bytes = nullptr;
    int m_position = 0;
    int m_end = 0;
    bool m_short = false;
    std::vector<uint8_t> m_out;
    int m_layout = 2;
    int m_mode = 0;
    int m_rowMask = 0xFFFF;
    int m_colMask = 0xFF;
    int m_rowSign = 0;
    int m_colSign = 0;
    int m_baseRow = 0;
    int m_baseCol = 0;
    bool m_unsupported = false;
    struct Jump {
        int target;
        size_t wordAt;
        int adjustment;
    };
    std::vector<Jump> m_jumps;
};
