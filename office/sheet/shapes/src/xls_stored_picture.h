// A picture the workbook stores (picture frames' blips) drawn into a box of a context.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class TqDC;

// `kind` is the store's record instance (0x216 WMF, 0x3D4 EMF, 0x46A JPEG, 0x6E0 PNG, 0x7A8
// bitmap). Metafiles play into the box; other pictures decode at the box's size and stretch
// into it. False when nothing was drawn (no context, an empty box, bytes that do not decode).
bool DrawStoredPicture(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box);
