// Rich text (a text with several fonts) arranged into the viewer's text lines, in twips:
// characters measured by the engine's font manager, lines broken at the rectangle's width
// and placed by the cell's or the drawing object's alignment.
#include <algorithm>
#include <vector>

#include "fonts/font_api.h"
#include "model/bidi_arrange.h"
#include "model/kdw_text.h"
#include "model/script_arabic.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr uint8_t kManagerTwips = 2;
constexpr int32_t kWidthRatio = 1000;
constexpr int32_t kUnlimitedBottom = 32767;

bool IsLineBreak(uint16_t c) { return c == '\r' || c == '\n'; }
bool IsWhite(uint16_t c) { return c == ' ' || c == '\t' || IsLineBreak(c); }

// The font of each character: the default before the first run, a run's font from its
// first character on; indexes outside the book's fonts fall back to font 0.
std::vector<int> CharacterFonts(const KDWxlsFormatInfo* runs, int runCount, int length, int defaultFont, int fontCount)
{
    std::vector<int> fonts(static_cast<size_t>(length), defaultFont);
    for (int r = 0; r < runCount; ++r) {
        const int font = runs[r].font >= 0 && runs[r].font < fontCount ? runs[r].font : 0;
        const int from = std::max(runs[r].start, 0);
        const int to = r + 1 < runCount ? std::min(runs[r + 1].start, length) : length;
        for (int i = from; i < to; ++i) {
            fonts[static_cast<size_t>(i)] = font;
        }
    }
    return fonts;
}

// Measures in the engine font manager's current font; whichever font of the engine used the
// manager last describes itself again at its next use.
class RunMeasure {
public:
    explicit RunMeasure(xlsBook* book) : m_book(book), m_manager(createFontManager()) {}
    RunMeasure(const RunMeasure&) = delete;
    RunMeasure& operator=(const RunMeasure&) = delete;
    ~RunMeasure()
    {
        if (m_manager != nullptr) {
            m_manager->currentFont = nullptr;
        }
    }
    // The font's height (twips), after making it the manager's font.
    int32_t use(int fontIndex)
    {
        const xlsFont* font = m_book != nullptr ? m_book->getFont(fontIndex) : nullptr;
        if (font == nullptr) {
            return 0;
        }
        if (m_manager != nullptr && fontIndex != m_current) {
            SetFontCoordinateType_UTF(m_manager, kManagerTwips, 100, 96, 96);
            SetFontName_UTF(m_manager, font->getName());
            SetFontAttribute_UTF(m_manager, font->m_height, font->m_bold ? 1 : 0, font->m_italic ? 1 : 0, 0, 0, 0,
                                 kWidthRatio);
            m_manager->currentFont = nullptr;
            m_current = fontIndex;
        }
        return font->m_height;
    }
    int32_t width(uint16_t c) { return m_manager != nullptr ? GetFontBCharWidth_UTF(m_manager, BChar(c)) : 0; }

private:
    xlsBook* m_book;
    _TqFontManager* m_manager;
    int m_current = -1;
};

// The line being filled: its runs grow one character at a time.
class LineBuilder {
public:
    explicit LineBuilder(xlsTextLines& lines) : m_lines(lines) {}
    bool isOpen() const { return m_line != nullptr; }
    KDWTextLine* line() const { return m_line; }
    bool open()
    {
        m_line = KDWNew<KDWTextLine>();
        if (m_line == nullptr || !m_lines.add(m_line)) {
            m_line = nullptr;
            return false;
        }
        m_line->height = 0;
        m_line->width = 0;
        m_run = nullptr;
        m_runHeights.clear();
        return true;
    }
    void close() { m_line = nullptr; }
    bool append(uint16_t c, int font, int32_t width, int32_t height)
    {
        if (m_run == nullptr || m_run->fontId != font) {
            m_run = KDWNew<KDWText>();
            if (m_run == nullptr || m_line->runs.Add(m_run) == nullptr) {
                KDWDelete(m_run);
                m_run = nullptr;
                return false;
            }
            m_run->fontId = static_cast<int16_t>(font);
            m_runHeights.push_back(height);
        }
        if (m_run->chars.Add(c) == nullptr) {
            return false;
        }
        m_run->charCount = static_cast<int16_t>(m_run->chars.count());
        m_line->width += width;
        m_line->height = std::max(m_line->height, height);
        return true;
    }
    // The last `count` characters leave the line with their widths; emptied runs go.
    void takeBack(int count, int32_t widths)
    {
        while (count > 0 && m_line->runs.count() > 0) {
            KDWText* last = m_line->runs[m_line->runs.count() - 1];
            const int taken = std::min<int>(count, static_cast<int>(last->chars.count()));
            last->chars.RemoveAt(last->chars.count() - static_cast<uint32_t>(taken), static_cast<uint32_t>(taken));
            last->charCount = static_cast<int16_t>(last->chars.count());
            count -= taken;
            if (last->chars.count() == 0) {
                m_line->runs.RemoveAt(m_line->runs.count() - 1);
                KDWDelete(last);
                m_runHeights.pop_back();
            }
        }
        m_run = m_line->runs.count() > 0 ? m_line->runs[m_line->runs.count() - 1] : nullptr;
        m_line->width -= widths;
        // A taller run that moved on no longer makes this line tall.
        m_line->height = m_runHeights.empty() ? 0 : *std::max_element(m_runHeights.begin(), m_runHeights.end());
    }

private:
    xlsTextLines& m_lines;
    KDWTextLine* m_line = nullptr;
    KDWText* m_run = nullptr;
    std::vector<int32_t> m_runHeights;  // of the open line's runs, in order
};

