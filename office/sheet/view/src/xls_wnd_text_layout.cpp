// The text measurer of charts, labels and sizing.
#include "sheetview/xls_wnd_text_layout.h"

#include <algorithm>

#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_cache.h"

namespace {

constexpr uint8_t kLayoutTwips = 2;

}  // namespace

int32_t xlsWndTextLayout::ToPixels(int64_t twips, int zoom) const
{
    const int64_t scaled = twips * zoom * m_dpi;
    const int64_t half = scaled >= 0 ? 72000 : -72000;
    return static_cast<int32_t>((scaled + half) / 144000);
}

void xlsWndTextLayout::PrepareFont(BFont& out, int zoom) const
{
    BString name = m_font->getName();
    out.setFontCoordinateType(kLayoutTwips, static_cast<int16_t>(zoom), static_cast<int16_t>(m_dpi),
                              static_cast<int16_t>(m_dpi));
    out.setFontName(reinterpret_cast<const uint16_t*>(name.unicode()), static_cast<int>(name.length()));
    out.setFontInfo(m_font->m_height, m_font->m_bold ? 1 : 0, m_font->m_underline ? 1 : 0, m_font->m_strikeout ? 1 : 0,
                    m_font->m_italic ? 1 : 0, -1, 0, 0);
}

void xlsWndTextLayout::setFont(xlsFont* font, xlsWindowDC* dc, int zoom, int dpi)
{
    if (dc != nullptr) {
        m_dc = dc;
    }
    m_font = font;
    m_zoom = zoom;
    m_dpi = dpi > 0 ? dpi : 96;
    m_lineStarts.clear();
    m_lineEnds.clear();
    if (font == nullptr) {
        m_fontSize = m_lineHeight = m_ascent = m_descent = 0;
        return;
    }
    m_fontSize = ToPixels(font->m_height, zoom);
    if (m_cache != nullptr) {
        m_cache->getCachedFont(font->getName(), m_fontSize, font->m_bold, font->m_italic);
    }
    // Measured with a font of its own: whatever the context has selected stays selected.
    BFont measure;
    PrepareFont(measure, zoom);
    // As the window context draws: the baseline the nominal size below the top, descenders
    // under it; ascent and descent come in pixels.
    m_descent = measure.getDescenderHeight();
    m_lineHeight = ToPixels(measure.getCharHeight(), zoom) + m_descent;
    m_ascent = std::min(measure.getCharAscent(), m_lineHeight - m_descent);
}

void xlsWndTextLayout::setFont(const xlsFont* font, int zoom, int* height, int* descent, int* ascent)
{
    setFont(const_cast<xlsFont*>(font), nullptr, zoom, m_dc != nullptr ? m_dc->getLogPixelsY() : m_dpi);
    *height = m_lineHeight;
    *descent = m_descent;
    *ascent = m_ascent;
}

int32_t xlsWndTextLayout::widthString(BChar c) { return widthString(&c, 0, 1); }

int32_t xlsWndTextLayout::widthString(const BChar* units, int32_t start, int32_t count)
{
    if (m_font == nullptr || units == nullptr || count <= 0) {
        return 0;
    }
    BFont measure;
    PrepareFont(measure, 100);
    int64_t twips = 0;
    for (int32_t i = 0; i < count; ++i) {
        twips += measure.getBCharWidthExact(units[start + i]);
    }
    return ToPixels(twips, 100);
}

int32_t xlsWndTextLayout::widthString(const BString& text)
{
    return widthString(text.unicode(), 0, static_cast<int32_t>(text.length()));
}

int32_t xlsWndTextLayout::getTextWidth(const BString& text)
{
    return getTextExtentX(text.unicode(), 0, static_cast<int32_t>(text.length()));
}

int32_t xlsWndTextLayout::getTextExtentX(const BChar* units, int32_t from, int32_t to)
{
    if (m_font == nullptr || units == nullptr || to <= from) {
        return 0;
    }
    BFont measure;
    PrepareFont(measure, m_zoom);
    int64_t twips = 0;
    for (int32_t i = from; i < to; ++i) {
        twips += measure.getBCharWidthExact(units[i]);
    }
    return ToPixels(twips, m_zoom);
}

int32_t xlsWndTextLayout::charWidthTwips(BChar c)
{
    if (m_font == nullptr) {
        return 0;
    }
    BFont measure;
    PrepareFont(measure, 100);
    return measure.getBCharWidthExact(c);
}

int32_t xlsWndTextLayout::getTextHeight(const BString& text, int32_t width)
{
    m_lineStarts.clear();
    m_lineEnds.clear();
    if (m_font == nullptr || m_dc == nullptr || text.length() == 0) {
        return 0;
    }
    // The context's line cutter at the layout's zoom, its own font and zoom put back.
    xlsFont* kept = m_dc->getFont();
    const int keptZoom = m_dc->getZoom();
    m_dc->setZoom(m_zoom);
    m_dc->setFont(const_cast<xlsFont*>(m_font));
    xlsCharBuffer buffer(text);
    const xlsPixelRect unlimited{0, 0, std::max<int32_t>(width, 1), 0x7FFFFFF};
    m_dc->drawText(buffer, unlimited, xlsWindowDC::kWrap | xlsWindowDC::kLayoutOnly, nullptr);
    for (int i = 0; i < m_dc->getLineCount(); ++i) {
        m_lineStarts.push_back(m_dc->getLineStart(i));
        m_lineEnds.push_back(m_dc->getLineEnd(i));
    }
    m_dc->finishFont();
    m_dc->setZoom(keptZoom);
    m_dc->setFont(kept);
    return getTextHeight();
}
