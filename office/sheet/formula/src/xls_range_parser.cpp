// Cell and area references in A1 notation.
#include "sheetformula/xls_range_parser.h"

#include <utility>

#include "sheetmodel/xls_group.h"

namespace {

constexpr int kRows = 1048576;
constexpr int kCols = 16384;

bool IsAsciiLetter(BChar c) { return (c.unicode >= 'A' && c.unicode <= 'Z') || (c.unicode >= 'a' && c.unicode <= 'z'); }

}  // namespace

int xlsRangeParser::cvtRNr(xlsStringParser* parser)
{
    // The digits touch the letters: a sign would make X+1 the cell X1.
    if (!xlsStringParser::isDigit(parser->getNextCharWithoutAdvance())) {
        return -1;
    }
    return parser->clipInt(1, kRows) ? parser->getIntValue() - 1 : -1;
}

int xlsRangeParser::cvtCNr(xlsStringParser* parser)
{
    int at = parser->getPos();
    int value = 0;
    while (IsAsciiLetter(parser->getChar(at))) {
        value = value * 26 + (parser->getChar(at).upper().unicode - 'A' + 1);
        if (value > kCols) {
            return -1;
        }
        ++at;
    }
    if (value == 0) {
        return -1;
    }
    parser->setPos(at);
    return value - 1;
}

bool xlsRangeParser::cvtRCNr(xlsStringParser* parser, int index)
{
    int start = parser->getPos();
    uint8_t flags = 0;
    if (parser->clipChar('$')) {
        flags |= kColAbsolute;
    }
    int col = cvtCNr(parser);
    if (col >= 0 && parser->clipChar('$')) {
        flags |= kRowAbsolute;
    }
    int row = col >= 0 ? cvtRNr(parser) : -1;
    BChar next = parser->getNextCharWithoutAdvance();
    bool joined = next.unicode < 0x80 && (xlsStringParser::isLetterOrDigit(next) || next == BChar('\\') ||
                                          next == BChar('_') || next == BChar('?'));
    if (row < 0 || joined) {
        parser->setPos(start);
        return false;
    }
    m_flags[index] = flags;
    m_rows[index] = row;
    m_cols[index] = col;
    return true;
}

bool xlsRangeParser::cvtRange(xlsStringParser* parser, bool normalise)
{
    m_twoCorners = false;
    if (!cvtRCNr(parser, 0)) {
        return false;
    }
    int afterFirst = parser->getPos();
    bool dot = false;
    if (parser->clipChar(':') || (dot = parser->clipChar('.'))) {
        if (dot) {
            parser->clipChar('.');
        }
        m_twoCorners = cvtRCNr(parser, 1);
    }
    if (!m_twoCorners) {
        parser->setPos(afterFirst);
        m_flags[1] = m_flags[0];
        m_rows[1] = m_rows[0];
        m_cols[1] = m_cols[0];
    } else if (normalise) {
        auto swapBit = [this](uint8_t bit) {
            uint8_t a = m_flags[0] & bit;
            m_flags[0] = static_cast<uint8_t>((m_flags[0] & ~bit) | (m_flags[1] & bit));
            m_flags[1] = static_cast<uint8_t>((m_flags[1] & ~bit) | a);
        };
        if (m_rows[1] < m_rows[0]) {
            std::swap(m_rows[0], m_rows[1]);
            swapBit(kRowAbsolute);
        }
        if (m_cols[1] < m_cols[0]) {
            std::swap(m_cols[0], m_cols[1]);
            swapBit(kColAbsolute);
        }
    }
    set(m_rows[0], m_cols[0], m_rows[1], m_cols[1]);
    return true;
}
