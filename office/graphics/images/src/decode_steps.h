// What the decoders share around their row loops: the yield interval and the progress
// step taken at each yield point, and the pool check of a picture's size.
#pragma once

#include <cstdint>

#include "ebase/tq_file.h"

namespace images_detail {

// Rows between two yield points: a tenth of the rows, every row under 10.
int YieldInterval(int32_t rows);
// Advances the engine's progress (never past its total) and yields the running fiber; an
// engine error raised there unwinds through the caller.
void ProgressAndYield();
// Whether a DIB of that size and depth can come from the heap pool at all (checked in 64
// bits, before anything is decoded).
bool DibFitsPool(int64_t width, int64_t height, int bits);

// A file opened "rb" by a path entry, with its size; closed when the entry returns.
class OpenedImageFile {
public:
    explicit OpenedImageFile(const char* path);
    ~OpenedImageFile();
    OpenedImageFile(const OpenedImageFile&) = delete;
    OpenedImageFile& operator=(const OpenedImageFile&) = delete;
    TqFILE* file() const { return file_; }
    int32_t size() const { return size_; }

private:
    TqFILE* file_;
    int32_t size_ = 0;
};

}  // namespace images_detail
