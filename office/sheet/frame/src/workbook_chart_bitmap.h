// A chart object drawn alone into a bitmap of its own, for the chart entry.
#pragma once

#include "ebase/tq_geometry.h"

struct _TqBitmap;
class xlsBook;
class xlsChartChart;

// The bitmap's size for a target: its width and height, both scaled down by one factor to a
// million pixels at most (in single precision, truncated), each at least 1.
void ChartBitmapSize(const _TqRect& target, int32_t& width, int32_t& height);
// A new bitmap (the caller frees it with free_TqBitmap and delete) holding the chart (its data
// validated) drawn on white at the target's size; null when the bitmap cannot be made.
_TqBitmap* DrawChartBitmap(xlsBook* book, xlsChartChart* chart, const _TqRect& target);
