// The BMP run-length encodings RLE8 and RLE4: rows bottom row first, decoded into one
// index a byte, then packed into the bitmap row or reduced with the rows of their band.
#include <algorithm>
#include <cstring>

#include "decode_steps.h"
#include "graphics/dib.h"
#include "heap_block.h"
#include "images/bmp_codec.h"
#include "row_sink.h"

using images_detail::AllocateBlock;
using images_detail::HeapBlock;
using images_detail::RowSink;

namespace {

// The run-length state of one decode: the row being filled and where it goes.
class RleRows {
public:
    RleRows(RowSink& sink, uint8_t* row, uint8_t* packed, int32_t width, int32_t height, bool fourBits, bool direct)
        : sink_(sink),
          row_(row),
          packed_(packed),
          width_(width),
          height_(height),
          fourBits_(fourBits),
          direct_(direct),
          step_(images_detail::YieldInterval(height))
    {
        std::memset(row_, 0, static_cast<size_t>(width_));
    }
    void Pixel(int value)
    {
        if (x_ < width_) {
            row_[x_] = static_cast<uint8_t>(value);
        }
        x_ = std::min(x_ + 1, width_);
    }
    void Right(int dx) { x_ = std::min(x_ + dx, width_); }
    // Stores the row and starts the next one above it; false once every row is stored.
    bool EndRow()
    {
        const uint8_t* out = row_;
        size_t bytes = static_cast<size_t>(width_);
        if (direct_ && fourBits_) {
            bytes = static_cast<size_t>((width_ + 1) / 2);
            std::memset(packed_, 0, bytes);
            for (int32_t i = 0; i < width_; ++i) {
                packed_[i / 2] = static_cast<uint8_t>(packed_[i / 2] | ((row_[i] & 15) << ((i & 1) != 0 ? 0 : 4)));
            }
            out = packed_;
        }
        sink_.Put(height_ - 1 - stored_, out, bytes);
        std::memset(row_, 0, static_cast<size_t>(width_));
        if (stored_ % step_ == 0) {
            images_detail::ProgressAndYield();
        }
        ++stored_;
        return stored_ < height_;
    }
    void StartColumn(int32_t x) { x_ = x; }
    int32_t Column() const { return x_; }

private:
    RowSink& sink_;
    uint8_t* row_;
    uint8_t* packed_;
    int32_t width_;
    int32_t height_;
    bool fourBits_;
    bool direct_;
    int step_;
    int32_t x_ = 0;
    int32_t stored_ = 0;
};

}  // namespace

bool BmpLoader::DecodeRle(const BmpInfoHeader& info, bool fourBits)
{
    const int fx = source->reduceX;
    const int fy = source->reduceY;
    const bool direct = !source->Reduces() && DibBitCount(bitmap) == info.bitCount;
    HeapBlock<> row = AllocateBlock<>(info.width);
    HeapBlock<> packed = AllocateBlock<>((static_cast<int64_t>(info.width) + 1) / 2);
    if (!row || !packed) {
        return false;
    }
    RowSink sink;
    int outWidth = DibWidth(bitmap);
    bool ready = direct ? sink.InitDirect(bitmap)
                        : sink.InitBanded(bitmap, info.width, fy,
                                          [this, outWidth, fx, fy](uint8_t* o, const uint8_t* band, int stride) {
                                              source->ScaleDown8BitColor(o, band, stride, outWidth, fx, fy);
                                          });
    if (!ready) {
        return false;
    }
    RleRows rows(sink, row.get(), packed.get(), info.width, info.height, fourBits, direct);
    for (;;) {
        int count = source->getChar();
        int value = source->getChar();
        if (count < 0 || value < 0) {
            rows.EndRow();  // the data ran out: what this row has is kept
            return true;
        }
        if (count > 0) {
            for (int k = 0; k < count && rows.Column() < info.width; ++k) {
                rows.Pixel(fourBits ? ((k & 1) == 0 ? value >> 4 : value & 15) : value);
            }
            continue;
        }
        switch (value) {
            case 0:
                if (!rows.EndRow()) {
                    return true;
                }
                rows.StartColumn(0);
                break;
            case 1: rows.EndRow(); return true;
            case 2: {
                int dx = source->getChar();
                int dy = source->getChar();
                if (dx < 0 || dy < 0) {
                    rows.EndRow();
                    return true;
                }
                rows.Right(dx);
                int32_t column = rows.Column();
                for (int k = 0; k < dy; ++k) {
                    if (!rows.EndRow()) {
                        return true;
                    }
                }
                rows.StartColumn(column);
                break;
            }
            default: {
                int bytes = fourBits ? (value + 1) / 2 : value;
                uint8_t data[256];
                int got = std::max(source->Read(data, bytes), 0);
                for (int k = 0; k < value && (fourBits ? k / 2 : k) < got; ++k) {
                    rows.Pixel(fourBits ? ((k & 1) == 0 ? data[k / 2] >> 4 : data[k / 2] & 15) : data[k]);
                }
                if ((bytes & 1) != 0) {
                    source->getChar();
                }
                if (got < bytes) {
                    rows.EndRow();
                    return true;
                }
                break;
            }
        }
    }
}
