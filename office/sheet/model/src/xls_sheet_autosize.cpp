// Column widths and row heights fitted to a sheet's cells, measured with a view's text layout.
#include <algorithm>
#include <climits>
#include <memory>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_sizer.h"
#include "sheetmodel/xls_text_layout.h"
#include "sheetmodel/xls_value_format.h"
#include "sheetmodel/xls_wnd_dc.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

// Pixels added to a measured text: two on each side of the cell.
constexpr int kCellPadding = 4;
constexpr int kJustified = 5;

struct Metrics {
    int height = 0;
    int descent = 0;
    int ascent = 0;
};

// The layout with the font selected only when it changes from one cell to the next.
class Measurer {
public:
    Measurer(xlsTextLayout* layout, int zoom) : m_layout(layout), m_zoom(zoom) {}
    const Metrics& use(const xlsFont* font)
    {
        if (font != m_font || !m_selected) {
            m_layout->setFont(font, m_zoom, &m_metrics.height, &m_metrics.descent, &m_metrics.ascent);
            m_metrics.ascent = std::min(m_metrics.ascent, m_metrics.height - m_metrics.descent);
            m_font = font;
            m_selected = true;
        }
        return m_metrics;
    }
    xlsTextLayout* layout() const { return m_layout; }

private:
    xlsTextLayout* m_layout;
    int m_zoom;
    const xlsFont* m_font = nullptr;
    bool m_selected = false;
    Metrics m_metrics;
};

// The widest line of a wrapping text (its lines end at CR or LF, CR LF counting once) or the
// width of a text on one line, as the layout lays them out.
int32_t LaidOutWidth(xlsTextLayout* layout, const BString& text, bool wrap)
{
    const xlsCharBuffer buffer(text);
    // As wide as a box goes: only hard breaks end a wrapping text's lines.
    BRect box(0, 0, INT32_MAX, 0);
    layout->layoutText(buffer, box,
                       (wrap ? xlsTextLayout::kBreakLines : 0) | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
    return layout->getWidest();
}

// The height in pixels of a text broken into lines of the width, as the row fit asks it.
int32_t LaidOutHeight(xlsTextLayout* layout, const xlsCharBuffer& text, int32_t width)
{
    xlsRectangle box(0, 0, width, 0);
    layout->layoutText(text, box, xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight);
    return box.m_height;
}

}  // namespace

xlsSizer* xlsSheet::getColSizer(xlsTextLayout* layout, xlsSheetViewInfo* viewInfo)
{
    int zoom = viewInfo != nullptr ? viewInfo->getScale() : 100;
    zoom = zoom > 0 ? zoom : 100;
    int charWidth = getDefaultCharWidth(viewInfo);
    if (layout != nullptr) {
        Metrics metrics;
        layout->setFont(m_book->getFont(0), zoom, &metrics.height, &metrics.descent, &metrics.ascent);
        int measured = layout->getTextWidth(BString("0")) * 100 / zoom;
        charWidth = measured > 0 ? measured : charWidth;
    }
    if (m_colSizer == nullptr) {
        m_colSizer = std::make_unique<xlsSizer>();
    }
    m_colSizer->init(this, false, 96, 96, zoom, charWidth);
    return m_colSizer.get();
}

int xlsSheet::getDefaultCharWidth(xlsSheetViewInfo*) const { return xlsSizer().getDefaultCharWidth(); }

int32_t xlsSheet::ConvertWidth(int32_t width, bool toTwips)
{
    xlsTextLayout* layout = m_book->getTextLayout(nullptr);
    int32_t converted = getColSizer(layout, nullptr)->convertColWidth(width, toTwips);
    if (layout != nullptr) {
        layout->release();
    }
    return converted;
}

int32_t xlsSheet::charWidthToTwips(int32_t width) { return ConvertWidth(width, true); }

int32_t xlsSheet::twipsToCharWidth(int32_t width) { return ConvertWidth(width, false); }

