// The text half of the sheet view's drawing context: the workbook font in the device font,
// widths in device pixels, cell text cut into lines, and drawing with underline and
// strike-out.
#include <algorithm>
#include <vector>
#include <cmath>

#include "graphics/tq_dc.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

namespace {

constexpr uint8_t kTwipsCoordinates = 2;

bool IsBlank(BChar c) { return c.unicode == ' ' || c.unicode == '\t'; }

// The first place at or after a position that holds one character, found without reading
// the same stretch of text twice: breaking a text asks for the next hyphen, space and line
// end once for each word and line, each time a little further on (or a little back, to
// the line's start), and a search run on to the text's end every time made a long text's
// layout quadratic.
class NextUnit {
public:
    NextUnit(const BChar* units, int32_t length, uint16_t wanted)
        : units_(units), length_(length), wanted_(wanted), from_(length), found_(length)
    {}

    // The first place at or after `position` holding the character; the text's length when
    // none does.
    int32_t from(int32_t position)
    {
        if (position < from_) {
            // From `from_` up to `found_` there is none: only the stretch before is read.
            int32_t k = position;
            while (k < from_ && units_[k].unicode != wanted_) {
                ++k;
            }
            if (k < from_) {
                found_ = k;
            }
            from_ = position;
        } else if (position > found_) {
            from_ = position;
            found_ = position;
            while (found_ < length_ && units_[found_].unicode != wanted_) {
                ++found_;
            }
        }
        return found_;
    }

private:
    const BChar* units_;
    int32_t length_;
    uint16_t wanted_;
    int32_t from_;   // where the last search started
    int32_t found_;  // what it found
};

}  // namespace

struct xlsWindowDC::LineSearches {
    NextUnit carriageReturn;
    NextUnit lineFeed;
    NextUnit hyphen;
    NextUnit space;
};

void xlsWindowDC::setFont(xlsFont* font)
{
    m_font = font;
    if (font != nullptr) {
        updateFont();
    }
}

void xlsWindowDC::updateFont()
{
    if (m_font == nullptr) {
        return;
    }
    finishFont();
    BString name = m_font->getName();
    m_deviceFont.setFontCoordinateType(kTwipsCoordinates, static_cast<int16_t>(m_zoom), static_cast<int16_t>(m_dpiX),
                                       static_cast<int16_t>(m_dpiX));
    m_deviceFont.setFontName(reinterpret_cast<const uint16_t*>(name.unicode()), static_cast<int>(name.length()));
    m_deviceFont.setFontInfo(m_font->m_height, m_font->m_bold ? 1 : 0, m_font->m_underline ? 1 : 0,
                             m_font->m_strikeout ? 1 : 0, m_font->m_italic ? 1 : 0, -1, 0, 0);
    m_previousFont = m_dc->setFont(&m_deviceFont);
    m_fontSelected = true;
    // Glyphs are drawn with their baseline the nominal size below the text's top, and the
    // descenders hang under it: a line only as tall as the nominal size puts the tails of g,
    // p and y under a bottom-aligned cell's gridline. Ascent and descent come in pixels.
    m_descent = m_deviceFont.getDescenderHeight();
    m_lineHeight = Twips2DeviceY(m_deviceFont.getCharHeight()) + m_descent;
    m_ascent = std::min(m_deviceFont.getCharAscent(), m_lineHeight - m_descent);
}

void xlsWindowDC::finishFont()
{
    if (!m_fontSelected) {
        return;
    }
    if (m_previousFont != nullptr) {
        m_dc->setFont(m_previousFont);
    }
    m_previousFont = nullptr;
    m_fontSelected = false;
}

int32_t xlsWindowDC::getTextWidth(BChar c) { return Twips2DeviceX(getCharWidthTwips(c)); }

int32_t xlsWindowDC::getCharWidthTwips(BChar c) { return m_deviceFont.getBCharWidthExact(c); }

