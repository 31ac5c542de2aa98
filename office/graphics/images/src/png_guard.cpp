#include "png_guard.h"

#include <csetjmp>

namespace images_detail {

bool PngGuarded(png_structp png, PngStep step, void* argument)
{
    if (setjmp(png_jmpbuf(png)) != 0) {
        return false;
    }
    step(png, argument);
    return true;
}

void PngSilentError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngSilentWarning(png_structp, png_const_charp) {}

}  // namespace images_detail
