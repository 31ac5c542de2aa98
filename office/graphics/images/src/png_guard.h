// libpng's errors long-jump. The jump lands in PngGuarded, whose frame (like libpng's
// own and the I/O callbacks') holds no C++ object, and comes back as false; the C++ frames
// around it release what they hold as usual. Errors and warnings print nothing.
#pragma once

#include <png.h>

namespace images_detail {

using PngStep = void (*)(png_structp png, void* argument);

// Runs `step` with the libpng error return armed: false when libpng raised an error.
bool PngGuarded(png_structp png, PngStep step, void* argument);

void PngSilentError(png_structp png, png_const_charp message);
void PngSilentWarning(png_structp png, png_const_charp message);

}  // namespace images_detail
