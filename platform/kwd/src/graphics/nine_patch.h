#pragma once

#include <vector>

#include "kwd/graphics/bitmap.h"

namespace Kwd::Graphics {

// One piece of a nine-patch drawing: which pixels of the picture go where.
struct NinePatchCell {
    Rectangle source;
    Rectangle dest;
};

// The pieces that cover `dest`: fixed ranges keep their size (shrunk evenly when `dest` is
// smaller than all of them), stretch ranges share what is left in proportion to their size.
std::vector<NinePatchCell> NinePatchCells(const Bitmap& bitmap, const Rectangle& dest);

// Reads the marks of a picture with a one-pixel frame (opaque black on the top row: the
// columns that stretch; on the left column: the rows that stretch) into a bitmap of the
// picture inside the frame. A frame with other pixels or no marks on either side is no
// nine-patch: false, and the caller keeps the picture as it is.
bool ExtractNinePatch(int width, int height, const std::vector<std::uint32_t>& argb, Bitmap& out,
                      BitmapPixelFormat format);

}  // namespace Kwd::Graphics
