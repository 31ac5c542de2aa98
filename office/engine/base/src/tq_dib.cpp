#include "ebase/tq_dib.h"

namespace {

int64_t PaletteEntries(const _tBITMAPINFOHEADER& header)
{
    if (header.biClrUsed != 0) {
        return header.biClrUsed;
    }
    return header.biBitCount <= 8 ? int64_t{1} << header.biBitCount : 0;
}

constexpr uint32_t kBitFields = 3;

int Clamp(int64_t bytes) { return bytes < 0 || bytes > 0x7fffffff ? 0 : static_cast<int>(bytes); }

// Bytes of one row; -1 for a negative width, which describes no bitmap.
int64_t RowSize(const _tBITMAPINFOHEADER& header, int alignment)
{
    if (header.biWidth < 0) {
        return -1;
    }
    int64_t bits = int64_t{header.biBitCount} * header.biWidth;
    switch (alignment) {
        case 8: return (bits + 7) / 8;
        case 16: return (bits + 15) / 16 * 2;
        case 32: return (bits + 31) / 32 * 4;
        default: return 0;
    }
}

// Bytes of all rows; -1 when the rows make no bitmap.
int64_t ImageSize(const _tBITMAPINFOHEADER& header, int alignment)
{
    int64_t row = RowSize(header, alignment);
    int64_t height = header.biHeight < 0 ? -int64_t{header.biHeight} : header.biHeight;
    return row < 0 ? -1 : row * height;
}

}  // namespace

extern "C" {

// A header's colour count is never an address: no header carries shared storage.
TqSBitmap* TqGetSBitmapPtr(const _tBITMAPINFOHEADER*) { return nullptr; }
TqSBitmap* TqCreateSBitmapPtr(_tBITMAPINFOHEADER*) { return nullptr; }
void TqDeleteSBitmapPtr(_tBITMAPINFOHEADER*) {}

int TqROWSIZE(const _tBITMAPINFOHEADER* header, int alignment)
{
    return header != nullptr ? Clamp(RowSize(*header, alignment)) : 0;
}

int TqIMAGESIZE(const _tBITMAPINFOHEADER* header, int alignment)
{
    return header != nullptr ? Clamp(ImageSize(*header, alignment)) : 0;
}

// A bitmap whose pixels alone do not fit has no size at all, not the size of its headers.
int TqDIBSIZE(const _tBITMAPINFOHEADER* header, int alignment)
{
    if (header == nullptr) {
        return 0;
    }
    int64_t image = ImageSize(*header, alignment);
    if (image < 0 || image > 0x7fffffff) {
        return 0;
    }
    int64_t masks = header->biCompression == kBitFields ? 12 : 0;
    return Clamp(image + 40 + 4 * PaletteEntries(*header) + masks);
}

}  // extern "C"