void xlsSheet::setColWidthAuto(xlsWndDC* context, xlsSheetViewInfo* viewInfo, int firstRow, int firstCol, int lastRow,
                               int lastCol, bool repaint, bool onlyGrow)
{
    m_book->checkRecalc();
    xlsTextLayout* layout = m_book->getTextLayout(context);
    if (layout == nullptr) {
        return;
    }
    xlsSizer* sizer = getColSizer(layout, viewInfo);
    const int dpi = context != nullptr ? std::max(context->getLogPixelsX(), 1) : 96;
    const bool hideZeros = viewInfo != nullptr && !viewInfo->isShowZeroValues();
    Measurer measurer(layout, 100);
    auto widthOf = [&](const BString& text, const xlsSSFormat* xf) {
        measurer.use(m_book->getFont(xf));
        int32_t space = layout->getTextWidth(BString(" "));
        int32_t pixels = LaidOutWidth(layout, text, xf != nullptr && xf->isWrap());
        int64_t twips = int64_t{pixels + kCellPadding + space} * 1440 / dpi;
        if (!m_book->isColWidthInTwips()) {
            twips = twips * 256 / (int64_t{sizer->getDefaultCharWidth()} * 15) + 256;
        }
        return static_cast<int32_t>(std::min<int64_t>(twips, kWidestColumn));
    };
    bool anyMeasured = false;
    for (int col = std::max(firstCol, 0); col <= std::min(lastCol, kLastCol); ++col) {
        int32_t widest = 0;
        bool measured = false;
        auto take = [&](int32_t width) {
            if (width >= 1) {
                widest = std::max(widest, width);
                measured = true;
            }
        };
        if (firstRow <= 0 && lastRow >= kLastRow && !getColText(col).isEmpty()) {
            take(widthOf(getColText(col), m_book->getFormat(m_cornerFormats[0])));
        }
        for (int row = std::max(firstRow, 0); row <= std::min(lastRow, getSize() - 1); ++row) {
            const xlsCell* cell = getCell(row, col);
            if (cell == nullptr) {
                continue;
            }
            if (const xlsMergedCells* merged = getMergedCells(row, col);
                merged != nullptr && (merged->getCol1() < col || merged->getCol2() > col)) {
                continue;
            }
            xlsFormatBuffer shown;
            if (!(hideZeros && cell->isZero())) {
                cell->getFormattedText(&shown, nullptr);
            }
            take(widthOf(shown.toString(), m_book->getFormat(cell)));
        }
        anyMeasured |= measured;
        if (!measured) {
            continue;
        }
        const xlsRCInfoItem* run = getColInfo(col);
        bool userSet = !run->m_usesDefaultSize && !run->m_automatic;
        if (!onlyGrow || (!userSet && widest > getColWidth(col))) {
            m_colInfo->setSize(col, col, widest, false, true);
        }
    }
    layout->release();
    if (repaint || anyMeasured) {
        RepaintAll();
    }
}

