// The fills' colour arithmetic is the viewer brush's: integer HSV with rounding, and
// lightening or darkening by a percentage of the value.
#include "shapes/kdw_shape.h"
#include "wordproc/drawing/brush_obj.h"

void CBrushObj::hsv(uint32_t colour, int32_t& hue, int32_t& saturation, int32_t& value)
{
    hsv_TqBrush(colour, hue, saturation, value);
}

uint32_t CBrushObj::setHsv(int32_t hue, int32_t saturation, int32_t value)
{
    return setHsv_TqBrush(hue, saturation, value);
}

uint32_t CBrushObj::light(uint32_t colour, int32_t percent) { return light_TqBrush(colour, percent); }

uint32_t CBrushObj::dark(uint32_t colour, int32_t percent) { return dark_TqBrush(colour, percent); }
