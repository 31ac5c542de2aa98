// The porting API's fonts: handles of the text renderer, their metrics, matrices and styles.
#pragma once

#include <cstdint>

#include "shell_graphics/eveITextRenderer.h"

using tqResult = uint32_t;

extern "C" {

// A font of the style's face, or of the default family when the style names none; null when
// there is no renderer or no face.
void* pl_IFont_CreateFont(PAL_FONT_STYLE* style);
tqResult pl_IFont_Destroy(void* font);
tqResult pl_IFont_SetFontMatrix(void* font, const TQMATRIX* matrix);
tqResult pl_IFont_GetFontMatrix(void* font, TQMATRIX* matrix);
tqResult pl_IFont_SetFontStyle(void* font, int property, int value);
tqResult pl_IFont_GetAscent(void* font, int16_t* out);
tqResult pl_IFont_GetDescent(void* font, int16_t* out);
tqResult pl_IFont_GetHeight(void* font, int16_t* out);
// The measured width of "A".
tqResult pl_IFont_GetWidth(void* font, int16_t* out);
// 0 when there is no renderer.
tqResult pl_IFont_GetFontStyle(void* font, PAL_FONT_STYLE* style);
// Size, weight (0 counting as 400, n as n x 100), italic and the first flag agree; 0 when
// there is no renderer.
tqResult pl_IFont_IsSameStyle(void* font, const PAL_FONT_STYLE* style);
// One step smaller or larger among 11, 12 to 15 and 16.
tqResult pl_IFont_GetRelativeSize(int size, int step, int* out);

}  // extern "C"
