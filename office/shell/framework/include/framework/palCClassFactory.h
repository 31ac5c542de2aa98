// Makes the platform abstraction objects of the middleware by class id: new objects come from
// the component heap, singleton ids answer the one instance.
#pragma once

#include "common/component.h"

class palCClassFactory {
public:
    // Null for an id the layer does not make (yet).
    static common_IUnknown* CreateInstance(ECLSID id);
};
