// What a widget draws an image resource with: the kind (plain, three-patch, nine-patch), how
// it is fitted, and the pictures, which belong to the image manager.
#pragma once

#include <cstdint>

class efIImage;

enum E_DV_DRAWABLE_KIND : uint8_t {
    kDvDrawableNone = 0,
    kDvDrawableSingle = 1,
    kDvDrawable3PatchHorz = 2,
    kDvDrawable3PatchVert = 3,
    kDvDrawable9Patch = 4,
};

enum E_DV_RENDERTYPE : uint8_t { kDvRenderNatural = 0, kDvRenderStretch = 1, kDvRenderBlitSized = 2 };

struct dvDrawable {
    uint8_t kind = kDvDrawableNone;
    uint8_t renderType = kDvRenderNatural;
    efIImage* images[9] = {};
};