int32_t xlsWindowDC::GetBCharsWidthExact(const BChar* units, int32_t start, int32_t count)
{
    if (units == nullptr || count <= 0) {
        return 0;
    }
    int32_t twips = 0;
    for (int32_t i = 0; i < count; ++i) {
        twips += m_deviceFont.getBCharWidthExact(units[start + i]);
    }
    return Twips2DeviceX(twips);
}

int32_t xlsWindowDC::getTextExtentExact(const xlsCharBuffer& text, int32_t start, int32_t count)
{
    return GetBCharsWidthExact(text.getUnits(), start, count);
}

int32_t xlsWindowDC::GetStringWidthExact(const BString& text)
{
    return GetBCharsWidthExact(text.unicode(), 0, static_cast<int32_t>(text.length()));
}

int32_t xlsWindowDC::getTextExtentX(BChar c) { return Twips2DeviceX(m_deviceFont.getBCharWidthExact(c)); }

int32_t xlsWindowDC::getTextExtentX(const xlsCharBuffer& text, int32_t start, int32_t count)
{
    const BChar* units = text.getUnits();
    if (units == nullptr || count <= 0 || start < 0 || start + count > text.getLength()) {
        return 0;
    }
    int32_t twips = 0;
    for (int32_t i = 0; i < count; ++i) {
        twips += m_deviceFont.getBCharWidthExact(units[start + i]);
    }
    return Twips2DeviceX(twips);
}

int32_t xlsWindowDC::getTextExtentX(const xlsCharBuffer& text) { return getTextExtentX(text, 0, text.getLength()); }

int32_t xlsWindowDC::GetStringWidth(const BString& text)
{
    xlsCharBuffer buffer(text);
    return getTextExtentX(buffer);
}

xlsPixelSize xlsWindowDC::getTextSize(const BString& text) { return {GetStringWidth(text), m_lineHeight}; }

xlsPixelSize xlsWindowDC::getTextExtent(const xlsCharBuffer& text, int32_t start, int32_t count)
{
    return {getTextExtentX(text, start, count), m_lineHeight};
}

int xlsWindowDC::checkClipRect(const xlsCharBuffer& text, int32_t x, int32_t y, const xlsPixelRect& clip)
{
    if (clip.isEmpty()) {
        return 0;
    }
    const xlsPixelRect box{x, y, x + getTextExtentExact(text, 0, text.getLength()), y + m_lineHeight};
    if (box.intersect(clip).isEmpty()) {
        return 0;
    }
    narrowClip(clip);
    return 1;
}

void xlsWindowDC::drawVerticalText(const xlsCharBuffer& text, const xlsPixelRect& rect, int, const xlsPixelRect* clip)
{
    if (text.getLength() == 0 || rect.right <= rect.left) {
        return;
    }
    if (clip != nullptr) {
        narrowClip(*clip);
    }
    for (int32_t i = 0; i < text.getLength(); ++i) {
        drawChars(text, i, 1, rect.left, rect.top + i * m_lineHeight);
    }
    if (clip != nullptr) {
        restoreClip();
    }
}

void xlsWindowDC::drawChars(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y)
{
    if (count <= 0 || start < 0 || start + count > text.getLength()) {
        return;
    }
    if (m_font != nullptr && m_font->m_script != 0) {
        int32_t shift = (m_ascent + m_descent) / 2;
        y += m_font->m_script == 1 ? -shift : shift;
    }
    DrawDecorated(text, start, count, x, y);
}

void xlsWindowDC::drawChars(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y, int angle)
{
    if (count <= 0 || start < 0 || start + count > text.getLength()) {
        return;
    }
    // A turned glyph's own advance is not its upright one: each character steps by its
    // upright width (the prefix's, converted once, less the shorter prefix's).
    std::vector<int32_t> advances(static_cast<size_t>(count));
    const BChar* units = text.getUnits();
    int32_t twips = 0;
    int32_t reached = 0;
    for (int32_t i = 0; i < count; ++i) {
        twips += m_deviceFont.getBCharWidthExact(units[start + i]);
        const int32_t next = Twips2DeviceX(twips);
        advances[static_cast<size_t>(i)] = next - reached;
        reached = next;
    }
    const int32_t kept = m_deviceFont.setFontRotate(angle);
    DrawDecorated(text, start, count, x, y, advances.data());
    m_deviceFont.setFontRotate(kept);
}

