// The base of the engine's pointer containers: what storing and dropping an item means.
#pragma once

#include "ebase/bgarray.h"

class BCollection : public TqBase {
public:
    virtual uint32_t count() const = 0;
    virtual void clear() = 0;
    virtual ~BCollection() = default;
    // A container stores what it is given.
    virtual void* newItem(void* item) { return item; }
    // With autoDelete the item's memory goes back to the heap pool; no destructor runs.
    virtual void deleteItem(void* item);

    bool autoDelete = false;
};
