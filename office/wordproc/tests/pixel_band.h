// A band of a page image's rows, as the page judges crop them.
#pragma once

#include <cstdint>

namespace wordproc_testing {

// Rows of a page's pixels: the first and how many.
struct PixelBand {
    int32_t top = 0;
    int32_t height = 0;
};

}  // namespace wordproc_testing
