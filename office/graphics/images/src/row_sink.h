// Where a decoder's source rows go: straight into the bitmap's rows, or gathered into
// bands of `fy` rows that one reduce step turns into an output row. Rows may come in
// either order (bottom-up files) and rows of a last incomplete band are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ebase/tq_dib.h"
#include "graphics/dib.h"
#include "heap_block.h"

namespace images_detail {

class RowSink {
public:
    // Turns the band (fy rows, `stride` bytes apart) into one output row at `out`.
    using Reduce = std::function<void(uint8_t* out, const uint8_t* band, int stride)>;

    // Rows copied into the bitmap as they are (at most its row size). False for a bitmap
    // without a usable layout.
    bool InitDirect(_tBITMAPINFOHEADER* dib);
    // Rows of `rowBytes` gathered by fy; false when the band cannot be had.
    bool InitBanded(_tBITMAPINFOHEADER* dib, int64_t rowBytes, int fy, Reduce reduce);
    // Source row `imageRow` (0 the top row of the picture); rows outside are dropped.
    void Put(int32_t imageRow, const uint8_t* row, size_t bytes);
    const DibLayout& layout() const { return layout_; }

private:
    DibLayout layout_;
    int fy_ = 1;
    size_t rowBytes_ = 0;
    HeapBlock<> band_;
    Reduce reduce_;
    int32_t bandRow_ = -1;
    int filled_ = 0;
};

// Clears a new bitmap's palette and pixels, so rows short data never reaches are defined.
void ClearDib(_tBITMAPINFOHEADER* dib);

}  // namespace images_detail
