// A sheet's text exchange: blocks written as tab-separated text, pasted tab-separated text
// read into cells, and the Ctrl+arrow walk over value cells.
#include <algorithm>
#include <vector>

#include "ebase/tq_text.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_data_io.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"

namespace {

constexpr uint16_t kTab = 9;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kReturn = 13;

// Reads the source's characters, a carriage return followed by a line feed as one line end.
class FieldReader {
public:
    explicit FieldReader(xlsDataIO* source) : m_source(source) { m_next = source->getNextChar(); }
    uint16_t peek() const { return m_next; }
    uint16_t take()
    {
        uint16_t c = m_next;
        m_next = m_source->getNextChar();
        if (c == kReturn && m_next == kLineFeed) {
            m_next = m_source->getNextChar();
            return kLineFeed;
        }
        return c == kReturn ? kLineFeed : c;
    }

private:
    xlsDataIO* m_source;
    uint16_t m_next;
};

}  // namespace

void xlsSheet::writeTabbedText(int firstRow, int firstCol, int lastRow, int lastCol, bool raw, std::string* stream,
                               xlsCharBuffer* buffer)
{
    bool wholeRows = firstCol == 0 && lastCol == kLastCol;
    bool wholeCols = firstRow == 0 && lastRow == kLastRow;
    if (wholeRows && wholeCols) {
        getActiveRange(m_scratch);
        firstRow = m_scratch.getRow1();
        firstCol = m_scratch.getCol1();
        lastRow = m_scratch.getRow2();
        lastCol = m_scratch.getCol2();
    } else if (wholeRows) {
        lastCol = -1;
        for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
            lastCol = std::max(lastCol, getLastColForRow(row));
        }
    } else if (wholeCols) {
        int last = -1;
        for (int row = std::min(lastRow, getSize() - 1); row >= 0 && last < 0; --row) {
            const xlsRow* cells = getRow(row);
            for (int col = firstCol; cells != nullptr && col <= std::min(lastCol, cells->getSize() - 1); ++col) {
                if (cells->getCell(col) != nullptr) {
                    last = row;
                    break;
                }
            }
        }
        lastRow = last;
    }
    if (firstRow < 0 || firstCol < 0 || firstRow > lastRow || firstCol > lastCol || lastRow > kLastRow ||
        lastCol > kLastCol) {
        return;
    }
    xlsCharBuffer text;
    xlsFormatBuffer shown;
    for (int row = firstRow; row <= lastRow; ++row) {
        int skipTo = row;
        for (int col = firstCol; col <= lastCol;) {
            if (const xlsCell* cell = getCell(row, col)) {
                if (raw) {
                    cell->getText(&shown, nullptr);
                } else {
                    cell->getFormattedText(&shown, nullptr);
                }
                text.append(shown.toString());
            }
            const xlsMergedCells* merged = getMergedCells(row, col);
            int next = merged != nullptr ? merged->getCol2() + 1 : col + 1;
            if (merged != nullptr && next > lastCol) {
                skipTo = std::max(skipTo, merged->getRow2());
            }
            col = next;
            if (col <= lastCol) {
                text.append(BChar(kTab));
            }
        }
        if (stream != nullptr) {
            text.append(BChar(kReturn));
        }
        text.append(BChar(kLineFeed));
        row = std::min(skipTo, lastRow);
    }
    if (buffer != nullptr) {
        buffer->append(&text);
    }
    if (stream != nullptr) {
        BString units = text.toString();
        std::vector<uint16_t> codes(units.length());
        for (uint32_t i = 0; i < units.length(); ++i) {
            codes[i] = units.at(i).unicode;
        }
        // Four bytes a character at the most, whatever the code page.
        int size = static_cast<int>(codes.size()) * 4 + 1;
        std::vector<char> bytes(static_cast<size_t>(size));
        int n = TqWideCharToMultiByte(m_book->getCodePage(), codes.data(), static_cast<int>(codes.size()), bytes.data(),
                                      size);
        stream->append(bytes.data(), static_cast<size_t>(std::max(n, 0)));
    }
}

BString xlsSheet::getClipText(int firstRow, int firstCol, int lastRow, int lastCol, bool raw)
{
    xlsCharBuffer text(256);
    writeTabbedText(firstRow, firstCol, lastRow, lastCol, raw, nullptr, &text);
    return text.toString();
}

