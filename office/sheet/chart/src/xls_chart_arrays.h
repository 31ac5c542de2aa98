// Resizing the model's object arrays. The base array deletes the objects an exact shrink
// drops and keeps stale slots past a plain shrink; the chart's arrays hold objects their
// owners delete themselves (or, for a point's values, the data source's), so every resize
// here lets go of dropped slots without deleting and starts new slots empty.
#pragma once

#include "sheetmodel/xls_obj.h"

inline void xlsChartResize(xlsArray* array, int n)
{
    n = n < 0 ? 0 : n;
    const int old = array->getSize();
    for (int i = n; i < old; ++i) {
        array->setObject(i, nullptr);
    }
    array->setSize(n, false, true);
    for (int i = old; i < n; ++i) {
        array->setObject(i, nullptr);
    }
}
