// The area-average passes. Sums are separable: a column sum of channel x vertical weight
// (at most 255 x 4096) times a horizontal weight stays within 32 bits, and equals the
// product form channel x wy x wx exactly, so a whole source pixel adds channel << 24.
#include <cstring>

#include "dib_owned.h"
#include "dib_scale_area.h"
#include "graphics/dib.h"

namespace {

constexpr int kPlanes = 4;  // red, green, blue, key

// Working memory of one pass, one block: coefficient tables and channel rows.
struct PassMemory {
    TqOwned<uint8_t> block;
    int32_t* columns = nullptr;          // 2 entries per step of the horizontal walk
    int32_t* rows = nullptr;             // 2 entries per step of the vertical walk
    uint32_t* sums[2][kPlanes] = {};     // column sums: current and next target row
    uint8_t* channels[2][kPlanes] = {};  // decoded source rows

    bool Allocate(int64_t columnSteps, int64_t rowSteps, int64_t sumWidth, int64_t rowWidth)
    {
        int64_t bytes = 8 * (columnSteps + rowSteps) + 2 * kPlanes * 4 * sumWidth + 2 * kPlanes * rowWidth + 64;
        if (bytes > 0x7fffffff) {
            return false;
        }
        block.reset(static_cast<uint8_t*>(TqMalloc(static_cast<int>(bytes))));
        if (!block) {
            return false;
        }
        uint8_t* p = block.get();
        columns = reinterpret_cast<int32_t*>(p);
        p += 8 * columnSteps;
        rows = reinterpret_cast<int32_t*>(p);
        p += 8 * rowSteps;
        for (auto& set : sums) {
            for (auto& plane : set) {
                plane = reinterpret_cast<uint32_t*>(p);
                p += 4 * sumWidth;
            }
        }
        for (auto& set : channels) {
            for (auto& plane : set) {
                plane = p;
                p += rowWidth;
            }
        }
        return true;
    }
};

ChannelRow RowOf(uint8_t* const (&planes)[kPlanes], bool keyed)
{
    return ChannelRow{planes[0], planes[1], planes[2], keyed ? planes[3] : nullptr};
}

// Writes target pixels from their four sums.
class PixelWriter {
public:
    PixelWriter(const tagScaleImage& job, bool keyed, bool dither, bool channels)
        : job_(job), keyed_(keyed), dither_(dither), channels_(channels), key_(static_cast<uint16_t>(job.key16))
    {}
    void StartRow(int32_t rowIndex)
    {
        const int64_t pixelBytes = channels_ ? kChannelPixelBytes : 2;
        out_ = job_.dstBits + int64_t{job_.dstTop + rowIndex} * job_.dstRowSize + pixelBytes * job_.dstLeft;
        row_ = rowIndex;
        carry_ = DitherCarry{};
    }
    void Put(int32_t column, const uint32_t (&sum)[kPlanes])
    {
        if (channels_) {
            uint8_t* pixel = out_ + int64_t{kChannelPixelBytes} * column;
            // Rounded, not truncated: the next pass truncates once more.
            for (int c = 0; c < kPlanes; ++c) {
                pixel[c] = static_cast<uint8_t>((sum[c] + (1u << 23)) >> 24);
            }
            return;
        }
        uint16_t pixel = 0;
        if (keyed_ && (sum[3] >> 24) >= kKeyCoverage) {
            pixel = key_;
        } else if (dither_ && !keyed_) {
            pixel = PackDithered(sum[0] >> 24, sum[1] >> 24, sum[2] >> 24, OrderedBias(column, row_), carry_);
        } else {
            pixel = Pack565(sum[0] >> 24, sum[1] >> 24, sum[2] >> 24);
        }
        StorePixel16(out_ + 2 * int64_t{column}, pixel);
    }

private:
    const tagScaleImage& job_;
    bool keyed_;
    bool dither_;
    bool channels_;
    uint16_t key_;
    uint8_t* out_ = nullptr;
    int32_t row_ = 0;
    DitherCarry carry_;
};

// Horizontal walk of one row of column sums into target pixels (shrinking).
void ShrinkRow(const tagScaleImage& job, const PassMemory& memory, uint32_t* const* column, int planes,
               PixelWriter& writer)
{
    uint32_t sum[kPlanes] = {};
    int32_t target = 0;
    for (int32_t x = 0; x < job.srcWidth; ++x) {
        uint32_t keep = static_cast<uint32_t>(memory.columns[2 * x]);
        int32_t carry = memory.columns[2 * x + 1];
        for (int c = 0; c < planes; ++c) {
            sum[c] += column[c][x] * keep;
        }
        if (carry == 0) {
            continue;
        }
        if (target < job.dstWidth) {
            writer.Put(target++, sum);
        }
        for (int c = 0; c < planes; ++c) {
            sum[c] = carry > 0 ? column[c][x] * static_cast<uint32_t>(carry) : 0;
        }
    }
}

}  // namespace

