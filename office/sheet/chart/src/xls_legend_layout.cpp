// The legend's rows, columns and room. Side legends stack their entries from the top; top and
// bottom legends spread them in columns across the plot's width and then share the grid
// arithmetic with a legend of stored size. Entries the room cannot hold are left unplaced.
#include "sheetchart/xls_legend_layout.h"

#include <algorithm>
#include <utility>

#include "sheetchart/xls_chart_types.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_text_layout.h"

namespace {

// Broken into the width, the width set to the widest line.
constexpr int kBreakFlags = xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth;
constexpr int32_t kSymbolTwips = 100;

int32_t CeilDiv(int32_t a, int32_t b) { return (a + b - 1) / b; }

}  // namespace

// ---- entries ----

void xlsLegendItemInfo::init(xlsSeries* entry)
{
    series = entry;
    point = nullptr;
    band = nullptr;
}

void xlsLegendItemInfo::init(xlsDataPoint* entry)
{
    point = entry;
    series = nullptr;
    band = nullptr;
}

void xlsLegendItemInfo::init(const xlsBand* entry)
{
    band = entry;
    series = nullptr;
    point = nullptr;
}

void xlsLegendItemInfo::set(int32_t cx, int32_t cy, int32_t symbolWidth, int32_t symbolHeight, int32_t textX,
                            int32_t textBottom, int32_t ascent)
{
    symbolRect = xlsRectangle(cx - symbolWidth / 2, cy - symbolHeight / 2, symbolWidth, symbolHeight);
    textRect = xlsRectangle(textX, textBottom - ascent, 0, ascent);
    placed = true;
}

void xlsLegendItemInfo::translate(int32_t dx, int32_t dy)
{
    symbolRect.m_x += dx;
    symbolRect.m_y += dy;
    textRect.m_x += dx;
    textRect.m_y += dy;
}

// ---- measures ----

bool xlsLegendLayout::isSide(int16_t position)
{
    return position == xlsLegendPosition::kCorner || position == xlsLegendPosition::kRight ||
           position == xlsLegendPosition::kLeft;
}

int32_t xlsLegendLayout::symbolSize(int zoom, int dpiX)
{
    return static_cast<int32_t>(int64_t{kSymbolTwips} * dpiX * zoom / (1440 * 100));
}

void xlsLegendLayout::setEntries(xlsTextLayout* textLayout, std::vector<BString> entryTexts)
{
    layout = textLayout;
    texts = std::move(entryTexts);
    items.resize(texts.size());
    for (xlsLegendItemInfo& item : items) {
        item.placed = false;
        item.lines = 0;
    }
}

int32_t xlsLegendLayout::getMaxWidth()
{
    int32_t widest = 0;
    maxBreaks = 0;
    for (const BString& text : texts) {
        if (layout == nullptr) {
            continue;
        }
        // Unbounded across: only the text's own line breaks count.
        xlsCharBuffer buffer(text);
        xlsRectangle box(0, 0, 0x3fffffff, 0);
        layout->layoutText(buffer, box, kBreakFlags);
        widest = std::max(widest, layout->getWidest());
        maxBreaks = std::max(maxBreaks, layout->getLastLine());
    }
    return widest;
}

int xlsLegendLayout::getMaxBreaks(int32_t& width)
{
    const int32_t available = std::max(width, int32_t{1});
    int breaks = 0;
    int32_t widest = 0;
    for (const BString& text : texts) {
        if (layout == nullptr) {
            continue;
        }
        xlsCharBuffer buffer(text);
        xlsRectangle box(0, 0, available, 0);
        layout->layoutText(buffer, box, kBreakFlags);
        breaks = std::max(breaks, layout->getLastLine());
        widest = std::max(widest, layout->getWidest());
    }
    width = widest;
    return breaks;
}

// ---- layouts ----

void xlsLegendLayout::StackSideItems(const Metrics& metrics, int32_t pitch, int32_t firstY, int breaks)
{
    for (size_t i = 0; i < items.size(); ++i) {
        const int32_t cy = firstY + static_cast<int32_t>(i) * pitch;
        const int32_t textTop = cy - metrics.lineHeight / 2;
        items[i].set(metrics.header / 2, cy, metrics.symbol, metrics.symbol, metrics.header, textTop + metrics.ascent,
                     metrics.ascent);
        items[i].lines = breaks;
    }
    rows = static_cast<int>(items.size());
    columns = 1;
}

