#include <cstring>

#include "common/component_heap.h"
#include "shell_graphics/eve_types.h"

void ST_EVE_BRUSH::InitBrush()
{
    color = 0xFF000000;
    style = kEveBrushPlain;
    FreeStops();
    std::memset(geometry, 0, sizeof(geometry));
    const int32_t identity[6] = {0x10000, 0, 0, 0x10000, 0, 0};
    std::memcpy(matrix, identity, sizeof(matrix));
}

void ST_EVE_BRUSH::FreeStops()
{
    common_IHeapInl_Free(stops);
    stops = nullptr;
    stopCount = 0;
}

void ST_EVE_BRUSH::SetStops(const ST_EVE_GRADIENT_STOP* from, uint16_t count)
{
    FreeStops();
    if (from == nullptr || count == 0) {
        return;
    }
    stops = static_cast<ST_EVE_GRADIENT_STOP*>(common_IHeapInl_Alloc(static_cast<int>(count * sizeof(*stops))));
    if (stops != nullptr) {
        std::memcpy(stops, from, count * sizeof(*stops));
        stopCount = count;
    }
}
