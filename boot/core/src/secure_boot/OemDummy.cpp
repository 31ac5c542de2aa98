#include "core/OemDummy.h"

uint32_t dummy_Read() { return 0; }
