// The text measurer charts, labels and the sizing of rows and columns use: a workbook font
// at a zoom and resolution, widths and line metrics in device pixels, and the lines a text
// breaks into, which the drawing context draws back (drawBreakedText).
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "fonts/bfont.h"
#include "sheetmodel/xls_sizer.h"

class xlsCharBuffer;
class xlsFont;
class xlsWindowDC;
class xlsWndCache;
struct WindowType;

class xlsWndTextLayout : public xlsTextLayout {
public:
    // The cache, when given, learns every font the layout takes.
    xlsWndTextLayout(xlsWindowDC* dc, xlsWndCache* cache, WindowType* container)
        : m_dc(dc), m_cache(cache), m_container(container)
    {}

    // The font at the zoom (percent) and resolution; the context is taken when given.
    void setFont(xlsFont* font, xlsWindowDC* dc, int zoom, int dpi);
    // The sizing interface: the font at the zoom, at the context's vertical resolution.
    void setFont(const xlsFont* font, int zoom, int* height, int* descent, int* ascent) override;
    int32_t getTextWidth(const BString& text) override;
    // Breaks the text into lines of the width (pixels) with the context's line cutter; the
    // lines stay for drawBreakedText. The height is the line height times their count.
    int32_t getTextHeight(const BString& text, int32_t width);

    // Widths at 100 % in device pixels, whatever the zoom.
    int32_t widthString(BChar c);
    int32_t widthString(const BChar* units, int32_t start, int32_t count);
    int32_t widthString(const BString& text);
    // The layout's primitives: pixels at the layout's zoom, twips at the font's size.
    int32_t getTextExtentX(const BChar* units, int32_t from, int32_t to) override;
    int32_t charWidthTwips(BChar c) override;
    // Nothing to give back: no device font is kept between calls.
    void releaseFont() {}

    const xlsFont* getFont() const { return m_font; }
    int32_t getFontSize() const { return m_fontSize; }
    WindowType* getContainer() const { return m_container; }
    int getLineCount() const { return static_cast<int>(m_lineStarts.size()); }
    int32_t getLineStart(int i) const { return m_lineStarts[i]; }
    int32_t getLineEnd(int i) const { return m_lineEnds[i]; }
    int32_t getTextHeight() const { return m_lineHeight * getLineCount(); }

private:
    // A device font of the layout's font in twips coordinates at the zoom.
    void PrepareFont(BFont& out, int zoom) const;
    int32_t ToPixels(int64_t twips, int zoom) const;

    xlsWindowDC* m_dc;
    xlsWndCache* m_cache;
    WindowType* m_container;
    const xlsFont* m_font = nullptr;
    int m_zoom = 100;
    int m_dpi = 96;
    int32_t m_fontSize = 0;
    std::vector<int32_t> m_lineStarts;
    std::vector<int32_t> m_lineEnds;
};
