// Breaking a text into the lines of a width: hard breaks first, then the first hyphen of a
// last paragraph, then the last blank before the widest run that fits, and inside a word
// only when nothing else fits; a line always takes at least one character.
#include "sheetmodel/xls_text_layout.h"

#include <algorithm>

#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_region.h"

namespace {

constexpr uint16_t kCR = '\r';
constexpr uint16_t kLF = '\n';

bool IsBreak(BChar c) { return c.unicode == kCR || c.unicode == kLF; }

bool IsWhitespace(BChar c) { return c.unicode == ' ' || c.unicode == '\t' || c.unicode == 0x3000; }

int32_t FirstOf(const BChar* units, int32_t from, int32_t length, bool (*wanted)(BChar))
{
    for (int32_t i = from; i < length; ++i) {
        if (wanted(units[i])) {
            return i;
        }
    }
    return length;
}

bool IsHyphen(BChar c) { return c.unicode == '-'; }

// The first run a line is measured in, in characters.
constexpr int32_t kFirstRun = 32;

}  // namespace

int32_t xlsTextLayout::getTextExtentX(const BChar* units, int32_t from, int32_t to)
{
    BString run;
    for (int32_t i = from; i < to; ++i) {
        run += units[i];
    }
    return getTextWidth(run);
}

int32_t xlsTextLayout::charWidthTwips(BChar c)
{
    // Twips per pixel at 96 dots per inch.
    constexpr int32_t kPixelTwips = 15;
    return getTextExtentX(&c, 0, 1) * kPixelTwips;
}

int32_t xlsTextLayout::widthString(const xlsCharBuffer& text, int32_t from, int32_t to)
{
    return getTextExtentX(text.getUnits(), from, to);
}

int32_t xlsTextLayout::widthString(const xlsCharBuffer& text) { return widthString(text, 0, text.getLength()); }

int32_t xlsTextLayout::widthStringTwip(const xlsCharBuffer& text, int32_t from, int32_t to)
{
    const BChar* units = text.getUnits();
    int32_t twips = 0;
    for (int32_t i = std::max(from, 0); i < std::min(to, text.getLength()); ++i) {
        twips += charWidthTwips(units[i]);
    }
    return twips;
}

int32_t xlsTextLayout::widthStringChartUnit(const xlsCharBuffer& text)
{
    return widthStringTwip(text, 0, text.getLength());
}

int32_t xlsTextLayout::GetMaxCharWidth(const xlsCharBuffer& text)
{
    const BChar* units = text.getUnits();
    int32_t widest = 0;
    for (int32_t i = 0; i < text.getLength(); ++i) {
        widest = std::max(widest, charWidthTwips(units[i]));
    }
    return widest;
}

void xlsTextLayout::StoreLine(int line, int32_t start, int32_t end, int32_t width)
{
    const auto at = static_cast<size_t>(line);
    if (at >= m_starts.size()) {
        // Doubled when full, as the line count of one text rarely stays small.
        const size_t size = std::max<size_t>(3, m_starts.size() * 2);
        m_starts.resize(size);
        m_ends.resize(size);
        m_widths.resize(size);
    }
    m_starts[at] = start;
    m_ends[at] = end;
    m_widths[at] = width;
}

