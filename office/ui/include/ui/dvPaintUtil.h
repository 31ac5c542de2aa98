// Drawables painted into a rectangle: a plain image by its render type, three-patches across
// or down, nine-patches as three rows of three.
#pragma once

#include "ui/dvDrawable.h"
#include "ui/dvUnit.h"

class efIImage;
class mfDC;

class dvPaintUtil {
public:
    static void PaintDrawable(mfDC* dc, const dvRect& rect, const dvDrawable& drawable);
    static void PaintNormalImage(mfDC* dc, const dvRect& rect, int type, efIImage* image);
    static void Paint3PatchHorzImage(mfDC* dc, const dvRect& rect, int type, efIImage* start, efIImage* middle,
                                     efIImage* end);
    static void Paint3PatchVertImage(mfDC* dc, const dvRect& rect, int type, efIImage* start, efIImage* middle,
                                     efIImage* end);
    static void Paint9PatchImage(mfDC* dc, const dvRect& rect, int type, efIImage* const images[9]);
};