int ShrinkData(tagScaleImage* job) { return job != nullptr ? ShrinkPass(*job, ScaleFormats{}) : 0; }

int ShrinkPass(const tagScaleImage& job, ScaleFormats formats)
{
    if (!ScaleJobUsable(job, ScaleDirection::Shrink, formats)) {
        return 0;
    }
    PassMemory memory;
    if (!memory.Allocate(job.srcWidth, job.srcHeight, job.srcWidth, job.srcWidth) ||
        SetCoeffInt(memory.columns, job.srcWidth, job.dstWidth, 0) == 0 ||
        SetCoeffInt(memory.rows, job.srcHeight, job.dstHeight, 0) == 0) {
        return 0;
    }
    ScaleRowReader reader(job, formats.channelSource);
    const bool keyed = reader.keyed();
    const int planes = keyed ? 4 : 3;
    const size_t sumBytes = 4 * static_cast<size_t>(job.srcWidth);
    int current = 0;
    for (int c = 0; c < planes; ++c) {
        std::memset(memory.sums[0][c], 0, sumBytes);
        std::memset(memory.sums[1][c], 0, sumBytes);
    }
    PixelWriter writer(job, keyed, true, formats.channelTarget);
    int32_t target = 0;
    ChannelRow row = RowOf(memory.channels[0], keyed);
    const uint8_t* channel[kPlanes] = {row.red, row.green, row.blue, row.key};
    for (int32_t y = 0; y < job.srcHeight; ++y) {
        reader.Read(y, row);
        uint32_t keep = static_cast<uint32_t>(memory.rows[2 * y]);
        int32_t carry = memory.rows[2 * y + 1];
        uint32_t* const* now = memory.sums[current];
        uint32_t* const* next = memory.sums[1 - current];
        for (int c = 0; c < planes; ++c) {
            for (int32_t x = 0; x < job.srcWidth; ++x) {
                now[c][x] += channel[c][x] * keep;
            }
            if (carry > 0) {
                for (int32_t x = 0; x < job.srcWidth; ++x) {
                    next[c][x] += channel[c][x] * static_cast<uint32_t>(carry);
                }
            }
        }
        if (carry == 0) {
            continue;
        }
        if (target < job.dstHeight) {
            writer.StartRow(target);
            ShrinkRow(job, memory, now, planes, writer);
            ++target;
        }
        for (int c = 0; c < planes; ++c) {
            std::memset(now[c], 0, sumBytes);
        }
        current = 1 - current;
    }
    return 1;
}

namespace {

// Source index and weights of each target position of an enlarged axis.
void GrowSteps(const int32_t* table, int32_t steps, int32_t* first)
{
    int32_t k = 0;
    for (int32_t i = 0; i < steps; ++i) {
        first[i] = k;
        if (table[2 * i + 1] != 0) {
            ++k;
        }
    }
}

}  // namespace