bool xlsSheet::pasteFromDataIO(xlsTRange& range, xlsDataIO* source, bool intoExisting)
{
    int firstRow = range.getRow1();
    int firstCol = range.getCol1();
    if (!InSheet(firstRow, firstCol)) {
        return false;
    }
    // First pass: lines and the widest line.
    source->restart();
    int lines = 0;
    int widest = 0;
    {
        FieldReader reader(source);
        int fields = 1;
        bool open = false;
        while (reader.peek() != 0) {
            uint16_t c = reader.take();
            open = true;
            if (c == kTab) {
                ++fields;
            } else if (c == kLineFeed) {
                widest = std::max(widest, fields);
                ++lines;
                fields = 1;
                open = false;
            }
        }
        if (open) {
            widest = std::max(widest, fields);
            ++lines;
        }
    }
    if (lines == 0) {
        return true;
    }
    // Text reaching past the sheet's edge is cut there.
    int wantedLastRow = firstRow + lines - 1;
    int wantedLastCol = firstCol + widest - 1;
    int lastRow = std::min(wantedLastRow, kLastRow);
    int lastCol = std::min(wantedLastCol, kLastCol);
    bool whole = lastRow == wantedLastRow && lastCol == wantedLastCol;
    range.set(firstRow, firstCol, lastRow, lastCol);
    constexpr int kLockCheck = 7;
    // Over part of an array formula (or locked cells of a protected sheet) nothing is written:
    // the clear would refuse and the fields would land in the array's cells one by one.
    if (checkLocked(firstRow, firstCol, lastRow, lastCol, kLockCheck)) {
        return false;
    }
    clear(firstRow, firstCol, lastRow, lastCol, false, kLockCheck, intoExisting ? 2 : 3, intoExisting);

    source->restart();
    FieldReader reader(source);
    std::vector<char> bytes;
    BString field;
    int row = firstRow;
    int col = firstCol;
    auto store = [&]() {
        if (source->isEightBit()) {
            std::vector<uint16_t> units(bytes.size() + 1);
            int n = TqMultiByteToWideChar(m_book->getCodePage(), bytes.data(), static_cast<int>(bytes.size()),
                                          units.data(), static_cast<int>(units.size()));
            field = BString();
            field.setUnicodeCodes(units.data(), static_cast<uint32_t>(std::max(n, 0)));
        }
        if (field.isEmpty() || row > lastRow || col > lastCol) {
            return;
        }
        bool asText = getValueFormatType(row, col) == xlsSingleFormat::kText;
        xlsCell* cell = newCell(row, col, false, true, false, false);
        if (cell == nullptr) {
            return;
        }
        xlsCharBuffer typed(field);
        int16_t hint = 0;
        if (asText || !cell->stringToNumber(nullptr, &typed, &hint)) {
            cell->setValue(&typed);
            return;
        }
        int builtIn = xlsBook::valueFmt2SSFmt(hint);
        const xlsSSFormat* xf = m_book->getFormat(cell);
        if (!intoExisting && builtIn != 0 && xf != nullptr && xf->getValueFormatIndex() != builtIn) {
            setValFormat(xlsTRange(row, col), builtIn);
        }
    };
    bool stopped = false;
    while (row <= lastRow) {
        uint16_t c = reader.peek() == 0 ? 0 : reader.take();
        if (c == 0 || c == kTab || c == kLineFeed) {
            store();
            field = BString();
            bytes.clear();
            if (c == kTab) {
                ++col;
                continue;
            }
            if (xlsRow* cells = getRow(row)) {
                cells->shrink();
            }
            if (c == 0) {
                break;
            }
            ++row;
            col = firstCol;
            continue;
        }
        if (static_cast<int>(source->isEightBit() ? bytes.size() : field.length()) >= kLongestText) {
            stopped = true;
            break;
        }
        if (source->isEightBit()) {
            bytes.push_back(static_cast<char>(c));
        } else {
            field += BChar(c);
        }
    }
    xlsArray::shrink();
    updateRows(firstRow, lastRow, false, true);
    return whole && !stopped;
}

bool xlsSheet::setClipText(const BString& text, xlsTRange& range, bool intoExisting)
{
    xlsStringDataIO source(text);
    return pasteFromDataIO(range, &source, intoExisting);
}

bool xlsSheet::getNextEdge(int direction, xlsTRange& cell)
{
    static const int kRowDelta[4] = {0, 0, -1, 1};
    static const int kColDelta[4] = {-1, 1, 0, 0};
    int row = std::clamp(cell.getRow1(), 0, kLastRow);
    int col = std::clamp(cell.getCol1(), 0, kLastCol);
    auto place = [&](int r, int c, bool onValue) {
        cell.set(std::clamp(r, 0, kLastRow), std::clamp(c, 0, kLastCol));
        return onValue;
    };
    if (direction < 0 || direction > 3) {
        return place(row, col, isValue(row, col));
    }
    int dr = kRowDelta[direction];
    int dc = kColDelta[direction];
    // The next position, rows past the last row slot taken in one jump.
    auto step = [&](int* r, int* c) {
        *r += dr;
        *c += dc;
        if (dr > 0 && *r >= getSize()) {
            *r = kLastRow;
        } else if (dr < 0 && *r >= getSize()) {
            *r = getSize() - 1;
        }
    };
    int nextRow = row;
    int nextCol = col;
    step(&nextRow, &nextCol);
    if (!InSheet(nextRow, nextCol)) {
        return place(row, col, isValue(row, col));
    }
    bool here = isValue(row, col);
    if (!isValue(nextRow, nextCol)) {
        for (;;) {
            if (isValue(nextRow, nextCol)) {
                return place(nextRow, nextCol, true);
            }
            int r = nextRow;
            int c = nextCol;
            step(&r, &c);
            if (!InSheet(r, c) || (r == nextRow && c == nextCol)) {
                return place(nextRow, nextCol, false);
            }
            nextRow = r;
            nextCol = c;
        }
    }
    if (!here) {
        return place(nextRow, nextCol, true);
    }
    for (;;) {
        int r = nextRow;
        int c = nextCol;
        step(&r, &c);
        if (!InSheet(r, c) || !isValue(r, c)) {
            return place(nextRow, nextCol, true);
        }
        nextRow = r;
        nextCol = c;
    }
}
