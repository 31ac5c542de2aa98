// What the start-up tests' viewer applications register: the informal component
// "RazUruzedApp" and its class name at the block + 1.
#pragma once

#include "common/component.h"

inline tqResult RegisterTestApplication(tqCLSIDRegistry* registry, const char* library)
{
    int32_t block = 0;
    const tqResult r = registry->RegisterInformalComponent("RazUruzedApp", library, &block);
    if (!common::Succeeded(r)) {
        return r;
    }
    registry->RegisterDynamicClass("Quorlin:App:RazUruzedApp", block + 1);
    return 0x40300000u;
}