void xlsWindowDC::DrawDecorated(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y,
                                const int32_t* advances)
{
    int32_t colour = GetMFCColor(m_textColour);
    m_deviceFont.setFontColor(static_cast<uint32_t>(colour & 0xFFFFFF));
    BString piece(text.getUnits() + start, static_cast<uint32_t>(count));
    m_deviceFont.DrawString(m_dc, x + getTranslateX(), y + getTranslateY(), piece, count, advances);
    if (m_font == nullptr || (!m_font->m_underline && !m_font->m_strikeout)) {
        return;
    }
    int32_t width = getTextExtentExact(text, start, count);
    xlsPen kept = getPen();
    getPen().set(xlsPen::kSolid, m_textColour, 0, false);
    if (m_font->m_underline) {
        int32_t lineY = y + m_ascent + m_descent * 2 / 3;
        drawLine(x, lineY, x + width, lineY);
    }
    if (m_font->m_strikeout) {
        drawLine(x, y + m_ascent / 2, x + width, y + m_ascent / 2);
    }
    getPen() = kept;
}

int32_t xlsWindowDC::FitCount(const BChar* units, int32_t start, int32_t end, int32_t width, bool* exact)
{
    // Summed in the font's units and converted once per prefix, as a measurement of the
    // whole prefix would be; the walk ends at the first character that no longer fits.
    int32_t twips = 0;
    int32_t n = 0;
    *exact = false;
    for (int32_t k = start; k < end; ++k) {
        twips += m_deviceFont.getBCharWidthExact(units[k]);
        int32_t pixels = Twips2DeviceX(twips);
        if (pixels > width) {
            break;
        }
        *exact = pixels == width;
        ++n;
    }
    return n;
}

int32_t xlsWindowDC::BreakLine(const BChar* units, int32_t start, int32_t end, int32_t width, LineSearches& searches)
{
    bool exact = false;
    int32_t fit = start + FitCount(units, start, end, width, &exact);
    // Word breaks first: after the next hyphen, else the next space, while the piece stays
    // narrower than the line.
    int32_t fitting = -1;
    for (int32_t r = start; r <= fit;) {
        // A hyphen further on in the paragraph, even past the line, keeps the spaces from
        // being taken.
        int32_t candidate = searches.hyphen.from(r);
        if (candidate >= end) {
            candidate = searches.space.from(r);
        }
        if (candidate >= end || candidate > fit) {
            break;
        }
        r = candidate + 1;
        if (GetBCharsWidthExact(units, start, r - start) >= width) {
            break;
        }
        fitting = r;
    }
    if (fitting > start) {
        return fitting;
    }
    // Else a character cut, at least one character, moved back to the start of the word it
    // split when one starts inside the line.
    int32_t cut = std::max(fit, start + 1);
    if (!exact || cut != fit) {
        for (int32_t k = cut; k > start; --k) {
            if (k < end && !IsBlank(units[k]) && IsBlank(units[k - 1])) {
                return k;
            }
        }
    }
    return cut;
}

