// A view's text measurer, which a book listener hands out for sizing, charts and shape
// texts: a workbook font at a zoom, widths of runs of characters, and the lines a text breaks
// into for a width (at CR and LF, after a hyphen, at the last blank that fits, and inside a
// word only when nothing else does).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class xlsCharBuffer;
class xlsFont;
class xlsRectangle;

class xlsTextLayout {
public:
    // Flags of layoutText.
    static constexpr int kBreakLines = 0x100;
    static constexpr int kSetHeight = 0x200;
    // With kSetHeight: the width becomes the widest line's as well.
    static constexpr int kSetWidth = 0x800;

    virtual ~xlsTextLayout() = default;
    // Selects the font at the zoom (percent): its character height, descent and ascent in
    // pixels, kept for layoutText as well.
    virtual void setFont(const xlsFont* font, int zoom, int* height, int* descent, int* ascent) = 0;
    // Pixels, in the font selected.
    virtual int32_t getTextWidth(const BString& text) = 0;
    // Handed back after a sizing run.
    virtual void release() {}

    // Pixels of the characters [from, to) in the font selected, at its zoom; by default
    // getTextWidth of them.
    virtual int32_t getTextExtentX(const BChar* units, int32_t from, int32_t to);
    // Twips of one character at the font's own size, whatever the zoom; by default its
    // pixels at 96 dots per inch.
    virtual int32_t charWidthTwips(BChar c);

    int32_t widthString(const xlsCharBuffer& text, int32_t from, int32_t to);
    int32_t widthString(const xlsCharBuffer& text);
    // Character by character, in twips.
    int32_t widthStringTwip(const xlsCharBuffer& text, int32_t from, int32_t to);
    // At the font's own height: the chart's units.
    int32_t widthStringChartUnit(const xlsCharBuffer& text);
    int32_t GetMaxCharWidth(const xlsCharBuffer& text);

    // Lays the text out in the box's width; kSetHeight (and kSetWidth) size the box to it.
    void layoutText(const xlsCharBuffer& text, BRect& box, int flags);
    void layoutText(const xlsCharBuffer& text, xlsRectangle& box, int flags);

    // The lines of the last layout: [start, end) and width in pixels.
    int getLastLine() const { return m_lastLine; }
    int getLayoutLineCount() const { return m_lastLine + 1; }
    int32_t getLayoutStart(int i) const { return m_starts[static_cast<size_t>(i)]; }
    int32_t getLayoutEnd(int i) const { return m_ends[static_cast<size_t>(i)]; }
    int32_t getLayoutWidth(int i) const { return m_widths[static_cast<size_t>(i)]; }
    int32_t getTotalHeight() const { return m_totalHeight; }
    int32_t getWidest() const { return m_widest; }
    int32_t getLineHeight() const { return m_lineHeight; }
    int32_t getAscent() const { return m_ascent; }
    int32_t getDescent() const { return m_descent; }

protected:
    // What setFont measured, pixels.
    int32_t m_ascent = 0;
    int32_t m_descent = 0;
    int32_t m_lineHeight = 0;

private:
    void StoreLine(int line, int32_t start, int32_t end, int32_t width);
    // Where the line from `start` ends for the available width, before the break `stop`;
    // only the text's last paragraph may end a line after a hyphen.
    int32_t FitLine(const BChar* units, int32_t start, int32_t stop, bool lastParagraph, int32_t available,
                    int32_t& width);
    void BreakLines(const BChar* units, int32_t length, int32_t available);

    // Positions, not 16-bit: a text may hold more than 32,767 characters.
    std::vector<int32_t> m_ends;
    std::vector<int32_t> m_widths;
    std::vector<int32_t> m_starts;
    int m_lastLine = 0;
    int32_t m_totalHeight = 0;
    int32_t m_widest = 0;
};