int EnlargePass(const tagScaleImage& job, ScaleFormats formats, bool dither)
{
    if (!ScaleJobUsable(job, ScaleDirection::Enlarge, formats)) {
        return 0;
    }
    PassMemory memory;
    // The sums rows hold one vertically blended source row; the first-index tables sit in
    // the second set of sums.
    int64_t sumWidth = job.srcWidth > job.dstWidth ? job.srcWidth : job.dstWidth;
    if (sumWidth < job.dstHeight) {
        sumWidth = job.dstHeight;
    }
    if (!memory.Allocate(job.dstWidth, job.dstHeight, sumWidth, job.srcWidth) ||
        SetCoeffInt(memory.columns, job.dstWidth, job.srcWidth, 1) == 0 ||
        SetCoeffInt(memory.rows, job.dstHeight, job.srcHeight, 1) == 0) {
        return 0;
    }
    int32_t* firstColumn = reinterpret_cast<int32_t*>(memory.sums[1][0]);
    int32_t* firstRow = reinterpret_cast<int32_t*>(memory.sums[1][1]);
    GrowSteps(memory.columns, job.dstWidth, firstColumn);
    GrowSteps(memory.rows, job.dstHeight, firstRow);

    ScaleRowReader reader(job, formats.channelSource);
    const bool keyed = reader.keyed();
    const int planes = keyed ? 4 : 3;
    PixelWriter writer(job, keyed, dither, formats.channelTarget);
    // Decoded source rows: `loaded[s]` is the source row held in slot s.
    int32_t loaded[2] = {-1, -1};
    auto slotOf = [&](int32_t sourceRow) {
        for (int s = 0; s < 2; ++s) {
            if (loaded[s] == sourceRow) {
                return s;
            }
        }
        int s = loaded[0] == sourceRow - 1 ? 1 : 0;
        reader.Read(sourceRow, RowOf(memory.channels[s], keyed));
        loaded[s] = sourceRow;
        return s;
    };
    uint32_t* const* blend = memory.sums[0];
    for (int32_t i = 0; i < job.dstHeight; ++i) {
        int32_t k = firstRow[i];
        uint32_t keep = static_cast<uint32_t>(memory.rows[2 * i]);
        int32_t carry = memory.rows[2 * i + 1];
        const int a = slotOf(k);
        const int b = carry > 0 && k + 1 < job.srcHeight ? slotOf(k + 1) : -1;
        for (int c = 0; c < planes; ++c) {
            const uint8_t* upper = memory.channels[a][c];
            if (b < 0) {
                for (int32_t x = 0; x < job.srcWidth; ++x) {
                    blend[c][x] = upper[x] * kScaleOne;
                }
                continue;
            }
            const uint8_t* lower = memory.channels[b][c];
            for (int32_t x = 0; x < job.srcWidth; ++x) {
                blend[c][x] = upper[x] * keep + lower[x] * static_cast<uint32_t>(carry);
            }
        }
        writer.StartRow(i);
        for (int32_t j = 0; j < job.dstWidth; ++j) {
            int32_t x = firstColumn[j];
            uint32_t wx = static_cast<uint32_t>(memory.columns[2 * j]);
            int32_t cx = memory.columns[2 * j + 1];
            uint32_t sum[kPlanes] = {};
            for (int c = 0; c < planes; ++c) {
                sum[c] = blend[c][x] * wx;
                if (cx > 0 && x + 1 < job.srcWidth) {
                    sum[c] += blend[c][x + 1] * static_cast<uint32_t>(cx);
                }
            }
            writer.Put(j, sum);
        }
    }
    return 1;
}

int EnlargeData(tagScaleImage* job)
{
    if (job != nullptr && job->bitCount == 16) {
        return EnlargeDataInt16(job);
    }
    return job != nullptr ? EnlargePass(*job, ScaleFormats{}, false) : 0;
}

int EnlargeDataInt16(tagScaleImage* job)
{
    if (job == nullptr || job->bitCount != 16) {
        return 0;
    }
    return EnlargePass(*job, ScaleFormats{}, true);
}
