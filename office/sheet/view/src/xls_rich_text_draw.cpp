// Rich text on screen: the arranged lines handed to the page painter, which draws each run
// in its font of the viewer document; the document is given the book's fonts it lacks.
#include <algorithm>

#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_text.h"
#include "painter/painter.h"
#include "painter/text_lines.h"
#include "sheetview/xls_window_dc.h"

namespace {

constexpr int kMostDocumentFonts = 32766;

xlsWindowDC::PageFontAppender gPageFontAppender = nullptr;  // NOLINT: installed once by the frame

}  // namespace

void xlsWindowDC::setPageFontAppender(PageFontAppender appender) { gPageFontAppender = appender; }

void xlsWindowDC::checkKDWFonts()
{
    if (m_painter == nullptr || m_painter->doc == nullptr || gPageFontAppender == nullptr) {
        return;
    }
    const int had = m_painter->doc->GetFontSize();
    const int wanted = std::min(FontCountOf(m_book), kMostDocumentFonts + 1);
    if (had < wanted) {
        gPageFontAppender(m_painter->doc, m_book, had, wanted);
    }
}

void xlsWindowDC::drawCellTexts(const xlsCell* cell, const xlsPixelRect& cellRect, const xlsPixelRect& clip,
                                int defaultFont, int flags)
{
    checkKDWFonts();
    if (m_painter == nullptr || !HasRichText(cell)) {
        return;
    }
    auto toTwips = [this](int32_t pixels, int dpi) {
        return static_cast<int32_t>(int64_t{pixels} * 1440 * 100 / (int64_t{dpi} * std::max(m_zoom, 1)));
    };
    const BRect twips(toTwips(cellRect.left, m_dpiX), toTwips(cellRect.top, m_dpiY), toTwips(cellRect.right, m_dpiX),
                      toTwips(cellRect.bottom, m_dpiY));
    xlsTextLines lines;
    if (!makeMultipleAttributeTextLines(lines, cell, twips, defaultFont, flags)) {
        return;
    }
    // The painter places lines by its own origin: the context's translation moves them
    // where the cell is, and the line box sits 4 pixels (at 100 %) lower than its text.
    const BPoint origin(-getTranslateX(), -getTranslateY() - 4 * m_zoom / std::max(m_dpiY, 1));
    narrowClip(clip);
    for (int i = 0; i < lines.count(); ++i) {
        if (lines.at(i)->GetTotalTextLength() > 0) {
            ::drawText(m_painter, m_dc, lines.at(i), nullptr, origin, 1);
        }
    }
    restoreClip();
}