void xlsSheet::setRowHeightAuto(xlsWndDC* context, xlsSizer* sizer, int firstRow, int firstCol, int lastRow,
                                int lastCol, bool atLeastDefault, bool automaticOnly)
{
    xlsTextLayout* layout = m_book->getTextLayout(context);
    if (layout == nullptr) {
        return;
    }
    const int zoom = sizer != nullptr ? sizer->getZoom() : 100;
    const int dpi = context != nullptr ? std::max(context->getLogPixelsX(), 1) : 96;
    auto twips = [&](int64_t pixels) { return static_cast<int32_t>(pixels * 1440 * 100 / (int64_t{dpi} * zoom)); };
    firstCol = std::max(firstCol, 0);
    lastCol = std::min(lastCol, kLastCol);
    Measurer measurer(layout, zoom);
    auto oneLine = [&](const xlsSSFormat* xf) {
        const Metrics& m = measurer.use(m_book->getFont(xf));
        return twips(m.ascent + 2 * m.descent);
    };
    int32_t minimum = 0;
    for (const xlsRCInfoItem* run = m_colInfo->getHead(); run != nullptr; run = run->m_next) {
        if (run->m_last >= firstCol && run->m_first <= lastCol) {
            const Metrics& m = measurer.use(m_book->getFont(m_book->getFormat(run->m_xf)));
            minimum = std::max(minimum, twips(m.height + m.descent));
        }
    }
    bool changed = false;
    int intervalStart = -1;
    int32_t intervalHeight = 0;
    auto flush = [&](int last) {
        if (intervalStart >= 0) {
            m_rowInfo->setSize(intervalStart, last, intervalHeight, false, true);
            changed = true;
            intervalStart = -1;
        }
    };
    auto cellsNeed = [&](const xlsRow* cells, int row) {
        int32_t need = 0;
        for (int col = std::min(lastCol, cells->getSize() - 1); col >= firstCol; --col) {
            const xlsCell* cell = cells->getCell(col);
            if (cell == nullptr) {
                continue;
            }
            const xlsSSFormat* xf = m_book->getFormat(cell);
            int32_t line = oneLine(xf);
            const xlsMergedCells* merged = getMergedCells(row, col);
            bool laidOut =
                cell->isText() && xf != nullptr && (xf->isWrap() || xf->getHorizontalAlignment() == kJustified);
            if (laidOut && merged == nullptr) {
                int32_t width = std::max(getColSizer(nullptr, nullptr)->getSize(col) - kCellPadding, 1);
                const Metrics& m = measurer.use(m_book->getFont(xf));
                int32_t laid = twips(LaidOutHeight(layout, *cell->getTextBuffer(), width) + m.descent);
                line = laid >= line ? laid + 1 : line;
            }
            need = std::max(need, line);
        }
        return need;
    };
    lastRow = std::min(lastRow, kLastRow);
    for (int row = std::max(firstRow, 0); row <= lastRow;) {
        // A large sheet does not hold up the other fibers.
        if (row > firstRow) {
            FennikThreadYield(Tqcontext);
        }
        const xlsRow* cells = row < getSize() ? getRow(row) : nullptr;
        const xlsRCInfoItem* run = getRowInfo(row);
        bool hidden = run->isHidden();
        int32_t current = run->getEffectiveSize();
        int runLast = std::min(run->m_last, lastRow);
        int32_t runNeed = oneLine(m_book->getFormat(run->m_xf));
        // Every row of a run is fitted or none is; the rows without a row object up to the
        // next one show only the run's format and are fitted together.
        if ((hidden && automaticOnly) || (current != 0 && run->m_automatic != automaticOnly)) {
            flush(row - 1);
            row = runLast + 1;
            continue;
        }
        int last = row;
        if (cells == nullptr) {
            last = runLast;
            for (int next = row + 1; next <= runLast && next < getSize(); ++next) {
                if (getRow(next) != nullptr) {
                    last = next - 1;
                    break;
                }
            }
        }
        int32_t need = cells != nullptr ? std::max(runNeed, cellsNeed(cells, row)) : runNeed;
        int32_t height = std::max(std::min(need, kHighestRow), minimum);
        if (atLeastDefault) {
            height = std::max(height, getDefaultRowHeight());
        }
        if (intervalStart >= 0 && height != intervalHeight) {
            flush(row - 1);
        }
        if (intervalStart < 0 && height != current) {
            intervalStart = row;
            intervalHeight = height;
        }
        row = last + 1;
    }
    flush(lastRow);
    layout->release();
    if (changed) {
        invalidateAll(false, false, !automaticOnly);
    }
}

void xlsSheet::checkLayout(xlsWndDC* context, xlsSizer* sizer)
{
    if (m_staleFrom > m_staleTo) {
        return;
    }
    setRowHeightAuto(context, sizer, m_staleFrom, 0, m_staleTo, kLastCol, true, true);
    rowHeightUpdated();
}