void xlsWindowDC::LayoutLines(const xlsCharBuffer& text, int32_t width, bool wrap, int maxLines)
{
    m_lineStarts.clear();
    m_lineEnds.clear();
    m_lineWidths.clear();
    const BChar* units = text.getUnits();
    int32_t length = text.getLength();
    if (!wrap) {
        m_lineStarts.push_back(0);
        m_lineEnds.push_back(length);
        m_lineWidths.push_back(GetBCharsWidthExact(units, 0, length));
        return;
    }
    LineSearches searches{NextUnit(units, length, '\r'), NextUnit(units, length, '\n'), NextUnit(units, length, '-'),
                          NextUnit(units, length, ' ')};
    int32_t s = 0;
    while (s < length && static_cast<int>(m_lineStarts.size()) < maxLines) {
        // The paragraph ends at the next carriage return; only in a text with none left does
        // a line feed end it.
        int32_t e = searches.carriageReturn.from(s);
        if (e == length) {
            e = searches.lineFeed.from(s);
        }
        bool exact = false;
        int32_t cut = s + FitCount(units, s, e, width, &exact) == e ? e : BreakLine(units, s, e, width, searches);
        // Blanks a word break left at the line's end take no width there.
        int32_t end = cut;
        while (end > s && cut < e && IsBlank(units[end - 1])) {
            --end;
        }
        m_lineStarts.push_back(s);
        m_lineEnds.push_back(end);
        m_lineWidths.push_back(GetBCharsWidthExact(units, s, end - s));
        s = cut;
        // Blanks after a cut go; a line break is taken once and ends the skipping.
        while (s < length) {
            if (units[s].unicode == '\r') {
                s += s + 1 < length && units[s + 1].unicode == '\n' ? 2 : 1;
                break;
            }
            if (units[s].unicode == '\n') {
                ++s;
                break;
            }
            if (!IsBlank(units[s])) {
                break;
            }
            ++s;
        }
    }
}

void xlsWindowDC::DrawPiece(const xlsCharBuffer& text, int32_t start, int32_t count, int32_t x, int32_t y,
                            const int* angle)
{
    if (angle != nullptr) {
        drawChars(text, start, count, x, y, *angle);
    } else {
        drawChars(text, start, count, x, y);
    }
}

void xlsWindowDC::DrawRun(const xlsCharBuffer& text, int32_t start, int32_t end, int32_t x, int32_t y, int32_t width,
                          bool justify, const int* angle)
{
    const BChar* units = text.getUnits();
    if (!justify) {
        DrawPiece(text, start, end - start, x, y, angle);
        return;
    }
    int spaces = 0;
    int32_t words = 0;
    for (int32_t k = start, wordStart = start; k <= end; ++k) {
        if (k == end || units[k].unicode == ' ') {
            words += GetBCharsWidthExact(units, wordStart, k - wordStart);
            spaces += k < end ? 1 : 0;
            wordStart = k + 1;
        }
    }
    double gap = spaces > 0 ? static_cast<double>(width - words) / spaces : 0;
    double position = x;
    for (int32_t k = start, wordStart = start; k <= end; ++k) {
        if (k == end || units[k].unicode == ' ') {
            DrawPiece(text, wordStart, k - wordStart, static_cast<int32_t>(position + 0.5), y, angle);
            position += GetBCharsWidthExact(units, wordStart, k - wordStart) + gap;
            wordStart = k + 1;
        }
    }
}

int32_t xlsWindowDC::BottomAlignedTop(int32_t top, int32_t bottom, int lines) const
{
    const int32_t total = m_lineHeight * lines;
    const int32_t underline = m_font != nullptr && m_font->m_underline ? m_descent * 2 / 3 : 0;
    return std::max({bottom - total - underline, Midpoint(top, bottom) - total / 2, top});
}

