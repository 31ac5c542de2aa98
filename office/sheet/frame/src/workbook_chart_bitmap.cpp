// A chart of a document drawn into a bitmap: sized to a million pixels at most, cleared to
// white and drawn by a chart painter of its own over the bitmap's context.
#include "workbook_chart_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "graphics/tq_bitmap.h"
#include "graphics/tq_dc.h"
#include "painter/screen_buffers.h"
#include "sheetchart/xls_chart_painter.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_text_layout.h"

namespace {

constexpr float kMostPixels = 1000000.0F;
constexpr int kScreenDpi = 96;

}  // namespace

void ChartBitmapSize(const _TqRect& target, int32_t& width, int32_t& height)
{
    const int64_t w = std::max<int64_t>(int64_t{target.right} - target.left, 0);
    const int64_t h = std::max<int64_t>(int64_t{target.bottom} - target.top, 0);
    float fw = static_cast<float>(w);
    float fh = static_cast<float>(h);
    const float area = fw * fh;
    if (area > kMostPixels) {
        const float factor = kMostPixels / area;
        fw *= factor;
        fh *= factor;
    }
    width = std::max<int32_t>(static_cast<int32_t>(fw), 1);
    height = std::max<int32_t>(static_cast<int32_t>(fh), 1);
}

_TqBitmap* DrawChartBitmap(xlsBook* book, xlsChartChart* chart, const _TqRect& target)
{
    int32_t width = 0, height = 0;
    ChartBitmapSize(target, width, height);
    auto bitmap = std::make_unique<_TqBitmap>();
    init_TqBitmap(bitmap.get());
    if (createBitmap_TqBitmap(bitmap.get(), width, height) == 0 || bitmap->dib == nullptr) {
        free_TqBitmap(bitmap.get());
        return nullptr;
    }
    TqDC device;
    if (bindContext(&device, bitmap->dib) == 0) {
        free_TqBitmap(bitmap.get());
        return nullptr;
    }
    {
        xlsWindowDC dc(book, &device, kScreenDpi, kScreenDpi);
        constexpr int kWhite = 1;  // the palette's white
        dc.getFillStyle().set(1, kWhite, kWhite, false);
        dc.updatePenBrush();
        dc.fillRect(0, 0, width, height);
        dc.clipEx(0, 0, width - 1, height - 1);
        xlsChartPainter painter(chart, new xlsWndTextLayout(&dc, nullptr, nullptr));
        painter.setBounds(0, 0, width, height);
        painter.setZoom(100);
        painter.setTextDpi(kScreenDpi);
        painter.invalidate();
        painter.draw(&dc);
    }
    return bitmap.release();
}