int32_t xlsTextLayout::FitLine(const BChar* units, int32_t start, int32_t stop, bool lastParagraph, int32_t available,
                               int32_t& width)
{
    // Measured in runs that double until one is too wide: a line costs about its own
    // length, not the rest of a long paragraph's.
    int32_t end = start;
    width = 0;
    for (int32_t run = kFirstRun; end<stop; run = run> stop / 2 ? stop : run * 2) {
        end = stop - start > run ? start + run : stop;
        width = getTextExtentX(units, start, end);
        if (width > available) {
            break;
        }
    }
    if (end == stop && width <= available) {
        return stop;
    }
    if (lastParagraph) {
        // The last paragraph may end its line after its first hyphen (one past `end` is
        // wider than the line already).
        const int32_t hyphen = FirstOf(units, start, end, IsHyphen);
        if (hyphen < end) {
            const int32_t hyphenWidth = getTextExtentX(units, start, hyphen + 1);
            if (hyphenWidth <= available) {
                width = hyphenWidth;
                return hyphen + 1;
            }
        }
    }
    // A guess in proportion, then one character at a time to the last that fits.
    int32_t t = std::min(end, start + static_cast<int32_t>(0.5 + static_cast<double>(end - start) * available / width));
    if (getTextExtentX(units, start, t) <= available) {
        while (t < stop && getTextExtentX(units, start, t + 1) <= available) {
            ++t;
        }
    } else {
        while (t > start && getTextExtentX(units, start, t) > available) {
            --t;
        }
    }
    if (t == start) {
        width = getTextExtentX(units, start, start + 1);
        return start + 1;
    }
    // Back to the end of the last word before a blank, when the line has one.
    bool blankSeen = t < stop && IsWhitespace(units[t]);
    for (int32_t cut = t; cut > start; --cut) {
        if (IsWhitespace(units[cut - 1])) {
            blankSeen = true;
        } else if (blankSeen) {
            t = cut;
            break;
        }
    }
    width = getTextExtentX(units, start, t);
    return t;
}

void xlsTextLayout::BreakLines(const BChar* units, int32_t length, int32_t available)
{
    int32_t g = 0;
    bool endedByBreak = false;
    int line = 0;
    int32_t stop = -1;
    while (g < length) {
        if (stop < g) {
            stop = FirstOf(units, g, length, IsBreak);  // once a paragraph, not once a line
        }
        int32_t width = 0;
        int32_t t = FitLine(units, g, stop, stop == length, available, width);
        StoreLine(line, g, t, width);
        m_widest = std::max(m_widest, width);
        endedByBreak = false;
        while (t < length) {
            if (units[t].unicode == kCR) {
                // CR LF is one break.
                t += t + 1 < length && units[t + 1].unicode == kLF ? 2 : 1;
                endedByBreak = true;
                break;
            }
            if (units[t].unicode == kLF) {
                ++t;
                endedByBreak = true;
                break;
            }
            if (!IsWhitespace(units[t])) {
                break;
            }
            ++t;
        }
        if (t >= length) {
            break;
        }
        ++line;
        g = t;
    }
    m_lastLine = line;
    if (endedByBreak) {
        ++m_lastLine;
        StoreLine(m_lastLine, length, length, 0);
    } else if (length == 0) {
        StoreLine(0, 0, 0, 0);
    }
}

void xlsTextLayout::layoutText(const xlsCharBuffer& text, BRect& box, int flags)
{
    const BChar* units = text.getUnits();
    const int32_t length = text.getLength();
    const int32_t available = std::max(box.right - box.left, 0);
    m_lastLine = 0;
    m_widest = 0;
    if ((flags & kBreakLines) == 0) {
        const int32_t width = getTextExtentX(units, 0, length);
        StoreLine(0, 0, length, width);
        m_widest = width;
    } else {
        BreakLines(units, length, available);
    }
    m_totalHeight = (m_lastLine + 1) * (m_lineHeight + 1);
    if ((flags & kSetHeight) != 0) {
        box.bottom = box.top + m_totalHeight;
        if ((flags & kSetWidth) != 0) {
            box.right = box.left + m_widest;
        }
    }
}

void xlsTextLayout::layoutText(const xlsCharBuffer& text, xlsRectangle& box, int flags)
{
    BRect rect(box.m_x, box.m_y, box.right(), box.bottom());
    layoutText(text, rect, flags);
    if ((flags & kSetHeight) != 0) {
        box.m_height = m_totalHeight;
        if ((flags & kSetWidth) != 0) {
            box.m_width = m_widest;
        }
    }
}
