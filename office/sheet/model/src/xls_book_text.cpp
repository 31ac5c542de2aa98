// Reference texts of rows, columns, cells and ranges, and the book's own name.
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"

namespace {

bool IsPlainNameChar(uint16_t u, bool first)
{
    bool letter = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u > 0x7F;
    return letter || (!first && ((u >= '0' && u <= '9') || u == '.'));
}

// The text after its last path separator.
BString AfterPath(const BString& text)
{
    int cut = -1;
    for (uint32_t i = 0; i < text.length(); ++i) {
        uint16_t u = text.at(i).unicode;
        if (u < 0x80 && xlsObj::isPathSeparator(static_cast<char>(u))) {
            cut = static_cast<int>(i);
        }
    }
    return text.mid(static_cast<uint32_t>(cut + 1));
}

}  // namespace

bool xlsCharBuffer::needsQuotes(const BString& name)
{
    if (name.isEmpty()) {
        return true;
    }
    for (uint32_t i = 0; i < name.length(); ++i) {
        if (!IsPlainNameChar(name.at(i).unicode, i == 0)) {
            return true;
        }
    }
    return false;
}

BString xlsCharBuffer::quotedSheetName(const BString& name)
{
    if (!needsQuotes(name)) {
        return name;
    }
    BString quoted("'");
    for (uint32_t i = 0; i < name.length(); ++i) {
        if (name.at(i).unicode == '\'') {
            quoted += '\'';
        }
        quoted += name.at(i);
    }
    quoted += '\'';
    return quoted;
}

void xlsBook::formatRowNr(int row, xlsCharBuffer& out) { out.append(row + 1); }

void xlsBook::formatColNr(int col, xlsCharBuffer& out)
{
    char letters[8];
    int n = 0;
    for (int64_t c = int64_t{col} + 1; c > 0 && n < 8; c = (c - 1) / 26) {
        letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    }
    while (n > 0) {
        out.append(letters[--n]);
    }
}

void xlsBook::formatRCNr(int row, int col, bool rowAbsolute, bool colAbsolute, xlsCharBuffer& out)
{
    if (colAbsolute) {
        out.append('$');
    }
    formatColNr(col, out);
    if (rowAbsolute) {
        out.append('$');
    }
    formatRowNr(row, out);
}

BString xlsBook::formatRCNr(int row, int col)
{
    xlsCharBuffer out;
    formatRCNr(row, col, false, false, out);
    return out.toString();
}

void xlsBook::formatRange(int row1, int col1, int row2, int col2, bool row1Absolute, bool col1Absolute,
                          bool row2Absolute, bool col2Absolute, bool forceArea, xlsCharBuffer& out)
{
    formatRCNr(row1, col1, row1Absolute, col1Absolute, out);
    if (row1 != row2 || col1 != col2 || forceArea) {
        out.append(':');
        formatRCNr(row2, col2, row2Absolute, col2Absolute, out);
    }
}

void xlsBook::formatRange(const xlsSheet* sheet, int row1, int col1, int row2, int col2, bool row1Absolute,
                          bool col1Absolute, bool row2Absolute, bool col2Absolute, bool forceArea, xlsCharBuffer& out)
{
    out.append(xlsCharBuffer::quotedSheetName(sheet != nullptr ? sheet->getName() : BString()));
    out.append('!');
    formatRange(row1, col1, row2, col2, row1Absolute, col1Absolute, row2Absolute, col2Absolute, forceArea, out);
}

void xlsBook::formatRange(int row, int col, int row1, int col1, int row2, int col2, char showSize, xlsCharBuffer& out)
{
    if (showSize != 0 && (row1 != row2 || col1 != col2)) {
        out.append(row2 - row1 + 1);
        out.append('R');
        out.append('x');
        out.append(col2 - col1 + 1);
        out.append('C');
        return;
    }
    formatRCNr(row, col, false, false, out);
}

BString xlsBook::getRealName() const { return AfterPath(m_name); }

bool xlsBook::matchName(xlsStringParser* parser, bool withPath) const
{
    if (m_name.isEmpty() || parser == nullptr) {
        return false;
    }
    BString parsed = parser->rest();
    bool parsedHasPath = AfterPath(parsed).length() != parsed.length();
    bool nameHasPath = getRealName().length() != m_name.length();
    if (withPath && parsedHasPath && nameHasPath) {
        return parsed.lower() == m_name.lower();
    }
    return AfterPath(parsed).lower() == getRealName().lower();
}
