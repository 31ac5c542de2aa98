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