void xlsLegendLayout::autoLayout(const Frame& frame, const Metrics& metrics, xlsRectangle& rect)
{
    const auto n = static_cast<int32_t>(items.size());
    const int32_t lh = metrics.lineHeight;
    int32_t o = metrics.ascent * 8 / 10;
    if (!isSide(frame.position)) {
        const int32_t itemWidth = metrics.header + std::max(metrics.maxWidth, int32_t{1});
        const int32_t across = frame.plot.m_width / std::max(itemWidth, int32_t{1});
        const int32_t r = across < 1 ? n : CeilDiv(n, across);
        const int32_t used = r > 0 ? CeilDiv(n, r) : 0;
        rect.m_height = r * (lh + o);
        rect.m_width = o / 2 + used * itemWidth;
        manualLayout(frame, metrics, rect);
        return;
    }
    const int32_t current = rect.m_width < 1 ? frame.chart.m_width * 4 / 10 : rect.m_width;
    rect.m_width = std::min(current, metrics.maxWidth + metrics.header + o / 2);
    rect.m_height = n * (o + lh * (maxBreaks + 1));
    const int32_t lowest = frame.chart.bottom() - frame.marginY;
    if (frame.storedBounds && rect.bottom() > lowest && rect.m_height > 0) {
        const int32_t cut = std::max(lowest - rect.m_y, int32_t{0});
        o = static_cast<int32_t>(int64_t{o} * cut / rect.m_height);
        rect.m_height = cut;
    }
    int32_t textWidth = std::max(rect.m_width - metrics.header - o / 2, int32_t{1});
    const int breaks = getMaxBreaks(textWidth);
    if (breaks > 0) {
        rect.m_width = metrics.header + textWidth + o / 2;
        const int32_t pitch = o + lh * (breaks + 1);
        rect.m_height = pitch * n + o / 2 + lh / 2 + 1;
        StackSideItems(metrics, pitch, o / 2 + lh / 2 + 1 + lh / 2, breaks);
    } else {
        StackSideItems(metrics, o + lh, (o + 1) / 2 + lh / 2, 0);
    }
}

void xlsLegendLayout::manualLayout(const Frame& frame, const Metrics& metrics, xlsRectangle& rect)
{
    const auto n = static_cast<int32_t>(items.size());
    const int32_t lh = std::max(metrics.lineHeight, int32_t{1});
    const int32_t h = metrics.header;
    const int32_t m = metrics.maxWidth;
    const int32_t g = metrics.ascent * 6 / 10;
    const int32_t across = rect.m_width / std::max(h + m, int32_t{1});
    const bool oneColumn =
        isSide(frame.position) && frame.vertical && !(across > 1 && (rect.m_height - 2 * g) / lh > n);
    if (oneColumn) {
        rows = n;
        columns = 1;
    } else {
        rows = across < 1 ? n : CeilDiv(n, across);
        columns = rows > 0 ? CeilDiv(n, rows) : 1;
    }
    rows = std::max(rows, 1);
    columns = std::max(columns, 1);
    const int32_t pitch = std::max(rect.m_width / columns, int32_t{1});
    int32_t broken = static_cast<int32_t>((pitch - h) * 105 / 100);
    const int lines = getMaxBreaks(broken) + 1;
    rect.m_width = columns * std::max(pitch, h + broken);
    if (rect.right() + 1 >= frame.chart.right()) {
        rect.m_x = frame.chart.right() - 2 - rect.m_width;
    }
    rect.m_width = std::max(rect.m_width, int32_t{1});
    rect.m_height = std::max(rect.m_height, int32_t{1});
    const int32_t itemHeight = lines * lh;
    if (rect.m_height / rows < itemHeight - 1) {
        const int32_t shortfall = itemHeight - 1 - rect.m_height / rows;
        if (shortfall < lh) {
            const int32_t middle = rect.m_y + rect.m_height / 2;
            rect.m_height = rows * itemHeight + g;
            rect.m_y = middle - rect.m_height / 2;
        } else {
            rows = std::max(rect.m_height / itemHeight, 1);
        }
    }
    const int32_t rowHeight = rect.m_height / rows;
    const int32_t topSpace = (rowHeight - itemHeight + 1) / 2;
    const int32_t rowGap = (rect.m_height - itemHeight - 2 * topSpace) / std::max(rows - 1, 1);
    const int32_t x0 = std::max(h / 2, (pitch - m) / 2);
    for (xlsLegendItemInfo& item : items) {
        item.placed = false;
    }
    int k = 0;
    for (int i = 0; i < rows && k < n; ++i) {
        for (int j = 0; j < columns && k < n; ++j, ++k) {
            const int32_t cx = x0 + j * pitch;
            const int32_t textTop = topSpace + i * rowGap;
            xlsLegendItemInfo& item = items[static_cast<size_t>(k)];
            item.set(cx, textTop + lh / 2, metrics.symbol, metrics.symbol, cx + h / 2, textTop + metrics.ascent,
                     metrics.ascent);
            item.lines = lines;
            item.textRect.m_width = rect.m_width;
        }
    }
}

void xlsLegendLayout::checkBounds(const Frame& frame, xlsRectangle& rect)
{
    if (isSide(frame.position)) {
        if (rect.m_y < frame.plot.m_y || rect.m_height > frame.plot.m_height) {
            rect.m_y = frame.plot.m_y;
            rect.m_height = frame.plot.m_height;
        }
    } else if (rect.m_x < frame.plot.m_x) {
        rect.m_x = frame.plot.m_x;
        rect.m_width = frame.plot.m_width;
    }
}

void xlsLegendLayout::translateItems(const xlsRectangle& rect)
{
    for (xlsLegendItemInfo& item : items) {
        item.translate(rect.m_x, rect.m_y);
    }
}
