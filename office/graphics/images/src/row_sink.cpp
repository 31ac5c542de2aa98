#include "row_sink.h"

#include <algorithm>
#include <cstring>

namespace images_detail {

bool RowSink::InitDirect(_tBITMAPINFOHEADER* dib) { return ReadDibLayout(dib, &layout_); }

bool RowSink::InitBanded(_tBITMAPINFOHEADER* dib, int64_t rowBytes, int fy, Reduce reduce)
{
    if (!ReadDibLayout(dib, &layout_) || rowBytes <= 0 || fy < 1) {
        return false;
    }
    band_ = AllocateBlock<>(rowBytes * fy);
    if (!band_) {
        return false;
    }
    std::memset(band_.get(), 0, static_cast<size_t>(rowBytes) * static_cast<size_t>(fy));
    fy_ = fy;
    rowBytes_ = static_cast<size_t>(rowBytes);
    reduce_ = std::move(reduce);
    return true;
}

void RowSink::Put(int32_t imageRow, const uint8_t* row, size_t bytes)
{
    if (imageRow < 0) {
        return;
    }
    if (!band_) {
        if (imageRow < layout_.height) {
            std::memcpy(layout_.pixels + static_cast<size_t>(imageRow) * layout_.rowSize, row,
                        std::min(bytes, layout_.rowSize));
        }
        return;
    }
    int32_t outRow = imageRow / fy_;
    if (outRow >= layout_.height) {
        return;
    }
    if (outRow != bandRow_) {
        bandRow_ = outRow;
        filled_ = 0;
    }
    std::memcpy(band_.get() + static_cast<size_t>(imageRow % fy_) * rowBytes_, row, std::min(bytes, rowBytes_));
    if (++filled_ == fy_) {
        reduce_(layout_.pixels + static_cast<size_t>(outRow) * layout_.rowSize, band_.get(),
                static_cast<int>(rowBytes_));
    }
}

void ClearDib(_tBITMAPINFOHEADER* dib)
{
    DibLayout layout;
    if (ReadDibLayout(dib, &layout)) {
        std::memset(reinterpret_cast<uint8_t*>(dib) + kDibHeaderSize, 0, layout.blockSize - kDibHeaderSize);
    }
}

}  // namespace images_detail