void xlsWindowDC::drawText(const xlsCharBuffer& text, const xlsPixelRect& rect, int flags, const xlsPixelRect* clip)
{
    int32_t width = rect.right - rect.left;
    if (width < 1 || text.getLength() == 0) {
        return;
    }
    // Lines below the rectangle (or the clip, when it reaches lower) never show: a wrapped
    // text of 32,767 characters is laid out only as far as it can be seen.
    int32_t lowest = clip != nullptr ? std::max(rect.bottom, clip->bottom) : rect.bottom;
    int32_t visibleHeight = std::max<int32_t>(lowest - rect.top, 0);
    int maxLines = m_lineHeight > 0 ? visibleHeight / m_lineHeight + 2 : 1;
    LayoutLines(text, width, (flags & kWrap) != 0, maxLines);
    if ((flags & kLayoutOnly) != 0) {
        return;
    }
    int lines = getLineCount();
    int32_t total = m_lineHeight * lines;
    int32_t d = m_descent * 2 / 3;
    int32_t y = rect.top + d;
    if ((flags & 0x70) == kMiddle) {
        y = std::max(Midpoint(rect.top, rect.bottom) - (lines > 1 ? total / 2 : m_ascent / 2), y);
    } else if ((flags & 0x70) == kBottom) {
        y = BottomAlignedTop(rect.top, rect.bottom, lines);
    }
    if (clip != nullptr) {
        narrowClip(*clip);
    }
    for (int i = 0; i < lines && y <= lowest; ++i) {
        const int32_t x = AlignedX(rect, flags, m_lineWidths[i]);
        DrawRun(text, m_lineStarts[i], m_lineEnds[i], x, y, width, (flags & kJustify) != 0 && i + 1 < lines, nullptr);
        y += m_lineHeight;
    }
    if (clip != nullptr) {
        restoreClip();
    }
}

void xlsWindowDC::textOut(int32_t x, int32_t y, bool clipped, const xlsPixelRect& clip, const xlsCharBuffer& text,
                          int32_t start, int32_t count)
{
    if (count <= 0 || (!clip.isEmpty() && (clip.right < x || clip.bottom < y))) {
        return;
    }
    if (!clipped || clip.isEmpty()) {
        drawChars(text, start, count, x, y);
        return;
    }
    if (checkClipRect(text, x, y, clip) == 0) {
        return;
    }
    drawChars(text, start, count, x, y);
    restoreClip();
}

int32_t xlsWindowDC::AlignedX(const xlsPixelRect& rect, int flags, int32_t width) const
{
    if ((flags & 7) == kAlignCentre) {
        return Midpoint(rect.left, rect.right) - width / 2;
    }
    if ((flags & 7) == kAlignRight) {
        return rect.right - width - (m_font != nullptr && m_font->m_italic ? m_ascent / 3 : 0);
    }
    return rect.left;
}

void xlsWindowDC::drawBreakedText(const xlsCharBuffer& text, const xlsPixelRect& rect, int flags,
                                  const xlsWndTextLayout& layout, int angle)
{
    const int lines = layout.getLineCount();
    const double radians = angle * 0.017453289;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    const double cx = (rect.left + rect.right) / 2.0;
    const double cy = (rect.top + rect.bottom) / 2.0;
    for (int i = 0; i < lines; ++i) {
        const int32_t start = std::clamp(layout.getLineStart(i), 0, text.getLength());
        const int32_t end = std::clamp(layout.getLineEnd(i), start, text.getLength());
        const int32_t width = getTextExtentX(text, start, end - start);
        int32_t x = AlignedX(rect, flags, width);
        int32_t y = rect.top + i * m_lineHeight;
        if (angle != 0) {
            // The line's upright box turned about the rectangle's centre; the device turns the
            // glyphs about their baseline's start but sets them an ascent lower, unturned.
            const double boxX = x + width / 2.0 - cx;
            const double boxY = y + m_lineHeight / 2.0 - cy;
            const double centreX = cx + boxX * cosine - boxY * sine;
            const double centreY = cy + boxX * sine + boxY * cosine;
            const double alongX = -width / 2.0;
            const double alongY = m_ascent - m_lineHeight / 2.0;
            x = static_cast<int32_t>(std::lround(centreX + alongX * cosine - alongY * sine));
            y = static_cast<int32_t>(std::lround(centreY + alongX * sine + alongY * cosine)) - m_ascent;
        }
        const bool justify = (flags & kJustify) != 0 && i + 1 < lines;
        DrawRun(text, start, end, x, y, rect.right - rect.left, justify, &angle);
    }
}