int32_t TotalHeight(const xlsTextLines& lines)
{
    int32_t total = 0;
    for (int i = 0; i < lines.count(); ++i) {
        total += lines.at(i)->height;
    }
    return total;
}

// Lines placed across the rectangle by the alignment (2, 5 and 7 centre, 3 right, any other
// left), each 2 twips in from its edge, and down from `top`.
void PlaceLines(xlsTextLines& lines, const BRect& rect, int alignment, int32_t top, bool rightToLeft)
{
    int32_t y = top;
    for (int i = 0; i < lines.count(); ++i) {
        KDWTextLine* line = lines.at(i);
        line->rightToLeft = rightToLeft ? 1 : 0;
        MakeBidiInfoFromString(line);
        const int32_t width = rect.right - rect.left;
        if (alignment == 2 || alignment == 5 || alignment == 7) {
            line->x = rect.left + (width - line->width) / 2 + 2;
        } else if (alignment == 3) {
            line->x = rect.right - line->width + 2;
        } else {
            line->x = rect.left + 2;
        }
        y += line->height;
        line->y = y;
    }
}

}  // namespace

void xlsTextLines::clear()
{
    for (KDWTextLine* line : m_lines) {
        KDWDelete(line);
    }
    m_lines.clear();
}

bool xlsTextLines::add(KDWTextLine* line)
{
    try {
        m_lines.push_back(line);
    } catch (const std::bad_alloc&) {
        KDWDelete(line);
        return false;
    }
    return true;
}

bool xlsWindowDC::HasRichText(const xlsCell* cell)
{
    return cell != nullptr && cell->isText() && cell->getFormatInfo() != nullptr && cell->getFormatInfo()->count() > 0;
}

int32_t xlsWindowDC::__xlsArrangeMultipleAttributeTextLines(xlsTextLines& lines, const KDWxlsFormatInfo* runs,
                                                            int runCount, const BString& text, const BRect& rect,
                                                            int defaultFont, int flags)
{
    lines.clear();
    const int length = static_cast<int>(text.length());
    const int fontCount = m_book != nullptr ? m_book->getFontCount() : 0;
    const std::vector<int> fonts = CharacterFonts(runs, runCount, length, defaultFont, fontCount);
    const bool limited = (flags & kNoHeightLimit) == 0;
    const bool wraps = (flags & kWrapRich) != 0 && limited;
    const int32_t maxWidth = rect.right - rect.left;
    const int32_t maxHeight = rect.bottom - rect.top;
    RunMeasure measure(m_book);
    LineBuilder builder(lines);
    std::vector<int32_t> widths(static_cast<size_t>(length), 0);
    int32_t accumulated = 0;
    int lineStart = 0;  // the first character of the open line
    auto full = [&] { return limited && accumulated >= maxHeight; };
    for (int i = 0; i < length; ++i) {
        const uint16_t c = text.at(static_cast<uint32_t>(i)).unicode;
        const int32_t g = measure.use(fonts[static_cast<size_t>(i)]);
        if (IsLineBreak(c)) {
            const bool afterBreak = i == 0 || IsLineBreak(text.at(static_cast<uint32_t>(i - 1)).unicode);
            // A carriage return and the line feed after it are one break.
            const bool pairEnd = c == '\n' && i > 0 && text.at(static_cast<uint32_t>(i - 1)).unicode == '\r';
            builder.close();
            if (afterBreak && !pairEnd) {
                if (full() || !builder.open()) {
                    break;
                }
                builder.line()->height = g;
                accumulated += g;
                builder.close();
            }
            lineStart = i + 1;
            continue;
        }
        const int32_t w = measure.width(c);
        if (wraps && builder.isOpen() && builder.line()->width + w > maxWidth && i > lineStart) {
            // The word the character belongs to moves to the next line whole when it began
            // after a blank of this line; a line never ends up empty.
            int wordStart = i;
            while (wordStart > lineStart && !IsWhite(text.at(static_cast<uint32_t>(wordStart - 1)).unicode)) {
                --wordStart;
            }
            if (wordStart > lineStart && wordStart < i) {
                int32_t back = 0;
                for (int k = wordStart; k < i; ++k) {
                    back += widths[static_cast<size_t>(k)];
                }
                builder.takeBack(i - wordStart, back);
                i = wordStart - 1;
                builder.close();
                lineStart = wordStart;
                continue;
            }
            builder.close();
            lineStart = i;
        }
        if (!builder.isOpen()) {
            if (full() || !builder.open()) {
                break;
            }
            accumulated += g;
            lineStart = i;
        }
        widths[static_cast<size_t>(i)] = w;
        if (!builder.append(c, fonts[static_cast<size_t>(i)], w, g)) {
            break;
        }
    }
    return TotalHeight(lines);
}

