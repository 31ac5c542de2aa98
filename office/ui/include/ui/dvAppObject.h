// The base of the UI's own objects: allocated on the component heap, so that they count
// against the component's memory and a refused request gives null, and deleted through the
// base.
#pragma once

#include "common/component_heap.h"

class dvAppObject : public common_IHeapOpInline {
public:
    dvAppObject() = default;
    virtual ~dvAppObject() = default;
    dvAppObject(const dvAppObject&) = delete;
    dvAppObject& operator=(const dvAppObject&) = delete;
};
