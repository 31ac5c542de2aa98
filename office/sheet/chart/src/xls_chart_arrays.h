// Resizing the model's object arrays. The base array deletes the objects an exact shrink
// drops and keeps stale slots past a plain shrink; the chart's arrays hold objects their
// owners delete themselves (or, for a point's values, the data source's), so every resize
// here lets go of dropped slots without deleting and starts new slots empty.
#pragma once

#include <memory>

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

// Puts an object the array's owner owns at the index. When the array could not grow that far
// (the heap pool refused), the object is deleted again: nothing is left that no one owns.
// The object placed, or null.
template <class T>
T* xlsChartPut(xlsArray* array, int index, T* object)
{
    if (index < 0 || index >= array->getSize()) {
        delete object;
        return nullptr;
    }
    array->setObject(index, object);
    return object;
}

// Appends an owned object; deleted again when the array cannot grow. The object, or null.
template <class T>
T* xlsChartAppend(xlsArray* array, T* object)
{
    // Held until placed: the engine's stop may unwind from inside the array's growth.
    std::unique_ptr<T> held(object);
    if (array->add(object) < 0) {
        return nullptr;
    }
    return held.release();
}