int xlsWindowDC::getLayoutTexts(const xlsCharBuffer& text, const KDWxlsFormatInfo* runs, int runCount,
                                xlsPixelRect& rect, int defaultFont, int flags)
{
    if (runs == nullptr || runCount <= 0) {
        return 0;
    }
    xlsTextLines lines;
    const BRect twips(rect.left, rect.top, rect.right, kUnlimitedBottom);
    __xlsArrangeMultipleAttributeTextLines(lines, runs, runCount, text.toString(), twips, defaultFont,
                                           flags | kNoHeightLimit);
    int32_t widest = 0;
    int32_t height = 0;
    for (int i = 0; i < lines.count(); ++i) {
        widest = std::max(widest, lines.at(i)->width);
        height += lines.at(i)->height;
    }
    auto atFullSize = [](int32_t value, int dpi) { return static_cast<int32_t>((int64_t{value} * dpi + 720) / 1440); };
    rect.right = std::max(rect.right, rect.left + atFullSize(widest, m_dpiX));
    rect.bottom = std::max(rect.bottom, rect.top + atFullSize(height, m_dpiY));
    return 1;
}

bool xlsWindowDC::makeMultipleAttributeTextLines(xlsTextLines& lines, const xlsCell* cell, const BRect& rect,
                                                 int defaultFont, int flags)
{
    if (!HasRichText(cell)) {
        return false;
    }
    const BArray<KDWxlsFormatInfo>& runs = *cell->getFormatInfo();
    const BString text = cell->getTextBuffer() != nullptr ? cell->getTextBuffer()->toString() : BString();
    const int32_t total = __xlsArrangeMultipleAttributeTextLines(lines, runs.at(0), static_cast<int>(runs.count()),
                                                                 text, rect, defaultFont, flags);
    const xlsSSFormat* format = m_book != nullptr ? m_book->getFormat(cell) : nullptr;
    const int vertical = format != nullptr ? format->getVerticalAlignment() : 0;
    int alignment = format != nullptr ? format->getHorizontalAlignment() : 0;
    int order = format != nullptr ? format->getReadingOrder() : 0;
    const int32_t height = rect.bottom - rect.top;
    int32_t top = rect.top;
    if ((flags & kNoHeightLimit) != 0 || total < height) {
        top = vertical == 1 ? rect.top + (height - total) / 2 : (vertical == 2 ? rect.bottom - total : rect.top);
    }
    if (IsRTLText(text, 0, static_cast<int>(text.length())) != 0) {
        if (order == 2) {
            alignment = alignment == 0 ? 3 : alignment;
        } else if (IsRTLText(text, 0, 1) != 0) {
            alignment = alignment == 0 ? 3 : alignment;
            order = order == 0 ? 2 : order;
        }
    }
    PlaceLines(lines, rect, alignment, top, order == 2);
    return lines.count() > 0;
}

bool xlsWindowDC::makeMultipleAttributeTextLines(xlsTextLines& lines, xlsGRObject* object, const BRect& rect,
                                                 int defaultFont)
{
    lines.clear();
    if (object == nullptr || !object->hasText()) {
        return false;
    }
    const BString text = object->getText();
    const std::vector<KDWxlsFormatInfo>& runs = object->getTextRuns();
    const int32_t total = __xlsArrangeMultipleAttributeTextLines(lines, runs.data(), static_cast<int>(runs.size()),
                                                                 text, rect, defaultFont, kWrapRich);
    if (lines.count() == 0) {
        return false;
    }
    const int vertical = (object->getTextAlign() >> 4) & 0xF;
    int alignment = object->getTextAlign() & 0xF;
    const int32_t height = rect.bottom - rect.top;
    const int32_t quarter = lines.at(0)->height / 4;
    int32_t top = rect.top + quarter;
    if (vertical == 1) {
        top = height < total + quarter ? rect.top + quarter : rect.top + (height - total) / 2;
    } else if (vertical == 2) {
        top = rect.bottom - total;
    }
    const bool rightToLeft = IsRTLText(text, 0, static_cast<int>(text.length())) != 0;
    if (rightToLeft) {
        alignment = 3;
    }
    PlaceLines(lines, rect, alignment, top, rightToLeft);
    if (object->getRotation() != 0) {
        for (int i = 0; i < lines.count(); ++i) {
            lines.at(i)->rotation = static_cast<uint16_t>(object->getRotation());
            lines.at(i)->SetCenterPoint((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        }
    }
    return true;
}
