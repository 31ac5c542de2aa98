// Makes the platform abstraction objects of the middleware by class id: new objects come from
// the component heap, singleton ids answer the one instance.
#pragma once

#include "common/component.h"

class palCClassFactory {
public:
    // Null for an id the layer does not make (yet).
    static common_IUnknown* CreateInstance(ECLSID id);

    // Classes of the layers above this one (fonts, the language object) are made by the maker
    // they register; a later registration of the same id replaces the earlier one, a null
    // maker withdraws it. False when the table is full.
    using Maker = common_IUnknown* (*)();
    static bool RegisterClass(ECLSID id, Maker maker);
};
