// A scratch arena of the instant memory as the heap sees it: where it starts and ends and how
// far it is used. The text rules own the handler's allocations.
#pragma once

#include <cstdint>

class tqCInstantMemoryHandler {
public:
    uint8_t* start = nullptr;
    uint8_t* end = nullptr;
    uint8_t* cursor = nullptr;
};
