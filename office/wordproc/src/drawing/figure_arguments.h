// The argument list the pen hands its figure drawing and the arrow record: pointers to the
// caller's values, in the order each figure kind reads them.
#pragma once

#include <initializer_list>

#include "ebase/bgvector.h"

class FigureArguments {
public:
    explicit FigureArguments(std::initializer_list<void*> items)
    {
        for (void* item : items) {
            complete = complete && list.Add(item) != 0;
        }
    }
    // Null when the list could not grow.
    BVector<void>* get() { return complete ? &list : nullptr; }

private:
    BVector<void> list;
    bool complete = true;
};

// The list has `slots` places and its first `required` pointers are set: what a figure of
// a kind reads. A caller's optional pointer (a polyline's poly object) may be null.
inline bool HasArguments(const BVector<void>* list, uint32_t slots, uint32_t required)
{
    if (list == nullptr || list->size() < slots) {
        return false;
    }
    for (uint32_t i = 0; i < required; ++i) {
        if (list->at(i) == nullptr) {
            return false;
        }
    }
    return true;
}
