// The base of the application-wide singletons the singleton manager keeps and deletes.
#pragma once

#include "common/component_heap.h"

class dvSingleton : public common_IHeapOpInline {
public:
    dvSingleton() = default;
    virtual ~dvSingleton() = default;
    dvSingleton(const dvSingleton&) = delete;
    dvSingleton& operator=(const dvSingleton&) = delete;
};
