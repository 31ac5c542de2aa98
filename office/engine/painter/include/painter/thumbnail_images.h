// The small images the UI asks the Painter for besides page frames: one page's thumbnail at
// the size the UI asked for, the two-page thumbnail screen, and the version screen.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "painter/painter.h"

// Page n's stored thumbnail at the status record's thumbnail size (kept in proportion,
// stretched or letterboxed as the viewer properties say): a DIB the caller frees, or null
// with a size of 0 x 0.
_tBITMAPINFOHEADER* GetThumbnailImage_Painter(Painter* painter, uint32_t page, int32_t* width, int32_t* height);
// The frame bitmap with the current and the next page's thumbnails one above the other; the
// two rectangles go to the pages' cache entries for touches. Its pixels.
uint8_t* GetThumbnailInternalImage_Painter(Painter* painter, int32_t* width, int32_t* height);
// Line `index` (0 to 6) of the version text into `buffer` (at least 256 bytes); other indexes
// leave it as it is.
void getStringVersionInfo(char* buffer, int index);
// The frame bitmap with the version text, lines wider than the frame cut into parts; a frame
// of 20 pixels or less shows no text. Its pixels.
uint8_t* GetImageBufferFrameVersioninfo_Painter(Painter* painter, int32_t* width, int32_t* height);
