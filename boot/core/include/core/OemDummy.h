// The OEM layer's placeholder services: entry points other code of the platform links
// against that have no work to do on this phone.
#pragma once

#include <cstdint>

// A read that has nothing to read here; always 0.
uint32_t dummy_Read();
